#include "collection/HugePageAllocator.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

#include "Platform/runtime/dispatch.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace kivo::detail {

namespace {

std::atomic<std::size_t> inUse{0};

// The last mapping let go, kept for the next array that fits it: a view made again over the same
// rows, or refreshed into a new list, then writes pages already in place. One at most, and none
// larger than this.
constexpr std::size_t LargestSpare = std::size_t{256} << 20;
// A spare is likely to be taken while an array of its size is in use (the next refresh of that view
// makes one beside it) or for a moment after the last one went (a screen made again). Past that it
// goes back to the system: it would otherwise stay resident, a quarter of a gigabyte at most, with no
// view left to take it.
constexpr double SpareLifetimeSeconds = 1;
struct Spare {
    std::mutex lock;
    void* start = nullptr;
    std::size_t bytes = 0;
    std::uint64_t generation = 0;               // changes whenever the spare is kept or taken
    std::map<std::size_t, std::size_t> arrays;  // the arrays in use, counted by size
};
Spare& spare() {
    static Spare* s = new Spare;  // never destroyed: arrays may be let go while the process ends
    return *s;
}

#if defined(__linux__)
void* mapFresh(std::size_t bytes) {
    // Mapped with a huge page to spare, so that the array can start on a huge page's boundary.
    void* mapped = ::mmap(nullptr, bytes + HugePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    auto* start = static_cast<char*>(mapped);
    const auto misalignment = reinterpret_cast<std::uintptr_t>(start) % HugePageBytes;
    const std::size_t head = misalignment ? HugePageBytes - misalignment : 0;
    if (head) ::munmap(start, head);
    if (HugePageBytes - head) ::munmap(start + head + bytes, HugePageBytes - head);
    ::madvise(start + head, bytes, MADV_HUGEPAGE);  // advice only: a refusal leaves small pages
    return start + head;
}

// Unmaps the spare kept as `generation` when it is still that spare and no array of its size is in use.
void giveBackIdleSpare(std::uint64_t generation) {
    Spare& s = spare();
    void* p = nullptr;
    std::size_t bytes = 0;
    {
        std::lock_guard<std::mutex> hold(s.lock);
        if (!s.start || s.generation != generation || s.arrays.count(s.bytes)) return;
        p = std::exchange(s.start, nullptr);
        bytes = std::exchange(s.bytes, 0);
        ++s.generation;
    }
    ::munmap(p, bytes);
}
#endif

}  // namespace

std::size_t mappedArrayBytes() { return inUse.load(std::memory_order_relaxed); }

void* mapArray(std::size_t bytes) {
#if defined(__linux__)
    Spare& s = spare();
    void* p = nullptr;
    {
        std::lock_guard<std::mutex> hold(s.lock);
        // A spare of another size waits for an array of its own size.
        if (s.start && s.bytes == bytes) {
            p = std::exchange(s.start, nullptr);
            ++s.generation;
        }
    }
    if (!p) p = mapFresh(bytes);
    try {
        std::lock_guard<std::mutex> hold(s.lock);
        ++s.arrays[bytes];
    } catch (...) {
        ::munmap(p, bytes);
        throw;
    }
    inUse.fetch_add(bytes, std::memory_order_relaxed);
    return p;
#else
    (void)bytes;
    throw std::bad_alloc();
#endif
}

void unmapArray(void* p, std::size_t bytes) {
#if defined(__linux__)
    inUse.fetch_sub(bytes, std::memory_order_relaxed);
    Spare& s = spare();
    bool unused = false;
    std::uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> hold(s.lock);
        if (auto found = s.arrays.find(bytes); found != s.arrays.end() && --found->second == 0) s.arrays.erase(found);
        if (bytes <= LargestSpare) {
            std::swap(p, s.start);
            std::swap(bytes, s.bytes);
            ++s.generation;
        }
        unused = s.start && !s.arrays.count(s.bytes);
        generation = s.generation;
    }
    if (p) ::munmap(p, bytes);
    if (!unused) return;
    try {
        plat::dispatch::after(plat::dispatch::Queue::global(plat::dispatch::Priority::Background), SpareLifetimeSeconds,
                              [generation] { giveBackIdleSpare(generation); });
    } catch (...) {
        giveBackIdleSpare(generation);  // nothing to wait with: no spare rather than one kept for ever
    }
#else
    (void)p;
    (void)bytes;
#endif
}

}  // namespace kivo::detail
