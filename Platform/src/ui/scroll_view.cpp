/*
 * Scrolls content by moving the view's bounds origin, which serves as the content offset, between
 * limits set by the content size and insets. A pan gesture drives `handlePan`, which follows the
 * finger with rubber-band resistance past the edges. When the finger lifts, `endDrag` picks a
 * target: a decaying flick, a page snap or a bounce back. `startMotion` hands that target to a
 * display link, which calls `tick` each frame until `finishMotion` notifies the delegate. Every
 * offset change goes through `setBounds`, which moves the indicators and reports the scroll.
 * `_dragging` and `_motion` keep the indicators from fading while the content moves.
 */
#include "Platform/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "Platform/runtime/clock.h"
#include "Platform/runtime/display_link.h"
#include "Platform/runtime/run_loop.h"
#include "Platform/runtime/timer.h"
#include "Platform/ui/animation.h"
#include "Platform/ui/gestures.h"
#include "Platform/ui/layer.h"

namespace plat {

namespace {

// How stiff the rubber band is past the edges: the share of a short overscroll that shows.
constexpr double RubberBandStiffness = 0.55;
// A deceleration stops once this little is left to go (points).
constexpr double RestDistance = 0.5;
// How long the indicators' fade-out animation lasts.
constexpr double IndicatorFadeDuration = 0.2;
// An overscrolled indicator shrinks by the overscroll, down to this.
constexpr double IndicatorSquashedLength = 7;

// Offset setters use this to ignore points with NaN or infinity in either coordinate.
bool finitePoint(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// How far past an edge the content shows when the finger is `distance` past it, in a view `extent` long.
double rubberBand(double distance, double extent) {
    // A zero, negative or NaN extent shows no overscroll; the negated test also catches NaN.
    if (!(extent > 0)) return 0;
    // A small distance shows about 0.55 of itself, and the result nears `extent` but never reaches
    // it. With extent 100 and distance 10 it gives 5.2; with distance 100 it gives 35.5.
    return (1 - 1 / (distance * RubberBandStiffness / extent + 1)) * extent;
}

// The offset along one axis while dragging: the finger's, with resistance past the edges.
double dragged(double raw, double lo, double hi, double extent, bool bounces) {
    // Without bouncing, the offset stops hard at the edge.
    if (raw < lo) return bounces ? lo - rubberBand(lo - raw, extent) : lo;
    if (raw > hi) return bounces ? hi + rubberBand(raw - hi, extent) : hi;
    return raw;
}

}  // namespace

// Where the content is going after the finger lifted, or after a programmatic animated scroll.
struct ScrollView::Motion {
    // Ease runs for a fixed `duration` through `timing`. Decay closes a fixed share of the gap per
    // second and has no set end.
    enum class Kind { Decay, Ease };
    // The cause decides which delegate callback ends the motion. Only a deceleration can be
    // stopped by a touch, in `hitTest` and `touchesBegan`.
    enum class Cause { Deceleration, Animation };
    Kind kind = Kind::Ease;
    Cause cause = Cause::Deceleration;
    Point from, to;
    // Clock time taken by `startMotion`; `at` measures elapsed time from it.
    double start = 0;
    double duration = 0;  // Ease
    double rate = 0;      // Decay: the exponent per second
    TimingFunction timing = TimingFunction::easeOut();

