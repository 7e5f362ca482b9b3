#include "ui/grid/cp1251.h"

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

std::optional<std::string> encodeCp1251(const QString& text)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar ch : text) {
        // A surrogate (half of a character beyond U+FFFF) has no byte.
        const std::optional<unsigned char> byte = ch.isSurrogate() ? std::nullopt : cp1251Byte(ch.unicode());
        if (!byte)
            return std::nullopt;
        bytes.push_back(static_cast<char>(*byte));
    }
    return bytes;
}

bool fitsCp1251(const QString& text)
{
    return encodeCp1251(text).has_value();
}

QString firstCharOutsideCp1251(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch.isHighSurrogate() && i + 1 < text.size())
            return text.mid(i, 2);
        if (ch.isSurrogate() || !cp1251Byte(ch.unicode()))
            return text.mid(i, 1);
    }
    return {};
}

}  // namespace vt::ui
