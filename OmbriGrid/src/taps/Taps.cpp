// Taps on the grid: the single tap (events, leaving the editor, sorting by a header, toggling a group
// row, selecting) and the double tap (its event, selecting, opening or closing the editor).
#include "KivoCore/KivoCollectionView.h"
#include "KivoCore/KivoGeometry.h"
#include "KivoCore/KivoSortDescription.h"
#include "OmbriGrid/GridColumn.h"
#include "OmbriGrid/GridHitTestInfo.h"
#include "OmbriGrid/GridPanel.h"
#include "OmbriGrid/GridRowColCollection.h"
#include "OmbriGrid/OmbriGrid.h"
#include "OmbriGrid/OmbriGridEventArgs.h"
#include "Platform/foundation/log.h"
#include "Platform/internal/scoped_flag.h"
#include "Platform/ui/control.h"
#include "Platform/ui/gesture_recognizer.h"
#include "Platform/ui/gestures.h"
#include "Platform/ui/menu_controller.h"
#include "editing/EditSession.h"
#include "events/DelegateRule.h"
#include "events/GridEvents.h"
#include "host/GridHost.h"
#include "look/GridSettings.h"
#include "taps/GridInput.h"
#include "taps/GridTaps.h"

namespace kivo::detail {

namespace {

// A header tap's sort: the column's description flipped in place, or the whole sort replaced by an
// ascending one on the column, each behind SortingColumn.
void sortByColumnHeader(GridHost& host, const GridHitTestInfo& hit) {
    OmbriGrid& grid = host.grid();
    const std::int32_t col = hit.column();
    if (col < 0 || static_cast<std::size_t>(col) >= grid.columns()->count()) return;
    const auto column = grid.columns()->column(col);
    if (!column || !column->allowSorting()) return;
    // A path that names nothing would sort every item as equal and still announce a sort.
    const auto path = column->getSortMemberPath();
    if (!path || path->empty()) return;
    if (!grid.collectionView()) {
        plat::log("Grid: the header of column " + std::to_string(col) + " sorts nothing: the grid has no collection view");
        return;
    }
    const auto alive = host.keepAlive();
    const auto view = grid.collectionView();
    const auto sorts = view->sortDescriptions();
    auto args = std::make_shared<GridCellRangeEventArgs>(grid.columnHeaders(), std::make_shared<GridCellRange>(-1, col));

    for (std::size_t i = 0; i < sorts->count(); ++i) {
        auto sort = sorts->objectAtIndexAs<KivoSortDescription>(i);
        if (!sort || sort->property() != *path) continue;
        if (!raiseSortingColumn(host, args)) return;
        // A handler may have edited the list meanwhile: the description is put back where it stands now.
        const std::size_t at = sorts->indexOfObject(plat::Value(sort));
        if (at == plat::NotFound) return;
        sort->setAscending(!sort->ascending());
        plat::detail::ScopedFlag sorting(host.headerSortRunning());
        sorts->replaceObjectAtIndex(at, plat::Value(sort));
        raiseSortedColumn(host, args);
        return;
    }

    auto sort = std::make_shared<KivoSortDescription>(*path, true);
    if (!raiseSortingColumn(host, args)) return;
    // One batch: the view sorts once and the rows are rebuilt once, not once for the emptied list and
    // again for the new key.
    {
        plat::detail::ScopedFlag sorting(host.headerSortRunning());
        sorts->deferUpdate([&] {
            sorts->removeAllObjects();
            sorts->addObject(plat::Value(sort));
        });
    }
    raiseSortedColumn(host, args);
}

}  // namespace

bool recognizerTakesTouch(GridHost& host, plat::GestureRecognizer& recognizer, const plat::Touch& touch) {
    if (&recognizer != host.input().doubleTap.get()) return true;
    // A text field (the editor) keeps its double taps on the grid, which closes an editor left open
    // elsewhere and keeps the one under the finger.
    const auto view = touch.view();
    return !dynamic_cast<plat::Control*>(view.get()) || dynamic_cast<plat::TextField*>(view.get());
}

void respondToTap(GridHost& host, plat::GestureRecognizer& recognizer) {
    OmbriGrid& grid = host.grid();
    const auto alive = host.keepAlive();
    host.takeFirstResponder();
    plat::MenuController::shared().setMenuVisible(false, true);
    const plat::Point at = recognizer.locationInView(&grid);

    auto tapped = std::make_shared<KivoPointEventArgs>(KivoPoint::create(at.x, at.y));
    if (!host.raiseCancelable(host.events().Tapped, tapped, DelegateRule::EitherStops,
                              [&host, &tapped](OmbriGridDelegate& d) { return d.tapped(host.self(), tapped->point()); }))
        return;

    const auto hit = grid.hitTest(at);
    auto args = std::make_shared<GridCellRangeEventArgs>(hit->gridPanel(), hit->cellRange());
    if (!host.raiseCancelable(host.events().CellTapped, args, DelegateRule::Replaces, [&host, &args](OmbriGridDelegate& d) {
            return d.cellTapped(host.self(), args->panel(), args->cellRange());
        }))
        return;

    if (dynamic_cast<plat::TextField*>(host.edit().activeEditor.get()) && !host.edit().isOnEditRange(*hit))
        grid.finishEditing(false);

    if (host.settings().allowSorting && hit->cellType() == GridCellTypeColumnHeader) sortByColumnHeader(host, *hit);

    if (hit->gridPanel() == grid.cells() && hit->row() >= 0 && static_cast<std::size_t>(hit->row()) < grid.rows()->count())
        if (auto group = std::dynamic_pointer_cast<GridGroupRow>(grid.rows()->row(hit->row())))
            group->setIsCollapsed(!group->isCollapsed());

    host.selOrigin() = true;
    grid.handleSelection(*hit);
}

void respondToDoubleTap(GridHost& host, plat::GestureRecognizer& recognizer) {
    OmbriGrid& grid = host.grid();
    const auto alive = host.keepAlive();
    host.takeFirstResponder();
    plat::MenuController::shared().setMenuVisible(false, true);
    const auto hit = grid.hitTest(recognizer.locationInView(&grid));

    auto args = std::make_shared<GridCellRangeEventArgs>(hit->gridPanel(), hit->cellRange());
    bool goOn;
    {
        // No edit may start while the event runs: one started by a handler would race the editor
        // this double tap opens.
        plat::detail::ScopedFlag lock(host.edit().startLock);
        goOn = host.raiseCancelable(
            host.events().CellDoubleTapped, args, DelegateRule::Replaces,
            [&host, &args](OmbriGridDelegate& d) { return d.cellDoubleTapped(host.self(), args->panel(), args->cellRange()); });
    }
    if (!goOn) return;

    grid.handleSelection(*hit);
    if (hit->gridPanel() != grid.cells() || (host.edit().activeEditor && !host.edit().isOnEditRange(*hit))) {
        // A second tap away from the open editor only closes it; the next one may open another.
        host.edit().returnFromEditor();
        return;
    }
    if (!host.edit().activeEditor) grid.startEditing(true, hit->row(), hit->column());
}

bool raiseSortingColumn(GridHost& host, const std::shared_ptr<GridCellRangeEventArgs>& args) {
    return host.raiseCancelable(host.events().SortingColumn, args, DelegateRule::Replaces, [&host, &args](OmbriGridDelegate& d) {
        return d.sortingColumn(host.self(), args->panel(), args->cellRange());
    });
}

void raiseSortedColumn(GridHost& host, const std::shared_ptr<GridCellRangeEventArgs>& args) {
    host.raiseNotice(host.events().SortedColumn, args,
                     [&host, &args](OmbriGridDelegate& d) { d.sortedColumn(host.self(), args->panel(), args->cellRange()); });
}

}  // namespace kivo::detail
