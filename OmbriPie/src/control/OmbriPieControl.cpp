// OmbriPieControl: construction, the drawing entry, the selected-item position, the small helpers and
// the accessors of its parts. The pass is in pass/, the two animations in motion/.

#include "OmbriPie/OmbriPieControl.h"

#include <cmath>
#include <numbers>

#include "OmbriPie/OmbriPie.h"
#include "data/PieValues.h"
#include "look/PieLook.h"
#include "motion/PieLoadMotion.h"
#include "motion/PieMaskPaths.h"
#include "motion/PieUpdateMotion.h"
#include "pass/PiePassCache.h"

namespace {

}  // namespace

std::shared_ptr<OmbriPieControl> OmbriPieControl::create(const std::shared_ptr<OmbriPie>& pie, const plat::Rect& frame) {
    return initialized(std::shared_ptr<OmbriPieControl>(new OmbriPieControl(pie, frame)));
}

// With no pie, pie() returns null from the start, so drawRect returns before any pass and the view
// stays empty.
std::shared_ptr<OmbriPieControl> OmbriPieControl::create(const plat::Rect& frame) { return create(nullptr, frame); }

// Every part is made here, so the accessors further down read _look, _data, _pass, _load and
// _update without checking them for null.
OmbriPieControl::OmbriPieControl(const std::shared_ptr<OmbriPie>& pie, const plat::Rect& frame)
    : View(frame),
      _pie(pie),
      _look(std::make_unique<kivo::detail::PieLook>()),
      _data(std::make_unique<kivo::detail::PieValues>()),
      _pass(std::make_unique<kivo::detail::PiePassCache>()),
      _load(std::make_unique<kivo::detail::PieLoadMotion>()),
      _update(std::make_unique<kivo::detail::PieUpdateMotion>()) {}

// Both clocks are stopped: the load animation's timers and the update's timer and driver.
OmbriPieControl::~OmbriPieControl() {
    _load->stopClocks();
    _update->stopClocks();
}

// The clear background lets the pie's frame, titles and legend show around the slices.
void OmbriPieControl::initialize() {
    View::initialize();
    setBackgroundColor(plat::Color::clear());
    setContentMode(plat::ViewContentMode::Redraw);
}

// ---- Drawing entry ----

void OmbriPieControl::drawRect(plat::Context&, const plat::Rect&) {
    // A view made without a pie, or before the pie has handed over an engine and a square with
    // room, draws nothing and starts no animation.
    if (!_look->engine || !isRectValid() || !pie()) return;
    // Holds a strong reference until the end of drawRect, so the code below still runs on a live
    // object even if the pass releases the view.
    const auto keep = weak_from_this().lock();  // application code in the pass may drop the pie and this view
    render(_look->engine);

    // settingMode is the mode the current load-animation setting asks for; _load->mode is the mode
    // of the last one started. A difference means the setting changed since then.
    const std::int64_t mode = _load->settingMode();
    // One load animation at a time: passes while it waits or runs start none, unless the mode changed.
    if (isLoadAnimating()) {
        // While one waits or runs, only a mode change restarts it; other passes leave it to
        // finish.
        if (mode != _load->mode) startLoadAnimation();
        return;
    }
    const bool playable = _load->isPlayable();
    // A pending first load plays once when it can be played.
    if (_load->firstLoad && playable) {
        startLoadAnimation();
        return;
    }
    if (mode == _load->mode) {
        // A first load that cannot be played counts as done. A later pass that finds it playable
        // starts it only if the mode has changed.
        if (!playable) _load->firstLoad = false;
        return;
    }
    // The mode changed since the last load animation, so it plays again even when this is not a
    // first load.
    startLoadAnimation();
}

bool OmbriPieControl::isRectValid() const { return _look->hasRoom(); }

double OmbriPieControl::appliedRotation() const {
    const plat::AffineTransform& t = transform();
    // For a rotation by θ the matrix has a = cos θ and b = sin θ, so atan2 gives θ back. A quarter
    // turn gives a = 0 and b = 1, which yields π/2. A uniform scale does not change the result.
    return std::atan2(t.b, t.a);
}

double OmbriPieControl::shortestTurn(double angle) {
    // NaN or an infinite angle gives no turn rather than NaN.
    if (!std::isfinite(angle)) return 0;
    double a = std::fmod(angle + std::numbers::pi, 2 * std::numbers::pi);
    // fmod keeps the sign of its argument, so negative inputs are lifted into [0, 2π). For
    // example, -4 + π = -0.858; adding 2π gives 5.425, and subtracting π gives 2.283.
    if (a < 0) a += 2 * std::numbers::pi;
    return a - std::numbers::pi;
}

