#pragma once
// Internal: Pango set-up shared by measuring and by the Cairo context. Font maps and Pango contexts
// belong to one thread each (Pango is not thread-safe across them; font_maps.h); whatever reaches
// Cairo's fonts runs under the font lock (font_lock.h).

#include <pango/pangocairo.h>

#include <string_view>
#include <vector>

#include "Platform/graphics/text.h"

namespace plat::detail {

// A new Pango context over this thread's font map at 72 dpi with unhinted metrics and unrounded
// glyph positions (caller unrefs, holding the font lock).
PangoContext* newPangoContext();
// This thread's measuring context (no drawing surface), with the font options an untransformed
// context drawing on an image surface ends up with.
PangoContext* threadMeasureContext();
// The font options Cairo gives every image surface (caller destroys).
cairo_font_options_t* newImageSurfaceFontOptions();

PangoFontDescription* newFontDescription(const Font& font);  // caller frees
// The size, in points, that text in `font` is laid out at (an unusable size stands for 12).
double layoutFontSize(const Font& font);
// The largest of those over the whole text and its runs.
double largestFontSize(const AttributedString& text);

// A layout of the text in `pctx`: `width` (points) wraps or truncates by the options when finite.
// `alphaScale` multiplies every colour's alpha. Caller asks it anything and unrefs it holding the
// font lock.
PangoLayout* newLayout(PangoContext* pctx, const AttributedString& text, double width, const TextOptions& options,
                       double alphaScale = 1.0);
// A clipped text is laid out with no width, so that each paragraph stays on one line: how far to
// the right of its box's left edge it is drawn for its alignment (lines aligned among themselves by
// the layout). Lines wider than the box start at the edge the text's direction starts from.
double clippedLineOffset(const AttributedString& text, double width, const TextOptions& options);
// Logical size of a layout in points, right however long or tall the layout is.
Size layoutSize(PangoLayout* layout);

}  // namespace plat::detail
