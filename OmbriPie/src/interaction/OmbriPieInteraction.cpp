// OmbriPie: the touch side. The hit test (undoing the pie's turn), taps that select a slice and turn
// it to its side, the tooltip of a slice (the default text bubble or the application's own, through
// its delegate), the turn a tap starts, and the pinch zoom. The turn itself is in OmbriPieTurn.cpp.

#include <cmath>
#include <numbers>

#include "ChartCore/KivoChartTooltip.h"
#include "ChartCore/KivoLegend.h"
#include "OmbriPie/OmbriPie.h"
#include "OmbriPie/OmbriPieSegment.h"
#include "Platform/foundation/number_text.h"
#include "Platform/internal/numbers.h"
#include "Platform/ui/gestures.h"
#include "data/PieData.h"
#include "motion/PieTimers.h"
#include "pass/PieFrame.h"

namespace {

using plat::internal::DegreesPerHalfTurn;
constexpr double AdjustGridStep = 5;  // points between the probes of adjustFinalPoint

// A label and its value: the default tooltip's text.
// Two decimals with a point, whatever locale the process gave the C library: the pie's texts are its own.
std::string tooltipText(const std::string& name, double value) { return name + " " + plat::formatDoubleFixed(value, 2); }

// `p` turned by `angle` (radians, as a rotation transform turns it on screen) about `c`.
plat::Point turnedAbout(plat::Point p, plat::Point c, double angle) {
    const double dx = p.x - c.x, dy = p.y - c.y;
    // This is a plain rotation about c. For example, a point one unit right of c, turned by Pi/2,
    // lands one unit below c in screen coordinates.
    return {c.x + dx * std::cos(angle) - dy * std::sin(angle), c.y + dx * std::sin(angle) + dy * std::cos(angle)};
}

}  // namespace

// ---- Hit test ----

std::shared_ptr<KivoPieHitTestInfo> OmbriPie::hitTest(const std::shared_ptr<KivoPoint>& point) {
    // A null point is not refused; it is tested at NaN coordinates.
    return point ? _hitTest(point->x(), point->y()) : _hitTest(NAN, NAN);
}

std::shared_ptr<KivoPieHitTestInfo> OmbriPie::_hitTest(double x, double y) {
    const auto p = toControl(x, y);
    auto info = KivoPieHitTestInfo::create(sharedAs<OmbriPie>(), x, y);
    // −1 means no slice; it stays unless a recorded area contains the point.
    info->dataPoint()->setPointIndex(-1);
    // Title, legend and the outside of the chart are checked before any slice, and each returns at
    // once.
    if (const KivoChartElement title = titleElementAt(p); title != KivoChartElementNone) {
        info->setChartElement(title);
        return info;
    }
    if (contains(_rectLegend, p)) {
        if (legend()) legend()->hitTest(p);
        info->setChartElement(KivoChartElementLegend);
        return info;
    }
    if (!contains(rectChart(), p)) {
        info->setChartElement(KivoChartElementNone);
        return info;
    }
    // The areas were recorded unturned: the point is turned back by the turn on screen.
    plat::Point q{p->x(), p->y()};
    // Turning back keeps the distance from the centre and subtracts the rotation from the angle.
    // For example, with a rotation of Pi/2, a point 10 to the right tests as 10 above the centre.
    if (_rotationAngle != 0) {
        const double cx = _center->x(), cy = _center->y();
        const double a = std::atan2(q.y - cy, q.x - cx) - _rotationAngle;
        const double d = std::hypot(q.x - cx, q.y - cy);
        q = {cx + d * std::cos(a), cy + d * std::sin(a)};
    }
    const KivoPoint probe(q.x, q.y);
    const auto& areas = _pieControl->areas();
    const auto& centres = _pieControl->sliceCenterPoints();
    // The first area containing the point wins. Its tag, not k, gives the index, because the
    // selected slice's area is recorded last.
    for (std::size_t k = 0; k < areas.size(); ++k) {
        if (!areas[k] || !areas[k]->contains(probe)) continue;
        info->dataPoint()->setPointIndex(static_cast<std::int32_t>(areas[k]->tag().asInteger()));
        if (k < centres.size() && centres[k]) info->setSliceCenter(centres[k]->clone());
        break;
    }
    // A point inside the chart counts as the chart area even when it misses every slice.
    info->setChartElement(KivoChartElementChartArea);
    const std::int64_t index = info->dataPoint()->pointIndex();
    const auto& values = _pieControl->values();
    if (index >= 0 && static_cast<std::size_t>(index) < values.size()) {
        const double v = values[static_cast<std::size_t>(index)];
        info->dataPoint()->setValue(v);
        if (const auto& labels = this->labels(); static_cast<std::size_t>(index) < labels.size())
            info->dataPoint()->setName(labels[static_cast<std::size_t>(index)]);
        info->dataPoint()->setPercentage(percentageOf(v));
    }
    return info;
}

