// The laid-out texts kept between draws: a text drawn from a kept layout is the same pixels as one
// laid out afresh, requests that could lay out differently never share an entry, and the bounds hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "graphics/glyph_runs.h"
#include "graphics/layout_cache.h"
#include "graphics/proven_versions.h"
#include "graphics/text_draws.h"

using namespace plat;
using plat::detail::LayoutCache;

namespace {

using Draw = plat::testing::TextDraw;

// Renders a draw through textPixels on a fixed 120 by 40 canvas, so two pictures of the same draw
// can be compared pixel for pixel.
std::vector<std::uint32_t> pixels(const Draw& d) { return plat::testing::textPixels(d, {120, 40}); }

// Builds sans text at size 12 in black unless told otherwise, so draws that differ only in size or
// colour change just that one argument.
AttributedString text(const std::string& s, double size = 12, const Color& color = Color::black()) {
    return plat::testing::sansText(s, size, color);
}

class LayoutCacheTest : public ::testing::Test {
protected:
    // The cache comes from forThread and outlives each test, so every test starts from an empty
    // cache.
    void SetUp() override { cache().clear(); }
    // Puts back every switch a test may change (glyph runs, pinned library versions, limits) and
    // empties the cache, so the next test sees the defaults whether this one passed or failed.
    void TearDown() override {
        detail::setGlyphRunsEnabled(true);
        detail::setLibraryVersionsForTesting(std::nullopt);
        cache().setLimits(LayoutCache::DefaultMaxEntries, LayoutCache::DefaultMaxBytes);
        cache().clear();
    }
    static LayoutCache& cache() { return LayoutCache::forThread(); }
    plat::testing::KeepTextsFromFirstSight keep;
};

}  // namespace

// Each draw stresses a different path from layout to pixels: plain, right alignment at a
// fractional offset, device scale 2, a context transform, and alpha on both the colour and the
// context.
TEST_F(LayoutCacheTest, AKeptLayoutDrawsTheSamePixelsAsAFreshOne) {
    TextOptions right;
    right.alignment = TextAlignment::Right;
    const std::vector<Draw> draws = {
        {"plain", text("1,234.50"), {2, 2, 110, 20}, {}},
        {"right-aligned at a fractional offset", text("Product 42"), {3.3, 7.6, 100, 20}, right},
        {"scale 2", text("4/18/24"), {2, 2, 110, 20}, {}, 2},
        {"translated and scaled",
         text("Region 3"),
         {0, 0, 80, 20},
         {},
         1,
         [](Context& c) {
             c.translate(5.5, 3.25);
             c.scale(1.5, 1.5);
         }},
        {"half transparent",
         text("Category 7", 12, Color(0.2, 0.4, 0.8, 0.5)),
         {2, 2, 110, 20},
         {},
         1,
         [](Context& c) { c.setAlpha(0.6); }},
    };
    // Each draw starts from an empty cache, so the first picture must be a fresh layout and the
    // second must come from the kept one.
    for (const auto& d : draws) {
        cache().clear();
        const auto missesBefore = cache().misses();
        const auto fresh = pixels(d);
        // ASSERT rather than EXPECT: if the first draw found an entry, comparing the two pictures
        // would prove nothing, so the case stops here.
        ASSERT_GT(cache().misses(), missesBefore) << d.name;
        const auto hitsBefore = cache().hits();
        const auto kept = pixels(d);
        EXPECT_GT(cache().hits(), hitsBefore) << d.name << ": drawn again from the kept layout";
        // The hit counted above shows the second picture came from the kept layout; equality shows
        // keeping it changed no pixel.
        EXPECT_EQ(fresh, kept) << d.name;
    }
}

