// The edit menu's side of the clipboard: which actions the grid offers, and copy, cut, select and
// select all. Pasting is in Paste.cpp.

#include <string>
#include <string_view>
#include <vector>

#include "OmbriGrid/GridColumn.h"
#include "OmbriGrid/GridHitTestInfo.h"
#include "OmbriGrid/GridPanel.h"
#include "OmbriGrid/GridRowColCollection.h"
#include "OmbriGrid/OmbriGrid.h"
#include "Platform/foundation/log.h"
#include "Platform/foundation/text_excerpt.h"
#include "Platform/ui/pasteboard.h"
#include "binding/RowReads.h"
#include "clipboard/ClipboardPayload.h"
#include "clipboard/GridClipboard.h"
#include "clipboard/PasteRun.h"
#include "host/GridHost.h"

namespace {

// The column data type whose non-nil cells copy as the words True or False instead of their
// formatted text.
constexpr std::int64_t TypeBoolean = 4;

// The keyboard commands, which the grid takes whatever its state.
constexpr std::string_view KeyActions[] = {"returnKeyPress",        "escapeKeyPress",        "upKeyPress",
                                           "downKeyPress",          "leftKeyPress",          "rightKeyPress",
                                           "upKeyPressWithShift",   "downKeyPressWithShift", "leftKeyPressWithShift",
                                           "rightKeyPressWithShift"};

// True only for a non-null, valid range that spans at least one row and one column; copyCells
// copies nothing otherwise.
bool hasCells(const GridCellRange* range) { return range && range->rowSpan() > 0 && range->columnSpan() > 0 && range->isValid(); }

}  // namespace

namespace kivo::detail {

// A row that is not a group, detail or empty row; a null row counts as no data row.
bool isDataRow(const GridRow* row) {
    return row && !dynamic_cast<const GridGroupRow*>(row) && !dynamic_cast<const GridDetailRow*>(row) &&
           !dynamic_cast<const GridEmptyRow*>(row);
}

}  // namespace kivo::detail

using kivo::detail::GridClipboard;

bool GridClipboard::canPerform(plat::EditAction action) const {
    // With no pressed cell (the menu not opened on one), every action below counts as inside the
    // selection.
    const auto& pressed = _host.contextMenuHit();
    const auto& selection = _grid.selection();
    const GridSelectionMode mode = _grid.selectionMode();
    const bool pressedInSelection = !pressed || (selection && pressed->cellRange()->intersects(*selection));
    switch (action) {
        case plat::EditAction::SelectAll:
            return mode == GridSelectionModeCellRange || mode == GridSelectionModeRowRange;
        case plat::EditAction::Select:
            // Offered when the menu was not opened on a cell, or was opened on a cell outside the
            // selection; a press inside the selection has nothing new to select.
            return mode != GridSelectionModeNone && !(pressed && pressedInSelection);
        case plat::EditAction::Cut:
            return !_grid.isReadOnly() && pressedInSelection;
        case plat::EditAction::Copy:
            return pressedInSelection;
        case plat::EditAction::Paste:
            // Paste also needs something to place, pasteboard strings or the grid's own copy, and
            // a selection of at least one row and one column.
            return !_grid.isReadOnly() && pressedInSelection && (plat::Pasteboard::general().hasStrings() || hasCopy()) &&
                   selection && selection->rowSpan() > 0 && selection->columnSpan() > 0;
    }
    // Reached only for an action value outside the listed cases.
    return false;
}

void GridClipboard::copyCells(bool cut) {
    const auto alive = _host.keepAlive();
    // The pressed cell is used up by the copy, so later checks of canPerform treat every action as
    // inside the selection.
    _host.contextMenuHit() = nullptr;
    if (cut && _grid.isReadOnly()) {
        plat::log("OmbriGrid cut: the grid is read-only, refused");
        return;
    }
    // Copying nothing ends a pending cut as a copy of other cells does: the paste that follows must not
    // empty cells the user has since stopped thinking of as cut.
    if (!hasCells(_grid.selection().get())) {
        _cut = false;
        return;
    }
    // A plain copy ends any pending cut before the new copy replaces the old one.
    if (!cut) _cut = false;
    // The selection is read inside one read of the rows, so rows whose records left the source are
    // looked for once rather than once per row.
    kivo::detail::readRowsOf(_grid.collectionView(), [this] { keepSelection(); });
    // The cut mark is set only after the new copy has been kept, so it always refers to that copy.
    if (cut) _cut = true;
}

