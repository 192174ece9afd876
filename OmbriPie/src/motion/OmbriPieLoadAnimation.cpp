// OmbriPieControl: the load animation. A cover in the background colour is laid over the pie and
// taken away frame by frame on the shared animation driver, after the animation's start delay.

#include <cmath>
#include <numbers>

#include "KivoCore/KivoEasing.h"
#include "OmbriPie/OmbriPie.h"
#include "OmbriPie/OmbriPieControl.h"
#include "Platform/internal/numbers.h"
#include "look/PieLook.h"
#include "motion/PieLoadMotion.h"

using kivo::detail::pieStartDelay;
using kivo::detail::schedulePieTimer;
using kivo::detail::startPieMove;

namespace {

using plat::internal::DegreesPerHalfTurn;

}  // namespace

void OmbriPieControl::startLoadAnimation() {
    stopLoadAnimation();
    const plat::Rect b = bounds();
    _load->radius = std::min(b.width() / 2, b.height() / 2);
    _load->mode = _load->settingMode();
    setAlpha(0);
    // The delay is read now: a change made while the animation waits is for the next one.
    const double delay = pieStartDelay(_load->setting.get());
    _load->startTimer = schedulePieTimer(sharedAs<OmbriPieControl>(), delay, &OmbriPieControl::_startLoadAnimation);
}

void OmbriPieControl::_startLoadAnimation() {
    kivo::detail::PieLoadMotion& load = *_load;
    kivo::detail::stopPieTimer(load.startTimer);
    const auto p = pie();
    if (!p) return;
    load.startAngle = _look->startRadians();
    load.sweepAngle = 2 * std::numbers::pi;

    const plat::Rect b = bounds();
    load.cover = plat::ShapeLayer::create();
    // The cover shares the view's coordinates, so the paths need no conversion.
    load.cover->setBounds(b);
    load.cover->setPosition({b.x() + b.width() / 2, b.y() + b.height() / 2});
    layer()->addSublayer(load.cover);
    const double cx = b.x() + load.radius, cy = b.y() + load.radius;
    load.cover->setPath(load.mode == KivoLoadAnimationModePoint
                            ? _getPiePath(cx, cy, load.radius, load.startAngle, 2 * std::numbers::pi)
                            : _getPiePath(cx, cy, 0));
    std::optional<plat::Color> cover;
    if (const auto& own = p->backgroundColor(); own && own->a != 0)
        cover = own;
    else if (const auto ancestor = getSuperView())
        cover = ancestor->backgroundColor();
    load.cover->setFillColor(cover);

    load.time = 0;
    load.driver = startPieMove(sharedAs<OmbriPieControl>(), load.setting ? load.setting->duration() : 0,
                               &OmbriPieControl::_loadAnimationTimerTask);
    setAlpha(1.0);
}

void OmbriPieControl::_loadAnimationTimerTask(double t, double d, bool last) {
    kivo::detail::PieLoadMotion& load = *_load;
    const auto p = pie();
    if (!p || !load.cover || !load.setting) {
        stopLoadAnimation();
        return;
    }
    load.time = t;
    if (last) {
        stopLoadAnimation();
        load.firstLoad = false;
        return;
    }
    const plat::Rect b = bounds();
    const double cx = b.x() + load.radius, cy = b.y() + load.radius;
    const auto& easing = load.setting->easing();
    if (load.mode == KivoLoadAnimationModePoint) {
        const double a0 = p->startAngle() * std::numbers::pi / DegreesPerHalfTurn;
        const double e = KivoEasingUtil::ease(easing, load.time, a0, 2 * std::numbers::pi, d);
        load.startAngle = e;
        load.sweepAngle = 2 * std::numbers::pi - e + a0;
        // The sector path covers what a slice from its start over its sweep leaves open: given the
        // part revealed so far (a0 to e), it covers the rest, e on to a0 a turn later. (Given the
        // cover's own sector it would cover the revealed part and bare the rest.)
        const double revealed = e - a0;
        load.cover->setPath(_getPiePath(cx, cy, load.radius, a0, revealed > 0 ? revealed : 2 * std::numbers::pi));
    } else {
        const double q = KivoEasingUtil::ease(easing, load.time, 0, load.radius, d);
        load.cover->setPath(_getPiePath(cx, cy, q));
    }
}

void OmbriPieControl::stopLoadAnimation() {
    _load->stopClocks();
    if (auto& cover = _load->cover) {
        cover->removeFromSuperlayer();
        cover.reset();
    }
    setAlpha(1.0);
}
