// The frame of a bar update animation: conversions against the old and new axis ranges, and the eased
// move of a bar's rectangle from the start of a task to its end.

#include "plotters/KivoBarUpdateGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "KivoCore/KivoEasing.h"
#include "OmbriChart/KivoAxis.h"
#include "OmbriChart/OmbriChart.h"
#include "Platform/internal/numbers.h"
#include "chart/ChartState.h"
#include "plotters/BarRectMath.h"

namespace kivo::detail {

namespace {

using plat::internal::NaN;

}  // namespace

BarUpdateFrame::BarUpdateFrame(std::shared_ptr<OmbriChart> chart, const std::shared_ptr<KivoAxis>& axisX,
                               const std::shared_ptr<KivoAxis>& axisY, bool rotated, double time, double duration)
    : _chart(std::move(chart)), _axisX(axisX.get()), _axisY(axisY.get()), _rotated(rotated), _time(time), _duration(duration) {
    // Without a chart the easing and the two task flags keep their defaults, and every method that
    // reads the chart's state (previousMax, and through it oldConvert and the old conversions)
    // must not be called.
    if (!_chart) return;
    _easing = _chart->getEasing();
    _task1 = kivo::detail::chartState(*_chart).isUpdateTask1();
    _task2 = kivo::detail::chartState(*_chart).isUpdateTask2();
}

// The axis is matched by identity against the X axis the frame was built with, so any other axis,
// including another X axis object, gets the previous Y maximum.
double BarUpdateFrame::previousMax(const KivoAxis& axis) const {
    return &axis == _axisX ? kivo::detail::chartState(*_chart).prevAxisXMax : kivo::detail::chartState(*_chart).prevAxisYMax;
}

double BarUpdateFrame::category(double v) const { return categoryAxis().convert(v); }
// The place of v as the axis stood before the update: the axis converts against the previous
// maximum instead of its current one.
double BarUpdateFrame::oldConvert(const KivoAxis& axis, double v) const {
    // A range that had no extent places nothing (the axis would answer its corner, 0): no old place.
    const double max = previousMax(axis);
    return max == axis.actualMin() ? NaN : axis.convert(v, max);
}

double BarUpdateFrame::oldCategory(double v) const { return oldConvert(categoryAxis(), v); }
double BarUpdateFrame::value(double v) const { return valueAxis().convert(v); }
double BarUpdateFrame::oldValue(double v) const { return oldConvert(valueAxis(), v); }

// The slot of bar `index` in a cluster `cw` wide centred on x, each bar `w` wide, as two screen
// places on the category axis. For example, x 5, cw 0.8, w 0.2 and index 1 give s 4.6 and data
// bounds 4.8 and 5.0 before conversion.
std::pair<double, double> BarUpdateFrame::slot(double x, double cw, double w, std::int32_t index) const {
    const double s = x - cw / 2;
    return {category(s + index * w), category(s + (index + 1) * w)};
}

std::pair<double, double> BarUpdateFrame::oldSlot(double x, double cw, double w, std::int32_t index) const {
    const double s = x - cw / 2;
    return {oldCategory(s + index * w), oldCategory(s + (index + 1) * w)};
}

// The origin is already a screen place; only y is converted, and bar sorts the two ends.
KivoRect BarUpdateFrame::slotBar(double x, double cw, double w, std::int32_t index, double originScreen, double y) const {
    const auto [a, b] = slot(x, cw, w, index);
    return bar(a, b, originScreen, value(y));
}

// The ends may come in any order: min and abs give the corner and size. For example, c0 30, c1 10,
// v0 200 and v1 50 give across 10, thickness 20, along 50 and length 150. That is (10, 50, 20,
// 150) upright, and (50, 10, 150, 20) rotated, where categories run down the screen.
KivoRect BarUpdateFrame::bar(double c0, double c1, double v0, double v1) const {
    const double across = std::min(c0, c1), thickness = std::abs(c1 - c0);
    const double along = std::min(v0, v1), length = std::abs(v1 - v0);
    if (_rotated) return KivoRect(along, across, length, thickness);
    return KivoRect(across, along, thickness, length);
}

// The part of `change` covered at _time. The negated test also sends a NaN duration to the full
// change.
double BarUpdateFrame::eased(double change) const {
    // A task that takes no time is over at once.
    if (!(_duration > 0)) return change;
    return KivoEasingUtil::ease(_easing, _time, 0, change, _duration);
}

// Each of left, top, width and height moves from its start toward its end by the eased distance,
// so start 10 and end 4 at half of a linear easing give 7. A start with a part that is not finite
// snaps straight to `to`.
std::shared_ptr<KivoRect> BarUpdateFrame::move(const KivoRect& from, const KivoRect& to) const {
    if (!isFiniteRect(from)) return KivoRect::create(to.left(), to.top(), to.width(), to.height());
    const auto toward = [this](double start, double end) {
        // A target that is not finite is answered as it is rather than eased.
        if (!std::isfinite(end)) return end;
        const double step = eased(std::abs(end - start));
        return end >= start ? start + step : start - step;
    };
    // An easing that overshoots may carry a size below 0 for a moment: the rectangle stays normalised.
    return normalisedRect(toward(from.left(), to.left()), toward(from.top(), to.top()), toward(from.width(), to.width()),
                          toward(from.height(), to.height()));
}

double positionAt(const ColumnPtr& values, std::int64_t index) {
    const double x = numberAt(values, index);
    // A missing position falls back to the point's index, so index 3 without a number stands at
    // 3.0.
    return std::isnan(x) ? static_cast<double>(index) : x;
}

namespace {

double stackedShare(double datay, std::int64_t stacking, double absSum) {
    // Only stacking to 100% divides. A sum of 0 or one that is not finite gives a share of 0, and
    // datay −2 over a sum of 8 gives −0.25.
    if (stacking != KivoPlotterStackingStacked100) return datay;
    return absSum != 0 && std::isfinite(absSum) ? datay / absSum : 0.0;
}

}  // namespace

StackedSegment pushOntoStack(double datax, double datay, std::int64_t stacking, double absSum,
                             IKivoPlotter::StackDictionary& stackPos, IKivoPlotter::StackDictionary& stackNeg) {
    const double share = stackedShare(datay, stacking, absSum);
    // Positive shares go on stackPos; 0 and negative shares go on stackNeg.
    auto& stack = share > 0 ? stackPos : stackNeg;
    // The base is the stack's value at datax before this share is added. For example, 3 already
    // there and a share of 2 give base 3.
    const double base = stack.valueOr(datax, 0);
    stack.add(datax, share);
    return {share, base};
}

// Works out every point's share and base for one series in one merge per stack, instead of one add
// per point. Only the first n points common to all three lists are planned, and the plan restarts
// at 0 for takeSegment.
void planStack(StackPlan& plan, std::vector<double> xs, std::vector<double> ys, const std::vector<double>& absSums,
               std::int64_t stacking, IKivoPlotter::StackDictionary& stackPos, IKivoPlotter::StackDictionary& stackNeg) {
    const std::size_t n = std::min({xs.size(), ys.size(), absSums.size()});
    plan.segments.assign(n, {});
    plan.next = 0;
    // One run per stack; each point remembers where in its run it went.
    KivoNumberDictionary::Run positive, negative;
    // The entry's position in its own run. addRun answers bases in run order, and this maps them
    // back to the points.
    std::vector<std::size_t> slot(n);
    for (std::size_t k = 0; k < n; ++k) {
        const double share = stackedShare(ys[k], stacking, absSums[k]);
        plan.segments[k].share = share;
        auto& run = share > 0 ? positive : negative;
        slot[k] = run.size();
        run.emplace_back(xs[k], share);
    }
    std::vector<double> positiveBases, negativeBases;
    stackPos.addRun(positive, positiveBases);
    stackNeg.addRun(negative, negativeBases);
    for (std::size_t k = 0; k < n; ++k)
        plan.segments[k].base = plan.segments[k].share > 0 ? positiveBases[slot[k]] : negativeBases[slot[k]];
    plan.xs = std::move(xs);
    plan.ys = std::move(ys);
    // xs and ys are trimmed to n so they line up with segments for takeSegment's checks.
    plan.xs.resize(n);
    plan.ys.resize(n);
}

// Segments are taken in plan order while the next planned point matches datax and datay exactly.
// Any other point is pushed onto the stacks directly, so calls must come in the planned order to
// use the plan.
StackedSegment takeSegment(StackPlan* plan, double datax, double datay, std::int64_t stacking, double absSum,
                           IKivoPlotter::StackDictionary& stackPos, IKivoPlotter::StackDictionary& stackNeg) {
    if (plan && plan->next < plan->segments.size() && plan->xs[plan->next] == datax && plan->ys[plan->next] == datay)
        return plan->segments[plan->next++];
    return pushOntoStack(datax, datay, stacking, absSum, stackPos, stackNeg);
}

}  // namespace kivo::detail
