// KivoSeries: construction, binding names, items, look, chart type and axes, visibility and hit
// testing. Reading the values is in KivoSeriesValues.cpp, the legend item in KivoSeriesLegend.cpp.

#include "OmbriChart/KivoSeries.h"

#include <string_view>

#include "ChartCore/KivoChartTooltip.h"
#include "OmbriChart/KivoAxis.h"
#include "OmbriChart/KivoChartHitTestInfo.h"
#include "OmbriChart/OmbriChart.h"
#include "Platform/foundation/white_space.h"
#include "series/SeriesColumns.h"

// ---- Construction ----

KivoSeries::KivoSeries(const std::shared_ptr<OmbriChart>& chart, std::optional<std::string> binding,
                       std::optional<std::string> name)
    : _chart(chart), _columns(std::make_shared<kivo::detail::SeriesColumns>()) {
    // Without a binding the series keeps neither binding nor name, so a name passed alone is
    // dropped; with one, the name falls back to the binding (binding "sales" and no name gives the
    // name "sales").
    if (!binding) return;
    _name = name ? std::move(name) : binding;
    _binding = std::move(binding);
}

KivoSeries::~KivoSeries() = default;

// The chart is reached through a weak reference: once it is gone, setters still change the series
// but nothing asks for a redraw.
void KivoSeries::_invalidate() const {
    if (const auto chart = _chart.lock()) chart->invalidate();
}

// Finds the series by comparing object identity with each entry of the chart's series list, one by
// one; -1 when there is no chart, no series list, or this series is not in it.
std::int64_t KivoSeries::positionInChart() const {
    const auto chart = _chart.lock();
    if (!chart || !chart->series()) return -1;
    const auto& list = chart->series()->sourceArray();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].asObject().get() == static_cast<const plat::Object*>(this)) return static_cast<std::int64_t>(i);
    return -1;
}

// ---- Binding ----

std::optional<std::string> KivoSeries::binding() const {
    // The series' own binding wins; otherwise the chart's is used, so a series made without a
    // binding follows the chart's.
    if (_binding) return _binding;
    const auto chart = _chart.lock();
    return chart ? chart->binding() : std::nullopt;
}

void KivoSeries::setBinding(std::optional<std::string> binding) {
    // An equal binding returns early, so the values already read are kept and no redraw is
    // requested.
    if (binding == _binding) return;
    _binding = std::move(binding);
    dropValues();
    _invalidate();
}

std::optional<std::string> KivoSeries::bindingX() const {
    if (_bindingX) return _bindingX;
    const auto chart = _chart.lock();
    return chart ? chart->bindingX() : std::nullopt;
}

void KivoSeries::setBindingX(std::optional<std::string> binding) {
    if (binding == _bindingX) return;
    _bindingX = std::move(binding);
    // A series' X binding is also given to the chart when the chart has none or an empty one; an X
    // binding the chart already has stays as it is.
    if (const auto chart = _chart.lock()) {
        const auto& chartX = chart->bindingX();
        if (!chartX || chartX->empty()) chart->setBindingX(_bindingX);
    }
    dropXValues();
    _invalidate();
}

