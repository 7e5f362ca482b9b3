#include "ui/grid/cp1251.h"

#include <array>
#include <cstdint>

#include "table/cp1251_text.h"

namespace vt::ui {

namespace {

char16_t visibleChar(unsigned char byte)
{
    if (byte < 0x20)
        return static_cast<char16_t>(0x2400 + byte);  // Control Pictures: NUL ... US
    if (byte == 0x7F)
        return u'\u2421';  // DELETE symbol
    if (byte == 0x98)
        return u'\uFFFD';  // the one byte the code page leaves undefined
    return cp1251Char(byte);
}

constexpr std::int16_t kNoByte = -1;

// The byte of every UTF-16 code unit that has one, so that encoding a text is
// one look-up per character, made from the program's own table of the code
// page. Surrogates have none: no character beyond the BMP is in the code page.
const std::array<std::int16_t, 0x10000>& unitBytes()
{
    static const std::array<std::int16_t, 0x10000> bytes = [] {
        std::array<std::int16_t, 0x10000> result;
        result.fill(kNoByte);
        for (int byte = 0; byte < 256; ++byte)
            result[cp1251Char(static_cast<unsigned char>(byte))] = static_cast<std::int16_t>(byte);
        return result;
    }();
    return bytes;
}

}  // namespace

QString decodeCp1251(std::string_view bytes)
{
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes)
        *out++ = QChar(cp1251Char(static_cast<unsigned char>(c)));
    return text;
}

QString displayCp1251(std::string_view bytes)
{
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes)
        *out++ = QChar(visibleChar(static_cast<unsigned char>(c)));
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