double OmbriPie::percentageOf(double value) const {
    const double sum = _pieControl->sum();
    // The percentage is a fraction, not a hundredth count: 3 of a sum of 12 gives 0.25. A zero sum
    // gives 0, and a negative value gives a negative fraction.
    return sum > 0 ? value / sum : 0;
}

std::shared_ptr<KivoPieDataPoint> OmbriPie::dataPointOf(std::int64_t index) const {
    auto dp = KivoPieDataPoint::create();
    dp->setPointIndex(static_cast<std::int32_t>(index));
    const auto& values = _pieControl->values();
    // An index outside the values gives a data point that carries only the index.
    if (index < 0 || static_cast<std::size_t>(index) >= values.size()) return dp;
    const auto i = static_cast<std::size_t>(index);
    dp->setValue(values[i]);
    if (i < labels().size()) dp->setName(labels()[i]);
    dp->setPercentage(percentageOf(values[i]));
    return dp;
}

// ---- Tap ----

void OmbriPie::attachTapRecognizer() {
    std::weak_ptr<OmbriPie> weak = sharedAs<OmbriPie>();
    // The recognizer holds the pie only weakly and acts only on a recognized tap.
    _tapRecognizer = plat::TapGestureRecognizer::create([weak](plat::GestureRecognizer& r) {
        if (r.state() != plat::GestureRecognizerState::Recognized) return;
        if (const auto pie = weak.lock()) pie->respondToTapGesture(r);
    });
    _tapRecognizer->setDelegate(std::weak_ptr<plat::GestureRecognizerDelegate>(sharedAs<OmbriPie>()));
    addGestureRecognizer(_tapRecognizer);
}

