// OmbriPie: its data. The binding reads one value and one label per item into new data (values,
// labels, and the sum taken from them) and hands it to the drawing view. A change of the items goes
// the update road: the first added or removed value, or the replaced values, are recorded; after a short
// wait, and once no earlier update runs, the pie rebinds and hands the new data over together with
// what changed, which the drawing view eases from the old pie to the new one.

#include <cmath>
#include <utility>

#include "ChartCore/KivoChartTooltip.h"
#include "KivoCore/KivoReflector.h"
#include "OmbriPie/OmbriPie.h"
#include "Platform/internal/saturating_cast.h"
#include "Platform/runtime/async_semaphore.h"
#include "data/PieData.h"

const std::vector<double>& OmbriPie::values() const { return _data->values(); }

const std::vector<std::string>& OmbriPie::labels() const { return _data->labels(); }

void OmbriPie::bindChart() {
    const auto alive = keepAlive();  // application getters below may drop the pie
    rebind();
    _pieControl->setPieData(_data);
    invalidate();
}

void OmbriPie::rebind() {
    std::vector<double> values;
    std::vector<std::string> labels;
    if (const auto& content = tooltip() ? tooltip()->content() : nullptr) content->setIsVisible(false);

    if (const auto view = collectionView()) {
        setSelectionIndex(view->currentPosition());
        const plat::ArrayPtr items = view->items();
        const bool labelled = _bindingName && !_bindingName->empty();
        for (std::size_t i = 0; items && i < items->size(); ++i) {
            const plat::Value item = (*items)[i];
            double v = 0;
            if (binding()) {
                const plat::Value read = KivoReflector::getValue(item, *binding());
                if (KivoReflector::getDataType(read) == KivoDataTypeNumber) v = read.asDouble();
            }
            if (!std::isfinite(v)) v = 0;
            values.push_back(v);

            if (labelled && !item.isNil()) {
                const plat::Value label = KivoReflector::getValue(item, *_bindingName);
                labels.push_back(label.isNil() ? std::string() : label.description());
            } else {
                labels.push_back(std::to_string(plat::detail::saturatingCast<std::int32_t>(v)));
            }
        }
    }
    _data = std::make_shared<const kivo::detail::PieData>(std::move(values), std::move(labels));
}

void OmbriPie::onItemsChanged(const std::shared_ptr<KivoNotifyCollectionChangedEventArgs>& args) {
    const auto action = args->action();
    if ((action == KivoNotifyCollectionChangedActionAdd && args->items()) ||
        (action == KivoNotifyCollectionChangedActionRemove && args->oldItems()) ||
        action == KivoNotifyCollectionChangedActionReplace)
        update(args);
}

void OmbriPie::update(const std::shared_ptr<KivoNotifyCollectionChangedEventArgs>& args) {
    if (!args) return;
    // Only finite numbers can be eased; anything else shows at once through the rebinding.
    const auto number = [this](const plat::Value& item) -> std::optional<double> {
        if (!binding()) return std::nullopt;
        const plat::Value v = KivoReflector::getValue(item, *binding());
        if (KivoReflector::getDataType(v) != KivoDataTypeNumber || !std::isfinite(v.asDouble())) return std::nullopt;
        return v.asDouble();
    };
    const auto action = args->action();
    if (action == KivoNotifyCollectionChangedActionAdd && args->items()) {
        if (!args->items()->empty())
            if (const auto v = number((*args->items())[0])) {
                addedValueArr.push_back(*v);
                addedValueInd.push_back(args->startingIndex());
            }
    } else if (action == KivoNotifyCollectionChangedActionRemove && args->oldItems()) {
        if (!args->oldItems()->empty())
            if (const auto v = number((*args->oldItems())[0])) {
                removedValueArr.push_back(*v);
                removedValueInd.push_back(args->oldStartingIndex());
            }
    } else if (action == KivoNotifyCollectionChangedActionReplace && binding() && args->items()) {
        for (std::size_t k = 0; k < args->items()->size(); ++k)
            if (const auto v = number((*args->items())[k])) {
                changedValueArr.push_back(*v);
                changedValueInd.push_back(args->oldStartingIndex() + static_cast<std::int64_t>(k));
            }
    }
    std::weak_ptr<OmbriPie> weak = sharedAs<OmbriPie>();
    _pieControl->semaphore()->acquireAfter(UpdateHandOverDelay, [weak]() {
        if (const auto pie = weak.lock()) pie->handOverUpdate();
    });
}

void OmbriPie::handOverUpdate() {
    const auto alive = keepAlive();  // application getters in the rebinding may drop the pie
    rebind();
    _pieControl->handOverUpdate(
        {std::exchange(addedValueArr, {}), std::exchange(removedValueArr, {}), std::exchange(changedValueArr, {}),
         std::exchange(addedValueInd, {}), std::exchange(removedValueInd, {}), std::exchange(changedValueInd, {})},
        _data, true);
    invalidate();
}
