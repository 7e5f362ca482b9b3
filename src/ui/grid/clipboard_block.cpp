#include "ui/grid/clipboard_block.h"

#include <algorithm>

namespace vt::ui {

namespace {

bool needsQuotes(const QString& cell)
{
    return cell.startsWith(u'"') || cell.contains(u'\t') || cell.contains(u'\n') || cell.contains(u'\r');
}

bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r';
}

// Reads a quoted cell that begins at `pos`; on success moves `pos` past its
// closing quote, which must end the cell. Otherwise leaves `pos` alone.
bool readQuoted(const QString& text, qsizetype& pos, QString& cell)
{
    QString value;
    for (qsizetype i = pos + 1; i < text.size(); ++i) {
        if (text.at(i) != u'"') {
            value.append(text.at(i));
            continue;
        }
        if (i + 1 < text.size() && text.at(i + 1) == u'"') {
            value.append(u'"');
            ++i;
            continue;
        }
        if (i + 1 < text.size() && text.at(i + 1) != u'\t' && !isLineEnd(text.at(i + 1)))
            return false;  // a quote inside the cell: the cell is taken as it stands
        cell = value;
        pos = i + 1;
        return true;
    }
    return false;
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
    qsizetype pos = 0;
    while (pos < text.size()) {
        QString cell;
        if (text.at(pos) != u'"' || !readQuoted(text, pos, cell)) {
            qsizetype end = pos;
            while (end < text.size() && text.at(end) != u'\t' && !isLineEnd(text.at(end)))
                ++end;
            cell = text.mid(pos, end - pos);
            pos = end;
        }
        row.append(cell);
        if (pos < text.size() && text.at(pos) == u'\t') {
            ++pos;
            if (pos == text.size())
                row.append(QString());  // a tab at the very end ends an empty cell
            continue;
        }
        // A line end, or the end of the text, ends the row.
        if (pos < text.size()) {
            pos += text.at(pos) == u'\r' && pos + 1 < text.size() && text.at(pos + 1) == u'\n' ? 2 : 1;
        }
        block.append(row);
        row.clear();
    }
    qsizetype width = 0;
    for (const QStringList& r : block)
        width = std::max(width, r.size());
    for (QStringList& r : block) {
        while (r.size() < width)
            r.append(QString());
    }
    return block;
}

}  // namespace vt::ui
