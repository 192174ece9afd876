/*
 * Translates between key values and display values over one list of items. The index finds an
 * item's position by its value at one path, and the answer is the same item's value at the other
 * path, in either direction. Plain arrays are wrapped in a collection view. The passkeyed members
 * open the index's counts and display entries to GridInternals alone.
 */
#include "OmbriGrid/GridDataMap.h"

#include "KivoCore/KivoCollectionView.h"
#include "KivoCore/KivoReflector.h"
#include "datamap/DataMapIndex.h"

// Both paths are "description", so a key and its display value are read from the same member.
GridDataMap::GridDataMap(plat::ArrayPtr items) : GridDataMap(std::move(items), "description", "description") {}

GridDataMap::GridDataMap(plat::ArrayPtr items, std::string selectedValuePath, std::string displayMemberPath)
    : GridDataMap(KivoCollectionView::create(std::move(items)), std::move(selectedValuePath), std::move(displayMemberPath)) {}

GridDataMap::GridDataMap(std::shared_ptr<KivoCollectionView> view, std::string selectedValuePath, std::string displayMemberPath)
    : _collectionView(std::move(view)),
      _selectedValuePath(std::move(selectedValuePath)),
      _displayMemberPath(std::move(displayMemberPath)),
      _index(std::make_unique<kivo::detail::DataMapIndex>(_collectionView)) {}

GridDataMap::~GridDataMap() = default;

// Every lookup, in either direction, goes through the index with the path named.
std::int32_t GridDataMap::lookUp(const plat::Value& value, const std::string& path) const { return _index->indexOf(value, path); }

std::int32_t GridDataMap::displayIndexOf(const plat::Value& value) const { return lookUp(value, _displayMemberPath); }

namespace {
// A failed lookup (a negative index), an empty path, a missing source, or an index past its end
// each give an empty value.
plat::Value valueAt(const std::shared_ptr<KivoCollectionView>& view, std::int32_t index, const std::string& path) {
    if (index < 0 || !view || path.empty()) return {};
    const plat::ArrayPtr source = view->sourceCollection();
    if (!source || static_cast<std::size_t>(index) >= source->size()) return {};
    // The position indexes the view's source collection: if the lookup returns 2, the answer is
    // source item 2's value at `path`.
    return KivoReflector::getValue((*source)[static_cast<std::size_t>(index)], path);
}
}  // namespace

// Display value to key: the position is found among display values and the key is read there.
plat::Value GridDataMap::getKeyValue(const plat::Value& displayValue) const {
    return valueAt(_collectionView, lookUp(displayValue, _displayMemberPath), _selectedValuePath);
}

plat::Value GridDataMap::getDisplayValue(const plat::Value& keyValue) const {
    return valueAt(_collectionView, lookUp(keyValue, _selectedValuePath), _displayMemberPath);
}

plat::Array GridDataMap::valuesAt(const std::string& path) const {
    plat::Array out;
    // With no view, an empty path or no source, the list is empty; otherwise there is one entry
    // per source item, in source order.
    if (!_collectionView || path.empty()) return out;
    const plat::ArrayPtr source = _collectionView->sourceCollection();
    if (!source) return out;
    for (std::size_t i = 0; i < source->size(); ++i) out.push_back(KivoReflector::getValue((*source)[i], path));
    return out;
}

plat::Array GridDataMap::getDisplayValues() const { return valuesAt(_displayMemberPath); }
plat::Array GridDataMap::getKeyValues() const { return valuesAt(_selectedValuePath); }

std::size_t GridDataMap::displayCount(plat::Passkey<kivo::detail::GridInternals>) const {
    return _index->count(_displayMemberPath);
}

plat::Value GridDataMap::displayValueAt(plat::Passkey<kivo::detail::GridInternals>, std::size_t row) const {
    return _index->valueAt(_displayMemberPath, row);
}

std::uint64_t GridDataMap::wholeReadings(plat::Passkey<kivo::detail::GridInternals>) const { return _index->wholeReadings(); }

std::uint64_t GridDataMap::entryReadings(plat::Passkey<kivo::detail::GridInternals>) const { return _index->entryReadings(); }

std::uint64_t GridDataMap::itemPasses(plat::Passkey<kivo::detail::GridInternals>) const { return _index->itemPasses(); }

std::uint64_t GridDataMap::holderSteps(plat::Passkey<kivo::detail::GridInternals>) const { return _index->holderSteps(); }
