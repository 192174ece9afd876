#pragma once
// An allocator for the view's arrays with an entry per row: past a few megabytes it maps them apart
// from the heap, in huge pages where the system grants them. A million rows' records are megabytes
// written once, and a page fault per 4 KiB page of them costs more than writing them (far more
// inside a virtual machine); mapped apart, their coming and going moves no other block of the heap
// to fresh pages.

#include <chrono>
#include <cstddef>
#include <new>

#include "Platform/foundation/passkey.h"

namespace kivo::testing {
struct SpareAccess;
}

namespace kivo::detail {

// The bytes mapped for such arrays in use now, which the heap's own figures leave out.
std::size_t mappedArrayBytes();

// `bytes` (a multiple of HugePageBytes) mapped apart from the heap, aligned to huge pages; the last
// mapping let go is handed out again when it fits, its pages already in place. It is kept while an
// array of its size is in use and for a second of real time after (whatever clock, thread or
// scheduler session let it go), then goes back to the system.
// A child made by fork() starts with no spare (the parent keeps its own) and works as a fresh process,
// whatever the thread that gives spares back was doing at the fork.
// Throws std::bad_alloc when the system refuses.
void* mapArray(std::size_t bytes);
void unmapArray(void* p, std::size_t bytes);

// For tests: how long an unused spare is kept (a second unless set), and a give-back now of an unused
// spare on the calling thread, as if its time had come; whether there was one to give back.
void setSpareLifetime(plat::Passkey<kivo::testing::SpareAccess>, std::chrono::steady_clock::duration lifetime);
bool giveBackSpareNow(plat::Passkey<kivo::testing::SpareAccess>);

inline constexpr std::size_t HugePageBytes = std::size_t{2} << 20;
#if defined(__linux__)
inline constexpr bool MapsArrays = true;
#else
inline constexpr bool MapsArrays = false;
#endif

template <class T>
struct HugePageAllocator {
    using value_type = T;

    HugePageAllocator() = default;
    template <class U>
    HugePageAllocator(const HugePageAllocator<U>&) {}

    T* allocate(std::size_t n) {
        if (mapped(n)) return static_cast<T*>(mapArray(roundedUp(n * sizeof(T))));
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) {
        if (mapped(n))
            unmapArray(p, roundedUp(n * sizeof(T)));
        else
            ::operator delete(p);
    }
    template <class U>
    bool operator==(const HugePageAllocator<U>&) const {
        return true;
    }

private:
    static bool mapped(std::size_t n) { return MapsArrays && n * sizeof(T) >= 2 * HugePageBytes; }
    static std::size_t roundedUp(std::size_t bytes) { return (bytes + HugePageBytes - 1) / HugePageBytes * HugePageBytes; }
};

}  // namespace kivo::detail