// ---- Sweep rule ----

double OmbriPieControl::sweep(double value, double sum) {
    const double v = std::abs(value);
    // A value equal to the sum, give or take 1e-10, closes the circle exactly at 2π instead of
    // through the rounded product below.
    if (std::abs(v - sum) < FullTurnTolerance) return 2 * std::numbers::pi;
    // Example: sum 10 and value -2.5 give 2.5 · 2π / 10 = π/2, since the sign is dropped.
    return v * 2 * std::numbers::pi / sum;
}

const std::vector<std::string>& OmbriPieControl::drawnLabels() const {
    // While the passes still draw the old values, the slices keep the labels that went with those
    // values.
    return _data->drawsOldLayout() ? _data->preLabels() : _data->data().labels();
}

std::int64_t OmbriPieControl::validSelectedIndex() const {
    // n counts the slices the next pass draws, not the pie's current values. With three drawn
    // slices, a selection of 5 gives -1, and so does a selection of -1.
    const auto n = static_cast<std::int64_t>(_data->drawn().size());
    const std::int64_t selected = _look->selectedIndex;
    return selected >= 0 && selected < n ? selected : -1;
}

// ---- The selected-item position ----

void OmbriPieControl::getPieAngle() {
    const auto p = pie();
    if (!p) return;
    // Each selected-item position maps to a whole-degree angle on the pie; any other position
    // leaves the angle as it was.
    switch (p->selectedItemPosition()) {
        case KivoAxisPositionLeft:
            p->setAngle(0);
            break;
        case KivoAxisPositionTop:
            p->setAngle(90);
            break;
        case KivoAxisPositionRight:
            p->setAngle(180);
            break;
        case KivoAxisPositionBottom:
            p->setAngle(270);
            break;
        default:
            break;
    }
}

// ---- Load-animation covers ----

plat::Path OmbriPieControl::_getPiePath(double cx, double cy, double radius) const {
    // The cover's outer edge is the radius recorded when the load animation started, not the pie's
    // current radius.
    return kivo::pie::ringMaskPath(cx, cy, radius, _load->radius);
}

plat::Path OmbriPieControl::_getPiePath(double cx, double cy, double radius, double startAngle, double sweepAngle) const {
    return kivo::pie::sectorMaskPath(cx, cy, radius, startAngle, sweepAngle);
}

// ---- Helpers ----

std::shared_ptr<plat::View> OmbriPieControl::getSuperView() const {
    // The search starts above the pie, skipping this view and the pie itself. It returns null when
    // the pie is gone or no ancestor has a background with alpha above 0.
    const auto p = pie();
    for (auto v = p ? p->superview() : nullptr; v; v = v->superview())
        if (const auto& c = v->backgroundColor(); c && _getcolorAlpha(*c) > 0) return v;
    return nullptr;
}

double OmbriPieControl::_getcolorAlpha(const plat::Color& color) { return color.a; }

// ---- The parts' accessors ----

// Data.
void OmbriPieControl::setPieData(std::shared_ptr<const kivo::detail::PieData> data) { _data->receive(std::move(data)); }
const std::vector<double>& OmbriPieControl::values() const { return _data->values(); }
double OmbriPieControl::sum() const { return _data->sum(); }
const std::vector<double>& OmbriPieControl::preValues() const { return _data->preValues(); }
const std::vector<std::string>& OmbriPieControl::preLabels() const { return _data->preLabels(); }
// True only in the Waiting stage, between the hand-over and the start; once easing begins this is
// false, while isUpdating stays true.
bool OmbriPieControl::isUpdateAnimated() const { return _data->stage() == kivo::detail::PieValues::Stage::Waiting; }
bool OmbriPieControl::isUpdating() const { return _data->isUpdating(); }

