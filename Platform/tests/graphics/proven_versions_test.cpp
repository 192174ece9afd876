// The drawing shortcuts that repeat Cairo's and Pango's own work run only on the library versions they
// were proven on; on any other, drawing takes Cairo and Pango alone and still comes out as theirs.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "Platform/graphics/cairo_context.h"
#include "Platform/graphics/image.h"
#include "graphics/glyph_compositor.h"
#include "graphics/glyph_runs.h"
#include "graphics/path_memo.h"
#include "graphics/proven_versions.h"
#include "text_draws.h"

using namespace plat;

namespace {

// The versions that decide for the scope, then the libraries' own again.
class JudgedVersions {
public:
    explicit JudgedVersions(detail::LibraryVersions v) { detail::setLibraryVersionsForTesting(v); }
    ~JudgedVersions() { detail::setLibraryVersionsForTesting(std::nullopt); }
    JudgedVersions(const JudgedVersions&) = delete;
    JudgedVersions& operator=(const JudgedVersions&) = delete;
};

// Each shortcut's own switch, as the differential tests turn them off to draw through Cairo alone.
class PlainRoad {
public:
    PlainRoad() {
        detail::setGlyphCompositingEnabled(false);
        detail::setGlyphRunsEnabled(false);
        detail::pathMemoEnabled() = false;
    }
    ~PlainRoad() {
        detail::setGlyphCompositingEnabled(true);
        detail::setGlyphRunsEnabled(true);
        detail::pathMemoEnabled() = true;
    }
    PlainRoad(const PlainRoad&) = delete;
    PlainRoad& operator=(const PlainRoad&) = delete;
};

// Texts and a small shape drawn over and over, as a grid's cells draw them: what each shortcut takes.
Image scene() {
    Image img(200, 120, 1);
    {
        CairoContext c(img);
        c.setFillColor(Color::white());
        c.fillRect({0, 0, 200, 120});
        Path tick;
        tick.moveTo({2, 6});
        tick.lineTo({5, 9});
        tick.lineTo({11, 2});
        for (int row = 0; row < 6; ++row) {
            c.drawText(plat::testing::sansText("Row " + std::to_string(row) + " 1234.5"), {20, row * 18.0 + 0.25, 170, 18});
            c.save();
            c.clipToRect({0, row * 18.0, 18, 18});
            c.translate(2.25, row * 18.0 + 2);
            c.setStrokeColor(Color(0.1, 0.4, 0.8));
            c.setLineWidth(2);
            c.strokePath(tick);
            c.restore();
        }
    }
    return img;
}

bool samePixels(const Image& a, const Image& b) {
    for (int y = 0; y < a.pixelHeight(); ++y)
        for (int x = 0; x < a.pixelWidth(); ++x)
            if (a.rawPixel(x, y) != b.rawPixel(x, y)) return false;
    return true;
}

}  // namespace

TEST(ProvenVersions, OnlyTheListedPairsAreProven) {
    struct Case {
        const char* name;
        detail::LibraryVersions versions;
        bool proven;
    };
    const Case cases[] = {
        {"Debian 12's Cairo and Pango", {detail::encodedVersion(1, 16, 0), detail::encodedVersion(1, 50, 12)}, true},
        {"a Cairo that places glyphs at quarter pixels",
         {detail::encodedVersion(1, 18, 0), detail::encodedVersion(1, 50, 12)},
         false},
        {"another Pango", {detail::encodedVersion(1, 16, 0), detail::encodedVersion(1, 52, 1)}, false},
        {"nothing known", {0, 0}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(detail::shortcutsProvenOn(c.versions), c.proven) << c.name;
}

TEST(ProvenVersions, AnUnlistedVersionDrawsThroughCairoAndPangoAloneAndStillAsTheyDo) {
    Image plain = [] {
        const PlainRoad road;
        return scene();
    }();
    const JudgedVersions unlisted({detail::encodedVersion(1, 18, 0), detail::encodedVersion(1, 50, 12)});
    EXPECT_FALSE(detail::glyphRunsEnabled());
    EXPECT_FALSE(detail::glyphCompositingEnabled());
    detail::PathMemo::forThread().clear();
    const std::size_t composited = detail::GlyphCompositor::forThread().textsDrawn();
    const Image fenced = scene();
    EXPECT_EQ(detail::GlyphCompositor::forThread().textsDrawn(), composited) << "no text went through the compositor";
    EXPECT_EQ(detail::PathMemo::forThread().entryCount(), 0u) << "no shape went into the memo";
    EXPECT_TRUE(samePixels(fenced, plain));
}

TEST(ProvenVersions, AListedVersionTakesTheShortcutsAndDrawsAsCairoAndPangoDo) {
    Image plain = [] {
        const PlainRoad road;
        return scene();
    }();
    const JudgedVersions listed({detail::encodedVersion(1, 16, 0), detail::encodedVersion(1, 50, 12)});
    detail::PathMemo::forThread().clear();
    const std::size_t composited = detail::GlyphCompositor::forThread().textsDrawn();
    const Image fast = scene();
    EXPECT_GT(detail::GlyphCompositor::forThread().textsDrawn(), composited);
    EXPECT_TRUE(samePixels(fast, plain));
}
