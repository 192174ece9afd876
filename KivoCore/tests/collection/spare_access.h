#pragma once
// The tests' hold on the spare mapping of the view's arrays: how long an unused one is kept, and its
// give-back now.

#include <chrono>

#include "collection/HugePageAllocator.h"

namespace kivo::testing {

struct SpareAccess {
    static void setLifetime(std::chrono::steady_clock::duration lifetime) { detail::setSpareLifetime({}, lifetime); }
    // Gives an unused spare back on the calling thread; whether there was one.
    static bool giveBackNow() { return detail::giveBackSpareNow({}); }
};

// Keeps an unused spare for as long as a test sets, and puts the usual second back after it.
class SpareLifetimeFor {
public:
    explicit SpareLifetimeFor(std::chrono::steady_clock::duration lifetime) { SpareAccess::setLifetime(lifetime); }
    ~SpareLifetimeFor() { SpareAccess::setLifetime(std::chrono::seconds(1)); }
    SpareLifetimeFor(const SpareLifetimeFor&) = delete;
    SpareLifetimeFor& operator=(const SpareLifetimeFor&) = delete;
};

}  // namespace kivo::testing