// Sixteen draws, each differing from "base" in one input that can change layout or pixels. A cache
// key that ignored any one of them would hand one draw another's layout.
TEST_F(LayoutCacheTest, RequestsThatLayOutDifferentlyNeverShareAnEntry) {
    TextOptions right, truncated, wrapped, oneLine, centred;
    right.alignment = TextAlignment::Right;
    truncated.lineBreak = LineBreakMode::TruncateTail;
    wrapped.lineBreak = LineBreakMode::CharWrap;
    oneLine.maxLines = 1;
    centred.alignment = TextAlignment::Center;
    AttributedString bold = text("Amount due today");
    bold.attributes.font.weight = FontWeight::Bold;
    AttributedString run = text("Amount due today");
    // A run over the first six characters with another font and colour, so only the runs differ
    // from "base".
    run.runs.push_back({0, 6, Font("DejaVu Sans", 16), Color(1, 0, 0), std::nullopt});
    AttributedString backed = text("Amount due today");
    backed.attributes.background = Color(1, 1, 0);
    const std::vector<Draw> draws = {
        {"base", text("Amount due today"), {2, 2, 110, 30}, {}},
        {"another size", text("Amount due today", 13), {2, 2, 110, 30}, {}},
        {"another family", AttributedString("Amount due today", Font("DejaVu Serif", 12), Color::black()), {2, 2, 110, 30}, {}},
        {"bold", bold, {2, 2, 110, 30}, {}},
        {"a run", run, {2, 2, 110, 30}, {}},
        {"a background", backed, {2, 2, 110, 30}, {}},
        {"another colour", text("Amount due today", 12, Color(0, 0.5, 0)), {2, 2, 110, 30}, {}},
        {"narrower", text("Amount due today"), {2, 2, 60, 30}, {}},
        {"right", text("Amount due today"), {2, 2, 110, 30}, right},
        {"centred", text("Amount due today"), {2, 2, 110, 30}, centred},
        {"truncated", text("Amount due today"), {2, 2, 60, 30}, truncated},
        {"char wrap", text("Amount due today"), {2, 2, 60, 30}, wrapped},
        {"one line", text("Amount due today"), {2, 2, 60, 30}, oneLine},
        {"scale 2", text("Amount due today"), {2, 2, 110, 30}, {}, 2},
        {"rotated", text("Amount due today"), {2, 2, 110, 30}, {}, 1, [](Context& c) { c.rotate(0.1); }},
        {"another text", text("Amount due"), {2, 2, 110, 30}, {}},
    };
    // Each alone first, laid out afresh; then all in turn with every layout kept.
    std::vector<std::vector<std::uint32_t>> fresh;
    // Clearing before each draw makes every reference picture a fresh layout with nothing kept to
    // borrow from.
    for (const auto& d : draws) {
        cache().clear();
        fresh.push_back(pixels(d));
    }
    // From here on, all sixteen draws share one cache. Round 0 fills it and round 1 must find each
    // entry again and draw the same pixels.
    cache().clear();
    for (int round = 0; round < 2; ++round)
        for (std::size_t i = 0; i < draws.size(); ++i)
            EXPECT_EQ(pixels(draws[i]), fresh[i]) << draws[i].name << " in round " << round;
    // Sixteen draws give sixteen entries. Fewer would mean two requests shared an entry, and more
    // would mean round 1 missed what round 0 kept.
    EXPECT_EQ(cache().count(), draws.size()) << "one entry each, found again in the second round";
    // Every draw must look different from "base"; otherwise a shared entry could pass the equality
    // checks above unnoticed.
    for (std::size_t i = 1; i < fresh.size(); ++i) EXPECT_NE(fresh[i], fresh[0]) << draws[i].name << " must look different";
}

TEST_F(LayoutCacheTest, MeasuringKeepsLayoutsApartFromDrawingAndAgreesWithAFreshLayout) {
    const AttributedString s = text("one two three four five six");
    // Width 60 forces the words to wrap, so the measured size depends on the width given.
    const Size fresh = measureText(s, 60);
    const auto misses = cache().misses();
    EXPECT_EQ(measureText(s, 60), fresh);
    // The repeat at the same width is found again, so no miss is added.
    EXPECT_EQ(cache().misses(), misses);
    EXPECT_NE(measureText(s, 90), fresh) << "another width is another layout";
    // Exactly one more miss: width 90 is a new key, while the earlier width-60 entry still serves
    // its own requests.
    EXPECT_EQ(cache().misses(), misses + 1);
}

