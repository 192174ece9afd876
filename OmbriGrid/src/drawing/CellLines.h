#pragma once
// The grid's lines. A line between two cells is centred on their common edge, each cell drawing the
// half on its side (a cell image holds only its own pixels), so that the two halves make one line of
// the grid's width. A line with no neighbour beyond it (the grid's outer edges, and the headers' edges
// along the cells, which scroll past them) lies wholly inside its cell, or half of it would be lost or
// drawn by whichever cell had scrolled there; the cells along such an edge draw none there. The
// frozen-area dividers run where parts that stay put meet parts that scroll: the panel draws each
// whole, centred on that edge, over its cells once they are drawn, so that it covers whatever line
// a scrolled cell has there.

#include "OmbriGrid/GridCellRange.h"
#include "Platform/foundation/geometry.h"
#include "Platform/graphics/color.h"

class GridPanel;
class OmbriGrid;
namespace plat {
class Context;
}

namespace kivo::detail {

// Strokes the lines of the cell `range` of `panel`, whose rectangle is `rect`, in `lineColor` and
// `lineWidth`, and answers the rectangle its lines run along: `rect` with each side whose line lies
// inside it moved in by half the line. `clipped`: the context is clipped to `rect`.
plat::Rect strokeCellLines(plat::Context& c, const GridPanel& panel, const OmbriGrid& g, const plat::Rect& rect,
                           const GridCellRange& range, const plat::Color& lineColor, double lineWidth, bool clipped);

// Strokes the frozen-area dividers across `panel` (the cells' and the column headers' after the frozen
// columns, the cells' and the row headers' below the frozen rows), `lineWidth` wide.
void strokeFrozenDividers(plat::Context& c, const GridPanel& panel, const OmbriGrid& g, double lineWidth);

}  // namespace kivo::detail