// Look.
void OmbriPieControl::setPieFrame(std::shared_ptr<const kivo::detail::PieFrame> frame) { _look->frame = std::move(frame); }
// Null when the pie had no room for a square; isRectValid then fails and drawRect draws nothing.
const std::shared_ptr<KivoRect>& OmbriPieControl::rectPie() const { return _look->rectPie; }
void OmbriPieControl::setRectPie(std::shared_ptr<KivoRect> rect) { _look->rectPie = std::move(rect); }
const std::shared_ptr<IKivoRenderEngine>& OmbriPieControl::engine() const { return _look->engine; }
void OmbriPieControl::setEngine(std::shared_ptr<IKivoRenderEngine> engine) { _look->engine = std::move(engine); }
std::int64_t OmbriPieControl::selectedIndex() const { return _look->selectedIndex; }
// Stored without a range check; validSelectedIndex filters the value against the drawn slices.
void OmbriPieControl::setSelectedIndex(std::int64_t index) { _look->selectedIndex = index; }
double OmbriPieControl::startAngle() const { return _look->startAngle; }
void OmbriPieControl::setStartAngle(double angle) { _look->startAngle = angle; }
double OmbriPieControl::innerRadius() const { return _look->innerRadius; }
void OmbriPieControl::setInnerRadius(double radius) { _look->innerRadius = radius; }
double OmbriPieControl::offset() const { return _look->offset; }
void OmbriPieControl::setOffset(double offset) { _look->offset = offset; }
double OmbriPieControl::selectedItemOffset() const { return _look->selectedItemOffset; }
void OmbriPieControl::setSelectedItemOffset(double offset) { _look->selectedItemOffset = offset; }
double OmbriPieControl::sliceBorderWidth() const { return _look->sliceBorderWidth; }
void OmbriPieControl::setSliceBorderWidth(double width) { _look->sliceBorderWidth = width; }
bool OmbriPieControl::reversed() const { return _look->reversed; }
void OmbriPieControl::setReversed(bool reversed) { _look->reversed = reversed; }
double OmbriPieControl::padding() const { return _look->padding; }
void OmbriPieControl::setPadding(double padding) { _look->padding = padding; }
double OmbriPieControl::rotationAngle() const { return _look->rotationAngle; }
void OmbriPieControl::setRotationAngle(double angle) { _look->rotationAngle = angle; }

// Motion.
bool OmbriPieControl::isLoadAnimating() const { return _load->isRunning(); }
// The shape layer that covers the pie; null when no load animation is running.
const std::shared_ptr<plat::ShapeLayer>& OmbriPieControl::animationLayer() const { return _load->cover; }
bool OmbriPieControl::isAnimated() const { return _load->enabled; }
void OmbriPieControl::setIsAnimated(bool animated) { _load->enabled = animated; }
const std::shared_ptr<KivoChartLoadAnimation>& OmbriPieControl::loadAnimation() const { return _load->setting; }
void OmbriPieControl::setLoadAnimation(std::shared_ptr<KivoChartLoadAnimation> animation) {
    _load->setting = std::move(animation);
}
// Shared with the ring cover in _getPiePath, which uses it as the outer edge.
double OmbriPieControl::animationRadius() const { return _load->radius; }
void OmbriPieControl::setAnimationRadius(double radius) { _load->radius = radius; }
bool OmbriPieControl::firstLoad() const { return _load->firstLoad; }
void OmbriPieControl::setFirstLoad(bool firstLoad) { _load->firstLoad = firstLoad; }
std::int64_t OmbriPieControl::animationMode() const { return _load->mode; }
void OmbriPieControl::setAnimationMode(std::int64_t mode) { _load->mode = mode; }
const std::shared_ptr<KivoAnimation>& OmbriPieControl::updateAnimation() const { return _update->setting; }
void OmbriPieControl::setUpdateAnimation(std::shared_ptr<KivoAnimation> animation) { _update->setting = std::move(animation); }
const std::shared_ptr<plat::dispatch::AsyncSemaphore>& OmbriPieControl::semaphore() const { return _update->semaphore; }

// The last pass.
double OmbriPieControl::radius() const { return _pass->radius; }
void OmbriPieControl::setRadius(double radius) { _pass->radius = radius; }
double OmbriPieControl::innerR() const { return _pass->innerR; }
void OmbriPieControl::setInnerR(double radius) { _pass->innerR = radius; }
// Written by the pass and read by the pie's hit test and tooltip; only the first n entries belong
// to the n drawn slices.
std::vector<double>& OmbriPieControl::angles() { return _pass->angles; }
const std::vector<double>& OmbriPieControl::angles() const { return _pass->angles; }
// Handed out by mutable reference so the pass can refill them in drawing order, with the selected
// slice last.
std::vector<std::shared_ptr<IKivoHitArea>>& OmbriPieControl::areas() { return _pass->areas; }
const std::vector<std::shared_ptr<IKivoHitArea>>& OmbriPieControl::areas() const { return _pass->areas; }
std::vector<std::shared_ptr<KivoPoint>>& OmbriPieControl::sliceCenterPoints() { return _pass->sliceCenterPoints; }
const std::vector<std::shared_ptr<KivoPoint>>& OmbriPieControl::sliceCenterPoints() const { return _pass->sliceCenterPoints; }