TEST_F(LayoutCacheTest, ARequestIsKeptFromItsSecondSightAndTextsSeenOnceLeaveNothing) {
    // Turns off keeping from first sight, so a request is kept only once it has been seen before.
    cache().setKeepFromFirstSight(false);
    const AttributedString s = text("Seen twice");
    const Size fresh = measureText(s);
    EXPECT_EQ(cache().count(), 0u) << "laid out for its use only";
    EXPECT_EQ(measureText(s), fresh);
    EXPECT_EQ(cache().count(), 1u) << "kept from its second sight";
    const auto hits = cache().hits();
    EXPECT_EQ(measureText(s), fresh);
    EXPECT_EQ(cache().hits(), hits + 1);

    // Drawn once through Pango, then kept, then from what is kept: the same pixels every time.
    const Draw d{"drawn", text("Drawn thrice"), {4, 4, 110, 30}};
    const auto first = pixels(d), second = pixels(d), third = pixels(d);
    EXPECT_EQ(second, first);
    EXPECT_EQ(third, first);

    const std::size_t kept = cache().count();
    // Two thousand distinct texts, each measured once. With keeping from first sight off, none of
    // them may add an entry.
    for (int i = 0; i < 2000; ++i) measureText("row " + std::to_string(i), Font("DejaVu Sans", 12));
    EXPECT_EQ(cache().count(), kept) << "a page of texts each seen once keeps none of them";
}

