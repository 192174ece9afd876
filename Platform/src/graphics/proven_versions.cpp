#include "graphics/proven_versions.h"

#include <cairo.h>
#include <pango/pango.h>

#include <algorithm>
#include <atomic>
#include <iterator>

namespace plat::detail {

namespace {

static_assert(encodedVersion(1, 17, 6) == CAIRO_VERSION_ENCODE(1, 17, 6));
static_assert(encodedVersion(1, 50, 12) == PANGO_VERSION_ENCODE(1, 50, 12));

// Each pair is one where the graphics differential tests (the glyph compositor's, the glyph runs',
// the layout cache's and the path memo's, each against Cairo's and Pango's own drawing) have passed. Add a pair only
// after running them on it with the pair added.
constexpr LibraryVersions Proven[] = {
    {encodedVersion(1, 16, 0), encodedVersion(1, 50, 12)},  // Debian 12
};

// -1: the libraries' own versions decide; 0 or 1: a test's versions did.
std::atomic<int> forced{-1};

}  // namespace

bool shortcutsProvenOn(const LibraryVersions& versions) {
    return std::any_of(std::begin(Proven), std::end(Proven),
                       [&](const LibraryVersions& p) { return p.cairo == versions.cairo && p.pango == versions.pango; });
}

bool shortcutsProven() {
    const int f = forced.load(std::memory_order_relaxed);
    if (f >= 0) return f != 0;
    static const bool proven = shortcutsProvenOn({cairo_version(), pango_version()});
    return proven;
}

void setLibraryVersionsForTesting(std::optional<LibraryVersions> versions) {
    forced.store(versions ? static_cast<int>(shortcutsProvenOn(*versions)) : -1, std::memory_order_relaxed);
}

}  // namespace plat::detail
