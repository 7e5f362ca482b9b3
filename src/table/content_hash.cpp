/*
 * Computes the checksum so that the way the input is cut into pieces does not change it. update
 * mixes every full 32-byte stripe into four lanes and holds back the rest in pending_; digest
 * joins the lanes, then mixes in the total length and the held bytes. digest works on a local
 * value, which is why feeding can go on after it. Sums and products are meant to wrap modulo 2^64,
 * which unsigned arithmetic guarantees.
 */
#include "table/content_hash.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace vt {

namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ULL;
constexpr std::uint64_t kPrime5 = 0x27D4EB2F165667C5ULL;

// The algorithm reads its words little-endian whatever the machine is.
template <typename Word>
std::uint64_t load(const unsigned char* p)
{
    Word value;
    // The bytes may lie at any address, so they are copied rather than read through a Word
    // pointer, which would need alignment.
    std::memcpy(&value, p, sizeof value);
    if constexpr (std::endian::native == std::endian::big) {
        if constexpr (sizeof value == 8)
            value = __builtin_bswap64(value);
        else
            value = __builtin_bswap32(value);
    }
    return value;
}

std::uint64_t round(std::uint64_t lane, std::uint64_t input)
{
    lane += input * kPrime2;
    lane = std::rotl(lane, 31);
    return lane * kPrime1;
}

std::uint64_t mergeLane(std::uint64_t hash, std::uint64_t lane)
{
    hash ^= round(0, lane);
    return hash * kPrime1 + kPrime4;
}

}  // namespace

ContentHash::ContentHash() : lanes_{kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1} {}

void ContentHash::consumeStripe(const unsigned char* stripe)
{
    for (std::size_t lane = 0; lane < lanes_.size(); ++lane)
        lanes_[lane] = round(lanes_[lane], load<std::uint64_t>(stripe + 8 * lane));
}

void ContentHash::update(std::string_view bytes)
{
    auto p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t size = bytes.size();
    total_ += size;
    // Held bytes come before the new ones and must complete their stripe first. With 20 held and
    // 50 arriving, 12 fill the stripe, 32 are consumed straight from the input and 6 are held.
    if (pendingSize_ > 0) {
        const std::size_t take = std::min(size, kStripe - pendingSize_);
        std::memcpy(pending_.data() + pendingSize_, p, take);
        pendingSize_ += take;
        p += take;
        size -= take;
        // The stripe is still short, so all the input was taken.
        if (pendingSize_ < kStripe)
            return;
        consumeStripe(pending_.data());
        pendingSize_ = 0;
    }
    for (; size >= kStripe; p += kStripe, size -= kStripe)
        consumeStripe(p);
    if (size > 0) {
        std::memcpy(pending_.data(), p, size);
        pendingSize_ = size;
    }
}

std::uint64_t ContentHash::digest() const
{
    std::uint64_t hash;
    // Decided by total_, not pendingSize_, which is 0 again after each full stripe. Below 32 bytes
    // no stripe has reached the lanes, so their starting values are left out.
    if (total_ >= kStripe) {
        hash = std::rotl(lanes_[0], 1) + std::rotl(lanes_[1], 7) + std::rotl(lanes_[2], 12) +
               std::rotl(lanes_[3], 18);
        for (const std::uint64_t lane : lanes_)
            hash = mergeLane(hash, lane);
    } else {
        hash = kPrime5;
    }
    hash += total_;

    const unsigned char* p = pending_.data();
    std::size_t size = pendingSize_;
    // The tail goes in by falling word size: 15 held bytes are one word of 8, one of 4 and three
    // single bytes.
    for (; size >= 8; p += 8, size -= 8) {
        hash ^= round(0, load<std::uint64_t>(p));
        hash = std::rotl(hash, 27) * kPrime1 + kPrime4;
    }
    if (size >= 4) {
        hash ^= load<std::uint32_t>(p) * kPrime1;
        hash = std::rotl(hash, 23) * kPrime2 + kPrime3;
        p += 4;
        size -= 4;
    }
    for (; size > 0; ++p, --size) {
        hash ^= *p * kPrime5;
        hash = std::rotl(hash, 11) * kPrime1;
    }

    // The last shifts and products spread every input bit over the whole result, so that the low
    // bits depend on the high ones too.
    hash ^= hash >> 33;
    hash *= kPrime2;
    hash ^= hash >> 29;
    hash *= kPrime3;
    hash ^= hash >> 32;
    return hash;
}

std::uint64_t ContentHash::of(std::string_view bytes)
{
    ContentHash hash;
    hash.update(bytes);
    return hash.digest();
}

}  // namespace vt