    // The offset at clock time `now`, and whether the motion has arrived.
    std::pair<Point, bool> at(double now) const {
        // The elapsed time is clamped to zero so a timestamp earlier than `start` cannot run the
        // motion backwards.
        const double t = std::max(0.0, now - start);
        double f = 1;
        bool done = true;
        if (kind == Kind::Ease) {
            // A zero duration counts as arrived at once, so `t / duration` is never evaluated with
            // a zero divisor.
            done = t >= duration;
            f = done ? 1 : timing.evaluate(t / duration);
        } else {
            // Worked example with rate 2 and a gap of 500: after 1 s, e^-2 ≈ 0.135 leaves 67.7
            // points to go. The motion ends once the gap is under 0.5 points, at about 3.45 s.
            const double left = std::exp(-rate * t);
            const double remaining = std::max(std::fabs(to.x - from.x), std::fabs(to.y - from.y)) * left;
            done = remaining < RestDistance;
            f = done ? 1 : 1 - left;
        }
        // On arrival the offset is exactly `to`, so the last frame lands on the target instead of
        // a fraction short of it.
        if (done) return {to, true};
        return {{from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f}, false};
    }
};

std::shared_ptr<ScrollView> ScrollView::create(const Rect& frame) {
    // `initialize` takes weak references through `sharedAs`, so the view must already be owned by
    // a shared_ptr when it runs.
    return initialized(std::shared_ptr<ScrollView>(new ScrollView(frame)));
}

// Clipping hides the content that has been scrolled outside the bounds.
ScrollView::ScrollView(const Rect& frame) : View(frame) { setClipsToBounds(true); }

ScrollView::~ScrollView() {
    // The link and the timer capture only weak references, but invalidating them stops them firing
    // after the view is gone.
    if (_link) _link->invalidate();
    if (_indicatorTimer) _indicatorTimer->invalidate();
}

void ScrollView::initialize() {
    View::initialize();
    // The recognizer belongs to the view, so its handler captures the view weakly to avoid a
    // reference cycle.
    std::weak_ptr<ScrollView> weak = sharedAs<ScrollView>();
    _pan = PanGestureRecognizer::create([weak](GestureRecognizer&) {
        if (auto self = weak.lock()) self->handlePan();
    });
    addGestureRecognizer(_pan);

    // Both indicators start hidden; `showIndicators` and `updateIndicators` reveal them.
    for (auto* indicator : {&_horizontalIndicator, &_verticalIndicator}) {
        *indicator = Layer::create();
        (*indicator)->setBackgroundColor(IndicatorColor);
        (*indicator)->setCornerRadius(IndicatorThickness / 2);
        (*indicator)->setHidden(true);
        layer()->addSublayer(*indicator);
    }
}

// ---- Content ----

void ScrollView::setBounds(const Rect& bounds) {
    const Point before = contentOffset();
    View::setBounds(bounds);
    // A change that leaves the origin in place, such as a size change alone, returns here without
    // notifying anyone.
    if (contentOffset() == before) return;
    setNeedsLayout();
    updateIndicators();
    contentOffsetDidChange();
    if (auto d = delegate()) d->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffset(Point offset) {
    if (!finitePoint(offset)) return;
    // The running motion is stopped first, or its next tick would overwrite this offset.
    stopMotion();
    setBounds({offset, bounds().size});
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    // A non-finite offset falls through to the plain setter, which ignores it.
    if (!animated || !finitePoint(offset)) {
        setContentOffset(offset);
        return;
    }
    // An animated scroll to the current offset starts no motion, so no end-of-animation callback
    // fires.
    if (offset == contentOffset()) return;
    auto motion = std::make_unique<Motion>();
    motion->kind = Motion::Kind::Ease;
    motion->cause = Motion::Cause::Animation;
    motion->from = contentOffset();
    motion->to = offset;
    motion->duration = ScrollAnimationDuration;
    motion->timing = TimingFunction::easeInEaseOut();
    startMotion(std::move(motion));
}

void ScrollView::setContentSize(Size size) {
    if (!std::isfinite(size.width) || !std::isfinite(size.height)) return;
    // Negative sizes become zero.
    _contentSize = {std::max(0.0, size.width), std::max(0.0, size.height)};
    updateIndicators();
}

void ScrollView::setContentInset(EdgeInsets inset) {
    if (!std::isfinite(inset.top) || !std::isfinite(inset.left) || !std::isfinite(inset.bottom) || !std::isfinite(inset.right))
        return;
    _contentInset = inset;
    updateIndicators();
}

Point ScrollView::minimumContentOffset() const { return {-_contentInset.left, -_contentInset.top}; }

// Worked example: a content width of 300 with no insets in a view 100 wide gives a maximum x of
// 200. A content width of 50 gives -50, which is raised to the minimum, so that axis has no room
// to scroll.
Point ScrollView::maximumContentOffset() const {
    const Point lo = minimumContentOffset();
    const Size b = bounds().size;
    return {std::max(lo.x, _contentSize.width + _contentInset.right - b.width),
            std::max(lo.y, _contentSize.height + _contentInset.bottom - b.height)};
}

Point ScrollView::clampedOffset(Point offset) const {
    const Point lo = minimumContentOffset(), hi = maximumContentOffset();
    return {std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y)};
}

bool ScrollView::scrollsHorizontally() const {
    // `_alwaysBounceHorizontal` lets this axis be dragged even when the content fits.
    return _alwaysBounceHorizontal || maximumContentOffset().x > minimumContentOffset().x;
}

bool ScrollView::scrollsVertically() const {
    return _alwaysBounceVertical || maximumContentOffset().y > minimumContentOffset().y;
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
    // Standardizing puts min before max even for a rectangle with a negative size.
    const Rect r = rect.standardized();
    if (!std::isfinite(r.x()) || !std::isfinite(r.y()) || !std::isfinite(r.width()) || !std::isfinite(r.height())) return;
    const Rect visible = bounds();
    Point target = visible.origin;
    // The near edge wins when the rectangle is larger than the view.
    auto axis = [](double lo, double hi, double viewLo, double extent) {
        // Worked example with the view at 0 and 100 tall: a rectangle from 150 to 180 moves the
        // view to 80. A rectangle from 150 to 300 first moves it to 200, then back to 150, so the
        // rectangle's top shows.
        if (hi > viewLo + extent) viewLo = hi - extent;
        if (lo < viewLo) viewLo = lo;
        return viewLo;
    };
    target.x = axis(r.minX(), r.maxX(), visible.x(), visible.width());
    target.y = axis(r.minY(), r.maxY(), visible.y(), visible.height());
    setContentOffset(clampedOffset(target), animated);
}

// ---- Behaviour ----

void ScrollView::setScrollEnabled(bool enabled) {
    _scrollEnabled = enabled;
    _pan->setEnabled(enabled);
}

void ScrollView::setDecelerationRate(double rate) {
    // Rates outside (0, 1) are ignored; this keeps the logarithm in `endDrag` negative and `k`
    // positive.
    if (rate > 0 && rate < 1) _decelerationRate = rate;
}

// ---- Dragging ----

std::shared_ptr<View> ScrollView::hitTest(Point point, const Event* event) {
    auto hit = View::hitTest(point, event);
    // Each new touch clears the flag that a previous touch set when it stopped a deceleration.
    _touchStoppedScrolling = false;
    // During a deceleration, a touch anywhere inside goes to the scroll view itself, so it stops
    // the fling instead of reaching the content.
    if (hit && _motion && _motion->cause == Motion::Cause::Deceleration) return sharedAs<View>();
    return hit;
}

void ScrollView::touchesBegan(const TouchSet&, const Event&) {
    // Touches that reach the scroll view itself end here: it is what they touched.
    if (!_motion || _motion->cause != Motion::Cause::Deceleration) return;
    // Only decelerations stop on touch; a programmatic animated scroll carries on.
    stopMotion();
    _touchStoppedScrolling = true;
    scheduleIndicatorHide();
}

void ScrollView::handlePan() {
    // Delegate callbacks below could drop the last owner; this local reference keeps the view
    // alive until the method returns.
    auto keep = sharedAs<ScrollView>();
    using State = GestureRecognizerState;
    switch (_pan->state()) {
        case State::Began: {
            stopMotion();
            // The pan starts once the finger has moved a little; the content follows from here on
            // rather than jumping by that distance.
            _pan->setTranslation({}, this);
            _dragStart = contentOffset();
            _dragging = true;
            showIndicators();
            if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
            break;
        }
        case State::Changed: {
            const Point t = _pan->translationInView(this);
            const Point lo = minimumContentOffset(), hi = maximumContentOffset();
            const Size b = bounds().size;
            Point offset = contentOffset();
            // The finger's travel is subtracted from the start offset; an axis that doesn't scroll
            // keeps its offset. Worked example: dragging down 100 from offset 0 in a view 500
            // tall, with bouncing, gives about -49.5.
            if (scrollsHorizontally()) offset.x = dragged(_dragStart.x - t.x, lo.x, hi.x, b.width, _bounces);
            if (scrollsVertically()) offset.y = dragged(_dragStart.y - t.y, lo.y, hi.y, b.height, _bounces);
            setBounds({offset, b});
            break;
        }
        case State::Ended: {
            const Point v = _pan->velocityInView(this);
            // The velocity is negated into offset space, and axes that don't scroll get zero.
            endDrag({scrollsHorizontally() ? -v.x : 0, scrollsVertically() ? -v.y : 0});
            break;
        }
        case State::Cancelled:
            // A cancelled pan gets zero velocity, so there is no fling, but an overscrolled view
            // still settles back to its edge.
            endDrag({});
            break;
        default:
            break;
    }
}

Point ScrollView::pageTarget(Point offset, Point velocity) const {
    auto axis = [](double at, double v, double page, double lo, double hi) {
        // A zero or NaN page size only clamps the offset.
        if (!(page > 0)) return std::clamp(at, lo, hi);
        const double position = at / page;
        double index = std::round(position);
        // Worked example with pages 320 wide at offset 400 (position 1.25): rounding picks page 1,
        // at 320. A fast positive flick picks page 2 (640), and a fast negative one picks page 1
        // (320).
        if (v > PageFlickVelocity)
            index = std::floor(position) + 1;
        else if (v < -PageFlickVelocity)
            index = std::ceil(position) - 1;
        return std::clamp(index * page, lo, hi);
    };
    const Point lo = minimumContentOffset(), hi = maximumContentOffset();
    const Size b = bounds().size;
    return {axis(offset.x, velocity.x, b.width, lo.x, hi.x), axis(offset.y, velocity.y, b.height, lo.y, hi.y)};
}

void ScrollView::endDrag(Point velocity) {
    _dragging = false;
    const Point offset = contentOffset();
    // A flick keeps (rate ^ 1000) of its speed per second: it travels v / k, with k the decay exponent.
    const double k = -std::log(_decelerationRate) * 1000;
    // Worked example with rate 0.998: k ≈ 2.0, so a velocity of 1000 pt/s travels about 500
    // points.
    Point target;
    if (_pagingEnabled) {
        target = pageTarget(offset, velocity);
    } else {
        // The target is clamped, so a flick stops at an edge rather than sailing past it.
        target = clampedOffset({offset.x + velocity.x / k, offset.y + velocity.y / k});
    }
    if (auto d = delegate()) {
        d->scrollViewWillEndDragging(*this, velocity, target);
        // A non-finite target after the delegate's call falls back to the nearest in-range offset.
        if (!finitePoint(target)) target = clampedOffset(offset);
    }
    const bool overscrolled = clampedOffset(offset) != offset;
    const bool moves = target != offset;
    if (auto d = delegate()) d->scrollViewDidEndDragging(*this, moves);
    // With nothing to move to, no deceleration callbacks fire; the indicators only get their hide
    // scheduled.
    if (!moves) {
        scheduleIndicatorHide();
        return;
    }
    auto motion = std::make_unique<Motion>();
    motion->cause = Motion::Cause::Deceleration;
    motion->from = offset;
    motion->to = target;
    // Snapping to a page and bouncing back run over a fixed duration. A plain flick decays at `k`,
    // matching the distance worked out above.
    if (_pagingEnabled || overscrolled) {
        motion->kind = Motion::Kind::Ease;
        motion->duration = overscrolled && !_pagingEnabled ? BounceBackDuration : PageSnapDuration;
    } else {
        motion->kind = Motion::Kind::Decay;
        motion->rate = k;
    }
    // This must be set before `startMotion`, which saves the flag around its own `stopMotion`.
    _decelerating = true;
    if (auto d = delegate()) d->scrollViewWillBeginDecelerating(*this);
    startMotion(std::move(motion));
}

// ---- Motion on the display link ----

void ScrollView::startMotion(std::unique_ptr<Motion> motion) {
    // `stopMotion` clears `_decelerating`, so it is saved here and put back afterwards.
    const bool decelerating = _decelerating;
    stopMotion();
    _decelerating = decelerating;
    motion->start = Clock::now();
    _motion = std::move(motion);
    showIndicators();
    std::weak_ptr<ScrollView> weak = sharedAs<ScrollView>();
    // Each motion gets a fresh display link whose callback holds the view only weakly.
    _link = DisplayLink::create([weak](DisplayLink&, double timestamp) {
        if (auto self = weak.lock()) self->tick(timestamp);
    });
    _link->addToRunLoop(RunLoop::main());
}

// Stopping sends no delegate callback; an interrupted motion ends silently.
void ScrollView::stopMotion() {
    if (_link) _link->invalidate();
    _link.reset();
    _motion.reset();
    _decelerating = false;
}

void ScrollView::tick(double timestamp) {
    if (!_motion) return;
    // `setBounds` calls the delegate, which could release the view mid-tick.
    auto keep = sharedAs<ScrollView>();
    const auto [offset, done] = _motion->at(timestamp);
    setBounds({offset, bounds().size});
    // The final offset is set before finishing, so the view rests exactly on the target.
    if (done) finishMotion();
}

void ScrollView::finishMotion() {
    // The cause is read first because `_motion` is destroyed just below.
    const Motion::Cause cause = _motion->cause;
    if (_link) _link->invalidate();
    _link.reset();
    _motion.reset();
    _decelerating = false;
    scheduleIndicatorHide();
    if (auto d = delegate()) {
        if (cause == Motion::Cause::Deceleration)
            d->scrollViewDidEndDecelerating(*this);
        else
            d->scrollViewDidEndScrollingAnimation(*this);
    }
}

// ---- Indicators ----

void ScrollView::setShowsHorizontalScrollIndicator(bool shows) {
    _showsHorizontalIndicator = shows;
    updateIndicators();
}

void ScrollView::setShowsVerticalScrollIndicator(bool shows) {
    _showsVerticalIndicator = shows;
    updateIndicators();
}

void ScrollView::flashScrollIndicators() {
    showIndicators();
    // While dragging or moving, the hide is left to whatever ends that state.
    if (!_dragging && !_motion) scheduleIndicatorHide();
}

void ScrollView::showIndicators() {
    // Any pending hide is cancelled and a running fade removed, so full opacity shows at once.
    if (_indicatorTimer) _indicatorTimer->invalidate();
    _indicatorTimer.reset();
    _indicatorsShown = true;
    for (auto* indicator : {_horizontalIndicator.get(), _verticalIndicator.get()}) {
        indicator->removeAllAnimations();
        indicator->setOpacity(1);
    }
    updateIndicators();
}

void ScrollView::scheduleIndicatorHide() {
    // A new request replaces any pending timer.
    if (_indicatorTimer) _indicatorTimer->invalidate();
    std::weak_ptr<ScrollView> weak = sharedAs<ScrollView>();
    _indicatorTimer = Timer::scheduled(IndicatorHideDelay, false, [weak](Timer&) {
        auto self = weak.lock();
        // If the view is dragging or moving when the timer fires, it does nothing; the end of that
        // state schedules the hide again.
        if (!self || self->_dragging || self->_motion) return;
        self->_indicatorTimer.reset();
        self->_indicatorsShown = false;
        for (auto* indicator : {self->_horizontalIndicator.get(), self->_verticalIndicator.get()}) {
            BasicAnimation fade("opacity");
            fade.setFromValue(1.0);
            fade.setToValue(0.0);
            fade.setDuration(IndicatorFadeDuration);
            // The animation runs from 1 to 0 while the model opacity is set to 0, so the
            // indicators stay hidden after the fade ends.
            indicator->addAnimation(fade, "fade");
            indicator->setOpacity(0);
        }
    });
}

void ScrollView::updateIndicators() {
    if (!_verticalIndicator) return;  // before initialize()
    const Rect b = bounds();
    const Point offset = b.origin, lo = minimumContentOffset(), hi = maximumContentOffset();
    // An indicator shows only when its axis has room to scroll; `alwaysBounce` alone doesn't show
    // it.
    const bool vertical = _showsVerticalIndicator && hi.y > lo.y;
    const bool horizontal = _showsHorizontalIndicator && hi.x > lo.x;
    // Each track leaves room for the other indicator at the corner.
    const double corner = IndicatorInset + IndicatorThickness;

    // Along one axis: the indicator's start and length within the track.
    auto place = [](double at, double lo, double hi, double extent, double content, double track) {
        // Worked example: a track of 400 with a view of 500 and content of 1000 gives a length of
        // 200. The length is raised to the minimum, and then capped at the track.
        double length = std::max(IndicatorMinimumLength, track * extent / std::max(extent, content));
        length = std::min(length, track);
        double overscroll = 0;
        if (at < lo) overscroll = lo - at;
        if (at > hi) overscroll = at - hi;
        // Worked example: an overscroll of 150 on a 200-long indicator leaves 50, and the length
        // never goes below 7.
        const double squashed = std::max(IndicatorSquashedLength, length - overscroll);
        const double fraction = hi > lo ? std::clamp((at - lo) / (hi - lo), 0.0, 1.0) : 0;
        // Overscroll clamps the fraction to 0 or 1, so a squashed indicator sits at its track's
        // end. Worked example: offset 250 in 0..500 on a track of 400 with length 200 starts at
        // 100.
        return std::pair{fraction * (track - squashed), squashed};
    };

    _verticalIndicator->setHidden(!vertical || !_indicatorsShown);
    if (vertical) {
        // The track starts one inset from the top and ends one inset from the bottom, or leaves
        // room for the horizontal indicator at the corner.
        const double track = b.height() - IndicatorInset - (horizontal ? corner : IndicatorInset);
        const double content = _contentSize.height + _contentInset.top + _contentInset.bottom;
        const auto [start, length] = place(offset.y, lo.y, hi.y, b.height(), content, track);
        _verticalIndicator->setFrame(
            {b.maxX() - IndicatorInset - IndicatorThickness, b.y() + IndicatorInset + start, IndicatorThickness, length});
    }
    _horizontalIndicator->setHidden(!horizontal || !_indicatorsShown);
    if (horizontal) {
        const double track = b.width() - IndicatorInset - (vertical ? corner : IndicatorInset);
        const double content = _contentSize.width + _contentInset.left + _contentInset.right;
        const auto [start, length] = place(offset.x, lo.x, hi.x, b.width(), content, track);
        _horizontalIndicator->setFrame(
            {b.x() + IndicatorInset + start, b.maxY() - IndicatorInset - IndicatorThickness, length, IndicatorThickness});
    }
    // Content views added later go on top of the layer list; the indicators stay above them.
    const auto& subs = layer()->sublayers();
    // The indicators are re-added only when they are not already the last two layers, horizontal
    // then vertical.
    if (subs.size() < 2 || subs[subs.size() - 1] != _verticalIndicator || subs[subs.size() - 2] != _horizontalIndicator) {
        layer()->addSublayer(_horizontalIndicator);
        layer()->addSublayer(_verticalIndicator);
    }
}

void ScrollView::layoutSubviews() {
    View::layoutSubviews();
    // Layout may change the bounds, so the indicators are placed again.
    updateIndicators();
}

}  // namespace plat
