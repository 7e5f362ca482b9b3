#include "ui/grid/cp1251.h"

#include <array>
#include <cstdint>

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

constexpr std::int16_t kNoByte = -1;

// The byte of every UTF-16 code unit that has one, so that encoding a text is
// one look-up per character: the characters of the 256 bytes, each kept only
// when the codec encodes it back to its byte. Surrogates have none: no
// character beyond the BMP is in the code page.
const std::array<std::int16_t, 0x10000>& unitBytes()
{
    static const std::array<std::int16_t, 0x10000> bytes = [] {
        std::array<std::int16_t, 0x10000> result;
        result.fill(kNoByte);
        const auto& chars = byteChars();
        for (int byte = 0; byte < 256; ++byte) {
            QStringEncoder encoder(kCodec, QStringConverter::Flag::Stateless);
            if (!encoder.isValid())
                throw Error("Кодировка Windows-1251 недоступна: библиотека Qt собрана без поддержки этой кодировки.");
            const QChar c(chars[static_cast<std::size_t>(byte)]);
            const QByteArray one = encoder.encode(QStringView(&c, 1));
            if (!encoder.hasError() && one.size() == 1 && static_cast<unsigned char>(one.at(0)) == byte)
                result[c.unicode()] = static_cast<std::int16_t>(byte);
        }
        return result;
    }();
    return bytes;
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

bool encodeCp1251Into(QStringView text, std::string& out)
{
    const auto& bytes = unitBytes();
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(text.size()));
    char* to = out.data() + start;
    for (const QChar c : text) {
        const std::int16_t byte = bytes[c.unicode()];
        if (byte == kNoByte) {
            out.resize(start);
            return false;
        }
        *to++ = static_cast<char>(byte);
    }
    return true;
}

std::optional<std::string> encodeCp1251(const QString& text)
{
    std::string bytes;
    if (!encodeCp1251Into(text, bytes))
        return std::nullopt;
    return bytes;
}

bool fitsCp1251(const QString& text)
{
    return firstCharOutsideCp1251(text).isEmpty();
}

QString firstCharOutsideCp1251(const QString& text)
{
    const auto& bytes = unitBytes();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (bytes[text.at(i).unicode()] != kNoByte)
            continue;
        const qsizetype length =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        return text.mid(i, length);
    }
    return {};
}

}  // namespace vt::ui
