#pragma once
// The one door from the grid's own code outside its parts (the row and column collections, the
// panels' drawing, the keyboard commands) and from the grid tests' access type into the grid's state,
// and into what the panels, the collections, the data map and the detail provider open to it by
// passkey. Each reaches only what it names here. The interaction parts reach the grid through their
// host instead (host/GridHost.h).

#include <functional>
#include <memory>
#include <optional>

#include "GridState.h"
#include "OmbriGrid/GridDataMap.h"
#include "OmbriGrid/OmbriGrid.h"
#include "events/DelegateRule.h"
#include "scrolling/GridScroller.h"

namespace kivo::detail {

class GridInternals {
public:
    // The grid's state: the host of its parts.
    static GridState& state(const OmbriGrid& grid) { return grid.state({}); }
    // Holds the grid while code calls out to handlers that may let go of it.
    static std::shared_ptr<const plat::Object> keepAlive(const OmbriGrid& grid) { return state(grid).keepAlive(); }
    static std::shared_ptr<OmbriGrid> self(OmbriGrid& grid) { return state(grid).self(); }

    // ---- what the rows, the columns and their collections tell the grid ----
    // The header sizes changed: the cells start elsewhere.
    static void headersChanged(OmbriGrid& grid) { state(grid).headersChanged(); }
    // A repaint that changes no data (a selection, an edit's redraw): what was derived from the data stays.
    static void repaint(OmbriGrid& grid) { state(grid).repaint(false); }
    static void constrainOriginInternal(OmbriGrid& grid) { state(grid).scroller().constrainOrigin(); }
    // The grid's one way of raising an event: the handlers, then the delegate.
    static bool raiseCancelable(OmbriGrid& grid, const std::shared_ptr<KivoEvent>& event,
                                const std::shared_ptr<KivoCancelEventArgs>& args, DelegateRule rule,
                                const std::function<std::optional<bool>(OmbriGridDelegate&)>& ask) {
        return state(grid).raiseCancelable(event, args, rule, ask);
    }
    static void raiseNotice(OmbriGrid& grid, const std::shared_ptr<KivoEvent>& event, const std::shared_ptr<KivoEventArgs>& args,
                            const std::function<void(OmbriGridDelegate&)>& tell) {
        state(grid).raiseNotice(event, args, tell);
    }

    // ---- the origin, which the scroller moves ----
    static double& originX(OmbriGrid& grid) { return state(grid).originX(); }
    static double& originY(OmbriGrid& grid) { return state(grid).originY(); }
    static plat::Point panMax(const OmbriGrid& grid) { return state(grid).scroller().panMax(); }
    static void takeFirstResponder(OmbriGrid& grid) { state(grid).takeFirstResponder(); }
    // ---- the parts the grid composes ----
    static GridScroller& scroller(const OmbriGrid& grid) { return state(grid).scroller(); }
    static EditSession& edit(const OmbriGrid& grid) { return state(grid).edit(); }
    static GridPress& press(const OmbriGrid& grid) { return state(grid).press(); }
    static GridClipboard& clipboard(const OmbriGrid& grid) { return state(grid).clipboard(); }

    // ---- what the press handler and the keyboard commands reach ----
    // Which corner of the selection an extension moves (true: the far corner, the anchor staying put).
    static bool& selOrigin(OmbriGrid& grid) { return state(grid).selOrigin(); }
    static bool selOrigin(const OmbriGrid& grid) { return state(grid).selOriginFlag; }
    // Set while a header tap changes the sort: the rebinding that follows only reorders the same items.
    static bool& headerSortRunning(OmbriGrid& grid) { return state(grid).headerSortRunning(); }

    // ---- state the tests place or read directly, past the setters' checks ----
    static std::shared_ptr<KivoCollectionView>& collectionView(OmbriGrid& grid) { return grid.state({}).collectionView; }
    static std::shared_ptr<GridCellRange>& selection(OmbriGrid& grid) { return grid.state({}).selection; }
    static std::shared_ptr<GridHitTestInfo>& contextMenuHit(OmbriGrid& grid) { return grid.state({}).contextMenuHTI; }
    static const std::shared_ptr<GridRowCollection>& headerRows(const OmbriGrid& grid) {
        return grid.state({}).headerRowCollection;
    }
    static const std::shared_ptr<GridColumnCollection>& headerColumns(const OmbriGrid& grid) { return grid.state({}).headerCols; }

    // ---- the collections' layout ----
    static bool layoutIsStale(const GridRowColCollection& c) { return c.layoutIsStale({}); }
    static bool layOut(const GridRowColCollection& c) { return c.layOut({}); }
    static void markLayoutStale(const GridRowColCollection& c) { c.markLayoutStale({}); }
    // Binds the rows to a plain list, as the grid's binding does, without a grid to bind.
    static void bindItems(GridRowCollection& rows, const plat::ArrayPtr& items) { rows.bindList({}, items); }
    static bool readsReorderedView(const GridRowCollection& rows) { return rows.readsReorderedView({}); }

    // ---- a data map as the grid's cells and its picker read it ----
    static std::uint64_t dataMapWholeReadings(const GridDataMap& map) { return map.wholeReadings({}); }
    static std::uint64_t dataMapEntryReadings(const GridDataMap& map) { return map.entryReadings({}); }
    static std::uint64_t dataMapItemPasses(const GridDataMap& map) { return map.itemPasses({}); }
    static std::uint64_t dataMapHolderSteps(const GridDataMap& map) { return map.holderSteps({}); }
    static std::size_t displayCount(const GridDataMap& map) { return map.displayCount({}); }
    static plat::Value displayValueAt(const GridDataMap& map, std::size_t row) { return map.displayValueAt({}, row); }

    // ---- the panels' cell images, and the detail provider's views ----
    static GridPanel::CellImages& cellImages(GridPanel& panel) { return panel.cellImages({}); }
    static std::uint64_t cellImageKey(std::int32_t row, std::int32_t col) { return GridPanel::cellImageKey({}, row, col); }
    static void drawCellsStraight(GridPanel& panel, bool on) { panel.drawCellsStraight({}, on); }
    static DetailViews& detailViews(OmbriGridDetailProvider& provider) { return provider.views({}); }
    static bool overlayIdle(const OmbriGridDetailProvider& provider, const KivoEvent::Handlers& handlers) {
        return provider.overlayIdle({}, handlers);
    }

    // ---- the data map's own lookup, which its public lookups go through ----
    static std::int32_t indexOf(const GridDataMap& map, const plat::Value& value, const std::string& path, bool caseSensitive) {
        return map.indexOf({}, value, path, caseSensitive);
    }
};

}  // namespace kivo::detail
