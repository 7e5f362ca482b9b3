/*
 * Keeps all steps in one deque that index_ divides into those done and those that can be redone.
 * undo and redo run a step and move index_ over it, while push cuts off the part after index_,
 * appends and trims the front. clean_ counts in the same positions, so it has to follow whenever
 * the front moves.
 */
#include "table/edit_history.h"

#include <utility>

namespace vt {

EditHistory::EditHistory(std::size_t byteLimit, std::size_t stepLimit)
    : byteLimit_(byteLimit), stepLimit_(stepLimit == 0 ? 1 : stepLimit)
{
}

void EditHistory::push(std::unique_ptr<EditStep> step)
{
    while (steps_.size() > index_) {
        // bytes_ stays right only if a step reports the same size now as when it was pushed.
        bytes_ -= steps_.back()->size();
        steps_.pop_back();
    }
    // The clean point lay among the steps just dropped: it cannot come back.
    if (clean_ > static_cast<long long>(index_))
        clean_ = -1;
    bytes_ += step->size();
    steps_.push_back(std::move(step));
    index_ = steps_.size();
    trim();
    changed();
}

void EditHistory::trim()
{
    bool dropped = false;
    // With a limit of 256 MB, a third step of 200 MB drops the first; the other two stay although
    // they hold 400 MB.
    while (steps_.size() > kKeptSteps && (bytes_ > byteLimit_ || steps_.size() > stepLimit_)) {
        bytes_ -= steps_.front()->size();
        steps_.pop_front();
        --index_;
        // A clean point at 0 becomes -1 with the first drop, since undo can no longer get back
        // before that step.
        if (clean_ >= 0)
            --clean_;  // at -1 the clean point is gone for good
        dropped = true;
    }
    if (dropped && !dropped_) {
        dropped_ = true;
        if (dropListener_)
            dropListener_();
    }
}

std::string EditHistory::undoDescription() const
{
    return canUndo() ? steps_[index_ - 1]->description() : std::string();
}

std::string EditHistory::redoDescription() const
{
    return canRedo() ? steps_[index_]->description() : std::string();
}

void EditHistory::undo(CellWriter& writer)
{
    if (!canUndo())
        return;
    steps_[index_ - 1]->undo(writer);
    // Moved only after the step has run, so a step that throws still counts as done.
    --index_;
    changed();
}

void EditHistory::redo(CellWriter& writer)
{
    if (!canRedo())
        return;
    steps_[index_]->redo(writer);
    ++index_;
    changed();
}

void EditHistory::setClean()
{
    clean_ = static_cast<long long>(index_);
    changed();
}

void EditHistory::clear()
{
    steps_.clear();
    index_ = 0;
    clean_ = 0;
    bytes_ = 0;
    dropped_ = false;
    changed();
}

void EditHistory::changed()
{
    if (listener_)
        listener_();
}

}  // namespace vt
