#pragma once
// Where a cell's text goes in its cell: moved by the column's alignment, as wide as the cell's room
// (the cell less its insets), which it is wrapped and shortened in.

#include <string_view>

#include "OmbriGrid/OmbriGridTypes.h"
#include "Platform/foundation/geometry.h"
#include "Platform/graphics/text.h"

namespace kivo::detail {

// Room between a cell's edges and its text.
inline constexpr double CellTextInset = 4.0;

struct PlacedCellText {
    plat::Rect rect;
    plat::TextAlignment alignment = plat::TextAlignment::Left;
};

// The rectangle and alignment to draw `text`, of `size`, in `cell` with. The rectangle is as wide as
// the room and as high as the cell; a text that fits the room lies against the inset its alignment
// names (or in the middle), at the rectangle's left; one that does not starts at the inset its
// writing direction starts from, the rectangle on the room, and is shortened at its logical end, on
// the right for a left-to-right text and on the left for a right-to-left one. Vertically it lies in
// the middle, at least an inset from the top. The lines of a wrapped block (`wrapped`) that fits are
// flush with one another on the side its paragraph starts from: a right-to-left block's rectangle is
// as wide as the block, its lines against its right edge.
PlacedCellText placeCellText(const plat::Rect& cell, const plat::Size& size, GridHorizontalAlignment alignment,
                             std::string_view text, bool wrapped = false);

}  // namespace kivo::detail
