#include "table/table_edits.h"

#include <memory>
#include <utility>

namespace vt {

namespace {

std::string cellName(int col, int row)
{
    return "строка " + std::to_string(row) + ", столбец " + std::to_string(col);
}

class CellStep : public EditStep {
public:
    CellStep(int col, int row, std::string before, std::string after)
        : col_(col), row_(row), before_(std::move(before)), after_(std::move(after))
    {
    }
    void undo(CellWriter& writer) override { writer.writeCell(col_, row_, before_); }
    void redo(CellWriter& writer) override { writer.writeCell(col_, row_, after_); }
    std::string description() const override { return "правка ячейки (" + cellName(col_, row_) + ")"; }
    std::size_t size() const override { return sizeof(*this) + before_.size() + after_.size(); }

private:
    int col_;
    int row_;
    std::string before_;
    std::string after_;
};

class ShapeStep : public EditStep {
public:
    ShapeStep(const Shape& before, const Shape& after, std::string description)
        : before_(before), after_(after), description_(std::move(description))
    {
    }
    void undo(CellWriter& writer) override { writer.writeShape(before_); }
    void redo(CellWriter& writer) override { writer.writeShape(after_); }
    std::string description() const override { return description_; }
    std::size_t size() const override { return sizeof(*this) + description_.size(); }

private:
    Shape before_;
    Shape after_;
    std::string description_;
};

// Cells written together; the counts grow before them and shrink after them.
class BlockStep : public EditStep {
public:
    BlockStep(std::vector<CellChange> changes, const Shape& before, const Shape& after,
              std::string description)
        : changes_(std::move(changes)), before_(before), after_(after), description_(std::move(description))
    {
        size_ = sizeof(*this) + description_.size();
        for (const CellChange& change : changes_)
            size_ += sizeof(change) + change.oldText.size() + change.newText.size();
    }
    void undo(CellWriter& writer) override
    {
        for (auto it = changes_.rbegin(); it != changes_.rend(); ++it)
            writer.writeCell(it->col, it->row, it->oldText);
        writer.writeShape(before_);
    }
    void redo(CellWriter& writer) override
    {
        writer.writeShape(after_);
        for (const CellChange& change : changes_)
            writer.writeCell(change.col, change.row, change.newText);
    }
    std::string description() const override { return description_; }
    std::size_t size() const override { return size_; }

private:
    std::vector<CellChange> changes_;
    Shape before_;
    Shape after_;
    std::string description_;
    std::size_t size_ = 0;
};

}  // namespace

TableEdits::TableEdits(CellTable& table) : table_(table)
{
    marks_.reset(table_.RowCount());
    history_.setListener([this] { changed(); });
}

void TableEdits::writeCell(int col, int row, std::string_view text)
{
    const std::string_view now = table_.Cells(col, row);
    if (now == text)
        return;
    marks_.noteWrite(col, row, now);
    table_.SetCells(col, row, std::string(text));  // the copy: `text` may view the cell
}

void TableEdits::writeShape(const Shape& shape)
{
    table_.SetColCount(shape.colCount);
    table_.SetRowCount(shape.rowCount);
    table_.SetFixedRows(shape.fixedRows);
}

void TableEdits::type(int col, int row, std::string_view text)
{
    if (typing_.active && (typing_.col != col || typing_.row != row))
        finishTyping();
    if (!typing_.active)
        typing_ = Typing{true, col, row, std::string(table_.Cells(col, row))};
    writeCell(col, row, text);
    changed();  // typing back to the old text makes the table unchanged again
}

void TableEdits::finishTyping()
{
    if (!typing_.active)
        return;
    Typing typing = std::move(typing_);
    typing_ = Typing{};
    std::string after(table_.Cells(typing.col, typing.row));
    if (after != typing.before)
        history_.push(std::make_unique<CellStep>(typing.col, typing.row, std::move(typing.before), std::move(after)));
}

void TableEdits::setRowCount(int rowCount)
{
    finishTyping();
    const Shape before = table_.shape();
    table_.SetRowCount(rowCount);
    const Shape after = table_.shape();
    if (after == before)
        return;
    history_.push(std::make_unique<ShapeStep>(before, after,
                                     after.rowCount > before.rowCount ? "добавление строки"
                                                                      : "удаление строки"));
}

void TableEdits::changeCells(std::vector<CellChange> changes, const Shape& shape, std::string description)
{
    finishTyping();
    const Shape before = table_.shape();
    std::erase_if(changes, [this](CellChange& change) {
        change.oldText = std::string(table_.Cells(change.col, change.row));
        return change.oldText == change.newText;
    });
    if (changes.empty() && shape == before)
        return;
    auto step = std::make_unique<BlockStep>(std::move(changes), before, shape, std::move(description));
    step->redo(*this);
    history_.push(std::move(step));
}

void TableEdits::undo()
{
    finishTyping();
    history_.undo(*this);
}

void TableEdits::redo()
{
    finishTyping();
    history_.redo(*this);
}

void TableEdits::loaded()
{
    typing_ = Typing{};
    marks_.reset(table_.RowCount());
    history_.clear();
}

void TableEdits::saved()
{
    finishTyping();
    marks_.reset(table_.RowCount());
    history_.setClean();
}

bool TableEdits::modified() const
{
    if (!history_.isClean())
        return true;
    return typing_.active && table_.Cells(typing_.col, typing_.row) != typing_.before;
}

void TableEdits::changed()
{
    if (listener_)
        listener_();
}

}  // namespace vt
