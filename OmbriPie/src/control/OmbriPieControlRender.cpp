// OmbriPieControl: the pass. Layout first (the sum and radius the pass draws with, the room labels
// need, the start of a handed-over update), then drawing (slices, the selected one, the data labels)
// from the frame the pie handed over; drawing writes only the pass's cache of hit areas and angles.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "OmbriPie/OmbriPieControl.h"
#include "OmbriPie/OmbriPieDataLabel.h"
#include "OmbriPie/OmbriPieDataLabelRenderer.h"
#include "OmbriPie/OmbriPieSegment.h"
#include "PieFrame.h"
#include "PieTimers.h"

namespace {

constexpr double Pi = std::numbers::pi;
// Angles are kept in degrees (`_startAngle`) and turned into radians as degrees × Pi / 180, so 90
// becomes Pi/2.
constexpr double DegreesPerHalfTurn = 180;
// Every slice and every data label is drawn inside an engine group of this name, opened and closed
// within one call.
const char* const SliceGroup = "pieData";

// `p` moved by `d` along the pie angle `a`.
plat::Point along(plat::Point p, double d, double a) { return {p.x - d * std::cos(a), p.y - d * std::sin(a)}; }

// Whether a slice takes the common push: its own entry's sign when it has one, else the push's.
bool isPushed(const std::vector<double>* offsets, std::int64_t i, double offset, double sweep) {
    // A slice whose sweep covers the whole turn stays on the centre, because there is no side to
    // push it toward.
    if (sweep >= 2 * Pi) return false;
    // An entry for this index decides by its sign alone. A null list or an index past its end
    // falls back to the common push; drawPass always passes no list.
    if (offsets && i >= 0 && static_cast<std::size_t>(i) < offsets->size()) return (*offsets)[static_cast<std::size_t>(i)] > 0;
    return offset > 0;
}

}  // namespace

// render does nothing until a frame has been set here.
void OmbriPieControl::setPieFrame(std::shared_ptr<const kivo::detail::PieFrame> frame) { _frame = std::move(frame); }

// While an update is animated, the turn is shared out by the magnitudes of the values from before
// it. For example, {1, -3} gives 4, so the pass keeps the old pie's proportions.
double OmbriPieControl::passSum() const { return _isUpdateAnimated ? kivo::detail::absoluteSum(_preValues) : _sum; }

std::vector<double> OmbriPieControl::drawnMidAngles() const {
    // These are the mid angles of the values a pass draws, starting from the start angle converted
    // to radians.
    return kivo::detail::pieMidAngles(drawnValues(), passSum(), _startAngle * Pi / DegreesPerHalfTurn, _reversed, &sweep);
}

void OmbriPieControl::render(const std::shared_ptr<IKivoRenderEngine>& engine) {
    if (!engine || !_frame) return;
    // Layout must come first: drawPass reads `_radius`, `_innerR`, `_passSum`, `_push`,
    // `_labelDimension` and `_laidOut` from it.
    layoutPass();
    drawPass(engine);
}

