// KivoChartAnnotation: state, the drawing decision, placement of an anchor in one of four coordinate
// systems, and the hit test against the saved outline.

#include "OmbriChart/KivoChartAnnotation.h"

#include <cmath>
#include <limits>
#include <typeinfo>

#include "KivoCore/IKivoRenderEngine.h"
#include "OmbriChart/KivoAxis.h"
#include "OmbriChart/KivoChartDataPoint.h"
#include "OmbriChart/KivoChartLineAnnotation.h"
#include "OmbriChart/KivoChartTextAnnotation.h"
#include "OmbriChart/KivoSeries.h"
#include "OmbriChart/OmbriChart.h"
#include "Platform/internal/numbers.h"
#include "annotations/AnnotationSupport.h"
#include "axis/AxisInternals.h"
#include "chart/ChartState.h"

namespace {

using plat::internal::NaN;
using plat::internal::SecondsPerDay;

// A data X on the category axis: on a time axis, a number of days counted from the data minimum while
// it lies inside the visible window, and an axis value (seconds) outside it.
double convertDataX(const KivoAxis& axis, double x) {
    // On any axis that is not a time axis the data X goes straight through the axis' own
    // conversion.
    if (!axis.isTimeAxis()) return axis.convert(x);
    // On a time axis, lo and hi are the visible window's ends in days from the data minimum. With
    // a data minimum of 0, actualMin 86400 and actualMax 259200, lo is 1 and hi is 3. So x = 2 is
    // converted against that window, while x = 5 is converted as seconds.
    const double lo = (axis.actualMin() - axis.actualDataMin()) / SecondsPerDay;
    const double hi = (axis.actualMax() - axis.actualDataMin()) / SecondsPerDay;
    if (lo <= x && x <= hi) return axis.convert(x, hi, lo);
    return axis.convert(x);
}

// The category coordinate of a point number.
double convertIndex(const KivoAxis& axis, std::int32_t pointIndex, double unchanged) {
    // Outside a time axis the point number itself is the category coordinate.
    if (!axis.isTimeAxis()) return axis.convert(static_cast<double>(pointIndex));
    double time = 0;
    // A negative index, or one for which the axis has no time value, leaves the caller's
    // coordinate as it was.
    if (pointIndex < 0 || !kivo::detail::AxisInternals::indexValue(axis, static_cast<std::size_t>(pointIndex), time))
        return unchanged;
    return axis.convert(time);
}

// Negative indices compare as huge unsigned ones, so they are out of range like any index past the end.
bool indexBelow(std::int32_t index, std::size_t count) {
    // Index -1 becomes 2^64-1 and fails every count; index 3 with a count of 3 also fails, since
    // the test is strictly below.
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(index)) < count;
}

}  // namespace

// _hadChart records whether a chart was given at all, which the weak reference alone cannot tell
// once the chart has gone.
KivoChartAnnotation::KivoChartAnnotation(const std::shared_ptr<OmbriChart>& chart) : _chart(chart), _hadChart(chart != nullptr) {}

// ---- Drawing decision ----

bool KivoChartAnnotation::isNeedRender(const std::shared_ptr<IKivoRenderEngine>& engine) const {
    const auto owner = chart();
    // Drawing needs an engine, a live chart and visibility, and then happens only while the chart
    // state's beginPlotElementLoading is set.
    if (!engine || !owner || !_isVisible) return false;
    return kivo::detail::chartState(*owner).beginPlotElementLoading;
}

// The base draws nothing; it only reports whether drawing is due, for subclasses to build on.
bool KivoChartAnnotation::render(const std::shared_ptr<IKivoRenderEngine>& engine) { return isNeedRender(engine); }

bool KivoChartAnnotation::isNeedClipRect() const {
    // The unsigned subtraction makes attachments 1 and 2 give 0 and 1, which pass; 0 wraps to a
    // huge number and 3 gives 2, so both fail.
    return static_cast<std::uint64_t>(_attachment) - 1 < 2;
}

