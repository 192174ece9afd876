/*
 * Rows and columns of the grid: each item keeps its size, its own size limits and flag bits, and
 * reaches its collection through a weak owner, so every query falls back to a default (index -1,
 * position 0, no grid) once the collection is gone. A change that shows notifies the owner, drops
 * the item's cell images in all three panels and asks for a redraw. Group rows find their extent
 * by scanning the rows after them for a level no deeper than their own, queue their collapse on
 * the main queue, and detail rows take their height from the grid's detail provider.
 */
#include "OmbriGrid/GridRowCol.h"
#include "GridInternals.h"

#include <atomic>

#include "OmbriGrid/GridPanel.h"
#include "OmbriGrid/GridRowColCollection.h"
#include "OmbriGrid/OmbriGrid.h"
#include "OmbriGrid/OmbriGridDetailProvider.h"
#include "Platform/internal/saturating_cast.h"
#include "Platform/runtime/dispatch.h"
#include "layout/AxisPositions.h"
#include "rows/GroupCollapse.h"

// Only an item made from a source (index >= 0) is known to its owner and must be forgotten there;
// its stored position is released in either case.
GridRowCol::~GridRowCol() {
    if (_source >= 0)
        if (auto owner = _owner.lock()) owner->forgetMadeRow({}, *this);
    kivo::detail::AxisPositions::release(*this);
}

// Hidden by a collapse wins over the visible flag.
bool GridRowCol::isVisible() const { return _getFlag(GridRowColFlagsVisible) && !_getFlag(GridRowColFlagsHiddenByCollapse); }

// Notifies only when a bit actually changed; the quiet form leaves the notification to its caller.
bool GridRowCol::_setFlag(std::uint64_t mask, bool value) {
    if (!_setFlagQuietly(mask, value)) return false;
    onPropertyChanged();
    return true;
}

bool GridRowCol::_setFlagQuietly(std::uint64_t mask, bool value) {
    if (_getFlag(mask) == value) return false;
    _flags = value ? (_flags | mask) : (_flags & ~mask);
    return true;
}

void GridRowCol::setSize(std::int32_t size) {
    // An unchanged size notifies nothing, which is why a column whose width type changed but whose
    // width did not has to notify itself.
    if (size == _size) return;
    _size = size;
    onPropertyChanged();
    onResize();
}

bool GridRowCol::changeMinSize(std::int32_t v) {
    if (v == _minSize) return false;
    _minSize = v;
    onPropertyChanged();
    return true;
}

bool GridRowCol::changeMaxSize(std::int32_t v) {
    if (v == _maxSize) return false;
    _maxSize = v;
    onPropertyChanged();
    return true;
}

std::int32_t GridRowCol::renderSize() const { return limitedRenderSize(); }

// Order of limits: a negative size takes the collection's default, then the collection's minimum
// and maximum apply, then the item's own, the item's maximum last. Example: size -1, default 80,
// collection maximum 60, own minimum 70 gives 80, 60, then 70. A maximum of 0 or less means none.
std::int32_t GridRowCol::limitedRenderSize() const {
    if (!isVisible()) return 0;
    std::int32_t s = _size;
    if (auto owner = _owner.lock()) {
        if (s < 0) s = owner->defaultSize();
        if (s < owner->minSize()) s = owner->minSize();
        if (owner->maxSize() > 0 && s > owner->maxSize()) s = owner->maxSize();
    }
    if (s < _minSize) s = _minSize;
    if (_maxSize > 0 && s > _maxSize) s = _maxSize;
    return s;
}

std::int32_t GridRowCol::pos() const {
    auto owner = _owner.lock();
    return owner ? owner->posAt(index()) : 0;
}

std::int32_t GridRowCol::index() const {
    auto owner = _owner.lock();
    if (!owner) return -1;
    // Passkey-guarded lookup in the owner; -1 when the owner is gone.
    return owner->indexOfItem({}, *this);
}

std::int32_t GridRowCol::_placedIndex() const {
    auto owner = _owner.lock();
    return owner ? owner->placedIndexOfItem({}, *this) : -1;
}

std::shared_ptr<OmbriGrid> GridRowCol::grid() const {
    auto owner = _owner.lock();
    return owner ? owner->grid() : nullptr;
}

void GridRowCol::onPropertyChanged() {
    auto owner = _owner.lock();
    if (!owner) return;
    owner->itemPropertyChanged({}, *this);
    auto grid = owner->grid();
    if (!grid) return;
    for (const auto* panel : {&grid->cells(), &grid->columnHeaders(), &grid->rowHeaders()})
        if (*panel) (*panel)->resetCache(this);
    grid->setNeedsDisplay();
    // A header row or column placed by its size: the cells start where the headers end. Not while the
    // header collection lays itself out, as it reads the sizes it is writing.
    if (owner->sizesPlaceCells({})) kivo::detail::GridInternals::headersChanged(*grid);
}

