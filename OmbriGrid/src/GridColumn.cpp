/*
 * Holds a grid column's settings: binding path, header, width as a size or a star weight,
 * alignment, data type, format, formatter, data map and default sort. Each setter returns early on
 * an unchanged value; otherwise it notifies through onPropertyChanged, or invalidates the grid
 * when the header text or merged blocks depend on the change. Item values are read and written
 * through the binding. getFormattedValue tries the data map first, then the format, then the
 * formatter, then type defaults. The sort direction comes from the grid's collection view when it
 * can sort, and otherwise from the stored default.
 */
#include "OmbriGrid/GridColumn.h"
#include "GridInternals.h"

#include <cmath>

#include "KivoCore/IKivoValueFormatter.h"
#include "KivoCore/KivoBinding.h"
#include "KivoCore/KivoCollectionView.h"
#include "KivoCore/KivoNumberFormatter.h"
#include "KivoCore/KivoReflector.h"
#include "KivoCore/KivoSortDescription.h"
#include "OmbriGrid/GridDataMap.h"
#include "OmbriGrid/GridMergeManager.h"
#include "OmbriGrid/GridRowColCollection.h"
#include "OmbriGrid/KivoInternalCamelConversion.h"
#include "OmbriGrid/OmbriGrid.h"
#include "OmbriGrid/OmbriGridEventArgs.h"
#include "Platform/foundation/locale/formatter.h"
#include "Platform/foundation/log.h"
#include "Platform/foundation/number_text.h"

namespace {
constexpr const char* CheckedBox = "\u2611\uFE0E";
constexpr const char* EmptyBox = "\u2610";
constexpr const char* AscendingMark = "\u25B2";
constexpr const char* DescendingMark = "\u25BC";
}  // namespace

// A new column starts visible, resizable, draggable and sortable.
GridColumn::GridColumn()
    : GridRowCol(GridRowColFlagsVisible | GridRowColFlagsAllowResizing | GridRowColFlagsAllowDragging |
                 GridRowColFlagsAllowSorting) {}

GridColumn::~GridColumn() = default;

std::optional<std::string> GridColumn::binding() const {
    if (!_binding) return std::nullopt;
    return _binding->path();
}

void GridColumn::setBinding(const std::optional<std::string>& path) {
    // The same path, or no path twice, returns early, so the binding object is not rebuilt.
    if (path == binding()) return;
    _binding = path ? std::make_shared<KivoBinding>(*path) : nullptr;
    auto g = grid();
    // The data type is inferred only while it is still 0, from item 0 of the grid's collection
    // view; with no items it stays 0.
    if (_dataType == 0 && g && _binding && g->collectionView()) {
        // The first visible item, read without making the view's list.
        if (g->collectionView()->itemCount() > 0) _dataType = getBoundDataType(g->collectionView()->itemAt(0));
    }
    onPropertyChanged();
}

std::optional<std::string> GridColumn::header() const {
    // An explicit header wins; otherwise the binding path through the camel conversion; with
    // neither, there is no header.
    if (_header) return _header;
    if (!_binding) return std::nullopt;
    return KivoInternalCamelConversionNSString(_binding->path());
}

void GridColumn::setHeader(const std::optional<std::string>& header) {
    if (header == _header) return;
    _header = header;
    onPropertyChanged();
}

std::optional<std::string> GridColumn::getFormattedHeader() const {
    auto h = header();
    const GridSortDirection direction = sortDirection();
    auto g = grid();
    // The mark is added only when there is a direction and the grid shows sorting; a column with
    // no header gets a space followed by the mark.
    if (direction != GridSortDirectionNone && g && g->showSort())
        return h.value_or("") + " " + (direction == GridSortDirectionAscending ? AscendingMark : DescendingMark);
    return h;
}

// Star columns report their weight; the others report their size, which is -1 for a default-width
// column.
double GridColumn::width() const { return _widthType == GridWidthTypeStar ? _starWidth : static_cast<double>(size()); }