bool KivoChartAnnotation::isContains(const std::shared_ptr<KivoPoint>& point) const {
    // Without a saved outline there is no hit; the outline is tested with the nonzero fill rule.
    if (!_path || !point) return false;
    return _path->contains({point->x(), point->y()}, plat::FillRule::NonZero);
}

// ---- Placement ----

std::shared_ptr<KivoPoint> KivoChartAnnotation::getAbsolutePoint(const std::shared_ptr<KivoPoint>& point, std::int64_t position,
                                                                 std::int64_t attachment,
                                                                 const std::shared_ptr<IKivoRenderEngine>& engine) {
    const auto owner = chart();
    if (!owner || !point) return nullptr;
    // The plot rectangle may be null, and only the absolute and relative cases need it.
    const auto& plot = owner->plotRect();
    double x = point->x(), y = point->y();

    // Cast to unsigned, a negative attachment matches no case and falls to the default.
    switch (static_cast<std::uint64_t>(attachment)) {
    case KivoAnnotationAttachmentAbsolute:
        if (!plot) return nullptr;
        // The point is a pixel offset from the plot's top-left corner: a plot left of 40 and x of
        // 10 give 50.
        x = plot->left() + x;
        y = plot->top() + y;
        break;
    case KivoAnnotationAttachmentRelative:
        if (!plot) return nullptr;
        // Here the point is a share of the plot's size: x 0.5 with left 40 and width 200 gives
        // 140.
        x = plot->left() + plot->width() * x;
        y = plot->top() + plot->height() * y;
        break;
    case KivoAnnotationAttachmentDataCoordinate: {
        const auto& axisX = owner->axisX();
        const auto& axisY = owner->axisY();
        // On a rotated chart the data X is placed on the Y axis and the data Y on the X axis.
        if (!owner->isReallyRotated()) {
            x = convertDataX(*axisX, x);
            y = axisY->convert(y);
        } else {
            const double newY = convertDataX(*axisY, x);
            x = axisX->convert(y);
            y = newY;
        }
        break;
    }
    case KivoAnnotationAttachmentDataIndex: {
        const auto& series = owner->series();
        // A missing series list or an out-of-range series index gives no point.
        if (!series || !indexBelow(_seriesIndex, series->count())) return nullptr;
        const auto s = series->objectAtIndexAs<KivoSeries>(static_cast<std::size_t>(_seriesIndex));
        const auto values = s ? s->getValues(0) : nullptr;
        if (!values || !indexBelow(_pointIndex, values->size())) return nullptr;
        const auto& entry = (*values)[static_cast<std::size_t>(_pointIndex)];
        // A value that is not a number becomes NaN, so the check after the switch returns no
        // point.
        const double v = entry.isNumber() ? entry.asDouble() : NaN;
        const auto& axisX = owner->axisX();
        const auto& axisY = owner->axisY();
        const bool rotated = owner->isReallyRotated();
        if (!rotated) {
            // The category coordinate comes from the point number; the value coordinate comes from
            // the value.
            x = convertIndex(*axisX, _pointIndex, x);
            y = axisY->convert(v);
        } else {
            y = convertIndex(*axisY, _pointIndex, y);
            x = axisX->convert(v);
        }
        if (!axisX->isTimeAxis() && !axisY->isTimeAxis()) {
            // The category coordinate as the plotter recorded the point: a bar's centre, where the
            // category position alone is the middle of the cluster. The value coordinate stays the
            // converted value: a bar records none there, a line point its own, the same one.
            const auto& frame = owner->rectChart();
            // The lookup takes the position shifted by the chart frame's origin, or by 0 when
            // there is no frame.
            const double left = frame ? frame->left() : 0, top = frame ? frame->top() : 0;
            if (const auto around = owner->getDataPointsAroundPoint(x + left, y + top)) {
                // If several points of the series come back, the last one found sets the
                // coordinate.
                for (const auto& dataPoint : *around) {
                    if (!dataPoint || dataPoint->seriesIndex() != _seriesIndex) continue;
                    if (!rotated)
                        x = dataPoint->x();
                    else
                        y = dataPoint->y();
                }
            }
        }
        break;
    }
    default:
        break;  // chart coordinates as given
    }
    // A NaN from any case above means the anchor cannot be placed.
    if (std::isnan(x) || std::isnan(y)) return nullptr;

    // The exact dynamic type is compared, so subclasses of these annotation types take the box
    // path.
    const auto& kind = typeid(*this);
    if (kind == typeid(KivoChartTextAnnotation)) {
        // A text annotation takes its box size from its measured text before the corner is worked
        // out.
        const auto size = static_cast<KivoChartTextAnnotation&>(*this).measureText(engine);
        _width = size.width;
        _height = size.height;
    }

    auto result = KivoPoint::create();
    const bool line = kind == typeid(KivoChartLineAnnotation);
    const bool polygon = kind == typeid(KivoChartPolygonAnnotation);
    // Line and polygon annotations are anchored at the point itself; every other kind is placed at
    // the box corner that the position selects.
    if (line || polygon) {
        result->setX(x);
        result->setY(y);
        // A line attached to a data index treats the given point as a displacement from that data
        // point.
        if (line && attachment == KivoAnnotationAttachmentDataIndex) {
            result->setX(result->x() + point->x());
            result->setY(result->y() + point->y());
        }
    } else {
        const auto corner = kivo::detail::boxCorner(position, x, y, _width, _height);
        result->setX(corner.x);
        result->setY(corner.y);
    }
    // The offset moves every kind except a polygon that is not attached by data index.
    if (!(polygon && attachment != KivoAnnotationAttachmentDataIndex) && _offset) {
        result->setX(result->x() + _offset->x());
        result->setY(result->y() + _offset->y());
    }
    return result;
}

