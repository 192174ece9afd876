#pragma once
// The clocks of a data update: the wait for its start delay, armed when the update is handed over, then
// the move on the core's animation driver. Updates take their turn on the semaphore: one permit, taken
// by the binding before it hands an update over and given back by the end of that update. An update an
// application hands over itself took no permit, so its end gives none back.

#include <memory>
#include <utility>

#include "KivoCore/KivoAnimation.h"
#include "Platform/runtime/async_semaphore.h"
#include "motion/PieTimers.h"

namespace kivo::detail {

struct PieUpdateMotion {
    std::shared_ptr<KivoAnimation> setting = std::make_shared<KivoAnimation>();
    std::shared_ptr<plat::dispatch::AsyncSemaphore> semaphore = std::make_shared<plat::dispatch::AsyncSemaphore>(1);
    std::shared_ptr<plat::Timer> startTimer;
    std::shared_ptr<KivoAnimationDriver> driver;
    double time = 0;      // seconds since the start
    double duration = 0;  // as it was at the start
    bool holdsPermit = false;  // the update waiting or running took the semaphore's permit

    // Gives the permit back if the update held it; never one it did not take.
    void givePermitBack() {
        if (std::exchange(holdsPermit, false)) semaphore->signal();
    }

    void stopClocks() {
        stopPieTimer(startTimer);
        stopPieMove(driver);
    }
};

}  // namespace kivo::detail
