#include "drawing/CellTextPlacement.h"

#include <algorithm>

namespace kivo::detail {

PlacedCellText placeCellText(const plat::Rect& cell, const plat::Size& size, GridHorizontalAlignment alignment,
                             std::string_view text, bool wrapped) {
    const double room = std::max(0.0, cell.width() - 2 * CellTextInset);
    PlacedCellText placed{{cell.origin, {room, cell.height()}}};
    plat::Rect& r = placed.rect;
    r.origin.y += std::max(CellTextInset, (cell.height() - size.height) * 0.5);
    const bool fits = size.width <= room;
    const bool rightToLeft = plat::writingDirection(text) == plat::WritingDirection::RightToLeft;
    if (!fits && rightToLeft) {
        // The mirror of a left-to-right text that does not fit: its start against the room's right
        // edge, shortened at its end on the left.
        r.origin.x += CellTextInset;
        placed.alignment = plat::TextAlignment::Right;
        return placed;
    }
    if (alignment == GridHorizontalAlignmentCenter)
        r.origin.x += std::max(CellTextInset, (cell.width() - size.width) * 0.5);
    else if (alignment == GridHorizontalAlignmentRight)
        r.origin.x += std::max(CellTextInset, cell.width() - size.width - CellTextInset);
    else
        r.origin.x += CellTextInset;
    if (wrapped && rightToLeft && size.width > 0) {
        // Laid out again in the block's own width, the lines keep their breaks (none is wider) and
        // the side they are flush on is the block's.
        r.size.width = size.width;
        placed.alignment = plat::TextAlignment::Right;
    }
    return placed;
}

}  // namespace kivo::detail
