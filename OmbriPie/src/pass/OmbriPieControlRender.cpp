// OmbriPieControl: the pass. Layout first (the sum and radius the pass draws with, the room labels
// need), then drawing (slices, the selected one, the data labels) from the data and the frame the pie
// handed over; both write only the pass's cache of geometry, hit areas and angles.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "OmbriPie/OmbriPieControl.h"
#include "OmbriPie/OmbriPieDataLabel.h"
#include "OmbriPie/OmbriPieDataLabelRenderer.h"
#include "OmbriPie/OmbriPieSegment.h"
#include "data/PieValues.h"
#include "look/PieLook.h"
#include "pass/PieFrame.h"
#include "pass/PiePassCache.h"

namespace {

// Group name given to the render engine around each slice and each data label.
const char* const SliceGroup = "pieData";

// `p` moved by `d` along the pie angle `a`.
plat::Point along(plat::Point p, double d, double a) { return {p.x - d * std::cos(a), p.y - d * std::sin(a)}; }

// Whether a slice takes the common push: its own entry's sign when it has one, else the push's.
bool isPushed(const std::vector<double>* offsets, std::int64_t i, double offset, double sweep) {
    // A slice that fills the whole turn has no side to move towards, so it is never pushed.
    if (sweep >= 2 * std::numbers::pi) return false;
    // A per-slice entry decides by its sign alone; drawPass passes no list, so there the common
    // push decides.
    if (offsets && i >= 0 && static_cast<std::size_t>(i) < offsets->size()) return (*offsets)[static_cast<std::size_t>(i)] > 0;
    return offset > 0;
}

}  // namespace

// Mid angles of the drawn slices, from the drawn values and their sum, with the sweep the pass
// draws with, so they line up with the slices on screen.
std::vector<double> OmbriPieControl::drawnMidAngles() const {
    return kivo::detail::pieMidAngles(_data->drawn(), _data->drawnSum(), _look->startRadians(), _look->reversed, &sweep);
}

// Layout must come first: drawPass reads the radius, push, sum and label room that layoutPass
// writes to the cache.
void OmbriPieControl::render(const std::shared_ptr<IKivoRenderEngine>& engine) {
    if (!engine || !_look->frame) return;
    layoutPass();
    drawPass(engine);
}

void OmbriPieControl::layoutPass() {
    const kivo::detail::PieFrame& f = *_look->frame;
    kivo::detail::PiePassCache& pass = *_pass;
    pass.startLayout();
    const double sum = _data->sum();
    const auto& rect = _look->rectPie;
    // A negative or NaN sum, or no square, leaves before laidOut is set, so drawPass then paints
    // only the background.
    if (sum < 0 || std::isnan(sum) || !rect) return;

    // The radius leaves room for the pushes, so that a pushed slice stays in the square.
    double r = std::min(rect->width() / 2, rect->height() / 2);
    const double m = _look->offset + _look->selectedItemOffset;
    // Shrinking by 1 + m keeps a slice moved by both pushes inside the square: a 200 by 160 square
    // gives 80, and pushes 0.1 and 0.15 make it 64, with a push of 6.4.
    if (m > 0) r /= 1 + m;
    // The push belongs to this radius: room taken for labels below makes the slices smaller but
    // leaves them as far apart.
    pass.push = _look->offset * r;

    const auto& values = _data->drawn();
    const auto& labels = drawnLabels();
    // The largest label dimension over the slices that have both a value and a label; it is kept
    // for placing labels even when they are not outside.
    if (const auto& renderer = f.labelRenderer) {
        const std::size_t n = std::min(values.size(), labels.size());
        for (std::size_t k = 0; k < n; ++k)
            pass.labelDimension =
                std::max(pass.labelDimension, renderer->dataLabelDimension(labels[k], static_cast<std::int64_t>(k), values[k]));
    }
    if (f.labelPosition == KivoPieLabelPositionOutside) {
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
            // The diagonal of the widest and the tallest label, which may be two different labels,
            // so a label at any angle fits.
            r -= std::hypot(maxW, maxH);
        } else {
            r -= pass.labelDimension;
        }
    }
    // Labels wider than the pie leave it no room; a negative radius would draw the slices turned
    // inside out through the centre.
    r = std::max(r, 0.0);
    pass.radius = r;
    pass.innerR = _look->innerRadius * r;
    // The sweeps use the drawn values' sum, while the check above used the data's sum.
    pass.sum = _data->drawnSum();
    pass.laidOut = true;
}