std::optional<std::string> KivoSeries::getBinding(std::int64_t index) const {
    const auto names = binding();
    if (!names || index < 0) return std::nullopt;
    std::string_view rest = *names;
    // Walks the comma-separated names up to the one asked for, trimming white space: for "open,
    // high,low", index 1 gives "high", and index 3 runs past the last comma and gives nothing.
    for (std::int64_t k = 0;; ++k) {
        const std::size_t comma = rest.find(',');
        if (k == index) return std::string(plat::trimWhiteSpace(rest.substr(0, comma)));
        if (comma == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(comma + 1);
    }
}

// ---- Items ----

void KivoSeries::setItemsSource(plat::ArrayPtr items) {
    // The handler is attached only once, on the first call where the view offers a change event;
    // later calls return at once.
    subscribeToOwnItems();
    _itemsSource = items;
    _cv->setSourceCollection(std::move(items));
    // The items themselves changed, so the values read are cleared rather than dropped.
    clearValues();
    _invalidate();
}

void KivoSeries::subscribeToOwnItems() {
    if (_ownItemsHandler || !_cv->collectionChanged()) return;
    // Items the application edits through the series' own collection view are read again.
    std::weak_ptr<KivoSeries> weak = std::static_pointer_cast<KivoSeries>(weak_from_this().lock());
    // The handler holds only a weak reference, so the subscription does not keep the series alive;
    // with change arguments the change is applied to the values read, without them every value is
    // cleared, and either way the chart redraws.
    _ownItemsHandler = KivoEventBlock([weak](const std::shared_ptr<KivoEventContainer>& container) {
        const auto series = weak.lock();
        if (!series) return;
        const auto args = container ? container->args<KivoNotifyCollectionChangedEventArgs>() : nullptr;
        if (args)
            kivo::detail::SeriesInternals::itemsChanged(*series, *args, false);
        else
            series->clearValues();
        series->_invalidate();
    });
    if (const auto self = weak.lock()) _cv->collectionChanged()->addHandler(_ownItemsHandler, self);
}

std::shared_ptr<KivoCollectionView> KivoSeries::readView() const {
    // The series' own items when it has them, else the chart's view; null when there is neither.
    if (hasOwnItems()) return _cv;
    const auto chart = _chart.lock();
    return chart ? chart->collectionView() : nullptr;
}

plat::ArrayPtr KivoSeries::readList() const {
    const auto view = readView();
    return view ? view->items() : nullptr;
}

// One item and the count are read through the view by position: the view's whole list is made only
// for a caller that asks for it.
plat::Value KivoSeries::getItem(std::int64_t index) const {
    const auto view = readView();
    // A negative or out-of-range index gives an empty value; the index is narrowed to 32 bits only
    // after it has passed that check.
    if (!view || index < 0 || index >= view->itemCount()) return {};
    return view->itemAt(static_cast<std::int32_t>(index));
}

std::int64_t KivoSeries::getLength() const {
    const auto view = readView();
    return view ? view->itemCount() : 0;
}

// ---- Look ----

void KivoSeries::setColor(std::optional<plat::Color> color) { setLook(_color, color); }
void KivoSeries::setBorderColor(std::optional<plat::Color> color) { setLook(_borderColor, color); }
void KivoSeries::setBorderWidth(double width) { setLook(_borderWidth, width); }
void KivoSeries::setOpacity(double opacity) { setLook(_opacity, opacity); }
void KivoSeries::setSymbolColor(std::optional<plat::Color> color) { setLook(_symbolColor, color); }
void KivoSeries::setSymbolBorderColor(std::optional<plat::Color> color) { setLook(_symbolBorderColor, color); }
void KivoSeries::setSymbolBorderWidth(double width) { setLook(_symbolBorderWidth, width); }
void KivoSeries::setSymbolOpacity(double opacity) { setLook(_symbolOpacity, opacity); }

// ---- Chart type and axes ----

void KivoSeries::setChartType(std::int64_t type) {
    // A new chart type hides whatever tooltip the chart is showing before the redraw.
    if (type == _chartType) return;
    _chartType = type;
    const auto chart = _chart.lock();
    if (chart && chart->tooltip()) chart->tooltip()->hide();
    _invalidate();
}

std::optional<std::string> KivoSeries::axisXname() const { return _axisX ? _axisX->axisName() : std::nullopt; }
std::optional<std::string> KivoSeries::axisYname() const { return _axisY ? _axisY->axisName() : std::nullopt; }

void KivoSeries::setAxisXname(const std::optional<std::string>& name) {
    const auto chart = _chart.lock();
    // A missing, empty or unknown axis name leaves the current axis in place.
    if (!chart || !name || name->empty()) return;
    if (auto axis = chart->findAxis(*name)) _axisX = std::move(axis);
}

void KivoSeries::setAxisYname(const std::optional<std::string>& name) {
    const auto chart = _chart.lock();
    if (!chart || !name || name->empty()) return;
    if (auto axis = chart->findAxis(*name)) _axisY = std::move(axis);
}

// ---- Visibility ----

void KivoSeries::setVisibility(std::int64_t visibility) {
    if (visibility == _visibility) return;
    // The delegate, or a handler of the series list, may let go of the last reference to the series.
    const auto alive = keepAlive();
    // Read before the change, so that the animated branch can tell whether the series moved
    // between drawn and undrawn.
    const bool wasDrawn = isDrawn();
    _visibility = visibility;
    dropValues();
    const auto chart = _chart.lock();
    if (!chart) return;
    const std::int64_t position = positionInChart();
    // Only an animated chart, a series that is in its list, and a move between drawn and undrawn
    // take this path; the series is wrapped in a one-element array and reported as added at its
    // position when now drawn, or as removed from it when now hidden.
    if (chart->isAnimated() && wasDrawn != isDrawn() && position >= 0) {
        // The chart animates the series in or out as if it had been added or removed there.
        auto one = std::make_shared<plat::Array>(plat::Array{plat::Value(weak_from_this().lock())});
        chart->setIsSeriesVisibilityAnimation(true);
        chart->series()->onCollectionChanged(isDrawn()
                                                 ? std::make_shared<KivoNotifyCollectionChangedEventArgs>(
                                                       KivoNotifyCollectionChangedActionAdd, one, position, nullptr, -1)
                                                 : std::make_shared<KivoNotifyCollectionChangedEventArgs>(
                                                       KivoNotifyCollectionChangedActionRemove, nullptr, -1, one, position));
    } else {
        // Also a change between the two drawn (or the two undrawn) states: the legend lists differently.
        _invalidate();
    }
    // The delegate is told in both branches, after the chart has been updated or invalidated.
    if (auto delegate = chart->delegateAnswering(OmbriChartDelegate::SeriesVisibilityChanged))
        delegate->seriesVisibilityChanged(chart, weak_from_this().lock());
}

// ---- Hit testing ----

std::shared_ptr<KivoChartHitTestInfo> KivoSeries::hitTest(const std::shared_ptr<KivoPoint>& point) {
    // A null point is tested at (0, 0).
    return point ? hitTest(point->x(), point->y()) : hitTest(0, 0);
}

std::shared_ptr<KivoChartHitTestInfo> KivoSeries::hitTest(double x, double y) {
    const auto chart = _chart.lock();
    // Without a chart the result holds only the coordinates; otherwise the chart tests this series
    // alone, at the position found in its list, which is -1 when the series is not there.
    if (!chart) return KivoChartHitTestInfo::create(nullptr, x, y);
    const std::int64_t position = positionInChart();
    return chart->hitTestSeries(KivoPoint::create(x, y), static_cast<std::int32_t>(position));
}