void OmbriPie::respondToTapGesture(plat::GestureRecognizer& recognizer) {
    const auto alive = keepAlive();  // the delegate and handlers below may drop the pie
    _isTapping = true;
    const plat::Point p = recognizer.locationInView(this);
    // The chart-tapped event is raised before anything else, even during the first load, which
    // then ends the tap.
    raiseChartTapped(KivoPoint::create(p.x, p.y));
    if (_pieControl->firstLoad()) return;

    const auto info = _hitTest(p.x, p.y);
    if (const auto d = delegateAnswering(OmbriChartDelegate::Tapped))
        if (d->tapped(sharedAs<OmbriPie>(), info->point())) return;
    const auto& content = tooltip() ? tooltip()->content() : nullptr;
    if (content) content->setIsVisible(false);
    const bool customised = content && content->isCustomized();
    const std::int64_t index = info->dataPoint()->pointIndex();
    // A tap that misses every slice asks a customised tooltip's delegate to hide it.
    if (index < 0 && customised)
        if (const auto d = delegateAnswering(OmbriChartDelegate::HandleTooltip))
            d->handleTooltip(sharedAs<OmbriPie>(), info->sliceCenter(), false, nullptr);

    // A different slice is selected only in point mode and only while no turn animates. An index
    // of −1 clears the selection without turning.
    if (index != _selectedIndex && selectionMode() == KivoChartSelectionModePoint) {
        if (!_animating) {
            _selectedIndex = index;
            _pieControl->setSelectedIndex(index);
            if (index != -1) rotatePieControl(p);
            if (const auto d = delegateAnswering(OmbriChartDelegate::SelectionChanged)) {
                const auto c = toControl(p.x, p.y);
                // The delegate gets a copy of the hit, placed in control coordinates.
                auto changed = KivoPieHitTestInfo::create(sharedAs<OmbriPie>(), c->x(), c->y());
                changed->setChartElement(info->chartElement());
                changed->dataPoint()->setPointIndex(info->dataPoint()->pointIndex());
                changed->dataPoint()->setValue(info->dataPoint()->value());
                changed->dataPoint()->setName(info->dataPoint()->name());
                changed->dataPoint()->setPercentage(info->dataPoint()->percentage());
                d->selectionChanged(sharedAs<OmbriPie>(), changed);
            }
            _pieControl->invalidate();
        }
    } else if (index != -1 && (_selectedItemPosition == 0 || index == _selectedIndex)) {
        const auto& dp = info->dataPoint();
        const bool inUse = tooltip() && tooltip()->isVisible();
        if (customised) {
            // With a fixed side, the tooltip goes to that side's point; otherwise it goes to the
            // slice's centre.
            const plat::Point at = _selectedItemPosition != 0 ? getCorrespondTooltipPoint()
                                                              : plat::Point{info->sliceCenter()->x(), info->sliceCenter()->y()};
            auto data = _getCustomizedTooltipData(dp->name(), dp->value(), dp->percentage(), index);
            if (!_animating && inUse)
                if (const auto d = delegateAnswering(OmbriChartDelegate::HandleTooltip))
                    d->handleTooltip(sharedAs<OmbriPie>(), KivoPoint::create(at.x, at.y), true, data);
        } else {
            auto data = KivoPieDataPoint::create();
            data->setPointIndex(dp->pointIndex());
            data->setValue(dp->value());
            data->setName(dp->name());
            data->setPercentage(dp->percentage());
            const std::string text = tooltipText(dp->name(), dp->value());
            // The default bubble appears at the slice centre only when not animating and no side
            // is fixed. Otherwise it goes to the side point, even while animating.
            if (!_animating && inUse && _selectedItemPosition == 0)
                _showTooltip(text, {info->sliceCenter()->x(), info->sliceCenter()->y()}, data);
            else if (inUse)
                _showTooltip(text, getCorrespondTooltipPoint(), data);
        }
    } else if (index == -1 && content) {
        content->setIsVisible(false);
    }
    if (content) content->invalidate();
}

// ---- Selection from code and the selected-item position ----

void OmbriPie::setSelectedIndex(std::int64_t index) {
    // The same index, selection mode None, or an index outside the values changes nothing.
    if (index == _selectedIndex || selectionMode() == KivoChartSelectionModeNone || index < 0 ||
        static_cast<std::size_t>(index) >= values().size())
        return;
    const auto alive = keepAlive();
    if (const auto& content = tooltip() ? tooltip()->content() : nullptr; content && content->isVisible())
        content->setIsVisible(false);
    _isTapping = false;
    _setWithCode = true;
    _selectedIndex = index;
    _pieControl->setSelectedIndex(index);
    _pieControl->invalidate();
    // Mid angles are filled only for setTootipPoint to read, then emptied so the next pass records
    // its own.
    setPieControlAngles();
    setTootipPoint();
    _pieControl->angles().clear();
    if (const auto d = delegateAnswering(OmbriChartDelegate::SelectionChanged))
        d->selectionChanged(sharedAs<OmbriPie>(), _hitTest(_selectAnimationSenderPoint.x, _selectAnimationSenderPoint.y));
}