void OmbriPieControl::drawPass(const std::shared_ptr<IKivoRenderEngine>& engine) {
    const kivo::detail::PieFrame& f = *_look->frame;
    const kivo::detail::PieLook& look = *_look;
    const kivo::detail::PiePassCache& pass = *_pass;
    _pass->startDrawing();

    const plat::Rect b = bounds();
    engine->setStrokeThickness(0);
    engine->setFill(f.background);
    engine->drawRect(b.x(), b.y(), b.width(), b.height());
    // The background is painted first, over the whole view, so a pass that was not laid out still
    // paints over what was drawn before.
    if (!pass.laidOut) return;

    const double r = pass.radius, ir = pass.innerR, sum = pass.sum;
    const double m = look.offset + look.selectedItemOffset;
    const double o = pass.push;
    const auto& values = _data->drawn();
    const auto n = static_cast<std::int64_t>(values.size());

    const KivoRect& rect = *look.rectPie;
    const double cx = rect.left() + rect.width() / 2, cy = rect.top() + rect.height() / 2;
    double a = look.startRadians();
    const std::int64_t selected = validSelectedIndex();
    const double start = look.startAngle, inner = look.innerRadius;
    const bool reversed = look.reversed;

    // Every slice but the selected one is drawn here, each from where the last ended; the selected
    // slice's start is kept so it can be drawn last, on top of its neighbours.
    double selectedStart = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        renderSlice(engine, start, i, reversed, inner, o, nullptr, a, cx, cy, r, m, ir, sum, false);
        if (i == selected) selectedStart = a;
        const double w = sweep(values[static_cast<std::size_t>(i)], sum);
        a = reversed ? a - w : a + w;
    }
    if (selected >= 0)
        renderSlice(engine, start, selected, reversed, inner, o, nullptr, selectedStart, cx, cy, r, m, ir, sum, true);

    // Asks the application-side renderer to clear its labels if updated, before the label loop
    // renders them again.
    if (f.xamarinLabel && f.labelRenderer) f.labelRenderer->clearXamarinDataLabelIfUpdated();
    // The label loop carries on from the angle the slice loop ended on, and runs after every slice
    // is drawn so no slice is painted over a label.
    for (std::int64_t i = 0; i < n; ++i) {
        renderSliceDataLabel(engine, start, i, reversed, inner, o, nullptr, a, cx, cy, r, m, ir, sum, i == selected);
        const double w = sweep(values[static_cast<std::size_t>(i)], sum);
        a = reversed ? a - w : a + w;
    }
}