// A text measured and then drawn untransformed on an image is drawn from the layout measured where
// drawing would lay it out alike but for where its line starts, and only there; the pixels are those
// Pango draws from a layout of its own.
TEST_F(LayoutCacheTest, ADrawOfATextJustMeasuredTakesTheMeasuredLayoutWhereItLaysOutAlike) {
    // Marks whether the draw is expected to take the measured layout (one measured draw) or lay
    // its text out itself (none).
    struct Case {
        Draw draw;
        bool alike;
    };
    // Options with the given alignment, TruncateTail and maxLines 0 by default, so each case names
    // only what it changes.
    const auto with = [](TextAlignment alignment, LineBreakMode lineBreak = LineBreakMode::TruncateTail, int maxLines = 0) {
        TextOptions o;
        o.alignment = alignment;
        o.lineBreak = lineBreak;
        o.maxLines = maxLines;
        return o;
    };
    const auto left = TextAlignment::Left, right = TextAlignment::Right, centre = TextAlignment::Center;
    // A fractional x of 4.5 makes alignment land on a part pixel, where a wrong line offset would
    // show in the pixels.
    const Rect rect{4.5, 3, 100, 30};
    const std::string tooLong = "A text far too long for its rectangle";
    const std::vector<Case> cases = {
        {{"from the left, fitting", text("Fits well"), rect}, true},
        {{"wrapping, fitting", text("Two words"), rect, with(left, LineBreakMode::WordWrap)}, true},
        {{"one line at most, fitting", text("Short"), rect, with(left, LineBreakMode::WordWrap, 1)}, true},
        {{"from the right", text("Fits"), rect, with(right)}, true},
        {{"from the right at a fractional place", text("1,234.50"), {3.3, 7.61, 95.7, 20}, with(right)}, true},
        {{"from the right on whole pixels", text("12345"), {0, 3, 45, 20}, with(right)}, true},
        {{"centred, an odd leftover", text("Fits"), {4, 3, 101, 30}, with(centre)}, true},
        {{"centred at a fractional width", text("4/18/24"), {2.25, 3, 77.3, 30}, with(centre, LineBreakMode::WordWrap)}, true},
        {{"from the right, clipped", text("Fits"), rect, with(right, LineBreakMode::Clip)}, true},
        {{"right to left, from the left", text("שלום עולם"), rect, with(left)}, true},
        {{"right to left, from the right", text("שלום עולם"), rect, with(right)}, true},
        {{"right to left, centred", text("مرحبا"), {4, 3, 101, 30}, with(centre)}, true},
        {{"right to left after digits, from the left", text("42 مرحبا"), rect, with(left, LineBreakMode::WordWrap)}, true},
        {{"left to right before right to left", text("Total שלום"), rect, with(left)}, true},
        {{"truncated", text(tooLong), rect, with(left)}, false},
        {{"wrapped onto two lines", text(tooLong), rect, with(left, LineBreakMode::WordWrap)}, false},
        {{"from the right, truncated", text(tooLong), rect, with(right)}, false},
        {{"justified", text("Two words"), rect, with(TextAlignment::Justified, LineBreakMode::WordWrap)}, false},
        {{"two lines of its own", text("One\nTwo"), rect}, false},
        {{"at scale 2", text("Fits well"), rect, {}, 2}, false},
        {{"see-through", text("Fits well"), rect, {}, 1, [](Context& c) { c.setAlpha(0.5); }}, false},
    };
    // Runs every case twice, with keeping from first sight off and then on, so a measured draw is
    // found whichever way the measured layout was kept.
    for (const bool keptAtOnce : {false, true}) {
        for (const auto& k : cases) {
            SCOPED_TRACE(k.draw.name + (keptAtOnce ? ", kept at once" : ", seen once"));
            cache().clear();
            // With glyph runs turned off, the reference picture is drawn by Pango from its own
            // layout. Turning them back on before the cached draw ensures the two pictures take
            // different paths.
            detail::setGlyphRunsEnabled(false);
            const auto byPango = pixels(k.draw);
            detail::setGlyphRunsEnabled(true);
            // Clears again so nothing from the reference draw can be found; the only layout on
            // hand is the one measureText makes next.
            cache().clear();
            cache().setKeepFromFirstSight(keptAtOnce);
            // Measured with no width or options, as one free line; the draw below can borrow it
            // only where its own options would lay it out alike.
            measureText(k.draw.text);
            const auto before = cache().measuredDraws();
            const auto drawn = pixels(k.draw);
            // The count moves by exactly one for an alike case and not at all otherwise. Borrowing
            // where layout differs would also change the pixels checked next.
            EXPECT_EQ(cache().measuredDraws() - before, k.alike ? 1u : 0u);
            EXPECT_EQ(drawn, byPango);
        }
    }
    // Where the line offset is not known to be Pango's, an aligned draw lays its own text out.
    cache().clear();
    // Pins the reported library versions for this check alone. It is undone both at the end of the
    // test and in TearDown, in case an assertion ends the test early.
    detail::setLibraryVersionsForTesting(
        detail::LibraryVersions{detail::encodedVersion(1, 18, 0), detail::encodedVersion(1, 54, 0)});
    const Draw aligned{"from the right", text("Fits"), rect, with(right)};
    measureText(aligned.text);
    const auto before = cache().measuredDraws();
    pixels(aligned);
    // A right-aligned text that fits took the measured layout above; under the pinned versions the
    // count must not move.
    EXPECT_EQ(cache().measuredDraws(), before);
    detail::setLibraryVersionsForTesting(std::nullopt);
}

