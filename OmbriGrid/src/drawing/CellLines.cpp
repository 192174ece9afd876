#include "drawing/CellLines.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "OmbriGrid/GridPanel.h"
#include "OmbriGrid/GridRowColCollection.h"
#include "OmbriGrid/OmbriGrid.h"
#include "Platform/graphics/context.h"
#include "Platform/graphics/path.h"

namespace kivo::detail {

namespace {

enum Side : std::uint8_t { Top, Right, Bottom, Left };

// How one side is lined by this cell.
enum class Lined : std::uint8_t {
    No,      // no line, or one another cell draws
    Shared,  // centred on the edge: this cell draws the half on its side
    Inside,  // wholly inside the cell, along the edge
};

bool isFirst(const GridRowColCollection& items, std::int32_t index) { return items.posAt(index) <= 0; }

bool isLast(const GridRowColCollection& items, std::int32_t index) {
    return static_cast<std::int64_t>(items.posAt(index)) + items.renderSizeAt(index) >= items.totalSize();
}

// The lined sides as runs round the rectangle `r`: one closed outline when all four are, else each run
// of sides that follow one another as one open path, so that no corner is drawn twice. Where the
// drawing is clipped to the cell and one side alone is not lined (the cells along the headers and the
// dividers, a column or a row of them in every pass), that side is moved out by a line's width
// instead, where the clip takes all of it: one outline still, a few whole-pixel boxes where an open
// path goes through the stroker.
void strokeSides(plat::Context& c, const std::array<Lined, 4>& lines, const plat::Rect& r, double width, bool clipped) {
    auto drawn = [&](int side) { return lines[static_cast<std::size_t>(side % 4)] != Lined::No; };
    const int sides = drawn(Top) + drawn(Right) + drawn(Bottom) + drawn(Left);
    if (sides == 0) return;
    if (sides == 4 || (clipped && sides == 3)) {
        auto out = [&](Side side) { return drawn(side) ? 0.0 : width; };
        const double left = r.x() - out(Left), top = r.y() - out(Top);
        c.strokeRect({left, top, r.maxX() + out(Right) - left, r.maxY() + out(Bottom) - top});
        return;
    }
    // Corner k starts side k: top-left, top-right, bottom-right, bottom-left.
    const std::array<plat::Point, 4> corner{plat::Point{r.x(), r.y()}, plat::Point{r.maxX(), r.y()},
                                            plat::Point{r.maxX(), r.maxY()}, plat::Point{r.x(), r.maxY()}};
    int start = 0;
    while (start < 4 && drawn(start)) ++start;  // a side not drawn: runs begin after it
    plat::Path path;
    bool open = false;
    for (int k = start + 1; k <= start + 4; ++k) {
        if (!drawn(k)) {
            open = false;
            continue;
        }
        if (!open) path.moveTo(corner[static_cast<std::size_t>(k % 4)]);
        path.lineTo(corner[static_cast<std::size_t>((k + 1) % 4)]);
        open = true;
    }
    if (!path.isEmpty()) c.strokePath(path);
}

}  // namespace

plat::Rect strokeCellLines(plat::Context& c, const GridPanel& panel, const OmbriGrid& g, const plat::Rect& rect,
                           const GridCellRange& range, const plat::Color& lineColor, double lineWidth, bool clipped) {
    const GridCellType type = panel.cellType();
    const auto& rows = *panel.rows();
    const auto& columns = *panel.columns();
    const std::int64_t visibility = g.gridLinesVisibility();
    const bool horizontal = (visibility & GridLinesVisibilityHorizontal) != 0;
    const bool vertical = (visibility & GridLinesVisibilityVertical) != 0;
    const bool outline = visibility == GridLinesVisibilityAll;
    const bool acrossColumns = type == GridCellTypeCell || type == GridCellTypeColumnHeader;
    const bool acrossRows = type == GridCellTypeCell || type == GridCellTypeRowHeader;
    const bool headerPanelAbove = acrossRows && g.columnHeaderVisible();
    const bool headerPanelLeft = acrossColumns && g.rowHeaderVisible();
    const std::int32_t frozenCols = g.frozenColumns(), frozenRows = g.frozenRows();
    const bool firstRow = isFirst(rows, range.row()), lastRow = isLast(rows, range.row2());
    const bool firstCol = isFirst(columns, range.col()), lastCol = isLast(columns, range.col2());

    std::array<Lined, 4> lines{};
    // Top: the line between this row and the one above. Where the rows above stay put (the frozen
    // rows, the column headers) it is theirs.
    if ((acrossRows && frozenRows > 0 && range.row() == frozenRows) || (firstRow && headerPanelAbove))
        lines[Top] = Lined::No;
    else if (horizontal)
        lines[Top] = firstRow ? Lined::Inside : Lined::Shared;
    // Bottom: drawn with the outline only, but the column headers' last row lines the edge along the
    // cells wherever the cells' rows start with a line; the frozen rows' divider is the panel's.
    if (acrossRows && range.row2() == frozenRows - 1)
        lines[Bottom] = Lined::No;
    else if (lastRow && !acrossRows)
        lines[Bottom] = horizontal ? Lined::Inside : Lined::No;
    else if (outline)
        lines[Bottom] = lastRow ? Lined::Inside : Lined::Shared;
    // Left and right alike, across the columns.
    if ((acrossColumns && frozenCols > 0 && range.col() == frozenCols) || (firstCol && headerPanelLeft))
        lines[Left] = Lined::No;
    else if (vertical)
        lines[Left] = firstCol ? Lined::Inside : Lined::Shared;
    if (acrossColumns && range.col2() == frozenCols - 1)
        lines[Right] = Lined::No;
    else if (vertical)
        lines[Right] = lastCol ? Lined::Inside : Lined::Shared;

    const double half = lineWidth / 2;
    auto inset = [&](Side side) { return lines[side] == Lined::Inside ? half : 0.0; };
    const double left = rect.x() + inset(Left), top = rect.y() + inset(Top);
    plat::Rect lineCentres{left, top, rect.maxX() - inset(Right) - left, rect.maxY() - inset(Bottom) - top};
    // A cell narrower or lower than its two lines has them along its middle.
    if (lineCentres.width() < 0) lineCentres = {rect.midX(), lineCentres.y(), 0, lineCentres.height()};
    if (lineCentres.height() < 0) lineCentres = {lineCentres.x(), rect.midY(), lineCentres.width(), 0};
    c.setLineWidth(lineWidth);
    c.setStrokeColor(lineColor);
    strokeSides(c, lines, lineCentres, lineWidth, clipped);
    return lineCentres;
}

void strokeFrozenDividers(plat::Context& c, const GridPanel& panel, const OmbriGrid& g, double lineWidth) {
    const GridCellType type = panel.cellType();
    const auto& rows = *panel.rows();
    const auto& columns = *panel.columns();
    const auto R = static_cast<std::int32_t>(rows.count()), C = static_cast<std::int32_t>(columns.count());
    const std::int32_t frozenCols = g.frozenColumns(), frozenRows = g.frozenRows();
    if (R <= 0 || C <= 0) return;
    const plat::Rect shown = panel.getClipRect();
    c.setStrokeColor(g.frozenCellsBorderColor());
    c.setLineWidth(lineWidth);
    // Across the panel's rows as far as they go, at the frozen columns' far edge; not across a group
    // row's band, which runs over every column.
    if ((type == GridCellTypeCell || type == GridCellTypeColumnHeader) && frozenCols > 0 && frozenCols <= C) {
        const double x = panel.getCellRectInternal(0, frozenCols - 1).maxX();
        double from = shown.minY(), to = from;
        auto flush = [&] {
            if (to > from && x > shown.minX() && x < shown.maxX()) c.strokeLine({x, from}, {x, to});
        };
        auto walk = [&](std::int32_t first, std::int32_t end) {
            for (std::int32_t r = first; r < end; ++r) {
                const plat::Rect row = panel.getCellRectInternal(r, frozenCols - 1);
                if (row.y() >= shown.maxY()) break;
                if (!(row.height() > 0) || row.maxY() <= shown.minY()) continue;
                if (type == GridCellTypeCell && panel.isGroupRow(r)) {
                    flush();
                    from = to = std::min(shown.maxY(), row.maxY());
                    continue;
                }
                to = std::min(shown.maxY(), row.maxY());
            }
        };
        // The frozen rows, then the scrolling ones from the first that shows (every header row).
        const std::int32_t frozen = type == GridCellTypeCell ? std::clamp(rows.frozen(), 0, R) : 0;
        walk(0, frozen);
        walk(type == GridCellTypeCell ? std::clamp(panel.getFirstVisibleRow(), frozen, R) : 0, R);
        flush();
    }
    if ((type == GridCellTypeCell || type == GridCellTypeRowHeader) && frozenRows > 0 && frozenRows <= R) {
        const double y = panel.getCellRectInternal(frozenRows - 1, 0).maxY();
        const double right = std::min(shown.maxX(), panel.getCellRectInternal(frozenRows - 1, C - 1).maxX());
        if (y > shown.minY() && y < shown.maxY() && right > shown.minX()) c.strokeLine({shown.minX(), y}, {right, y});
    }
}

}  // namespace kivo::detail
