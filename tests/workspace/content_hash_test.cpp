#include "table/content_hash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace vt {
namespace {

std::string countingBytes(std::size_t size)
{
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i)
        bytes.push_back(static_cast<char>(i & 0xFF));
    return bytes;
}

// The published values of the algorithm, on inputs that reach every tail
// path and the 32-byte stripes.
TEST(ContentHash, GivesThePublishedValues)
{
    struct Case {
        std::string bytes;
        std::uint64_t expected;
    };
    const Case cases[] = {
        {"", 0xEF46DB3751D8E999ULL},
        {"a", 0xD24EC4F1A98C6E5BULL},
        {"abc", 0x44BC2CF5AD770999ULL},
        {"message digest", 0x066ED728FCEEB3BEULL},
        {countingBytes(100), 0x6AC1E58032166597ULL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        EXPECT_EQ(ContentHash::of(c.bytes), c.expected);
    }
}

// A file is hashed in pieces of whatever size its reads give.
TEST(ContentHash, PiecesGiveTheValueOfTheWhole)
{
    const std::string bytes = countingBytes(1000);
    const std::uint64_t whole = ContentHash::of(bytes);
    for (const std::size_t piece : {1, 3, 7, 31, 32, 33, 64, 999}) {
        SCOPED_TRACE(piece);
        ContentHash hash;
        for (std::size_t at = 0; at < bytes.size(); at += piece)
            hash.update(std::string_view(bytes).substr(at, piece));
        EXPECT_EQ(hash.digest(), whole);
    }
}

// One byte changed anywhere, in a table-sized text, changes the checksum.
TEST(ContentHash, EveryChangedByteShows)
{
    std::string bytes = countingBytes(300);
    const std::uint64_t original = ContentHash::of(bytes);
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        bytes[at] ^= 1;
        EXPECT_NE(ContentHash::of(bytes), original) << at;
        bytes[at] ^= 1;
    }
    EXPECT_NE(ContentHash::of(bytes + '\0'), original);
    EXPECT_NE(ContentHash::of(bytes.substr(1)), original);
}

}  // namespace
}  // namespace vt