TEST_F(LayoutCacheTest, TheLeastRecentlyUsedGoFirstAtEitherBound) {
    // Three entries at most, with the byte bound left at its default so only the count can force
    // anything out.
    cache().setLimits(3, LayoutCache::DefaultMaxBytes);
    for (const char* s : {"a", "b", "c"}) measureText(s, Font("DejaVu Sans", 12));
    // Using "a" again moves it ahead of "b", so adding "d" pushes out "b" and not "a".
    measureText("a", Font("DejaVu Sans", 12));  // used again: "b" is now the oldest
    measureText("d", Font("DejaVu Sans", 12));
    EXPECT_EQ(cache().count(), 3u);
    auto misses = cache().misses();
    measureText("a", Font("DejaVu Sans", 12));
    EXPECT_EQ(cache().misses(), misses) << "kept";
    measureText("b", Font("DejaVu Sans", 12));
    EXPECT_EQ(cache().misses(), misses + 1) << "dropped";

    // By bytes: a bound that holds about two short texts keeps no more, and a text larger than the
    // bound is laid out but not kept.
    cache().clear();
    cache().setLimits(1000, 0);
    measureText("x", Font("DejaVu Sans", 12));
    // The entry count is checked before reading bytes, so "nothing kept" reads as 0 bytes whatever
    // bytes() reports when the cache is empty.
    const std::size_t one = cache().count() == 0 ? 0 : cache().bytes();
    EXPECT_EQ(one, 0u) << "nothing fits a bound of no bytes";
    cache().setLimits(1000, 1u << 20);
    measureText("x", Font("DejaVu Sans", 12));
    const std::size_t first = cache().bytes();  // with the font, counted once
    measureText("u", Font("DejaVu Sans", 12));
    // The growth from a second short text is the cost of one entry, since the font is already
    // counted in first.
    const std::size_t each = cache().bytes() - first;
    cache().clear();
    measureText("x", Font("DejaVu Sans", 12));
    // Room for the font, one entry and half of another. For example, with first 30000 and each
    // 2000 the bound is 33000: "x" and one later text fit, a third does not, so the count stays at
    // 2.
    cache().setLimits(1000, first + each + each / 2);
    for (const char* s : {"y", "z", "w", "v"}) measureText(s, Font("DejaVu Sans", 12));
    EXPECT_EQ(cache().count(), 2u);
    EXPECT_LE(cache().bytes(), first + each + each / 2);
    // A text of 100000 characters makes a layout far over the bound. It must still be measured,
    // with a width above zero, but not kept, and nothing already kept may be pushed out for it.
    const std::string longText(std::size_t{100000}, 'q');
    EXPECT_GT(measureText(longText, Font("DejaVu Sans", 12)).width, 0);
    EXPECT_EQ(cache().count(), 2u) << "too large to keep";
}

TEST_F(LayoutCacheTest, ANewTransformTakesTheLeastRecentlyUsedOnesPlaceAndLeavesTheOthersEntries) {
    // Drawn at device scale 2, so this text keeps a drawing context of its own apart from the
    // zoomed one's.
    const Draw steady{"steady", text("Total 1,234"), {2, 2, 110, 20}, {}, 2};
    pixels(steady);
    // A zoom that changes every frame, with the steady text drawn between its frames.
    for (int frame = 0; frame < 3 * static_cast<int>(LayoutCache::MaxDrawingContexts); ++frame) {
        // A new zoom every frame (frame 10 gives 1.37), so each frame brings a transform the cache
        // has not seen.
        const double zoom = 1 + frame * 0.037;
        pixels({"zoomed", text("Zoomed"), {2, 2, 110, 20}, {}, 1, [zoom](Context& c) { c.scale(zoom, zoom); }});
        const auto misses = cache().misses();
        pixels(steady);
        // The steady text's entry must survive every new transform. ASSERT stops at the first
        // frame where it does not, naming it.
        ASSERT_EQ(cache().misses(), misses) << "frame " << frame << ": the steady text is found again";
    }
}

