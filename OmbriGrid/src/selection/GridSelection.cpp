// The grid's one selection: requests shaped by the selection mode and checked against the grid, the
// vetoable SelectionChanging / SelectionChanged pair, taps, mode changes, the per-cell state that
// drawing reads, and the view's current item kept on the selected row.
#include <string>
#include "GridState.h"

#include "KivoCore/KivoCollectionView.h"
#include "OmbriGrid/GridHitTestInfo.h"
#include "OmbriGrid/GridMergeManager.h"
#include "OmbriGrid/GridPanel.h"
#include "OmbriGrid/GridRowColCollection.h"
#include "OmbriGrid/OmbriGrid.h"
#include "OmbriGrid/OmbriGridEventArgs.h"
#include "Platform/foundation/log.h"
#include "events/DelegateRule.h"
#include "events/GridEvents.h"
#include "numbers/GridNumbers.h"

using kivo::detail::DelegateRule;
using kivo::detail::GridState;

namespace {
// A range whose four corners are all -1 stands for no selection: selectionFits accepts it whatever
// the grid's size, and setSelection leaves it unchanged in the row modes.
bool isEmptyRange(const GridCellRange& r) { return r.row() == -1 && r.col() == -1 && r.row2() == -1 && r.col2() == -1; }

// Built by appending: GCC 12 at -O2 warns falsely (-Wstringop-overflow) about `"literal" + std::string&&`.
std::string describe(const GridCellRange& r) {
    // The separator is added only once the string holds more than the opening parenthesis, so the
    // range 2, 0, 5, 3 reads "(2, 0, 5, 3)".
    std::string s = "(";
    for (const std::int32_t v : {r.row(), r.col(), r.row2(), r.col2()}) {
        if (s.size() > 1) s += ", ";
        s += std::to_string(v);
    }
    s += ")";
    return s;
}

using kivo::detail::within;

// The last index of a collection of `count` items, -1 when empty, held to 32 bits.
std::int32_t lastIndex(std::size_t count) {
    // Count 10 gives 9 and count 0 gives -1; a count past INT32_MAX + 1 is held at INT32_MAX so
    // the cast cannot wrap to a negative index.
    return count == 0 ? -1 : static_cast<std::int32_t>(std::min<std::size_t>(count - 1, INT32_MAX));
}
}  // namespace

// Each of the four corners is checked against the row or column count; a refusal logs the
// request's name with the grid's size and leaves the selection unchanged.
bool GridState::selectionFits(const GridCellRange& r, const char* request) const {
    if (isEmptyRange(r)) return true;
    const std::size_t rowCount = rows->count(), cols = columns->count();
    if (within(r.row(), rowCount) && within(r.row2(), rowCount) && within(r.col(), cols) && within(r.col2(), cols)) return true;
    plat::log(std::string("Grid: ") + request + " " + describe(r) + " refused: the grid has " + std::to_string(rowCount) +
              " rows and " + std::to_string(cols) + " columns");
    return false;
}

// SelectionChanging runs first and may veto, which leaves both the selection and the view's
// current item as they were; the current item moves before SelectionChanged, so its handlers see
// it moved.
bool GridState::changeSelection(const std::shared_ptr<GridCellRange>& range) {
    auto args = std::make_shared<GridCellRangeEventArgs>(cells, range);
    if (!owner.onSelectionChanging(args)) return false;
    selection = range;
    syncCollectionView();
    owner.onSelectionChanged(args);
    return true;
}

