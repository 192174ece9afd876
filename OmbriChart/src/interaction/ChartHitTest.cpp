// OmbriChart: what lies at a point (hit test), view points and data values, the value texts behind a
// point, and storing a selection.

#include <cmath>

#include "ChartCore/KivoLegend.h"
#include "OmbriChart/KivoChartAnnotation.h"
#include "OmbriChart/KivoChartHitTestInfo.h"
#include "OmbriChart/KivoSeries.h"
#include "OmbriChart/OmbriChart.h"
#include "Platform/internal/numbers.h"
#include "chart/ChartState.h"

namespace {

using plat::internal::NaN;

// Checks a signed index against an unsigned size. A negative index fails before the cast, so -1
// can never wrap to a huge size_t and pass the upper bound.
bool inRange(std::int64_t index, std::size_t size) { return index >= 0 && static_cast<std::size_t>(index) < size; }

}  // namespace

std::shared_ptr<KivoChartHitTestInfo> OmbriChart::hitTest(const std::shared_ptr<KivoPoint>& point) {
    // A null point is not rejected: both of its coordinates are passed on as NaN.
    return _hitTest(point ? point->x() : NaN, point ? point->y() : NaN);
}

std::shared_ptr<KivoChartHitTestInfo> OmbriChart::_hitTest(double x, double y) {
    // Every rectangle test below uses p, in control coordinates, while info keeps the x and y
    // exactly as given.
    const auto p = toControl(x, y);
    auto info = KivoChartHitTestInfo::create(sharedAs<OmbriChart>(), x, y);
    // Titles lie over everything else, then the legend, then the annotations, which float over the plot.
    if (const KivoChartElement title = titleElementAt(p); title != KivoChartElementNone) {
        info->setChartElement(title);
        return info;
    }
    if (contains(_rectLegend, p)) {
        info->setChartElement(KivoChartElementLegend);
        // Without a legend the item is -1. The result names a series only when it falls inside the
        // series list; otherwise the info carries just the legend element.
        const std::int32_t i = legendItemSeries(legend() ? legend()->hitTest(p) : -1);
        if (inRange(i, _series->count())) {
            const auto series = _series->objectAtIndexAs<KivoSeries>(static_cast<std::size_t>(i));
            info->setSeries(series);
            info->dataPoint()->setSeriesIndex(i);
            info->dataPoint()->setSeriesName(series ? series->name() : std::nullopt);
        }
        return info;
    }
    // Annotations are tested before the chart rectangle, so one lying outside rectChart can still
    // be hit.
    if (auto annotation = _getHittedAnnotation(p)) {
        info->setChartElement(KivoChartElementAnnotation);
        info->setAnnotation(std::move(annotation));
        return info;
    }
    // Outside rectChart nothing further is looked for, even data areas.
    if (!contains(rectChart(), p)) {
        info->setChartElement(KivoChartElementNone);
        return info;
    }

    // With no hit tester, or with a hit whose area carries no data point tag, the element comes
    // from the rectangles alone.
    const auto hit = _hitTester ? _hitTester->hitTest(p) : nullptr;
    const auto dataPoint = hit && hit->area() ? hit->area()->tag().as<KivoChartDataPoint>() : nullptr;
    if (!dataPoint) {
        info->setChartElement(contains(_plotRect, p) ? KivoChartElementPlotArea : KivoChartElementChartArea);
        return info;
    }
    info->setDataPoint(dataPoint);
    // The distance and the area come from the same hit, so they describe the area whose tag gave
    // dataPoint.
    info->setDistance(hit->distance());
    info->setArea(hit->area());
    const auto& items = itemsSource();
    // The data object is set only when the point index lies inside the items source; otherwise the
    // data point keeps whatever object it already had.
    if (items && inRange(dataPoint->pointIndex(), items->size()))
        dataPoint->setDataObject((*items)[static_cast<std::size_t>(dataPoint->pointIndex())]);
    // An out-of-range series index leaves the info without a series, but the element is still
    // classified below.
    if (inRange(dataPoint->seriesIndex(), _series->count()))
        info->setSeries(_series->objectAtIndexAs<KivoSeries>(static_cast<std::size_t>(dataPoint->seriesIndex())));
    // An axis band counts only where an area was found; elsewhere it is the chart area.
    if (contains(_plotRect, p))
        info->setChartElement(KivoChartElementPlotArea);
    else if (contains(_axisX->axrect(), p))
        info->setChartElement(KivoChartElementAxisX);
    else if (contains(_axisY->axrect(), p))
        info->setChartElement(KivoChartElementAxisY);
    else
        info->setChartElement(KivoChartElementChartArea);
    return info;
}