TEST_F(LayoutCacheTest, FontsCountTowardsTheByteBoundAndTheFontMapForgetsTheOnesNoEntryHolds) {
    // Each size is a font of its own: a bound of 1 MB keeps no more entries than it holds fonts.
    constexpr std::size_t Bound = 1u << 20;
    // At most 73 measured entries fit the bound at this size each, since 1048576 / 14336 is about
    // 73.1.
    constexpr std::size_t MeasuredFontBytes = 14u << 10;
    cache().setLimits(LayoutCache::DefaultMaxEntries, Bound);
    const auto releases = cache().fontReleases();
    // Twice MaxUnheldFonts sizes, so the cache meets more fonts than it keeps unheld and must let
    // some go.
    for (int i = 0; i < 2 * static_cast<int>(LayoutCache::MaxUnheldFonts); ++i) {
        // A new size each step (i = 16 gives 10), so each step is a new font.
        const double size = 9 + i * 0.0625;
        measureText(AttributedString("Label " + std::to_string(i), Font("DejaVu Sans", size), Color::black()));
        // i % 3 * 0.5 cycles the device scale through 1, 1.5 and 2.
        pixels({"animated", text("Animated", size), {2, 2, 110, 30}, {}, 1 + i % 3 * 0.5});
        ASSERT_LE(cache().bytes(), Bound);
        ASSERT_LE(cache().count() * MeasuredFontBytes, Bound) << "size " << size;
        // The fonts held, counted at HeldFontBytes each, must never exceed the bytes the cache
        // reports.
        ASSERT_LE(cache().fontsHeld() * LayoutCache::HeldFontBytes, cache().bytes());
    }
    EXPECT_GT(cache().fontReleases(), releases) << "fonts no entry holds were let go";
}

TEST_F(LayoutCacheTest, KeptLayoutsDrawAlikeAfterTheFontMapForgetsItsFonts) {
    AttributedString backed = text("Balance 88.10");
    backed.attributes.background = Color(1, 1, 0.6);  // drawn from its layout, not from glyph runs
    const std::vector<Draw> draws = {{"layout", backed, {2, 2, 110, 20}, {}},
                                     {"runs", text("Balance 88.10"), {2, 2, 110, 20}, {}}};
    std::vector<std::vector<std::uint32_t>> before;
    for (const auto& d : draws) before.push_back(pixels(d));
    // Sizes measured once each, in a cache of four kept by the two texts drawn again and again.
    cache().setLimits(4, LayoutCache::DefaultMaxBytes);
    const auto releases = cache().fontReleases();
    // Stops at the first font release, or after four times MaxUnheldFonts rounds. The ASSERT below
    // fails if no release came.
    for (int i = 0; cache().fontReleases() == releases && i < 4 * static_cast<int>(LayoutCache::MaxUnheldFonts); ++i) {
        for (const auto& d : draws) pixels(d);
        // Size 30 + i * 0.01 is new each round, so each measure brings a font no entry will keep
        // holding.
        measureText(AttributedString("x", Font("DejaVu Sans", 30 + i * 0.01), Color::black()));
    }
    ASSERT_GT(cache().fontReleases(), releases);
    for (std::size_t i = 0; i < draws.size(); ++i) {
        const auto hits = cache().hits();
        EXPECT_EQ(pixels(draws[i]), before[i]) << draws[i].name;
        // A hit shows the picture came from the kept entry, which must outlive the release of the
        // font map's fonts.
        EXPECT_GT(cache().hits(), hits) << draws[i].name << ": still kept";
    }
}

namespace {

// The columns of a picture that hold ink, in points: [first, last + 1) of the non-white ones.
std::pair<double, double> inkColumns(const std::vector<std::uint32_t>& picture, int pixelWidth, double scale) {
    // Starts from sentinels, so a picture with no ink gives {pixelWidth / scale, 0}, a range that
    // cannot match one with ink.
    int first = pixelWidth, last = -1;
    for (std::size_t i = 0; i < picture.size(); ++i) {
        if (picture[i] == 0xffffffffu) continue;
        // Row-major order: with width 130, pixel 265 is column 5.
        const int x = static_cast<int>(i % static_cast<std::size_t>(pixelWidth));
        first = std::min(first, x);
        last = std::max(last, x);
    }
    // Converts to points: columns 3 through 40 at scale 2 give {1.5, 20.5}.
    return {first / scale, (last + 1) / scale};
}

// Where two pictures first differ, or empty when they are the same.
std::string firstDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    // A size mismatch is reported before any pixel, since the pixel walk assumes equal lengths.
    if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return "pixel " + std::to_string(i) + ": " + std::to_string(a[i]) + " and " + std::to_string(b[i]);
    return {};
}

}  // namespace

