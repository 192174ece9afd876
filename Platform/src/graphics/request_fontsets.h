#pragma once
// Internal: the fontset Pango looks emoji up in, handed out afresh for every request.
//
// Pango notes on a fontset, character by character, the font it found for each, and a character that
// no font of the set has is noted with the font of the text that asked, whose box for it is drawn. A
// text's emoji are looked up in a fontset made from the text's font with the family replaced by
// "emoji", so that one fontset serves texts of every family at a size and style. The first text to
// ask it for an emoji that no installed font has would leave its own family's box to every later text
// of another family: a text's size would depend on what its thread laid out before (a serif text's
// boxes sized as a monospace text's), and two threads would answer the same text differently. Handed
// out behind a wrapper made for the one request, what Pango notes lasts that request alone.

#include <pango/pango.h>

namespace plat::detail {

// The fontset a font map hands out for `desc`, given the one it found (whose reference passes to the
// result): that fontset, or for one that texts of several families share, a new wrapper holding it.
PangoFontset* fontsetForRequest(PangoFontset* fontset, const PangoFontDescription* desc);

}  // namespace plat::detail