void OmbriPie::setSelectedItemPosition(std::int64_t position) {
    if (position == _selectedItemPosition) return;
    _selectedItemPosition = position;
    const auto& content = tooltip() ? tooltip()->content() : nullptr;
    // A new side turns the pie again, from the tooltip's sender point or the origin when there is
    // no tooltip.
    rotatePieControl(content ? content->senderPoint() : plat::Point{});
}

void OmbriPie::setPieControlAngles() {
    const auto mids = kivo::detail::pieMidAngles(_pieControl->values(), _pieControl->sum(),
                                                 _pieControl->startAngle() * std::numbers::pi / DegreesPerHalfTurn,
                                                 _pieControl->reversed(), &OmbriPieControl::sweep);
    auto& angles = _pieControl->angles();
    // The mids are appended after whatever the list already holds.
    angles.insert(angles.end(), mids.begin(), mids.end());
}

void OmbriPie::setTootipPoint() {
    const std::int64_t i = _pieControl->selectedIndex();
    const auto& angles = _pieControl->angles();
    if (i < 0 || static_cast<std::size_t>(i) >= _pieControl->values().size()) return;
    _selectAnimationDataPoint = dataPointOf(i);
    // A mid angle of exactly 0, or a missing one, stops here after the data point is stored.
    if (static_cast<std::size_t>(i) >= angles.size() || angles[static_cast<std::size_t>(i)] == 0) return;
    if (_selectedItemPosition != 0) _selectAnimationSenderPoint = getCorrespondTooltipPoint();
}

plat::Point OmbriPie::getCorrespondTooltipPoint() {
    const plat::Point c = _pieControl->center();
    const double r = _pieControl->radius();
    const double d = _pieControl->selectedItemOffset() * r;
    const double o = _pieControl->offset() * r;
    // This is the radial middle of the slice plus both pushes. For example, r 80, inner 40,
    // selected push 0.2 and push 0.1 give 60 + 16 + 8 = 84.
    const double m = _pieControl->innerRadius() > 0 ? r + _pieControl->innerR() : r;
    const double out = m / 2 + d + o;
    // `_angle` is in degrees and uses the pie's own convention, where `along` moves left at 0 and
    // up at 90. Any other position returns the centre and leaves `_angle` unchanged.
    switch (_selectedItemPosition) {
        case KivoAxisPositionLeft:
            _angle = 0;
            return {c.x - out, c.y};
        case KivoAxisPositionTop:
            _angle = 90;
            return {c.x, c.y - out};
        case KivoAxisPositionRight:
            _angle = 180;
            return {c.x + out, c.y};
        case KivoAxisPositionBottom:
            _angle = 270;
            return {c.x, c.y + out};
        default:
            return c;
    }
}

// ---- Tooltips ----

plat::ArrayPtr OmbriPie::_getCustomizedTooltipData(const std::string& name, double value, double percentage,
                                                   std::int64_t pointIndex) {
    const std::string numbers = plat::formatDoubleFixed(value, 2) + " " + plat::formatDoubleFixed(percentage, 2);
    const auto size = renderEngine() ? renderEngine()->measureString(name + "\n" + numbers) : nullptr;
    // The order is width, height, name, index, value, percentage. The size is of the two-line
    // text, and 0 when there is no engine.
    auto data = std::make_shared<plat::Array>();
    data->push_back(plat::Value(size ? size->width() : 0.0));
    data->push_back(plat::Value(size ? size->height() : 0.0));
    data->push_back(plat::Value(name));
    data->push_back(plat::Value(pointIndex));
    data->push_back(plat::Value(value));
    data->push_back(plat::Value(percentage));
    return data;
}