void OmbriPieControl::layoutPass() {
    const kivo::detail::PieFrame& f = *_frame;
    // These are reset first so that a refused layout leaves drawPass with `_laidOut` false, no
    // push and no label room.
    _laidOut = false;
    _labelDimension = 0;
    _push = 0;
    // A negative or NaN sum, or no pie rectangle, stops here, so the pass paints only the
    // background.
    if (_sum < 0 || std::isnan(_sum) || !_rectPie) return;

    // The radius leaves room for the pushes, so that a pushed slice stays in the square.
    double r = std::min(_rectPie->width() / 2, _rectPie->height() / 2);
    // This is the most a slice moves: the common push plus the selected push. For example, 200×300
    // gives r = 100; with offsets 0.1 and 0.2, r = 100 / 1.3 ≈ 76.9, and 76.9 + 0.3 × 76.9 = 100
    // still reaches only the square's edge.
    const double m = _offset + _selectedItemOffset;
    if (m > 0) r /= 1 + m;
    // The push belongs to this radius: room taken for labels below makes the slices smaller but
    // leaves them as far apart.
    _push = _offset * r;

    const auto& values = drawnValues();
    const auto& labels = drawnLabels();
    if (const auto& renderer = f.labelRenderer) {
        // Only indices present in both lists are measured. The largest dimension decides how far
        // inside or outside the rim every label sits.
        const std::size_t n = std::min(values.size(), labels.size());
        for (std::size_t k = 0; k < n; ++k)
            _labelDimension =
                std::max(_labelDimension, renderer->dataLabelDimension(labels[k], static_cast<std::int64_t>(k), values[k]));
    }
    if (f.labelPosition == KivoPieLabelPositionOutside) {
        // An application-side renderer takes the diagonal of the largest width and largest height
        // over all values; a value with no label is measured with an empty name. For example, 30
        // and 40 take 50 off the radius.
        if (f.xamarinLabel) {
            double maxW = 0, maxH = 0;
            if (const auto& renderer = f.labelRenderer) {
                for (std::size_t i = 0; i < values.size(); ++i) {
                    const std::string& name = i < labels.size() ? labels[i] : std::string();
                    if (const auto s = renderer->getLabelSize(name, static_cast<std::int64_t>(i), values[i], values)) {
                        maxW = std::max(maxW, s->width());
                        maxH = std::max(maxH, s->height());
                    }
                }
            }
            r -= std::hypot(maxW, maxH);
        } else {
            // Other outside labels take their largest dimension off the radius.
            r -= _labelDimension;
        }
    }
    // Labels wider than the pie leave it no room; a negative radius would draw the slices turned
    // inside out through the centre.
    r = std::max(r, 0.0);
    _radius = r;
    // The inner radius is a fraction of the final radius, for example 0.5 × 80 = 40.
    _innerR = _innerRadius * r;
    // The sum is fixed here, so every slice of this pass shares out the same turn.
    _passSum = passSum();
    _laidOut = true;

    // One start for one update, however many passes come before it; the delay is read now.
    if (_isUpdateAnimated && !_updateStartTimer)
        _updateStartTimer =
            kivo::detail::schedulePieTimer(sharedAs<OmbriPieControl>(), kivo::detail::pieStartDelay(_updateAnimation.get()),
                                           &OmbriPieControl::startUpdateAnimation);
}

void OmbriPieControl::drawPass(const std::shared_ptr<IKivoRenderEngine>& engine) {
    const kivo::detail::PieFrame& f = *_frame;
    // The caches are emptied before drawing, so hit areas, angles and centres hold only this
    // pass's slices.
    _angles.clear();
    _areas.clear();
    _sliceCenterPoints.clear();
    ++_count;

    const plat::Rect b = bounds();
    engine->setStrokeThickness(0);
    engine->setFill(f.background);
    // The background covers the whole bounds even when layout was refused.
    engine->drawRect(b.x(), b.y(), b.width(), b.height());
    if (!_laidOut) return;

    const double r = _radius, ir = _innerR, sum = _passSum;
    const double m = _offset + _selectedItemOffset;
    const double o = _push;
    const auto& values = drawnValues();
    const auto n = static_cast<std::int64_t>(values.size());

    // The pie is centred in its rectangle; pushes move each slice from this point.
    const double cx = _rectPie->left() + _rectPie->width() / 2, cy = _rectPie->top() + _rectPie->height() / 2;
    double a = _startAngle * Pi / DegreesPerHalfTurn;
    const std::int64_t selected = validSelectedIndex();

    double selectedStart = 0;
    // The first loop draws every slice except the selected one and notes where the selected one
    // starts. Each next slice starts where the previous ended, going backwards when reversed.
    for (std::int64_t i = 0; i < n; ++i) {
        renderSlice(engine, _startAngle, i, _reversed, _innerRadius, o, nullptr, a, cx, cy, r, m, ir, sum, false);
        if (i == selected) selectedStart = a;
        const double w = sweep(values[static_cast<std::size_t>(i)], sum);
        a = _reversed ? a - w : a + w;
    }
    // The selected slice is drawn last, with its own border, so it lies over its neighbours.
    if (selected >= 0)
        renderSlice(engine, _startAngle, selected, _reversed, _innerRadius, o, nullptr, selectedStart, cx, cy, r, m, ir, sum,
                    true);

    // The application renderer's old labels are cleared before this pass lays out new ones.
    if (f.xamarinLabel && f.labelRenderer) f.labelRenderer->clearXamarinDataLabelIfUpdated();
    // Labels are drawn after all slices so that no slice covers them.
    for (std::int64_t i = 0; i < n; ++i) {
        renderSliceDataLabel(engine, _startAngle, i, _reversed, _innerRadius, o, nullptr, a, cx, cy, r, m, ir, sum,
                             i == selected);
        const double w = sweep(values[static_cast<std::size_t>(i)], sum);
        a = _reversed ? a - w : a + w;
    }
}

