/*
 * Finds which panel and cell a point on the grid falls in. The grid constructor picks a panel by
 * comparing the point with the header extents: top-left corner, row headers, column headers or
 * cells. The panel constructor takes the panel it is given. Both end in findCell, which shifts the
 * point into the panel's own coordinates and drops the panel if no row or no column is hit.
 */
#include "OmbriGrid/GridHitTestInfo.h"

#include <cmath>

#include "OmbriGrid/GridPanel.h"
#include "OmbriGrid/GridRowColCollection.h"
#include "OmbriGrid/OmbriGrid.h"
#include "Platform/internal/saturating_cast.h"

namespace {
// The header extents the hit test measures against: 0 for headers that are hidden.
double headerWidth(const OmbriGrid& g) {
    // A hidden header, or a grid with no top-left panel, measures 0.
    return g.rowHeaderVisible() && g.topLeftCells() ? g.topLeftCells()->columns()->totalSize() : 0;
}
double headerHeight(const OmbriGrid& g) {
    return g.columnHeaderVisible() && g.topLeftCells() ? g.topLeftCells()->rows()->totalSize() : 0;
}

std::int32_t indexAt(const GridRowColCollection& items, double p) {
    // A non-finite position, or one past the total size, misses with -1; otherwise the truncated
    // position is clamped into 32 bits.
    if (!std::isfinite(p) || p > items.totalSize()) return -1;
    return items.getIndexAt(plat::detail::saturatingCast<std::int32_t>(std::trunc(p)));
}
}  // namespace

GridHitTestInfo::GridHitTestInfo(std::shared_ptr<OmbriGrid> grid, plat::Point point) : _grid(std::move(grid)), _point(point) {
    if (!_grid) return;
    const double hw = headerWidth(*_grid), hh = headerHeight(*_grid);
    const plat::Rect client = _grid->clientRect();
    const double x = point.x, y = point.y;
    // A point outside the client area plus the headers leaves no panel, and findCell then reports
    // no cell.
    if (x >= 0 && y >= 0 && x <= client.size.width + hw && y <= client.size.height + hh) {
        // The bounds are inclusive: a point exactly on the header edge counts as header.
        if (x <= hw && y <= hh)
            _gridPanel = _grid->topLeftCells();
        else if (x <= hw)
            _gridPanel = _grid->rowHeaders();
        else if (y <= hh)
            _gridPanel = _grid->columnHeaders();
        else
            _gridPanel = _grid->cells();
    }
    findCell();
}

GridHitTestInfo::GridHitTestInfo(const std::shared_ptr<GridPanel>& panel, plat::Point point)
    : _grid(panel ? panel->grid() : nullptr), _gridPanel(panel), _point(point) {
    findCell();
}

void GridHitTestInfo::findCell() {
    if (!_grid || !_gridPanel) {
        _gridPanel.reset();
        return;
    }
    const double hw = headerWidth(*_grid), hh = headerHeight(*_grid);
    const GridCellType type = _gridPanel->cellType();
    const plat::Point frozen = _gridPanel->frozenPoint();
    double y = _point.y, x = _point.x;
    // Example: with headers 30 high, a frozen band of 40 and a point at y 50, y becomes 20, which
    // is inside the frozen rows and is not scrolled. At y 100, y becomes 70 and originY is added.
    if (type == GridCellTypeCell || type == GridCellTypeRowHeader) {
        y -= hh;
        if (!(frozen.y > 0 && y < frozen.y)) y += _grid->originY();
    }
    if (type == GridCellTypeCell || type == GridCellTypeColumnHeader) {
        x -= hw;
        if (!(frozen.x > 0 && x < frozen.x)) x += _grid->originX();
    }
    _row = indexAt(*_gridPanel->rows(), y);
    _column = indexAt(*_gridPanel->columns(), x);
    // A miss on either axis drops the panel, so cellType then reports GridCellTypeNone.
    if (_row < 0 || _column < 0) _gridPanel.reset();
}

GridCellType GridHitTestInfo::cellType() const { return _gridPanel ? _gridPanel->cellType() : GridCellTypeNone; }
