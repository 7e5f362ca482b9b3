#pragma once

#include <algorithm>

namespace vt::ui {

// One dimension of the part of a table that the grid's view is given: of
// `total` rows (or columns), at most `cap`, from `offset` on. A view keeps
// some bytes for every row and column it knows of; a file of 100 MB of bare
// line ends is 100 million rows, so beyond the cap the view sees a window
// that moves through the table.
class WindowSpan {
public:
    explicit WindowSpan(int cap) : cap_(std::max(cap, 1)) {}

    int cap() const { return cap_; }
    void setCap(int cap)
    {
        cap_ = std::max(cap, 1);
        clamp();
    }
    int total() const { return total_; }
    void setTotal(int total)
    {
        total_ = std::max(total, 0);
        clamp();
    }
    int offset() const { return offset_; }
    // How many the view is given.
    int size() const { return std::min(total_, cap_); }
    // Whether the view is given fewer than there are.
    bool windowed() const { return total_ > cap_; }
    bool contains(int at) const { return at >= offset_ && at < offset_ + size(); }

    // Moves the window, if `at` lies outside it, so that `at` is in its
    // middle (or as near as the ends allow): a few more steps in the same
    // direction then stay within it. Returns whether it moved.
    bool bringIn(int at)
    {
        if (contains(at) || at < 0 || at >= total_)
            return false;
        return moveTo(at - size() / 2);
    }
    // Moves the window, if `first`..`last` does not lie within it, so that
    // it does, in the window's middle; a range larger than the window gets
    // its start in the window. Returns whether it moved.
    bool bringIn(int first, int last)
    {
        if (contains(first) && contains(last))
            return false;
        const int length = last - first + 1;
        if (length > size())
            return contains(first) ? false : bringIn(first);
        return moveTo(first - (size() - length) / 2);
    }
    // Puts the window's start at `offset`, within the ends. Returns whether
    // it moved.
    bool moveTo(int offset)
    {
        const int before = offset_;
        offset_ = std::clamp(offset, 0, total_ - size());
        return offset_ != before;
    }

private:
    void clamp() { offset_ = std::clamp(offset_, 0, total_ - size()); }

    int cap_;
    int total_ = 0;
    int offset_ = 0;
};

}  // namespace vt::ui