void OmbriPie::showTooltipAt(const std::shared_ptr<KivoPieDataPoint>& dp, plat::Point position) {
    // Nothing shows unless the tooltip is visible. A customised one goes to the delegate;
    // otherwise the default bubble shows.
    if (!dp || !tooltip() || !tooltip()->isVisible()) return;
    const auto& content = tooltip()->content();
    if (content && content->isCustomized()) {
        if (const auto d = delegateAnswering(OmbriChartDelegate::HandleTooltip))
            d->handleTooltip(sharedAs<OmbriPie>(), KivoPoint::create(position.x, position.y), true,
                             _getCustomizedTooltipData(dp->name(), dp->value(), dp->percentage(), dp->pointIndex()));
        return;
    }
    _showTooltip(tooltipText(dp->name(), dp->value()), position, dp);
}

std::shared_ptr<KivoPoint> OmbriPie::getCorrespondSliceCenterPoint(plat::Point point) {
    const auto& areas = _pieControl->areas();
    const auto& centres = _pieControl->sliceCenterPoints();
    const KivoPoint probe(point.x, point.y);
    const double push = _pieControl->selectedItemOffset();
    for (std::size_t k = 0; k < centres.size() && k < areas.size(); ++k) {
        if (!areas[k] || !centres[k] || !areas[k]->contains(probe)) continue;
        double x = centres[k]->x(), y = centres[k]->y();
        const auto slice = std::dynamic_pointer_cast<OmbriSliceSegment>(areas[k]);
        // The selected push is taken back out along the slice's mid, built from the stored start
        // angle and sweep as `_drawSlice` built it.
        if (push > 0 && slice) {
            const double m =
                _pieControl->reversed() ? slice->startAngle() - slice->sweep() / 2 : slice->startAngle() + slice->sweep() / 2;
            x -= push * _pieControl->radius() * std::cos(m);
            y -= push * _pieControl->radius() * std::sin(m);
        }
        return KivoPoint::create(x, y);
    }
    return nullptr;
}

plat::Point OmbriPie::adjustFinalPoint(const std::shared_ptr<KivoPieDataPoint>& dp, plat::Point point) {
    if (!dp) return point;
    const auto index = dp->pointIndex();
    // A point that already hits the slice is kept as it is.
    if (_hitTest(point.x, point.y)->dataPoint()->pointIndex() == index) return point;
    const plat::Rect f = frame();
    // A NaN or negative width skips the scan.
    if (!(f.width() >= 0)) return point;
    // The scan probes every 5 points from the frame's origin and takes the first hit. For example,
    // a 100×50 frame gives 21 × 11 probes.
    for (double x = 0; x <= f.width(); x += AdjustGridStep)
        for (double y = 0; y <= f.height(); y += AdjustGridStep)
            if (_hitTest(x, y)->dataPoint()->pointIndex() == index) return {x, y};
    return point;
}

// ---- The turn by touch ----

double OmbriPie::appliedRotation() const { return _pieControl->appliedRotation(); }

void OmbriPie::applyRotation(double angle) {
    _pieControl->setTransform(_pieControl->transform().rotated(angle));
    // The rotation angle is read back from the applied transform, not summed here, and handed to
    // the control.
    _rotationAngle = appliedRotation();
    _pieControl->setRotationAngle(_rotationAngle);
}