void GridColumn::setWidth(double width) {
    if (_widthType == GridWidthTypeStar) {
        // A weight that is no number, or an infinite one, leaves no share to any other star column.
        if (!std::isfinite(width)) {
            plat::log("GridColumn: star weight " + plat::formatDoubleFixed(width) + " refused: not a finite number");
            return;
        }
        if (width == _starWidth) return;
        _starWidth = width;
        onPropertyChanged();
        return;
    }
    // A size is a 32-bit count of points: anything that does not truncate into one is not a width.
    if (!std::isfinite(width) || std::trunc(width) < INT32_MIN || std::trunc(width) > INT32_MAX) {
        plat::log("GridColumn: width " + plat::formatDoubleFixed(width) + " refused: not a finite 32-bit number of points");
        return;
    }
    setSize(static_cast<std::int32_t>(width));
    onPropertyChanged();
    if (auto g = grid()) kivo::detail::GridInternals::headersChanged(*g);
}

void GridColumn::setWidthType(GridWidthType type) {
    if (type == _widthType) return;
    // Read before the type changes, so w is the old measure: a sized column of 80 points becomes a
    // star column of weight 80.
    double w = width();
    // A column of default width has no number to carry: as a star column it takes the unit weight.
    if (type == GridWidthTypeStar && _widthType != GridWidthTypeStar && size() < 0) w = 1.0;
    _widthType = type;
    if (type == GridWidthTypeDefault) setSize(-1);
    // setWidth stores w under the new type, as a weight for a star column and as a size otherwise.
    setWidth(w);
    onPropertyChanged();
    // onResize raises the ResizedColumn event and tells the delegate.
    onResize();
}

void GridColumn::setMinWidth(std::int32_t width) {
    if (width == minSizeValue()) return;
    // Stored first without notice, so that the width below can compare against it.
    changeMinSize(width);
    // Only a sized column grows to the new minimum: a column drawn at 40 with a new minimum of 60
    // gets setWidth(60).
    if (renderSize() < width && _widthType == GridWidthTypeSized) setWidth(width);
    onPropertyChanged();
}

GridSortDirection GridColumn::sortDirection() const {
    auto g = grid();
    // With no grid, no collection view, or a view that cannot sort, the stored default is the
    // answer.
    if (!g || !g->collectionView() || !g->collectionView()->canSort()) return _defaultSort;
    const auto path = getSortMemberPath();
    // The first sort description whose property equals the sort member path decides; with no path,
    // none match and the default stands.
    for (const plat::Value& entry : *g->collectionView()->sortDescriptions()) {
        auto sd = entry.as<KivoSortDescription>();
        if (sd && path && sd->property() == *path)
            return sd->ascending() ? GridSortDirectionAscending : GridSortDirectionDescending;
    }
    return _defaultSort;
}

void GridColumn::setSortDirection(GridSortDirection direction) {
    // This compares against the stored default, not against the direction read from the view.
    if (direction == _defaultSort) return;
    _defaultSort = direction;
    // The sort mark is part of the header's text: the invalidation finds merged headers again.
    if (auto g = grid()) g->invalidate();
}

namespace {
// An explicit alignment is kept; type 4 centers; type 3 goes right unless a data map shows it;
// everything else goes left.
GridHorizontalAlignment resolveAlignment(GridHorizontalAlignment stored, std::int64_t dataType, bool mapped) {
    if (stored != GridHorizontalAlignmentAutomatic) return stored;
    if (dataType == 4) return GridHorizontalAlignmentCenter;
    // Numbers shown through a data map read as texts.
    if (dataType == 3 && !mapped) return GridHorizontalAlignmentRight;
    return GridHorizontalAlignmentLeft;
}
}  // namespace

GridHorizontalAlignment GridColumn::horizontalAlignment() const {
    return resolveAlignment(_horizontalAlignment, _dataType, _dataMap != nullptr);
}
GridHorizontalAlignment GridColumn::headerHorizontalAlignment() const {
    return resolveAlignment(_headerHorizontalAlignment, _dataType, _dataMap != nullptr);
}

void GridColumn::setHorizontalAlignment(GridHorizontalAlignment alignment) {
    if (alignment == _horizontalAlignment) return;
    _horizontalAlignment = alignment;
    onPropertyChanged();
}

void GridColumn::setHeaderHorizontalAlignment(GridHorizontalAlignment alignment) {
    if (alignment == _headerHorizontalAlignment) return;
    _headerHorizontalAlignment = alignment;
    onPropertyChanged();
}

void GridColumn::setDataType(std::int64_t type) {
    if (type == _dataType) return;
    _dataType = type;
    // The data type decides how numbers read (a Boolean's check box): the invalidation finds merged
    // blocks again.
    if (auto g = grid()) g->invalidate();
}

