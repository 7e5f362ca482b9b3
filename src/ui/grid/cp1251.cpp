#include "ui/grid/cp1251.h"

#include <array>

#include <QStringDecoder>
#include <QStringEncoder>

#include "table/errors.h"

namespace vt::ui {

namespace {

constexpr const char* kCodec = "windows-1251";

// The character of every byte, taken once from the codec: the decoder is
// asked byte by byte, so the table is exactly the codec's mapping.
const std::array<char16_t, 256>& byteChars()
{
    static const std::array<char16_t, 256> chars = [] {
        std::array<char16_t, 256> result{};
        for (int byte = 0; byte < 256; ++byte) {
            QStringDecoder decoder(kCodec, QStringConverter::Flag::Stateless);
            const char c = static_cast<char>(byte);
            const QString one = decoder.isValid() ? decoder.decode(QByteArrayView(&c, 1)) : QString();
            // Without the codec the byte is shown as Latin-1, which at least
            // keeps every byte apart.
            result[byte] = one.size() == 1 && !decoder.hasError() ? one.at(0).unicode()
                                                                  : static_cast<char16_t>(byte);
        }
        return result;
    }();
    return chars;
}

char16_t visibleChar(unsigned char byte, char16_t decoded)
{
    if (byte < 0x20)
        return static_cast<char16_t>(0x2400 + byte);  // Control Pictures: NUL ... US
    if (byte == 0x7F)
        return u'\u2421';  // DELETE symbol
    if (decoded >= 0x80 && decoded < 0xA0)
        return u'\uFFFD';  // the one byte the code page leaves undefined
    return decoded;
}

QStringEncoder makeEncoder()
{
    QStringEncoder encoder(kCodec, QStringConverter::Flag::Stateless);
    if (!encoder.isValid())
        throw Error("Кодировка Windows-1251 недоступна: библиотека Qt собрана без поддержки этой кодировки.");
    return encoder;
}

}  // namespace

QString decodeCp1251(std::string_view bytes)
{
    const auto& chars = byteChars();
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes)
        *out++ = QChar(chars[static_cast<unsigned char>(c)]);
    return text;
}

QString displayCp1251(std::string_view bytes)
{
    const auto& chars = byteChars();
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = QChar(visibleChar(byte, chars[byte]));
    }
    return text;
}

std::optional<std::string> encodeCp1251(const QString& text)
{
    QStringEncoder encoder = makeEncoder();
    const QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    return bytes.toStdString();
}

bool fitsCp1251(const QString& text)
{
    return encodeCp1251(text).has_value();
}

QString firstCharOutsideCp1251(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString one = text.mid(i, length);
        if (!fitsCp1251(one))
            return one;
        i += length - 1;
    }
    return {};
}

}  // namespace vt::ui
