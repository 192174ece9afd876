#include "collection/HugePageAllocator.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include <pthread.h>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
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
// The moment is real time, on a thread of the allocator's own: an array is let go on whatever thread,
// scheduler session and clock its owner has, and the pool's delayed blocks follow plat::Clock (a
// virtual clock may never move again) and drop what a closed session posts, either of which would
// keep the spare for ever.
constexpr std::chrono::seconds SpareLifetime{1};
struct Spare {
    std::mutex lock;
    void* start = nullptr;
    std::size_t bytes = 0;
    std::map<std::size_t, std::size_t> arrays;  // the arrays in use, counted by size
    // How long an unused spare is kept, and since when the spare is unused.
    std::chrono::steady_clock::duration lifetime = SpareLifetime;
    std::chrono::steady_clock::time_point unusedSince;
    // Wakes the thread that gives the spare back, once one is started in this process.
    std::condition_variable idle;
    bool giving = false;
    // Held by that thread while it unmaps a spare it took, taken after `lock`: a fork waits for the
    // unmapping to end rather than copy a spare into the child that no one there knows of.
    std::mutex unmapping;
};

Spare& spare();

#if defined(__linux__)
// A child made by fork() has only the forking thread, and would keep the locks and the condition as
// the parent's threads left them: the give-back thread waits on `idle` at almost any moment, and a
// child's notify of a condition that counts a waiter who is not there blocks for ever. So the fork
// takes both locks, and the child gets them free, a condition that no one waits on, and no give-back
// thread until it lets go of a spare of its own.
void beforeFork() {
    Spare& s = spare();
    s.lock.lock();
    s.unmapping.lock();
}

void afterForkInParent() {
    Spare& s = spare();
    s.unmapping.unlock();
    s.lock.unlock();
}

void afterForkInChild() {
    Spare& s = spare();
    new (&s.idle) std::condition_variable;  // the parent's never ends: it may count the parent's waiter
    s.giving = false;
    // The child starts with no spare, as a fresh process does. Its copy would only hold pages that
    // the parent shares until either writes them, and nothing in the child would give it back.
    if (s.start) ::munmap(std::exchange(s.start, nullptr), std::exchange(s.bytes, 0));
    // Nor does it count the arrays it was handed: those of the parent's other threads have no owner
    // left to let them go, and a spare of their size would wait for them for ever. Those of the
    // forking thread are still let go; a spare then merely misses the wait they would have given it.
    s.arrays.clear();
    s.unmapping.unlock();
    s.lock.unlock();
}
#endif

Spare& spare() {
    static Spare* s = [] {
        auto* made = new Spare;  // never destroyed: arrays may be let go while the process ends
#if defined(__linux__)
        ::pthread_atfork(beforeFork, afterForkInParent, afterForkInChild);
#endif
        return made;
    }();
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

bool unusedLocked(const Spare& s) { return s.start && !s.arrays.count(s.bytes); }

// The thread that gives the spare back once it has been unused for its lifetime. It sleeps while there
// is none, and is left sleeping when the process ends: it holds nothing that ends with it (the spare
// is never destroyed).
void giveBackIdleSpares() {
    Spare& s = spare();
    std::unique_lock<std::mutex> hold(s.lock);
    for (;;) {
        if (!unusedLocked(s)) {
            s.idle.wait(hold);
        } else if (const auto goesAt = s.unusedSince + s.lifetime; std::chrono::steady_clock::now() < goesAt) {
            s.idle.wait_until(hold, goesAt);
        } else {
            void* p = std::exchange(s.start, nullptr);
            const std::size_t bytes = std::exchange(s.bytes, 0);
            {
                std::lock_guard<std::mutex> unmapping(s.unmapping);
                hold.unlock();
                ::munmap(p, bytes);
            }
            hold.lock();
        }
    }
}

// Starts the giving back of a spare that has just become unused; false when no thread can be started
// for it.
bool giveBackLaterLocked(Spare& s) {
    s.unusedSince = std::chrono::steady_clock::now();
    if (!s.giving) {
        try {
            std::thread(giveBackIdleSpares).detach();
        } catch (...) {
            return false;
        }
        s.giving = true;
    }
    s.idle.notify_one();
    return true;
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
        if (s.start && s.bytes == bytes) p = std::exchange(s.start, nullptr);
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
    void* giveBackNow = nullptr;
    std::size_t giveBackBytes = 0;
    {
        std::lock_guard<std::mutex> hold(s.lock);
        if (auto found = s.arrays.find(bytes); found != s.arrays.end() && --found->second == 0) s.arrays.erase(found);
        if (bytes <= LargestSpare) {
            std::swap(p, s.start);
            std::swap(bytes, s.bytes);
        }
        if (unusedLocked(s) && !giveBackLaterLocked(s)) {
            // Nothing to wait with: no spare rather than one kept for ever.
            giveBackNow = std::exchange(s.start, nullptr);
            giveBackBytes = std::exchange(s.bytes, 0);
        }
    }
    if (p) ::munmap(p, bytes);
    if (giveBackNow) ::munmap(giveBackNow, giveBackBytes);
#else
    (void)p;
    (void)bytes;
#endif
}

void setSpareLifetime(plat::Passkey<kivo::testing::SpareAccess>, std::chrono::steady_clock::duration lifetime) {
    Spare& s = spare();
    std::lock_guard<std::mutex> hold(s.lock);
    s.lifetime = lifetime;
    s.idle.notify_one();
}

bool giveBackSpareNow(plat::Passkey<kivo::testing::SpareAccess>) {
#if defined(__linux__)
    Spare& s = spare();
    void* p = nullptr;
    std::size_t bytes = 0;
    {
        std::lock_guard<std::mutex> hold(s.lock);
        if (!unusedLocked(s)) return false;
        p = std::exchange(s.start, nullptr);
        bytes = std::exchange(s.bytes, 0);
    }
    ::munmap(p, bytes);
    return true;
#else
    return false;
#endif
}

}  // namespace kivo::detail
