#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vt {

// A 64-bit checksum of a file's bytes, fed piece by piece: the XXH64
// algorithm with seed 0, which runs at memory speed and whose values are
// published, so the implementation can be checked against them.
class ContentHash {
public:
    ContentHash();
    void update(std::string_view bytes);
    // The checksum of everything fed so far; more may be fed afterwards.
    std::uint64_t digest() const;

    static std::uint64_t of(std::string_view bytes);

private:
    static constexpr std::size_t kStripe = 32;

    void consumeStripe(const unsigned char* stripe);

    std::array<std::uint64_t, 4> lanes_;
    std::array<unsigned char, kStripe> pending_{};
    std::size_t pendingSize_ = 0;
    std::uint64_t total_ = 0;
};

}  // namespace vt
