#pragma once
// Internal: the fontset Pango looks emoji up in, handed out apart for each family that asks.
//
// Pango notes on a fontset, character by character, the font it found for each, and a character that
// no font of the set has is noted with the font of the text that asked, whose box for it is drawn. A
// text's emoji are looked up in a fontset made from the text's font with the family replaced by
// "emoji", so that one fontset serves texts of every family at a size and style. The first text to
// ask it for an emoji that no installed font has would leave its own family's box to every later text
// of another family: a text's size would depend on what its thread laid out before (a serif text's
// boxes sized as a monospace text's), and two threads would answer the same text differently.
//
// So Pango never gets that fontset itself but a wrapper that answers as it does and carries Pango's
// notes of its own. Text laid out while a RequestingFamily names its one family gets the wrapper kept
// for that family on that fontset, whose notes are then all that family's, and later texts of the
// family find their emoji noted rather than looked up again. Text of unnamed family (a layout of
// several families, or one Pango lays out again later on its own) gets a wrapper made for the one
// request, whose notes go with it.

#include <pango/pango.h>

#include <cstddef>
#include <string>

namespace plat::detail {

// Wrappers one fontset keeps, one per family, the least recently asked for going first beyond this.
inline constexpr std::size_t MaxFamiliesPerFontset = 8;

// The fontset a font map hands out for `desc`, given the one it found (whose reference passes to the
// result): that fontset, or for one that texts of several families share, a wrapper holding it. A
// kept wrapper relies on the map holding the fontset it wraps for as long as the map lives.
PangoFontset* fontsetForRequest(PangoFontset* fontset, const PangoFontDescription* desc);

// While one lives on a thread, Pango lays out there text of `family` alone (or, for an empty family,
// text of no one family): what it asks the thread's maps for is that family's.
class RequestingFamily {
public:
    explicit RequestingFamily(std::string family);
    ~RequestingFamily();
    RequestingFamily(const RequestingFamily&) = delete;
    RequestingFamily& operator=(const RequestingFamily&) = delete;

private:
    std::string _family;
    const std::string* _outer;
};

}  // namespace plat::detail
