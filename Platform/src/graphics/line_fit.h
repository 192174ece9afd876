#pragma once
// Internal: keeping the lines of a laid-out text that fit a height, whatever the transform its
// Pango context was made for.

#include <pango/pango.h>

namespace plat::detail {

// Keeps the lines of `layout` (wrapped in its width) whose bottoms lie within `maxHeight` points, and
// at least the first; the last line kept ends with an ellipsis where text is left out. Pango's own
// height limit guesses a line's height from the font before laying out, and in a context made for a
// device scale the guess comes out divided by that scale: it then keeps a line more than fits. The
// lines are counted here on the layout itself and kept by Pango's count of lines a paragraph.
void keepLinesThatFit(PangoLayout* layout, double maxHeight);

}  // namespace plat::detail