void OmbriGrid::setSelection(const std::shared_ptr<GridCellRange>& selection) {
    const auto alive = keepAlive();
    // The caller's range is copied because the row modes rewrite its columns below; a null request
    // becomes a default range.
    auto range = selection ? selection->clone() : std::make_shared<GridCellRange>();
    // The request as named is checked: whole rows must not make a column outside the grid acceptable.
    if (!_state->selectionFits(*range, "selection")) return;
    // Clearing is the same request in every mode: only a range that names cells becomes whole rows.
    if (!isEmptyRange(*range) &&
        (_state->selectionMode == GridSelectionModeRow || _state->selectionMode == GridSelectionModeRowRange)) {
        // In 4 columns the row-mode request (2, 1) becomes (2, 0, 2, 3).
        range->setCol(0);
        range->setCol2(lastIndex(_state->columns->count()));
    }
    // An unchanged range raises no events and redraws nothing.
    if (_state->selection && range->isEqual(*_state->selection)) return;
    if (!_state->changeSelection(range)) return;
    // All three panels drop their caches so that each one draws the new selected state.
    for (const auto* panel : {&_state->cells, &_state->columnHeaders, &_state->rowHeaders}) (*panel)->resetCache(nullptr);
    setNeedsDisplay();
}

void OmbriGrid::selectCellRange(const std::shared_ptr<GridCellRange>& selection, bool show) {
    const auto alive = keepAlive();
    auto range = selection ? selection->clone() : std::make_shared<GridCellRange>();
    if (!_state->selectionFits(*range, "cell range")) return;
    // Unlike setSelection, the range keeps its shape in every mode, and an equal range skips only
    // the events: it is still scrolled to and repainted.
    if (!_state->selection || !range->isEqual(*_state->selection))
        if (!_state->changeSelection(range)) return;
    // Only a valid range is scrolled to, by its anchor cell.
    if (show && range->isValid()) scrollIntoView(range->row(), range->col());
    _state->repaint(false);
}

void OmbriGrid::setSelectionMode(std::int64_t mode) {
    // Any other number is logged and ignored, so the stored mode always stays between None and
    // RowRange.
    if (mode < GridSelectionModeNone || mode > GridSelectionModeRowRange) {
        plat::log("Grid: selection mode " + std::to_string(mode) + " refused: it must be 0 to 4");
        return;
    }
    if (mode == _state->selectionMode) return;
    const auto alive = keepAlive();
    _state->selectionMode = static_cast<GridSelectionMode>(mode);
    if (_state->selection && _state->selection->isValid()) {
        // A copy, because each setSelection below replaces the shared selection.
        const GridCellRange s = *_state->selection;
        // Rows 3 to 6 switched to Row mode keep row 3, which the last call spans over every
        // column; each step passes SelectionChanging and may be refused.
        if (mode == GridSelectionModeNone)
            setSelection(std::make_shared<GridCellRange>());
        else if (mode == GridSelectionModeRow && s.rowSpan() >= 2)
            setSelection(std::make_shared<GridCellRange>(s.topRow(), s.leftCol(), s.topRow(), s.rightCol()));
        else if (mode == GridSelectionModeCell && s.columnSpan() >= 2)
            setSelection(std::make_shared<GridCellRange>(s.topRow(), s.leftCol()));
        // Whatever stayed takes the new mode's shape (whole rows in the row modes).
        setSelection(_state->selection->clone());
    }
    // The repaint also runs when there is no selection to reshape.
    _state->repaint(false);
}

void OmbriGrid::handleSelection(const GridHitTestInfo& hit) {
    if (_state->selectionMode == GridSelectionModeNone) return;
    const auto alive = keepAlive();
    // Either is -1 on an empty grid.
    const std::int32_t lastRow = lastIndex(_state->rows->count()), lastCol = lastIndex(_state->columns->count());
    switch (hit.cellType()) {
        case GridCellTypeCell:
            setSelection(std::make_shared<GridCellRange>(hit.row(), hit.column()));
            break;
        case GridCellTypeRowHeader: {
            // A row header selects column 0 of its row; CellRange widens it to the last column
            // here, while the row modes widen it in setSelection.
            auto range = std::make_shared<GridCellRange>(hit.row(), 0, hit.row(), 0);
            if (_state->selectionMode == GridSelectionModeCellRange) range->setCol2(lastCol);
            setSelection(range);
            break;
        }
        case GridCellTypeTopLeft: {
            // An empty grid has no range to select.
            if (lastRow < 0 || lastCol < 0) return;
            // From the first cell to the hit's row and column; Row mode extends it to the last
            // column, and the range modes cover the whole grid.
            auto range = std::make_shared<GridCellRange>(0, 0, hit.row(), hit.column());
            if (_state->selectionMode == GridSelectionModeRow) range->setCol2(lastCol);
            if (_state->selectionMode == GridSelectionModeCellRange || _state->selectionMode == GridSelectionModeRowRange) {
                range->setRow2(lastRow);
                range->setCol2(lastCol);
            }
            setSelection(range);
            break;
        }
        default:
            break;
    }
}

