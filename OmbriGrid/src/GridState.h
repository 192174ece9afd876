#pragma once
// What the grid holds, and the grid's private work: its parts, its collections and panels, the
// application's settings, the state its gestures, scrolling and binding keep between calls, and the
// binding, selection, repaint and event raising that its public members share. It is the host of the
// grid's interaction parts. Only the grid's own sources and its internal-access class see it.
//
// Sections: the host; what the grid holds; binding; the selection and the current item; the drawing
// pass; events.

#include <cstdint>
#include <memory>
#include <vector>

#include "OmbriGrid/OmbriGrid.h"
#include "host/GridHost.h"

class KivoCollectionViewGroup;
class KivoNotifyCollectionChangedEventArgs;

namespace kivo::detail {

struct GridState final : GridHost {
    explicit GridState(OmbriGrid& grid);
    GridState(const GridState&) = delete;
    GridState& operator=(const GridState&) = delete;
    ~GridState();

    // ---- the host ----
    OmbriGrid& grid() const override { return owner; }
    std::shared_ptr<OmbriGrid> self() const override;
    std::shared_ptr<const plat::Object> keepAlive() const override;
    double& originX() override { return originXValue; }
    double& originY() override { return originYValue; }
    GridEvents& events() override { return *eventTable; }
    bool raiseCancelable(const std::shared_ptr<KivoEvent>& event, const std::shared_ptr<KivoCancelEventArgs>& args,
                         DelegateRule rule, const std::function<std::optional<bool>(OmbriGridDelegate&)>& ask) override;
    void raiseNotice(const std::shared_ptr<KivoEvent>& event, const std::shared_ptr<KivoEventArgs>& args,
                     const std::function<void(OmbriGridDelegate&)>& tell) override;
    void takeFirstResponder() override;
    void repaint() override { repaint(false); }
    GridSettings& settings() const override { return *settingsValues; }
    GridInput& input() const override { return *inputParts; }
    GridScroller& scroller() const override { return *scrollerPart; }
    EditSession& edit() const override { return *editPart; }
    GridPress& press() const override { return *pressPart; }
    GridClipboard& clipboard() const override { return *clipboardPart; }
    bool& selOrigin() override { return selOriginFlag; }
    bool& headerSortRunning() override { return headerSortFlag; }
    std::shared_ptr<GridHitTestInfo>& contextMenuHit() override { return contextMenuHTI; }
    const GridRowCollection& headerRows() const override { return *headerRowCollection; }
    std::size_t dataMapCount(const GridDataMap& map) const override;
    plat::Value dataMapValueAt(const GridDataMap& map, std::size_t row) const override;

    // ---- what the grid holds ----
    OmbriGrid& owner;
    // The 26 events, made with the grid.
    std::unique_ptr<GridEvents> eventTable;
    std::weak_ptr<OmbriGridDelegate> delegate;
    std::shared_ptr<OmbriGridDelegate> strongDelegate;

    std::shared_ptr<GridRowCollection> rows;
    std::shared_ptr<GridColumnCollection> columns;
    std::shared_ptr<GridRowCollection> headerRowCollection;
    std::shared_ptr<GridColumnCollection> headerCols;
    std::shared_ptr<GridPanel> cells, columnHeaders, rowHeaders, topLeftCells;
    std::shared_ptr<GridRow> columnHeaderRow;
    std::shared_ptr<KivoCollectionView> collectionView;
    plat::ArrayPtr itemsSource;
    std::shared_ptr<GridHitTestInfo> contextMenuHTI;
    // The view whose announcements the grid follows, and the subscription's owner token.
    std::weak_ptr<KivoCollectionView> followedView;
    std::shared_ptr<int> viewToken;
    std::shared_ptr<GridMergeManager> mergeManager;
    std::shared_ptr<OmbriGridDetailProvider> detailProvider;
    std::shared_ptr<GridCellFactory> cellFactory;
    std::shared_ptr<IKivoValueFormatter> valueFormatter;
    std::shared_ptr<GridCellRange> selection;
    // Grouped rows: the view position of each row's item (-1 for group rows), in row order.
    std::vector<std::int32_t> rowItemPositions;
    // The gesture recognisers and the keyboard subscriptions.
    std::unique_ptr<GridInput> inputParts;
    // The look and behaviour settings, as the application set them.
    std::unique_ptr<GridSettings> settingsValues;

    GridSelectionMode selectionMode = GridSelectionModeRow;
    bool isEverDrawnFlag = false;

    plat::Rect clientRect{};
    plat::Point cellsStart{};
    double originXValue = 0, originYValue = 0;
    // The pan, the glide, the bounce and the indicators' fade.
    std::unique_ptr<GridScroller> scrollerPart;
    // The open edit, and the editor and picker it reuses.
    std::unique_ptr<EditSession> editPart;
    // Which corner of the selection an extension moves: true, the far corner (row2, col2), the anchor
    // staying put (a tap sets it); false, the anchor, the far corner staying put (the start handle).
    bool selOriginFlag = false;
    // While a header tap changes the sort: the rebinding that follows only reorders the same items.
    bool headerSortFlag = false;
    // Column resizing and the selection handles' drag.
    std::unique_ptr<GridPress> pressPart;
    // The grid's own copy, whether it is a cut, and the paste that runs.
    std::unique_ptr<GridClipboard> clipboardPart;

    // ---- binding ----
    void bindGrid(bool columnsToo);
    // Rebuilds the rows, or, given an edit of a flat view that the rows still mirror, applies that
    // edit alone; either way inside one batch framed by LoadingRows and LoadedRows.
    void bindRows(const KivoNotifyCollectionChangedEventArgs* edit = nullptr);
    void addGroup(const std::shared_ptr<KivoCollectionViewGroup>& group);
    void bindColumns();
    plat::Value firstItem() const;
    void updateColumnTypes(const plat::Value& prototype);
    void collectionChanged(const std::shared_ptr<KivoNotifyCollectionChangedEventArgs>& args);
    void columnsChanged();
    // Hooks the grid to `view`'s announcements, letting go of the view it followed before.
    void followView(const std::shared_ptr<KivoCollectionView>& view);
    // A selection past the last row or column is pulled back onto it; with no rows or no columns it is
    // empty. Stored directly, as binding does, without selection events.
    void clampSelection();

    // ---- the selection and the view's current item, which follows the selected row ----
    // Keeps the view's current item in step with the selection: the item shown by the selected row,
    // found by its position in the view.
    void syncCollectionView();
    // The position in the view's items of the item a row shows; -1 for a group row, a row no item
    // of the view made, or no row.
    std::int32_t rowItemIndex(std::int32_t row) const;
    // Whether the range names only cells of the grid (the empty range passes); logs a refusal.
    bool selectionFits(const GridCellRange& range, const char* request) const;
    // Stores an accepted range: the vetoable events around the store and the current item's move.
    bool changeSelection(const std::shared_ptr<GridCellRange>& range);

    // ---- the drawing pass ----
    // The client area and the largest origins for a pass over `rect`.
    void measureClientArea(const plat::Rect& rect);
    // The header sizes changed: the cells start elsewhere.
    void headersChanged();
    // `invalidate` and `dropCaches`, where `dataChanged` is false for the grid's own repaints (a
    // selection, an edit's redraw), which keep what was derived from the data.
    void repaint(bool dataChanged);
    void emptyCaches(bool dataChanged);
    // After a pass: asks a cursor view for more items when the cells do not fill twice the view.
    void checkForMoreItems();
};

}  // namespace kivo::detail