void GridRowCol::_setOwner(const std::shared_ptr<GridRowColCollection>& owner) { _owner = owner; }

// ---- GridRow ----

std::uint64_t GridRow::reserveIdentities(std::uint64_t count) {
    // Rows are made on the main thread, but a count that can never hand out one number twice costs nothing.
    static std::atomic<std::uint64_t> next{1};
    // Hands out a block: the caller owns the numbers from the returned one up to it plus count
    // minus one.
    return next.fetch_add(count, std::memory_order_relaxed);
}

void GridRow::setHeight(std::int32_t height) {
    setSize(height);
    // Runs even when the size did not change.
    if (auto g = grid()) kivo::detail::GridInternals::headersChanged(*g);
}

// ---- GridGroupRow ----

void GridGroupRow::setLevel(std::uint64_t level) {
    if (level == _level) return;
    _level = level;
    onPropertyChanged();
}

std::int32_t GridGroupRow::renderSize() const {
    if (!isVisible()) return 0;
    auto owner = this->owner();
    // A group row with no size of its own takes the row collection's group default, without the
    // min and max limits.
    if (size() < 0 && owner) {
        const auto* rows = dynamic_cast<const GridRowCollection*>(owner.get());
        return rows ? rows->defaultGroupSize() : owner->defaultSize();
    }
    return limitedRenderSize();
}

namespace {
// The group row stored at `index` of the collection, or null (a placeholder is a plain row).
const GridGroupRow* groupRowAt(const GridRowColCollection& rows, std::size_t index) {
    // A slot still counted rather than made holds no group row.
    if (rows.sourceArray().countingAt(index)) return nullptr;
    const plat::Value& v = rows.sourceArray()[index];
    return v.isObject() ? dynamic_cast<const GridGroupRow*>(v.asObject().get()) : nullptr;
}
}  // namespace

bool GridGroupRow::hasChildren() const {
    auto owner = this->owner();
    // With no grid, a group row is assumed to have children.
    if (!owner || !owner->grid()) return true;
    const auto i = static_cast<std::uint64_t>(index());
    const std::uint64_t count = owner->count();
    if (count > 0 && i < count - 1) {
        const GridGroupRow* next = groupRowAt(*owner, i + 1);
        // Example: level 1 followed by a group row of level 2 has children; followed by level 1 or
        // 0 it has none; followed by a plain row it has.
        return next ? _level < next->level() : true;
    }
    return false;
}

std::shared_ptr<GridCellRange> GridGroupRow::cellRange() const {
    const std::int32_t i = index();
    auto owner = this->owner();
    const std::int64_t count = owner ? static_cast<std::int64_t>(owner->count()) : 0;
    std::int64_t end = count - 1;
    // The range ends before the first later group row of the same or a shallower level, else at
    // the last row. Example: group row 3 at level 1, plain rows 4 and 5, group row 6 at level 0:
    // rows 3 to 5.
    for (std::int64_t j = static_cast<std::int64_t>(i) + 1; j < count; ++j) {
        const GridGroupRow* g = groupRowAt(*owner, static_cast<std::size_t>(j));
        if (g && g->level() <= _level) {
            end = j - 1;
            break;
        }
    }
    auto g = grid();
    const std::int64_t lastColumn = g ? static_cast<std::int64_t>(g->columns()->count()) - 1 : -1;
    return std::make_shared<GridCellRange>(i, 0, plat::detail::saturatingCast<std::int32_t>(static_cast<double>(end)),
                                           plat::detail::saturatingCast<std::int32_t>(static_cast<double>(lastColumn)));
}

void GridGroupRow::setIsCollapsed(bool collapsed) {
    // Weak: a row (and with it the way to its grid) released before the queue runs is left alone.
    std::weak_ptr<GridGroupRow> weak = std::static_pointer_cast<GridGroupRow>(shared_from_this());
    // The collapse runs later on the main queue, not within this call.
    plat::dispatch::async(plat::dispatch::Queue::main(), [weak, collapsed] {
        if (auto row = weak.lock()) kivo::detail::GroupCollapse::run(*row, collapsed);
    });
}

// ---- GridDetailRow ----

std::int32_t GridDetailRow::renderSize() const {
    // A detail row ignores its own size and visible flag; only a collapse hides it.
    if (_getFlag(GridRowColFlagsHiddenByCollapse)) return 0;
    auto g = grid();
    if (!g || !g->detailProvider()) return 0;
    return plat::detail::saturatingCast<std::int32_t>(g->detailProvider()->detailHeight());
}
