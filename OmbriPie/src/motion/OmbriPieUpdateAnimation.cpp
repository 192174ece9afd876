// OmbriPieControl: the data updates. The hand-over arms the start; after the start delay the first
// kind of change that has values (a slice grows, shrinks, or moves to its new value) eases on the
// shared animation driver, and the end shows the data and gives the permit back.

#include "KivoCore/KivoEasing.h"
#include "OmbriPie/OmbriPieControl.h"
#include "data/PieValues.h"
#include "motion/PieUpdateMotion.h"
#include "pass/PiePassCache.h"

using kivo::detail::PieValues;

void OmbriPieControl::handOverUpdate(ValueChanges changes) {
    handOverUpdate(std::move(changes), _data->sharedData(), false);
}

void OmbriPieControl::handOverUpdate(ValueChanges changes, std::shared_ptr<const kivo::detail::PieData> data,
                                     bool holdingPermit) {
    kivo::detail::PieUpdateMotion& update = *_update;
    const bool recorded = !changes.added.empty() || !changes.removed.empty() || !changes.changed.empty();
    if (!_pass->hasDrawn || !recorded) {
        // No old pie on screen, or nothing to ease: what changed simply shows. An update that waits or
        // runs keeps its own permit; only the one this hand-over brought goes back.
        if (holdingPermit) update.semaphore->signal();
        _data->receive(std::move(data));
        invalidate();
        return;
    }
    // An update handed over while another waits or runs takes its place (and its permit), from the
    // values that one started from. With one permit there is never a second to keep: should both
    // hold one, one goes back now.
    update.stopClocks();
    if (holdingPermit && update.holdsPermit) update.semaphore->signal();
    update.holdsPermit = update.holdsPermit || holdingPermit;
    _data->wait(std::move(changes), std::move(data));
    // One start for one update; the delay is read now.
    update.startTimer = kivo::detail::schedulePieTimer(
        sharedAs<OmbriPieControl>(), kivo::detail::pieStartDelay(update.setting.get()), &OmbriPieControl::startUpdateAnimation);
    invalidate();
}

void OmbriPieControl::startUpdateAnimation() {
    kivo::detail::PieUpdateMotion& update = *_update;
    kivo::detail::stopPieTimer(update.startTimer);
    update.time = 0;
    const PieValues::Kind kind = _data->start();
    update.duration = update.setting ? update.setting->duration() : 0;
    const double delay = update.setting ? update.setting->startDelay() : 0;
    if (kind == PieValues::Kind::None || !KivoAnimation::isTimeable(update.duration, delay)) {
        // Nothing to animate, or no time to do it in: the new values show at once.
        finishUpdate();
        return;
    }
    update.driver =
        kivo::detail::startPieMove(sharedAs<OmbriPieControl>(), update.duration, &OmbriPieControl::updateAnimationStep);
    // The first frame at once: the new values must not show whole before the driver's first frame.
    updateFrame(kind);
}

void OmbriPieControl::updateAnimationStep(double t, double d, bool last) {
    _update->time = t;
    _update->duration = d;
    if (last || _data->stage() != PieValues::Stage::Easing) {
        finishUpdate();
        return;
    }
    updateFrame(_data->kind());
}

void OmbriPieControl::updateFrame(kivo::detail::PieUpdateKind kind) {
    if (_data->stage() != PieValues::Stage::Easing) return;
    // A pie with nothing left to show cannot be eased: it shows its final values.
    if (!(_data->sum() > 0)) {
        finishUpdate();
        return;
    }
    const double t = _update->time, d = _update->duration;
    const auto& easing = _update->setting ? _update->setting->easing() : nullptr;
    _data->frame(kind, [&](double change) { return KivoEasingUtil::ease(easing, t, 0, change, d); });
    invalidate();
}

void OmbriPieControl::increasePieSliceAnimation() { updateFrame(PieValues::Kind::Grow); }

void OmbriPieControl::reducePieSliceAnimation() { updateFrame(PieValues::Kind::Shrink); }

void OmbriPieControl::changePieSliceAnimation() { updateFrame(PieValues::Kind::Move); }

void OmbriPieControl::finishUpdate() {
    kivo::detail::stopPieMove(_update->driver);
    _update->time = _update->duration;
    _data->end();
    invalidate();
    _update->givePermitBack();
}
