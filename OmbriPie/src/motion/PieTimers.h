#pragma once
// The pie's clocks, over the core's owned clocks (each holds the pie weakly): a start delay waits on
// a one-shot wait, then every animated move runs on the core's animation driver. The pie names its
// steps and starts as member functions.

#include <cmath>
#include <memory>

#include "KivoCore/KivoAnimation.h"
#include "KivoCore/internal/OwnedClocks.h"

namespace kivo::detail {

template <class T>
std::shared_ptr<plat::Timer> schedulePieTimer(const std::shared_ptr<T>& owner, double seconds, void (T::*method)()) {
    return scheduleOwnedWait(owner, seconds, [method](T& o) { (o.*method)(); });
}

inline void stopPieTimer(std::shared_ptr<plat::Timer>& timer) { stopOwnedWait(timer); }

// The wait before a move: a start delay the driver could not time is no wait (the move then ends at
// its first frame), and a negative one counts as none.
inline double pieStartDelay(const KivoAnimation* setting) {
    const double delay = setting ? setting->startDelay() : 0;
    return std::isfinite(delay) && delay > 0 ? delay : 0;
}

// One move of `duration` seconds: `step(t, duration, last)` at every frame, t the seconds since this
// call and the duration itself on the last frame, so a move eases over exactly its duration.
template <class T>
std::shared_ptr<KivoAnimationDriver> startPieMove(const std::shared_ptr<T>& owner, double duration,
                                                  void (T::*step)(double t, double duration, bool last)) {
    return startOwnedMove(owner, duration,
                          [step, duration](T& o, double t, bool last) { (o.*step)(last ? duration : t, duration, last); });
}

inline void stopPieMove(std::shared_ptr<KivoAnimationDriver>& driver) { stopOwnedMove(driver); }

}  // namespace kivo::detail