// ---- Hit outline ----

void KivoChartAnnotation::replaceHitPath(const plat::Path& outline) {
    // The outline is stored already transformed, so isContains tests the shape as drawn.
    _path = std::make_shared<const plat::Path>(outline.transformed(_annoTransform));
}

// ---- Accessors ----

void KivoChartAnnotation::invalidateChart() const {
    // The setters that call this redraw the chart; those that don't, such as attachment, point
    // index, point, width, height, path and transform, wait for the next pass.
    if (const auto owner = chart()) owner->invalidate();
}

void KivoChartAnnotation::setIsVisible(bool visible) {
    // Once the annotation is orphaned, every setter leaves its state untouched.
    if (isOrphaned()) return;
    _isVisible = visible;
    invalidateChart();
}

void KivoChartAnnotation::setAttachment(std::int64_t attachment) {
    if (!isOrphaned()) _attachment = attachment;
}

void KivoChartAnnotation::setPosition(std::int64_t position) {
    if (isOrphaned()) return;
    _position = position;
    invalidateChart();
}

void KivoChartAnnotation::setPointIndex(std::int32_t index) {
    if (!isOrphaned()) _pointIndex = index;
}

void KivoChartAnnotation::setSeriesIndex(std::int32_t index) {
    if (isOrphaned()) return;
    _seriesIndex = index;
    invalidateChart();
}

void KivoChartAnnotation::setPoint(std::shared_ptr<KivoPoint> point) {
    if (!isOrphaned()) _point = std::move(point);
}

void KivoChartAnnotation::setOffset(std::shared_ptr<KivoPoint> offset) {
    if (isOrphaned()) return;
    // The stored offset is kept when it equals the new one and replaced otherwise, even by null;
    // the chart is redrawn either way.
    if (!(_offset && _offset->isEqual(offset))) _offset = std::move(offset);
    invalidateChart();
}

void KivoChartAnnotation::setWidth(double width) {
    if (!isOrphaned()) _width = width;
}

void KivoChartAnnotation::setHeight(double height) {
    if (!isOrphaned()) _height = height;
}

void KivoChartAnnotation::setTooltipText(std::optional<std::string> text) {
    if (isOrphaned()) return;
    _tooltipText = std::move(text);
    invalidateChart();
}

void KivoChartAnnotation::setPath(std::shared_ptr<const plat::Path> path) {
    if (!isOrphaned()) _path = std::move(path);
}

void KivoChartAnnotation::setAnnoTransform(const plat::AffineTransform& transform) {
    if (!isOrphaned()) _annoTransform = transform;
}
