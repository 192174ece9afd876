#pragma once
// The controls' clocks, each holding its owner weakly: a move on the core's animation driver (the
// one frame loop of the suite), a one-shot wait on the main run loop, and work left for the main
// queue. An owner released while one of them is pending is not kept alive by it and is never called
// again. Internal to the suite's libraries, never installed.

#include <memory>
#include <utility>

#include "KivoCore/KivoAnimationDriver.h"
#include "Platform/runtime/dispatch.h"
#include "Platform/runtime/timer.h"

namespace kivo::detail {

// A move of `duration` seconds: `step(owner, t, last)` at every frame, `t` the seconds since this
// call (counted from the start itself, not from the driver's first frame a frame later), `last` once
// t reaches the duration, or at the first frame when the duration cannot be timed.
template <class T, class Step>
std::shared_ptr<KivoAnimationDriver> startOwnedMove(const std::shared_ptr<T>& owner, double duration, Step step) {
    std::weak_ptr<T> weak = owner;
    return KivoAnimationDriver::startFromNow(weak, duration, [weak, step = std::move(step)](double t, bool last) {
        if (const auto o = weak.lock()) step(*o, t, last);
    });
}

// Stops a move that runs and lets go of it; the owner is left as its last frame left it.
inline void stopOwnedMove(std::shared_ptr<KivoAnimationDriver>& move) {
    // Taken out first: stopping may call back into the owner, which must find no move running.
    if (const auto m = std::move(move)) m->stop();
}

inline bool isMoving(const std::shared_ptr<KivoAnimationDriver>& move) { return move && move->isRunning(); }

// `then(owner)` once, `seconds` from now.
template <class T, class Then>
std::shared_ptr<plat::Timer> scheduleOwnedWait(const std::shared_ptr<T>& owner, double seconds, Then then) {
    std::weak_ptr<T> weak = owner;
    return plat::Timer::scheduled(seconds, false, [weak, then = std::move(then)](plat::Timer& timer) {
        if (const auto o = weak.lock())
            then(*o);
        else
            timer.invalidate();
    });
}

inline void stopOwnedWait(std::shared_ptr<plat::Timer>& wait) {
    if (const auto w = std::move(wait)) w->invalidate();
}

// `work(owner)` on the main queue after the current event.
template <class T, class Work>
void laterOnMain(const std::shared_ptr<T>& owner, Work work) {
    std::weak_ptr<T> weak = owner;
    plat::dispatch::async(plat::dispatch::Queue::main(), [weak, work = std::move(work)]() {
        if (const auto o = weak.lock()) work(*o);
    });
}

}  // namespace kivo::detail