// A right-to-left line aligned Left starts at the left; measured before it is drawn, it lands where
// it lands drawn alone.
TEST_F(LayoutCacheTest, ARightToLeftTextMeasuredFirstLandsWhereItLandsDrawnAlone) {
    // Keeping from first sight is off, so the measured layout is only seen once and not kept.
    cache().setKeepFromFirstSight(false);
    TextOptions left;
    left.alignment = TextAlignment::Left;
    const Draw hebrew{"Hebrew from the left", text("שלום עולם"), {10, 5, 280, 20}, left};
    const Size canvas{300, 30};
    cache().clear();
    const auto alone = plat::testing::textPixels(hebrew, canvas);
    cache().clear();
    measureText(hebrew.text);
    const auto measuredFirst = plat::testing::textPixels(hebrew, canvas);
    const auto [from, to] = inkColumns(alone, 300, 1);
    // The rect starts at x = 10, so ink must begin within two points of the left edge.
    EXPECT_LT(from, 12) << "a line aligned Left starts at the left edge, whatever its direction";
    EXPECT_EQ(inkColumns(measuredFirst, 300, 1), std::make_pair(from, to));
    EXPECT_EQ(firstDifference(measuredFirst, alone), "");

    // A grid measures every cell before it draws it: the cell's text sits on the same side at every scale.
    for (const char* s : {"שלום עולם", "مرحبا", "Total"})
        for (const auto alignment : {TextAlignment::Left, TextAlignment::Right}) {
            TextOptions o;
            o.alignment = alignment;
            o.lineBreak = LineBreakMode::TruncateTail;
            const Draw cell{s, text(s), {4.5, 3, 120, 20}, o};
            std::pair<double, double> ink[2];
            for (const int scale : {1, 2}) {
                Draw d = cell;
                d.scale = scale;
                cache().clear();
                measureText(d.text);
                // The canvas is 130 points wide, so at scale s the picture is 130 * s pixels wide;
                // dividing by s puts both scales in points, at ink[s - 1].
                ink[scale - 1] = inkColumns(plat::testing::textPixels(d, {130, 26}), 130 * scale, scale);
            }
            // Within one point at both edges, so a cell that flips sides at one scale fails here.
            EXPECT_NEAR(ink[0].first, ink[1].first, 1) << s << " aligned " << static_cast<int>(alignment);
            EXPECT_NEAR(ink[0].second, ink[1].second, 1) << s << " aligned " << static_cast<int>(alignment);
        }
}

