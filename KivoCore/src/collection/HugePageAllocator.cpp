#include "collection/HugePageAllocator.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>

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
struct Spare {
    std::mutex lock;
    void* start = nullptr;
    std::size_t bytes = 0;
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
#endif

}  // namespace

std::size_t mappedArrayBytes() { return inUse.load(std::memory_order_relaxed); }

void* mapArray(std::size_t bytes) {
#if defined(__linux__)
    void* p = nullptr;
    {
        Spare& s = spare();
        std::lock_guard<std::mutex> hold(s.lock);
        // A spare of another size waits for an array of its own size.
        if (s.start && s.bytes == bytes) p = std::exchange(s.start, nullptr);
    }
    if (!p) p = mapFresh(bytes);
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
    if (bytes <= LargestSpare) {
        Spare& s = spare();
        std::lock_guard<std::mutex> hold(s.lock);
        std::swap(p, s.start);
        std::swap(bytes, s.bytes);
    }
    if (p) ::munmap(p, bytes);
#else
    (void)p;
    (void)bytes;
#endif
}

}  // namespace kivo::detail
