#pragma once
// Internal: Pango and fontconfig set-up shared by measuring and by the Cairo context. Font maps
// and Pango contexts belong to one thread each (Pango is not thread-safe across them).

#include <pango/pangocairo.h>

#include <cstddef>
#include <string_view>
#include <vector>

#include "Platform/graphics/text.h"

namespace plat::detail {

// This thread's font map over the isolated fontconfig configuration.
PangoFontMap* threadFontMap();
// The fontsets this thread's font map handed out and this thread still holds (see pango_text.cpp).
std::size_t heldFontsetCount();
// This thread's font map forgets the fonts, fontsets and patterns it keeps to answer again; fonts
// that layouts hold live on with them, and layouts shape again, alike, when next asked.
void releaseCachedFonts();
// A new Pango context at 72 dpi with unhinted metrics and unrounded glyph positions (caller unrefs).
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
// `alphaScale` multiplies every colour's alpha. Caller unrefs.
PangoLayout* newLayout(PangoContext* pctx, const AttributedString& text, double width, const TextOptions& options,
                       double alphaScale = 1.0);
// A clipped text is laid out with no width, so that each paragraph stays on one line: how far to
// the right of its box's left edge it is drawn for its alignment (lines aligned among themselves by
// the layout). Lines wider than the box start at the edge the text's direction starts from.
double clippedLineOffset(const AttributedString& text, double width, const TextOptions& options);
// Logical size of a layout in points, right however long or tall the layout is.
Size layoutSize(PangoLayout* layout);

}  // namespace plat::detail
