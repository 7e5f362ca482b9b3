#include "ui/grid/clipboard_block.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vt::ui {

namespace {

// The units of a QString and the bytes of a std::string, as code values.
char32_t unitAt(QStringView text, qsizetype i)
{
    return text[i].unicode();
}

char32_t unitAt(std::string_view text, std::size_t i)
{
    return static_cast<unsigned char>(text[i]);
}

bool isLineEnd(char32_t c)
{
    return c == '\n' || c == '\r';
}

// The end of a quoted cell that begins at `pos`: the index of its closing
// quote, which must end the cell; -1 when the cell is not read as quoted.
template <typename Text>
std::ptrdiff_t quotedEnd(Text text, std::ptrdiff_t pos)
{
    const auto size = static_cast<std::ptrdiff_t>(text.size());
    for (std::ptrdiff_t i = pos + 1; i < size; ++i) {
        if (unitAt(text, i) != '"')
            continue;
        if (i + 1 < size && unitAt(text, i + 1) == '"') {
            ++i;
            continue;
        }
        if (i + 1 < size && unitAt(text, i + 1) != '\t' && !isLineEnd(unitAt(text, i + 1)))
            return -1;  // a quote inside the cell: the cell is taken as it stands
        return i;
    }
    return -1;
}

// Whether the inside of a quoted cell, from `first` to `end`, holds what made
// a spreadsheet quote it: a tab, a line break or a quote (doubled). A cell in
// quotes with none of them inside was not quoted; its quotes are its own, as
// a spreadsheet copies a cell that reads "like this".
template <typename Text>
bool quotedForAReason(Text text, std::ptrdiff_t first, std::ptrdiff_t end)
{
    for (std::ptrdiff_t i = first; i < end; ++i) {
        const char32_t c = unitAt(text, i);
        if (c == '"' || c == '\t' || isLineEnd(c))
            return true;
    }
    return false;
}

// Reads a block's text: lines ended by CR LF, LF or CR (a last line end adds
// no row), cells split at tabs. Tells onCell(first, end, quoted) the span of
// every cell (inside the quotes of a quoted one, its quotes still doubled)
// and onRowEnd() after every row.
template <typename Text, typename OnCell, typename OnRowEnd>
void readBlockText(Text text, OnCell&& onCell, OnRowEnd&& onRowEnd)
{
    const auto size = static_cast<std::ptrdiff_t>(text.size());
    std::ptrdiff_t pos = 0;
    while (pos < size) {
        std::ptrdiff_t closing = unitAt(text, pos) == '"' ? quotedEnd(text, pos) : -1;
        if (closing >= 0 && !quotedForAReason(text, pos + 1, closing))
            closing = -1;  // read as it stands, up to the closing quote's separator
        if (closing >= 0) {
            onCell(pos + 1, closing, true);
            pos = closing + 1;
        } else {
            std::ptrdiff_t end = pos;
            while (end < size && unitAt(text, end) != '\t' && !isLineEnd(unitAt(text, end)))
                ++end;
            onCell(pos, end, false);
            pos = end;
        }
        if (pos < size && unitAt(text, pos) == '\t') {
            ++pos;
            if (pos == size)
                onCell(pos, pos, false);  // a tab at the very end ends an empty cell
            else
                continue;
        }
        // A line end, or the end of the text, ends the row.
        if (pos < size)
            pos += unitAt(text, pos) == '\r' && pos + 1 < size && unitAt(text, pos + 1) == '\n' ? 2 : 1;
        onRowEnd();
    }
}

bool needsQuotes(QStringView cell)
{
    return cell.startsWith(u'"') || cell.contains(u'\t') || cell.contains(u'\n') || cell.contains(u'\r');
}

bool needsQuotes(std::string_view cell)
{
    return cell.starts_with('"') || cell.find_first_of("\t\r\n") != std::string_view::npos;
}

}  // namespace

QString blockToText(const CellBlock& block)
{
    QString text;
    for (const QStringList& row : block) {
        for (qsizetype col = 0; col < row.size(); ++col) {
            if (col > 0)
                text.append(u'\t');
            const QString& cell = row.at(col);
            if (needsQuotes(cell)) {
                QString quoted = cell;
                quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
                text.append(u'"').append(quoted).append(u'"');
            } else {
                text.append(cell);
            }
        }
        text.append(u'\n');
    }
    return text;
}

CellBlock textToBlock(const QString& text)
{
    CellBlock block;
    QStringList row;
    readBlockText(
        QStringView(text),
        [&](std::ptrdiff_t first, std::ptrdiff_t end, bool quoted) {
            QString cell = text.mid(first, end - first);
            if (quoted)
                cell.replace(QStringLiteral("\"\""), QStringLiteral("\""));
            row.append(cell);
        },
        [&] {
            block.append(row);
            row.clear();
        });
    qsizetype width = 0;
    for (const QStringList& r : block)
        width = std::max(width, r.size());
    for (QStringList& r : block) {
        while (r.size() < width)
            r.append(QString());
    }
    return block;
}

void appendClipboardCell(std::string_view cell, std::string& out)
{
    if (!needsQuotes(cell)) {
        out.append(cell);
        return;
    }
    out.push_back('"');
    for (const char c : cell) {
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

ByteBlock::ByteBlock(std::string text) : bytes_(std::move(text))
{
    // The cells are moved down over the tabs, line ends and quotes between
    // them as they are read: each lands at or before where it was read, on
    // bytes already read, so the text needs no second copy.
    const std::string_view read(bytes_);
    // A cell ends at each tab or line end, or fewer: room for their ends at
    // once, with no growing copy of them.
    ends_.reserve(1 + static_cast<std::size_t>(std::count_if(read.begin(), read.end(), [](char c) {
                          return c == '\t' || c == '\n' || c == '\r';
                      })));
    char* const out = bytes_.data();
    std::size_t written = 0;
    readBlockText(
        read,
        [&](std::ptrdiff_t first, std::ptrdiff_t end, bool quoted) {
            const auto from = static_cast<std::size_t>(first);
            const auto to = static_cast<std::size_t>(end);
            if (!quoted) {
                std::memmove(out + written, out + from, to - from);
                written += to - from;
            } else {
                for (std::size_t i = from; i < to; ++i) {
                    out[written++] = out[i];
                    if (out[i] == '"')
                        ++i;  // the second of a doubled quote
                }
            }
            ends_.push_back(static_cast<std::uint32_t>(written));
        },
        [&] {
            const std::size_t cells = ends_.size() - rowFirst_.back();
            width_ = std::max(width_, static_cast<int>(cells));
            rowFirst_.push_back(ends_.size());
        });
    bytes_.resize(written);
}

std::string_view ByteBlock::cell(int col, int row) const
{
    const std::size_t index = rowFirst_[static_cast<std::size_t>(row)] + static_cast<std::size_t>(col);
    if (index >= rowFirst_[static_cast<std::size_t>(row) + 1])
        return {};  // a row shorter than the widest
    const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(bytes_).substr(begin, ends_[index] - begin);
}

}  // namespace vt::ui
