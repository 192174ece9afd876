#pragma once
// The drawing shortcuts that repeat what Cairo and Pango do inside them, and the library versions
// they are known to repeat exactly. The glyph compositor composites glyphs as Cairo's image backend
// does, glyph runs walk a layout as Pango's Cairo renderer does, the layout cache places a measured
// line where Pango's layout would align it, and the path memo's key rounds as Cairo's fixed-point
// numbers do. Another version may place glyphs or round otherwise (Cairo 1.17.6
// places glyphs at quarter-pixel phases), and the shortcuts would then draw other pixels than Cairo,
// silently; so on any version not listed, text and shapes are drawn through Cairo and Pango alone.

#include <optional>

namespace plat::detail {

// As cairo_version() and pango_version() encode a version.
constexpr int encodedVersion(int major, int minor, int micro) { return major * 10000 + minor * 100 + micro; }

struct LibraryVersions {
    int cairo = 0;
    int pango = 0;
};

// Whether the shortcuts' byte-for-byte comparisons with Cairo and Pango have passed on these versions.
bool shortcutsProvenOn(const LibraryVersions& versions);
// Whether they have on this process's Cairo and Pango (read once).
bool shortcutsProven();
// Tests: judge these versions in place of the libraries' own; nothing restores the libraries'.
void setLibraryVersionsForTesting(std::optional<LibraryVersions> versions);

}  // namespace plat::detail