std::shared_ptr<KivoPoint> OmbriChart::pointToData(const std::shared_ptr<KivoPoint>& point) {
    return _pointToData(point ? point->x() : NaN, point ? point->y() : NaN);
}

std::shared_ptr<KivoPoint> OmbriChart::_pointToData(double x, double y) {
    auto p = toControl(x, y);
    // toControl's point is changed in place and returned: each axis maps its own control
    // coordinate back to a data value.
    p->setX(_axisX->convertBack(p->x()));
    p->setY(_axisY->convertBack(p->y()));
    return p;
}

std::shared_ptr<KivoPoint> OmbriChart::dataToPoint(const std::shared_ptr<KivoPoint>& point) {
    return _dataToPoint(point ? point->x() : NaN, point ? point->y() : NaN);
}

std::shared_ptr<KivoPoint> OmbriChart::_dataToPoint(double x, double y) {
    // The axes give positions inside the chart rectangle, and its left and top shift them into the
    // control. For example, 40 and 25 with the rectangle at (10, 20) give (50, 45). Without a
    // rectangle the point is left unshifted.
    auto p = KivoPoint::create(_axisX->convert(x), _axisY->convert(y));
    if (const auto& rect = rectChart()) {
        p->setX(p->x() + rect->left());
        p->setY(p->y() + rect->top());
    }
    return p;
}

std::shared_ptr<KivoChartAnnotation> OmbriChart::_getHittedAnnotation(const std::shared_ptr<KivoPoint>& point) const {
    if (!_annotations || !point) return nullptr;
    // The list is walked from last to first, so where annotations overlap the later one wins.
    // Writing i-- > 0 also handles a count of 0 without underflow: a count of 3 visits 2, 1 and 0.
    for (std::size_t i = _annotations->count(); i-- > 0;) {
        const auto annotation = _annotations->objectAtIndexAs<KivoChartAnnotation>(i);
        // A hidden annotation keeps its last outline, but a tap goes through it to what lies below.
        if (annotation && annotation->isVisible() && annotation->isContains(point)) return annotation;
    }
    return nullptr;
}

plat::Value OmbriChart::getHitTestInfoValue(std::int32_t dimension, bool formatted, std::int32_t pointIndex,
                                            const std::shared_ptr<plat::Object>& seriesObject) {
    // An empty value is returned with no series list or with a negative point index.
    if (!_series || pointIndex < 0) return {};
    const auto series = std::dynamic_pointer_cast<KivoSeries>(seriesObject);
    const auto index = static_cast<std::size_t>(pointIndex);
    plat::Value v;
    bool found = false;
    // Read through whatever the series answers with: a list that may be missing.
    const auto take = [&](const auto& values) {
        if (values && index < values->size()) {
            v = (*values)[index];
            found = true;
        }
    };
    // Dimension 0 reads the series' Y values and dimension 1 its X values. Higher dimensions are
    // shifted down by one into the binding members.
    if (series && dimension <= 1) {
        take(series->getValues(dimension));
    } else if (series) {
        // Dimensions past the X are the binding's further members (the bubble size is member 1).
        take(series->getBindingValues(dimension - 1));
    }
    // An X with no value of its own falls back to the category label, then to the state's X list.
    // For example, index 3 with five labels returns the fourth label as text.
    if (!found && dimension == 1) {
        if (index < _xlabels.size())
            v = plat::Value(_xlabels[index]);
        else if (index < _state->xList->size())
            v = _state->xList->at(index);
    }
    // Dates are formatted from the seconds they hold; texts (category labels) stay as they are.
    if (!formatted || v.isNil() || dimension > 1 || !(v.isNumber() || v.isDate())) return v;
    const double number = v.isDate() ? v.asDate().seconds : v.asDouble();
    // Dimension 0 is a Y value and is formatted by the Y axis; dimension 1 is formatted by the X
    // axis.
    return plat::Value((dimension == 0 ? _axisY : _axisX)->formatValue(number));
}

void OmbriChart::_select(const std::shared_ptr<KivoSeries>& series, std::int32_t index) {
    // The series is stored before the index. The collection view's current item follows only in
    // point selection mode with a series, and the redraw comes last.
    setSelection(series);
    setSelectionIndex(index);
    if (series && selectionMode() == KivoChartSelectionModePoint && collectionView())
        collectionView()->moveCurrentToPosition(index);
    invalidate();
}