// The answer of this raise is what changeSelection reads: false vetoes the change.
bool OmbriGrid::onSelectionChanging(const std::shared_ptr<GridCellRangeEventArgs>& args) {
    return _state->raiseCancelable(_state->events().SelectionChanging, args, DelegateRule::Replaces,
                                   [this, &args](OmbriGridDelegate& d) {
                                       return d.selectionChanging(sharedAs<OmbriGrid>(), args->panel(), args->cellRange());
                                   });
}

void OmbriGrid::onSelectionChanged(const std::shared_ptr<GridCellRangeEventArgs>& args) {
    _state->raiseNotice(_state->events().SelectionChanged, args, [this, &args](OmbriGridDelegate& d) {
        d.selectionChanged(sharedAs<OmbriGrid>(), args->panel(), args->cellRange());
    });
}

// The anchor cell reads as the cursor; any other cell inside the range reads as selected, and
// cells outside the grid read as none.
GridSelectedState OmbriGrid::getSelectedStateForRow(std::int32_t row, std::int32_t col) const {
    if (_state->selectionMode == GridSelectionModeNone || !_state->selection) return GridSelectedStateNone;
    if (!within(row, _state->rows->count()) || !within(col, _state->columns->count())) return GridSelectedStateNone;
    if (row == _state->selection->row() && col == _state->selection->col()) return GridSelectedStateCursor;
    return _state->selection->containsRow(row) && _state->selection->containsColumn(col) ? GridSelectedStateSelected
                                                                                         : GridSelectedStateNone;
}

// With a merge manager the range grows to cover the merged cells it touches; without a merged
// range the plain selection is returned.
std::shared_ptr<GridCellRange> OmbriGrid::mergedSelection() const {
    if (!_state->mergeManager) return _state->selection;
    auto merged = _state->mergeManager->getMergedRangeForCells(_state->selection, GridCellTypeCell);
    return merged ? merged : _state->selection;
}

// Only the anchor cell is widened, so one merged block comes back even when the selection spans
// several cells.
std::shared_ptr<GridCellRange> OmbriGrid::mergedSingleSelection() const {
    if (!_state->mergeManager) return _state->selection;
    auto anchor = std::make_shared<GridCellRange>(_state->selection->row(), _state->selection->col());
    auto merged = _state->mergeManager->getMergedRangeForCells(anchor, GridCellTypeCell);
    return merged ? merged : anchor;
}

// ---- the current item ----

std::int32_t GridState::rowItemIndex(std::int32_t row) const {
    // Group rows and rows outside the grid stand for no item.
    if (!within(row, rows->count()) || cells->isGroupRow(row)) return -1;
    // A flat binding makes one row per item of the view, in its order.
    if (rows->mirrorsView({})) return row;
    // Otherwise a per-row table gives the item's position; rows past its end map to -1.
    if (static_cast<std::size_t>(row) < rowItemPositions.size()) return rowItemPositions[static_cast<std::size_t>(row)];
    return -1;
}

void GridState::syncCollectionView() {
    // No selection, or a negative row, moves the view to position -1.
    if (!collectionView) return;
    const std::int32_t row = selection ? selection->row() : -1;
    collectionView->moveCurrentToPosition(row < 0 ? -1 : rowItemIndex(row));
}