// Generated draws (scripts and directions, alignments, widths that fit, wrap or truncate, line
// breaks, places, scales): measured first and then drawn, each is the pixels Pango draws for it alone.
TEST_F(LayoutCacheTest, EveryTextMeasuredFirstDrawsThePixelsItDrawsAlone) {
    const std::vector<std::string> texts = {
        "Fits well",      "Revenue 2024",   "שלום עולם",      "שלום",       "مرحبا",        "مرحبا بالعالم",
        "Total שלום",     "שלום Total 42",  "1,234.50",       "-- 42 --",   "123 שלום",     "(مرحبا) 7",
        "42 apples",      "א",              "مرحبا world",    " שלום ",     "x مرحبا y",    "",
    };
    const TextAlignment alignments[] = {TextAlignment::Left, TextAlignment::Right, TextAlignment::Center,
                                        TextAlignment::Justified, TextAlignment::Natural};
    const LineBreakMode breaks[] = {LineBreakMode::WordWrap,     LineBreakMode::CharWrap,     LineBreakMode::Clip,
                                    LineBreakMode::TruncateHead, LineBreakMode::TruncateTail, LineBreakMode::TruncateMiddle};
    const double widths[] = {280, 150, 97.3, 41, 23.5};
    const double xs[] = {0, 3.3, 10, 17.75};
    struct Case {
        Draw draw;
        bool measureInItsBox;  // measured with the draw's width and options, rather than on one free line
    };
    std::vector<Case> cases;
    // Every text with every alignment, fitting at scale 1 (where the measured layout can stand in) ...
    for (const auto& t : texts)
        for (const auto a : alignments) {
            TextOptions o;
            o.alignment = a;
            o.lineBreak = LineBreakMode::TruncateTail;
            // The empty text is drawn as "ab" but keeps its empty name in the trace.
            cases.push_back({{t, text(t.empty() ? "ab" : t), {10, 5, 280, 20}, o}, false});
        }
    // ... and a seeded draw of everything else.
    std::mt19937 rng(20241);
    // Draws from the seeded generator, so the 240 cases below are the same on every run.
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    for (int i = 0; i < 240; ++i) {
        TextOptions o;
        o.alignment = alignments[pick(std::size(alignments))];
        o.lineBreak = breaks[pick(std::size(breaks))];
        // maxLines is 0, 1 or 2.
        o.maxLines = static_cast<int>(pick(3));
        std::string t = texts[pick(texts.size())];
        // An empty pick becomes two non-empty texts joined by a space; pick(texts.size() - 1)
        // never reaches the empty last entry.
        if (t.empty()) t = texts[pick(texts.size() - 1)] + " " + texts[pick(texts.size() - 1)];
        // Scale is 1, 2 or 3.
        const double scale = 1 + static_cast<double>(pick(3));
        cases.push_back({{t, text(t), {xs[pick(std::size(xs))], 4.25, widths[pick(std::size(widths))], 36}, o, scale},
                         pick(4) == 0});
    }
    const Size canvas{300, 45};
    std::size_t measuredDraws = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& k = cases[i];
        SCOPED_TRACE("case " + std::to_string(i) + ": \"" + k.draw.name + "\" alignment " +
                     std::to_string(static_cast<int>(k.draw.options.alignment)) + ", break " +
                     std::to_string(static_cast<int>(k.draw.options.lineBreak)) + ", width " +
                     std::to_string(k.draw.rect.width()) + ", scale " + std::to_string(k.draw.scale));
        cache().clear();
        // The reference picture is taken with keeping from first sight off and glyph runs off, so
        // it comes from Pango's own layout.
        cache().setKeepFromFirstSight(false);
        detail::setGlyphRunsEnabled(false);
        const auto alone = plat::testing::textPixels(k.draw, canvas);
        detail::setGlyphRunsEnabled(true);
        cache().clear();
        // Odd cases keep from first sight and even ones do not, so both ways of keeping the
        // measured layout are covered.
        cache().setKeepFromFirstSight(i % 2 == 1);
        if (k.measureInItsBox)
            measureText(k.draw.text, k.draw.rect.width(), k.draw.options);
        else
            measureText(k.draw.text);
        const auto before = cache().measuredDraws();
        // ASSERT stops at the first differing case, whose trace names its text, alignment, break,
        // width and scale.
        ASSERT_EQ(firstDifference(plat::testing::textPixels(k.draw, canvas), alone), "");
        measuredDraws += cache().measuredDraws() - before;
    }
    // Counted over all cases: the measured layout must stand in more than 54 times (18 texts times
    // 3) across the 90 fitting cases at scale 1 and the rest.
    EXPECT_GT(measuredDraws, texts.size() * 3) << "the measured layout stood in for most fitting draws at scale 1";
}
