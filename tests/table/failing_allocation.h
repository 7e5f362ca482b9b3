#pragma once

// Makes the n-th allocation from a given moment fail, so that every
// allocation of an operation can be made to fail in turn. It replaces the
// global operator new: include it in exactly one file of a test program.

#include <atomic>
#include <cstdlib>
#include <new>

namespace vt::test {

inline std::atomic<long> g_allocationsBeforeFailure{-1};

// While it lives, allocation `n` (from 0) fails with std::bad_alloc.
class FailingAllocation {
public:
    explicit FailingAllocation(long n) { g_allocationsBeforeFailure = n; }
    ~FailingAllocation() { g_allocationsBeforeFailure = -1; }
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;
};

}  // namespace vt::test

// Counts down g_allocationsBeforeFailure and fails the allocation that finds
// it at 0; every other allocation goes to malloc as usual. Deleting is
// replaced too, so that it pairs with malloc also under the sanitizers, and
// the compiler is told that the pairing is meant.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    const long left = vt::test::g_allocationsBeforeFailure.load();
    if (left == 0) {
        vt::test::g_allocationsBeforeFailure = -1;
        throw std::bad_alloc();
    }
    if (left > 0)
        vt::test::g_allocationsBeforeFailure = left - 1;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// The no-throw form goes through the one above, so that what it returns is
// freed by the deletes below too (std::stable_sort asks for its buffer so).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

#pragma GCC diagnostic pop
