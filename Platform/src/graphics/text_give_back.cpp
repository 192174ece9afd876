/*
 * Non-main threads add the text bytes they release to one shared count; when a thread ends and
 * that count has reached GiveBackEvery, that thread zeroes it and, under glibc, trims the whole
 * process's free memory.
 */
#include "graphics/text_give_back.h"

#include <malloc.h>
#include <unistd.h>

#include <atomic>

namespace plat::detail {

namespace {

std::atomic<std::size_t> releasedSinceGiveBack{0};
std::atomic<std::size_t> giveBacks{0};

// The main thread's stores go only at exit.
bool onMainThread() { return gettid() == getpid(); }

}  // namespace

void noteThreadTextReleased(std::size_t bytes) {
    if (!onMainThread()) releasedSinceGiveBack.fetch_add(bytes, std::memory_order_relaxed);
}

void giveBackAfterThreadText() {
    if (onMainThread()) return;
    std::size_t released = releasedSinceGiveBack.load(std::memory_order_relaxed);
    // The compare-exchange lets only one ending thread claim a full count; a loser reloads the
    // count and returns if it fell below GiveBackEvery.
    do {
        if (released < GiveBackEvery) return;
    } while (!releasedSinceGiveBack.compare_exchange_weak(released, 0, std::memory_order_relaxed));
    giveBacks.fetch_add(1, std::memory_order_relaxed);
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

std::size_t textGiveBacks() { return giveBacks.load(std::memory_order_relaxed); }

}  // namespace plat::detail