void GridColumn::setFormat(const std::optional<std::string>& format) {
    if (format == _format) return;
    _format = format;
    onPropertyChanged();
}

void GridColumn::setFormatter(std::shared_ptr<const plat::Formatter> formatter) {
    if (formatter == _formatter) return;
    _formatter = std::move(formatter);
    onPropertyChanged();
}

void GridColumn::setAggregate(std::int64_t aggregate) {
    if (aggregate == _aggregate) return;
    _aggregate = aggregate;
    onPropertyChanged();
}

std::optional<std::string> GridColumn::getSortMemberPath() const {
    // An empty sort member path counts as none and falls back to the binding path.
    if (_sortMemberPath && !_sortMemberPath->empty()) return _sortMemberPath;
    return binding();
}

// Without a binding, each of these returns a neutral result: 0, an empty value, nothing written,
// or null. A nil item also gives null for the property.
std::int64_t GridColumn::getBoundDataType(const plat::Value& item) const {
    return _binding ? _binding->getDataTypeForTarget(item) : 0;
}
plat::Value GridColumn::getBoundValue(const plat::Value& item) const {
    return _binding ? _binding->getValueForTarget(item) : plat::Value();
}
void GridColumn::setBoundValue(const plat::Value& value, const plat::Value& item) const {
    if (_binding) _binding->setValue(value, item);
}
const plat::Property* GridColumn::getBoundProperty(const plat::Value& item) const {
    return _binding && !item.isNil() ? _binding->getPropertyForTarget(item) : nullptr;
}

void GridColumn::setDataMap(std::shared_ptr<GridDataMap> map) {
    if (map == _dataMap) return;
    _dataMap = std::move(map);
    onPropertyChanged();
}

plat::Value GridColumn::getFormattedValue(const plat::Value& v) const {
    // A nil value shows as an empty string.
    if (v.isNil()) return std::string();
    // The data map's text is used only when it finds one; otherwise the raw value goes on through
    // the formatting below.
    if (_dataMap)
        if (plat::Value shown = _dataMap->getDisplayValue(v); !shown.isNil()) return shown;
    auto g = grid();
    const auto& valueFormatter = g ? g->valueFormatter() : nullptr;
    // A formatter with no text for the value shows nothing rather than the raw value.
    auto text = [](const std::optional<std::string>& t) { return plat::Value(t.value_or("")); };
    // The format string applies only to numbers; the grid's value formatter, when set, takes the
    // place of KivoNumberFormatter.
    if (_format && v.isNumber()) {
        if (!valueFormatter) return text(KivoNumberFormatter::numberToStringWithParameters(v, *_format));
        return text(valueFormatter->format(v, *_format));
    }
    if (_formatter) {
        // When the grid has a value formatter, the column's own formatter is not used: the value
        // formatter gets the format string, or an empty one.
        if (!valueFormatter) return text(_formatter->stringForObjectValue(v));
        return text(valueFormatter->format(v, _format.value_or("")));
    }
    if (v.isNumber()) {
        // Under type 4, a number shows as CheckedBox when asBool is true and as EmptyBox
        // otherwise.
        if (_dataType == 4) return std::string(v.asBool() ? CheckedBox : EmptyBox);
        if (valueFormatter) return text(valueFormatter->format(v, _format.value_or("")));
        return KivoReflector::formatValue(v);
    }
    if (v.isDate()) {
        if (valueFormatter) return text(valueFormatter->format(v, _format.value_or("")));
        return KivoReflector::formatValue(v);
    }
    // Anything that is not a number or a date, such as a string, is shown as it is.
    return v;
}

void GridColumn::onResize() {
    auto g = grid();
    if (!g) return;
    // The grid is held while handlers run, and the same shared column is passed to both the event
    // arguments and the delegate.
    const auto alive = kivo::detail::GridInternals::keepAlive(*g);
    auto self = std::static_pointer_cast<GridColumn>(shared_from_this());
    kivo::detail::GridInternals::raiseNotice(*g, g->ombriGridResizedColumn(), std::make_shared<GridResizedColumnEventArgs>(self),
                                             [&](OmbriGridDelegate& d) { d.resizedColumn(g, self); });
}