void OmbriPie::rotatePieControl(plat::Point point) {
    const std::int64_t i = _pieControl->selectedIndex();
    const auto& angles = _pieControl->angles();
    // There is no turn without recorded angles, with an index outside the values, or while an
    // animation runs.
    if (angles.empty() || i < 0 || static_cast<std::size_t>(i) >= _pieControl->values().size() || _animating) return;
    const auto self = sharedAs<OmbriPie>();
    if (const auto& content = tooltip() ? tooltip()->content() : nullptr) content->setIsVisible(false);
    const auto dp = dataPointOf(i);
    const double mid = static_cast<std::size_t>(i) < angles.size() ? angles[static_cast<std::size_t>(i)] : 0;

    // A fixed side and a non-zero mid angle turn the slice to that side; otherwise the tooltip
    // just goes to the tapped slice.
    if (mid != 0 && _selectedItemPosition != 0) {
        const plat::Point s = getCorrespondTooltipPoint();
        _selectAnimationSenderPoint = s;
        // The turn is the side's angle, in radians, minus the slice's mid, minus the turn already
        // on screen. For example, 90° with a mid of Pi/4 and no rotation gives Pi/4.
        const double t = _angle * std::numbers::pi / DegreesPerHalfTurn - mid - _rotationAngle;
        kivo::detail::laterOnMain(self, [t, s, dp](OmbriPie& pie) {
            if (pie.isAnimated() && pie._selectAnimation && pie._selectAnimation->isValid()) {
                // Turns beyond `MinimumAnimatedTurn` animate through prepareForSelectAnimation,
                // which is given the dp and sender point.
                if (std::abs(OmbriPieControl::shortestTurn(t)) > MinimumAnimatedTurn) {
                    pie._selectAnimationDataPoint = dp;
                    pie._selectAnimationSenderPoint = s;
                    pie.prepareForSelectAnimation(t);
                    return;
                }
                // Within a degree: turned at once, not animated.
                pie.applyRotation(OmbriPieControl::shortestTurn(t));
                pie.showTooltipAt(dp, s);
                pie._pieControl->invalidate();
                return;
            }
            // Without animation, `t` is applied as it stands, not reduced to the shortest turn.
            pie.applyRotation(t);
            // The slice's centre as it now stands on screen; the scan runs only when it misses.
            plat::Point from = s;
            const auto& areas = pie._pieControl->areas();
            const auto& centres = pie._pieControl->sliceCenterPoints();
            for (std::size_t k = 0; k < areas.size() && k < centres.size(); ++k)
                if (areas[k] && centres[k] && areas[k]->tag().asInteger() == dp->pointIndex())
                    from =
                        turnedAbout({centres[k]->x(), centres[k]->y()}, {pie._center->x(), pie._center->y()}, pie._rotationAngle);
            // The tooltip is placed later still, from the turned centre, moved by adjustFinalPoint
            // to a point that hits the slice.
            kivo::detail::laterOnMain(pie.sharedAs<OmbriPie>(),
                                      [dp, from](OmbriPie& later) { later.showTooltipAt(dp, later.adjustFinalPoint(dp, from)); });
        });
    } else {
        // The tooltip goes to the tapped slice's centre without the selected push, or nowhere if
        // no slice contains the point.
        const auto q = getCorrespondSliceCenterPoint(point);
        kivo::detail::laterOnMain(self, [dp, q](OmbriPie& pie) {
            if (q) pie.showTooltipAt(dp, {q->x(), q->y()});
        });
    }
    _pieControl->invalidate();
}

// ---- Pinch ----

void OmbriPie::respondToPinchGesture(plat::GestureRecognizer& recognizer) {
    const auto* pinch = dynamic_cast<const plat::PinchGestureRecognizer*>(&recognizer);
    if (!pinch) return;
    const auto state = recognizer.state();
    // Each gesture starts from the scale the last gesture ended at.
    if (state == plat::GestureRecognizerState::Began) _previousScale = _scale;
    // The scale never falls below 1. For example, a stored 2 and a pinch of 1.5 give 3, and the
    // view scales by 3 / 2.
    const double s = std::max(1.0, pinch->scale() * _scale);
    // The transform is scaled step by step by each new scale over the last, so the whole gesture
    // multiplies it by its final s over the stored scale.
    if (std::isfinite(s) && _previousScale > 0) setTransform(transform().scaled(s / _previousScale, s / _previousScale));
    _previousScale = s;
    // Only an ended, cancelled or failed gesture stores its scale for the next one.
    if (state == plat::GestureRecognizerState::Ended || state == plat::GestureRecognizerState::Cancelled ||
        state == plat::GestureRecognizerState::Failed)
        _scale = s;
}
