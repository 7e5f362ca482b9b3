#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vt {

// The content of a recovery file: what a save that writes into a table file
// itself puts on disk, and syncs, before it changes the first byte of the
// table. It holds both texts, the table as it was before the save and the
// text being written, each with its length and checksum, so that a recovery
// file cut short by a crash is told from a whole one.
class RecoveryRecord {
public:
    // The head of the file; `before` and `written` follow it, in this order.
    static std::string header(const std::string& tablePath, std::string_view before,
                              std::string_view written);

    // Whether `bytes` begin as every recovery file does, or are the start of
    // that beginning (a recovery file cut short): the editor's own mark.
    static bool carriesMark(std::string_view bytes);

    // The record held by `bytes`, or nullopt when they are not a whole
    // recovery file (cut short, or not one at all).
    static std::optional<RecoveryRecord> parse(std::string bytes);

    // The path of the table file as the save knew it.
    const std::string& tablePath() const { return tablePath_; }
    std::string_view before() const;
    std::string_view written() const;

private:
    std::string bytes_;
    std::string tablePath_;
    std::size_t beforeAt_ = 0, beforeSize_ = 0, writtenSize_ = 0;
};

}  // namespace vt