void GridClipboard::keepSelection() {
    const auto merged = _grid.mergedSelection();
    const auto& rows = *_grid.rows();
    const auto& gridColumns = *_grid.columns();
    auto& cells = *_grid.cells();
    const std::int32_t rowCount = static_cast<std::int32_t>(rows.count());
    const std::int32_t columnCount = static_cast<std::int32_t>(gridColumns.count());
    // The merged selection is clamped to the grid: rows -1..10 on a 5-row grid give top 0 and
    // bottom 4.
    const std::int32_t top = std::max(merged->topRow(), 0), bottom = std::min(merged->bottomRow(), rowCount - 1);
    const std::int32_t left = std::max(merged->leftCol(), 0), right = std::min(merged->rightCol(), columnCount - 1);
    // An empty grid gives bottom -1, so the earlier copy and the pasteboard are left as they were.
    if (top > bottom || left > right) return;

    struct Column {
        std::shared_ptr<GridColumn> column;
        bool bound = false;
    };
    // Each copied column is looked up once, not once per cell; it counts as bound only with a
    // non-empty binding.
    std::vector<Column> columns;
    for (std::int32_t c = left; c <= right; ++c) {
        Column info{gridColumns.column(c)};
        const auto binding = info.column ? info.column->binding() : std::nullopt;
        info.bound = binding && !binding->empty();
        columns.push_back(std::move(info));
    }
    std::vector<std::vector<std::string>> texts;
    texts.reserve(static_cast<std::size_t>(bottom - top + 1));
    std::vector<std::vector<plat::Value>> values;
    std::vector<plat::Value> items;
    std::vector<std::uint64_t> ids;
    std::vector<std::int32_t> indices;
    kivo::detail::ClipboardRow view;
    for (std::int32_t r = top; r <= bottom; ++r) {
        // One ClipboardRow is pointed at each row in turn.
        viewRow(view, r);
        const bool data = view.isData;
        const bool group = dynamic_cast<const GridGroupRow*>(view.row.get()) != nullptr;
        auto& line = texts.emplace_back();
        line.reserve(columns.size());
        std::vector<plat::Value> raw;
        if (data) raw.reserve(columns.size());
        for (std::int32_t c = left; c <= right; ++c) {
            const auto& [column, bound] = columns[static_cast<std::size_t>(c - left)];
            // A data row in a bound column reads its item; any other cell, or a nil bound value,
            // falls back to the cell's unformatted data.
            plat::Value value = data && bound && !view.item.isNil() ? column->getBoundValue(view.item) : plat::Value();
            if (value.isNil()) value = cells.getCellData(r, c, false);
            // Both flavours carry the same cells: the HTML writer takes only well-formed text.
            if (group && c == 0) {
                // A group row's first column copies the group header text.
                line.push_back(plat::wellFormedText(cells.getGroupRowHeader(r).value_or("")));
            } else if (column && column->dataType() == TypeBoolean && !value.isNil()) {
                line.emplace_back(value.asInteger() != 0 ? "True" : "False");
            } else {
                // Data rows format the value through their column; other rows take the cells'
                // display text, and non-string values their description.
                const plat::Value shown = data && column ? column->getFormattedValue(value) : cells.getCellData(r, c, true);
                line.push_back(plat::wellFormedText(shown.isNil()      ? std::string()
                                                    : shown.isString() ? shown.asString()
                                                                       : shown.description()));
            }
            // Only data rows keep raw values, items, identities and indices; other rows reach the
            // pasteboard text alone.
            if (data) raw.push_back(std::move(value));
        }
        if (data) {
            values.push_back(std::move(raw));
            items.push_back(view.item);
            ids.push_back(view.identity);
            indices.push_back(r);
        }
    }
    // Rows copied as text only shorten the kept range: rows 2..6 with one group row give five text
    // rows, four value rows and a range of rows 2..5.
    const auto skipped = static_cast<std::int32_t>(texts.size() - values.size());
    std::string text = kivo::detail::tabSeparatedText(texts);
    _copy = {std::move(values),
             std::move(items),
             std::move(ids),
             std::move(indices),
             text,
             std::make_shared<GridCellRange>(top, left, bottom - skipped, right)};

    // One pasteboard item carries both flavours: the plain text and a web archive of an HTML table
    // built from the same cell texts.
    plat::Pasteboard::Item item;
    item.emplace(std::string(plat::PasteboardTypeText), plat::Value(std::move(text)));
    item.emplace(std::string(kivo::detail::WebArchivePasteboardType),
                 plat::Value(kivo::detail::webArchive(kivo::detail::htmlTable(texts))));
    plat::Pasteboard::general().setItems({std::move(item)});
}

void GridClipboard::selectPressed() {
    const auto alive = _host.keepAlive();
    // Nothing happens when the menu was not opened on a cell.
    if (const auto hit = _host.contextMenuHit()) _grid.handleSelection(*hit);
}

void GridClipboard::selectAll() {
    const auto alive = _host.keepAlive();
    const GridSelectionMode mode = _grid.selectionMode();
    // The same modes canPerform offers select all in; other modes leave the selection alone.
    if (mode != GridSelectionModeCellRange && mode != GridSelectionModeRowRange) return;
    const auto rowCount = static_cast<std::int32_t>(_grid.rows()->count());
    const auto columnCount = static_cast<std::int32_t>(_grid.columns()->count());
    // An empty grid keeps its selection as it is.
    if (rowCount < 1 || columnCount < 1) return;
    _grid.setSelection(std::make_shared<GridCellRange>(0, 0, rowCount - 1, columnCount - 1));
}

// ---- the grid's clipboard API, carried out by its clipboard ----

bool OmbriGrid::canPerformAction(std::string_view action, const std::shared_ptr<plat::Object>& sender) const {
    // Edit-menu selector names are mapped to edit actions and answered by the action overload.
    static constexpr std::pair<std::string_view, plat::EditAction> EditNames[] = {{"cut:", plat::EditAction::Cut},
                                                                                  {"copy:", plat::EditAction::Copy},
                                                                                  {"paste:", plat::EditAction::Paste},
                                                                                  {"select:", plat::EditAction::Select},
                                                                                  {"selectAll:", plat::EditAction::SelectAll}};
    for (const auto& [name, edit] : EditNames)
        if (name == action) return canPerformAction(edit, sender);
    // The keyboard commands are always accepted.
    for (std::string_view key : KeyActions)
        if (key == action) return true;
    // Any other action name is refused.
    return false;
}
