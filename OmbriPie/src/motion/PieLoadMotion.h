#pragma once
// The load animation's state: a cover in the background colour laid over the pie and taken away frame
// by frame, after a start delay, on the core's animation driver.

#include <cstdint>
#include <memory>

#include "ChartCore/KivoChartLoadAnimation.h"
#include "Platform/ui/shape_layer.h"
#include "motion/PieTimers.h"

namespace kivo::detail {

struct PieLoadMotion {
    std::shared_ptr<KivoChartLoadAnimation> setting = KivoChartLoadAnimation::create();
    // The load animation plays at all.
    bool enabled = true;
    // It has not played yet.
    bool firstLoad = true;
    // The mode it last started in, kept so that frames drawn later know how to cover the slices.
    std::int64_t mode = 1;
    // Half the smaller side of the view at the start: the cover's outer radius.
    double radius = 0;

    std::shared_ptr<plat::ShapeLayer> cover;
    std::shared_ptr<plat::Timer> startTimer;
    std::shared_ptr<KivoAnimationDriver> driver;
    double startAngle = 0;
    double sweepAngle = 0;
    double time = 0;  // seconds since the start

    bool isRunning() const { return startTimer != nullptr || driver != nullptr; }
    // The mode the next start takes.
    std::int64_t settingMode() const { return setting ? setting->animationMode() : mode; }
    bool isPlayable() const { return enabled && setting && setting->isValid(); }
    void stopClocks() {
        stopPieTimer(startTimer);
        stopPieMove(driver);
    }
};

}  // namespace kivo::detail