// Draws one slice in one of two passes; the unnamed parameters are ignored. Each call, drawn or
// not, opens a group and appends the slice's mid angle to the pass's angles.
void OmbriPieControl::renderSlice(const std::shared_ptr<IKivoRenderEngine>& engine, double, std::int64_t i, bool reversed, double,
                                  double offset, const std::vector<double>* offsets, double angle, double cx0, double cy0,
                                  double r, double, double irad, double sum, bool renderSelected) {
    const auto& values = _data->drawn();
    // Out-of-range indices and a missing frame draw nothing and record no angle.
    if (!engine || !_look->frame || i < 0 || static_cast<std::size_t>(i) >= values.size()) return;
    const kivo::detail::PieFrame& f = *_look->frame;
    engine->setFill(f.fill(static_cast<std::size_t>(i)));
    engine->setStroke(f.stroke(static_cast<std::size_t>(i)));
    const double w = sweep(values[static_cast<std::size_t>(i)], sum);
    engine->startGroup(SliceGroup);
    // Half the sweep along the drawing direction: angle 1.0 and sweep 0.5 give 1.25, or 0.75 when
    // reversed.
    const double mid = reversed ? angle - w / 2 : angle + w / 2;
    _pass->angles.push_back(mid);

    plat::Point c{cx0, cy0};
    if (isPushed(offsets, i, offset, w)) c = along(c, offset, mid);
    const bool isSelected = i == validSelectedIndex();
    // The first pass skips the selected slice and the second draws only it, with the selected
    // border, pushed a further selectedItemOffset times the radius.
    if (!renderSelected) {
        engine->setStrokeThickness(_look->sliceBorderWidth);
        if (!isSelected) _drawSlice(engine, i, reversed, c.x, c.y, r, irad, angle, w, false);
    } else {
        engine->setStrokeThickness(f.selectedBorderWidth);
        engine->setBorderDashes(f.selectedDashes);
        if (f.selectedBorderColor) engine->setStroke(*f.selectedBorderColor);
        if (isSelected) {
            c = along(c, _look->selectedItemOffset * r, mid);
            _drawSlice(engine, i, reversed, c.x, c.y, r, irad, angle, w, true);
        }
    }
    engine->endGroup();
}
void OmbriPieControl::_drawSlice(const std::shared_ptr<IKivoRenderEngine>& engine, std::int64_t i, bool reversed, double cx,
                                 double cy, double r, double irad, double angle, double sweepAngle, bool selected) {
    // The segment is drawn from its lower angle: reversed, a slice at 2.0 with sweep 0.5 spans 1.5
    // to 2.0; the area still records the unadjusted angle.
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
    area->setTag(plat::Value(i));
    area->setStartAngle(angle);
    area->setSweep(sweepAngle);
    // The centre point sits midway through the ring for a donut, else at half the radius: r 60 and
    // inner 30 give 45 from the centre.
    const double d = irad > 0 ? (r + irad) / 2 : r / 2;
    const plat::Point centre = along({cx, cy}, d, mid);
    _pass->areas.push_back(std::move(area));
    _pass->sliceCenterPoints.push_back(KivoPoint::create(centre.x, centre.y));
}

// Places one slice's data label from the same centre and push as its slice, appending its mid
// angle to the pass's angles as renderSlice does.
void OmbriPieControl::renderSliceDataLabel(const std::shared_ptr<IKivoRenderEngine>& engine, double, std::int64_t i,
                                           bool reversed, double innerRadius, double offset, const std::vector<double>* offsets,
                                           double angle, double cx0, double cy0, double r, double, double, double sum,
                                           bool renderSelected) {
    const auto& values = _data->drawn();
    if (!engine || !_look->frame || i < 0 || static_cast<std::size_t>(i) >= values.size()) return;
    const kivo::detail::PieFrame& f = *_look->frame;
    const auto index = static_cast<std::size_t>(i);
    engine->startGroup(SliceGroup);
    const double w = sweep(values[index], sum);
    const double mid = reversed ? angle - w / 2 : angle + w / 2;
    _pass->angles.push_back(mid);

    plat::Point c{cx0, cy0};
    if (isPushed(offsets, i, offset, w)) c = along(c, offset, mid);
    if (renderSelected) c = along(c, _look->selectedItemOffset * r, mid);

    const double dim = _pass->labelDimension;
    plat::Point at{0, 0};
    switch (f.labelPosition) {
        case KivoPieLabelPositionInside:
            // Inside keeps the label's middle half its dimension plus a tenth in from the rim: r
            // 60 and dimension 20 give 48.
            at = along(c, r - dim / 2 - dim / 10, mid);
            break;
        case KivoPieLabelPositionOutside:
            // Outside sets it as far beyond the rim, plus the padding.
            at = along(c, r + dim / 2 + dim / 10 + _look->padding, mid);
            break;
        case KivoPieLabelPositionCenter:
            // Centre puts it midway through the ring: inner radius 0.5 and r 60 give 30 + 15 = 45;
            // a plain pie uses half the radius.
            at = along(c, innerRadius > 0 ? innerRadius * r + (1 - innerRadius) * r / 2 : r / 2, mid);
            break;
        default:
            break;
    }
    // The label gets a square of half the radius centred on that point.
    auto box = KivoRect::create(at.x - r / 4, at.y - r / 4, r / 2, r / 2);
    // An application-side renderer places its own view: it gets the slice's centre and the way to the rim.
    if (f.xamarinLabel) box = KivoRect::create(c.x, c.y, r * std::cos(mid), r * std::sin(mid));
    const auto& renderer = f.labelRenderer;
    const auto& labels = drawnLabels();
    // Slices without a label are left unlabelled.
    if (renderer && index < labels.size()) renderer->render(labels[index], box, i, values[index], values);
    engine->endGroup();
}
