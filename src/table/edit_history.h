#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace vt {

class CellWriter;

// One undoable change of the table. A step is pushed after it has been
// applied; undo and redo apply it again through the writer, which lets the
// changed-cell marks see every cell before it changes.
class EditStep {
public:
    virtual ~EditStep() = default;
    virtual void undo(CellWriter& writer) = 0;
    virtual void redo(CellWriter& writer) = 0;
    // What the step did, for the Edit menu: "правка ячейки (строка 3, столбец 1)".
    virtual std::string description() const = 0;
    // The bytes the step holds, for the history's memory bound.
    virtual std::size_t size() const = 0;
};

// The undo and redo history. Its memory is bounded: once the steps hold more
// than the byte limit, or there are more than the step limit, the oldest
// steps are dropped, but never the two newest, whatever their size, so that
// a big change followed by a small one can still both be taken back. Like a
// document's saved state, the clean point marks the step at which the table
// was last loaded or saved.
class EditHistory {
public:
    static constexpr std::size_t kDefaultByteLimit = std::size_t{256} << 20;
    static constexpr std::size_t kDefaultStepLimit = 10000;
    static constexpr std::size_t kKeptSteps = 2;

    explicit EditHistory(std::size_t byteLimit = kDefaultByteLimit,
                         std::size_t stepLimit = kDefaultStepLimit);

    // Called after every change of what the history holds or where it stands.
    void setListener(std::function<void()> listener) { listener_ = std::move(listener); }
    // Called the first time since the last clear that old steps were dropped.
    void setDropListener(std::function<void()> listener) { dropListener_ = std::move(listener); }
    // A new bound, for the steps pushed from now on.
    void setByteLimit(std::size_t byteLimit) { byteLimit_ = byteLimit; }
    std::size_t byteLimit() const { return byteLimit_; }

    // Takes a step that has been applied; the steps that could be redone go.
    void push(std::unique_ptr<EditStep> step);
    bool canUndo() const { return index_ > 0; }
    bool canRedo() const { return index_ < steps_.size(); }
    // Empty when there is nothing to undo or redo.
    std::string undoDescription() const;
    std::string redoDescription() const;
    void undo(CellWriter& writer);
    void redo(CellWriter& writer);

    // The table now matches its file.
    void setClean();
    bool isClean() const { return clean_ == static_cast<long long>(index_); }
    // A load: nothing to undo, and clean.
    void clear();

    std::size_t stepCount() const { return steps_.size(); }
    std::size_t bytesHeld() const { return bytes_; }

private:
    void trim();
    void changed();

    std::size_t byteLimit_;
    std::size_t stepLimit_;
    std::deque<std::unique_ptr<EditStep>> steps_;
    std::size_t index_ = 0;   // steps_[0, index_) are done
    long long clean_ = 0;     // the index at the clean point; -1 once unreachable
    std::size_t bytes_ = 0;
    bool dropped_ = false;  // steps were dropped since the last clear
    std::function<void()> listener_;
    std::function<void()> dropListener_;
};

}  // namespace vt