void OmbriPieControl::renderSlice(const std::shared_ptr<IKivoRenderEngine>& engine, double, std::int64_t i, bool reversed, double,
                                  double offset, const std::vector<double>* offsets, double angle, double cx0, double cy0,
                                  double r, double, double irad, double sum, bool renderSelected) {
    const auto& values = drawnValues();
    // A missing engine or frame, or an index outside the drawn values, draws nothing and records
    // nothing.
    if (!engine || !_frame || i < 0 || static_cast<std::size_t>(i) >= values.size()) return;
    const kivo::detail::PieFrame& f = *_frame;
    engine->setFill(f.fill(static_cast<std::size_t>(i)));
    engine->setStroke(f.stroke(static_cast<std::size_t>(i)));
    const double w = sweep(values[static_cast<std::size_t>(i)], sum);
    engine->startGroup(SliceGroup);
    // The mid angle is half the sweep past the start, backwards when reversed. For example, a
    // start of 0 and a sweep of Pi/2 give Pi/4.
    const double mid = reversed ? angle - w / 2 : angle + w / 2;
    // A mid angle is recorded on every call, in both the unselected and the selected pass.
    _angles.push_back(mid);

    plat::Point c{cx0, cy0};
    // `along` subtracts the cosine and sine, so a slice moves away from the centre in the
    // direction opposite to its mid angle's unit vector.
    if (isPushed(offsets, i, offset, w)) c = along(c, offset, mid);
    const bool isSelected = i == validSelectedIndex();
    // In the normal pass the selected index only records its angle; its shape comes from the
    // selected pass.
    if (!renderSelected) {
        engine->setStrokeThickness(_sliceBorderWidth);
        if (!isSelected) _drawSlice(engine, i, reversed, c.x, c.y, r, irad, angle, w, false);
    } else {
        // The selected border's width and dashes are always set; its colour is set only when the
        // frame gives one, else the slice's own stroke stays.
        engine->setStrokeThickness(f.selectedBorderWidth);
        engine->setBorderDashes(f.selectedDashes);
        if (f.selectedBorderColor) engine->setStroke(*f.selectedBorderColor);
        if (isSelected) {
            // The selected slice moves a further `_selectedItemOffset × r` along its mid angle, on
            // top of any common push.
            c = along(c, _selectedItemOffset * r, mid);
            _drawSlice(engine, i, reversed, c.x, c.y, r, irad, angle, w, true);
        }
    }
    engine->endGroup();
}
void OmbriPieControl::_drawSlice(const std::shared_ptr<IKivoRenderEngine>& engine, std::int64_t i, bool reversed, double cx,
                                 double cy, double r, double irad, double angle, double sweepAngle, bool selected) {
    // A reversed arc is drawn from `angle − sweep` up to `angle`, so the shape always sweeps
    // forward.
    const double from = reversed ? angle - sweepAngle : angle;
    const double mid = reversed ? angle - sweepAngle / 2 : angle + sweepAngle / 2;
    std::shared_ptr<OmbriSliceSegment> area;
    if (irad > 0) {
        auto donut = OmbriDonutSegment::create();
        donut->render(engine, cx, cy, r, irad, from, sweepAngle, selected);
        area = std::move(donut);
    } else {
        auto segment = OmbriPieSegment::create();
        segment->render(engine, cx, cy, r, from, sweepAngle, selected);
        area = std::move(segment);
    }
    // The tag carries the value index, so a hit test maps the area back to its slice whatever
    // order the areas were drawn in. The start angle stored is `angle`, not `from`.
    area->setTag(plat::Value(i));
    area->setStartAngle(angle);
    area->setSweep(sweepAngle);
    // This is the radial middle of the shape: for r 80 and inner 40 it is 60, and for a full slice
    // of r 80 it is 40. It is measured from the pushed centre.
    const double d = irad > 0 ? (r + irad) / 2 : r / 2;
    const plat::Point centre = along({cx, cy}, d, mid);
    // Areas and centres are appended together, so entry k of each describes the same slice.
    _areas.push_back(std::move(area));
    _sliceCenterPoints.push_back(KivoPoint::create(centre.x, centre.y));
}

void OmbriPieControl::renderSliceDataLabel(const std::shared_ptr<IKivoRenderEngine>& engine, double, std::int64_t i,
                                           bool reversed, double innerRadius, double offset, const std::vector<double>* offsets,
                                           double angle, double cx0, double cy0, double r, double, double, double sum,
                                           bool renderSelected) {
    const auto& values = drawnValues();
    if (!engine || !_frame || i < 0 || static_cast<std::size_t>(i) >= values.size()) return;
    const kivo::detail::PieFrame& f = *_frame;
    const auto index = static_cast<std::size_t>(i);
    engine->startGroup(SliceGroup);
    const double w = sweep(values[index], sum);
    const double mid = reversed ? angle - w / 2 : angle + w / 2;
    // Label calls also append mid angles, after those of the slices.
    _angles.push_back(mid);

    plat::Point c{cx0, cy0};
    if (isPushed(offsets, i, offset, w)) c = along(c, offset, mid);
    // The label follows the same pushes as its slice, so a pushed or selected slice carries its
    // label with it.
    if (renderSelected) c = along(c, _selectedItemOffset * r, mid);

    const double dim = _labelDimension;
    plat::Point at{0, 0};
    switch (f.labelPosition) {
        case KivoPieLabelPositionInside:
            // An inside label's centre sits dim/2 + dim/10 inside the rim. For example, r 80 and
            // dim 20 give 68 from the centre.
            at = along(c, r - dim / 2 - dim / 10, mid);
            break;
        case KivoPieLabelPositionOutside:
            // An outside label is as far beyond the rim, plus the padding, for example 80 + 10 + 2
            // + padding.
            at = along(c, r + dim / 2 + dim / 10 + _padding, mid);
            break;
        case KivoPieLabelPositionCenter:
            // With a hole, the label goes halfway across the ring: inner 0.5 and r 80 give 40 + 20
            // = 60. This matches the centre point `_drawSlice` records.
            at = along(c, innerRadius > 0 ? innerRadius * r + (1 - innerRadius) * r / 2 : r / 2, mid);
            break;
        default:
            break;
    }
    // The label box is a square of side r/2 centred on the label point.
    auto box = KivoRect::create(at.x - r / 4, at.y - r / 4, r / 2, r / 2);
    // An application-side renderer places its own view: it gets the slice's centre and the way to the rim.
    if (f.xamarinLabel) box = KivoRect::create(c.x, c.y, r * std::cos(mid), r * std::sin(mid));
    const auto& renderer = f.labelRenderer;
    const auto& labels = drawnLabels();
    // Nothing is rendered without a renderer or for an index with no label.
    if (renderer && index < labels.size()) renderer->render(labels[index], box, i, values[index], values);
    engine->endGroup();
}
