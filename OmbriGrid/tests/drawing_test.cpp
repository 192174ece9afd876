/*
 * Tests how the grid draws and caches its cells, each test binding records, changing settings,
 * drawing, and then checking the draw operations, pixels, event counts or cache contents. The
 * Drawing fixture from grid_test::DrawnGrid supplies the grid, the panel-visit factory, the
 * recording and helpers such as draw(), fillAt() and textOf(). Handlers are added under a token
 * and removed by it. Access reaches the cell cache and the edit and sizing state. The last test
 * draws a small grid at scale 1 and compares it with a stored golden picture.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "KivoCore/KivoCursorCollectionView.h"
#include "KivoCore/KivoDataType.h"
#include "OmbriGrid/GridMergeManager.h"
#include "OmbriGrid/OmbriGridEventArgs.h"
#include "Platform/graphics/image_context.h"
#include "Platform/runtime/run_loop.h"
#include "Platform/testing/golden_image.h"
#include "Platform/testing/log_capture.h"
#include "Platform/ui/screen.h"
#include "drawing/TextCut.h"
#include "grid_drawing.h"

using grid_test::Access;
using plat::Color;
using plat::Rect;

namespace {

// Adds nothing to grid_test::DrawnGrid; it only gives the tests below their own fixture name.
class Drawing : public grid_test::DrawnGrid {};

// Counts the asks for more items; never has any to give.
class CountingCursorView : public KivoCursorCollectionView {
public:
    plat::Array itemGetter(const plat::Value&) override { return {}; }
    // Each call the grid makes is counted in asked, and false means the grid is never handed more
    // items.
    bool hasMoreItems() override {
        ++asked;
        return false;
    }
    int asked = 0;
};

// For each headers visibility, the panels are visited in the listed order, Rendering fires before
// Rendered, and the selection handles are filled after the last cell image.
TEST_F(Drawing, APassDrawsCellsThenTheHeadersShownThenTheHandles) {
    bindRecords(20);
    grid->setSelectionMode(GridSelectionModeCellRange);
    // A two-by-two range in cell-range mode, so the pass has handles to draw in the adorner
    // colour.
    grid->setSelection(std::make_shared<GridCellRange>(1, 1, 2, 2));
    for (const auto& [visibility, panels] :
         std::vector<std::pair<int, std::vector<int>>>{{3, {1, 2, 3, 4}}, {2, {1, 3}}, {1, {1, 2}}, {0, {1}}}) {
        grid->setHeadersVisibility(visibility);
        std::vector<std::string> order;
        // The token keys both handlers so they can be removed right after the draw, before order
        // leaves scope; each iteration then records exactly its own two events.
        auto token = std::make_shared<int>();
        grid->ombriGridRendering()->addHandler([&](const auto&) { order.push_back("Rendering"); }, token);
        grid->ombriGridRendered()->addHandler([&](const auto&) { order.push_back("Rendered"); }, token);
        auto& rec = draw();
        grid->ombriGridRendering()->removeHandlersForObject(token);
        grid->ombriGridRendered()->removeHandlersForObject(token);
        EXPECT_EQ(order, (std::vector<std::string>{"Rendering", "Rendered"}));
        std::vector<int> seen;
        // Collapses runs of the same panel type, so visits of types 1,1,1,2,2 give {1,2}, to
        // compare with the expected list.
        for (const auto& [type, r, c] : factory->visits)
            if (seen.empty() || seen.back() != type) seen.push_back(type);
        EXPECT_EQ(seen, panels) << "headers visibility " << visibility;
        // The handles come after every cell image.
        const auto& ops = rec.ops();
        // Searches from the back for the last image op; the reverse iterator is turned into a
        // forward index below.
        const auto lastImage =
            std::find_if(ops.rbegin(), ops.rend(), [](const auto& op) { return op.kind == plat::DrawOp::Kind::Image; });
        const auto firstHandle = std::find_if(ops.begin(), ops.end(), [&](const auto& op) {
            return op.kind == plat::DrawOp::Kind::Fill && op.color == grid->selectionAdornerColor();
        });
        // Asserted first so that the distance below is never taken from end().
        ASSERT_NE(firstHandle, ops.end());
        // The index of the last image is rend minus its reverse iterator minus one: with 10 ops
        // and the last image at index 7 this gives 7, so the first handle fill must be at index 8
        // or later.
        EXPECT_GT(firstHandle - ops.begin(), ops.rend() - lastImage - 1);
    }
}

// The check for more items is posted to the main run loop rather than run inside the pass, is
// repeated only while the rows fill less than twice the view, and is skipped once the grid is
// gone.
TEST_F(Drawing, TheCheckForMoreItemsRunsAfterThePassWhileTheCellsAreShort) {
    auto view = KivoCollectionView::create<CountingCursorView>(std::make_shared<plat::Array>());
    for (int i = 0; i < 3; ++i) view->sourceCollection()->push_back(plat::Value(std::make_shared<grid_test::Record>(i)));
    // Refresh is needed for the view to take in the three records pushed onto its source.
    view->refresh();
    grid->setCollectionView(view);
    draw();
    EXPECT_EQ(view->asked, 0) << "posted, not run within the pass";
    // Runs the posted check; with three rows of 28 points the view is far from full, so exactly
    // one ask follows.
    plat::RunLoop::main().runUntilIdle();
    EXPECT_EQ(view->asked, 1);
    // 600 rows of 28 points are more than twice the 300-point view: no ask.
    for (int i = 3; i < 600; ++i) view->sourceCollection()->push_back(plat::Value(std::make_shared<grid_test::Record>(i)));
    view->refresh();
    draw();
    plat::RunLoop::main().runUntilIdle();
    EXPECT_EQ(view->asked, 1);
    // A grid gone before the check asks nothing.
    draw();
    // The fixture's grid is released after a draw has posted its check but before the loop runs
    // it.
    grid.reset();
    plat::RunLoop::main().runUntilIdle();
    EXPECT_EQ(view->asked, 1);
}

// FormatItem fires once per cell until an invalidation, while ProcessItemOverlay fires on every
// pass for every formatted cell.
TEST_F(Drawing, CellImagesAreMadeOnceAndOverlaidOnEveryPass) {
    bindRecords(20);
    std::map<std::pair<int, int>, int> formatted, overlaid;
    auto token = std::make_shared<int>();
    // Builds a handler that counts events per (row, column) of the cells panel only, into the map
    // it is given.
    auto count = [](std::map<std::pair<int, int>, int>& into) {
        return [&into](const std::shared_ptr<KivoEventContainer>& e) {
            const auto args = e->args<GridFormatItemEventArgs>();
            if (args->panel()->cellType() == GridCellTypeCell) ++into[{args->row(), args->col()}];
        };
    };
    grid->ombriGridFormatItem()->addHandler(count(formatted), token);
    grid->ombriGridProcessItemOverlay()->addHandler(count(overlaid), token);
    draw();
    const auto cells = formatted.size();
    // More than 20 cells, since each visible row is made of several columns.
    EXPECT_GT(cells, 20u);
    draw();
    // After the second draw every cell still counts one format: its image was reused.
    for (const auto& [cell, n] : formatted) EXPECT_EQ(n, 1) << cell.first << "," << cell.second;
    for (const auto& [cell, n] : overlaid) EXPECT_EQ(n, 2) << cell.first << "," << cell.second;
    // Every cell that was formatted also got its overlay on each of the two passes.
    EXPECT_EQ(overlaid.size(), cells);
    grid->invalidate();
    draw();
    // The map's first key is the lowest (row, column); after invalidate() its count reaches 2.
    EXPECT_EQ(formatted.begin()->second, 2) << "an invalidation makes the images again";
}

// Pixels are the same whether cells are cached by copying them back from the target or drawn into
// their own images inside a transparency group, and the copies format at least as many cells as
// the own images.
TEST_F(Drawing, CellsKeptAsCopiesOfTheTargetShowWhatTheirOwnImagesShow) {
    bindRecords(40);
    grid->setSelectionMode(GridSelectionModeCellRange);
    grid->setSelection(std::make_shared<GridCellRange>(2, 1, 3, 2));
    grid->setAlternatingRowBackgroundColor(Color(0.9, 0.95, 1));
    int formatted = 0;
    auto token = std::make_shared<int>();
    grid->ombriGridFormatItem()->addHandler([&](const auto&) { ++formatted; }, token);
    // A frame, then frames scrolled by whole pixels, whose cells mostly come from the cache. Inside a
    // transparency group the target's pixels cannot be read back: each cell is made in its own image.
    auto frames = [&](bool ownImages) {
        // Resetting the scroll and invalidating gives each run of frames an empty cache and a
        // zeroed count.
        grid->setScrollPosition({0, 0});
        grid->invalidate();
        formatted = 0;
        std::vector<std::vector<std::uint32_t>> shown;
        // Offsets of 37 and 41 points move the content by whole pixels, so most cells can be taken
        // from the cache.
        for (const double y : {0.0, 37.0, 41.0}) {
            grid->setScrollPosition({0, -y});
            plat::ImageContext image(grid->bounds().size, plat::Screen::main().scale(), true);
            if (ownImages) image.context().beginTransparencyGroup();
            grid->drawRect(image.context(), grid->bounds());
            if (ownImages) image.context().endTransparencyGroup();
            const auto done = image.finish();
            // Copies the finished frame's pixels, width × height words, for comparison across the
            // two runs.
            shown.emplace_back(done->data(), done->data() + done->pixelWidth() * done->pixelHeight());
        }
        return std::pair(shown, formatted);
    };
    // The copy-back run goes first; both runs start from the same reset state inside frames().
    const auto copies = frames(false), images = frames(true);
    EXPECT_TRUE(copies.first == images.first) << "the same pixels, fresh and from the cache";
    EXPECT_GE(copies.second, images.second) << "a copy is kept from a cell's second draw, an own image at once";
}

// A cell drawn straight into pixels that can be read back is kept from its second draw on: a screen
// shown once leaves no images behind.
TEST_F(Drawing, ACellCopiedFromTheTargetIsKeptFromItsSecondDraw) {
    bindRecords(5);
    int formatted = 0;
    auto token = std::make_shared<int>();
    grid->ombriGridFormatItem()->addHandler(
        [&](const std::shared_ptr<KivoEventContainer>& e) {
            if (e->args<GridFormatItemEventArgs>()->panel()->cellType() == GridCellTypeCell) ++formatted;
        },
        token);
    auto frame = [&] {
        formatted = 0;
        plat::ImageContext image(grid->bounds().size, plat::Screen::main().scale(), true);
        grid->drawRect(image.context(), grid->bounds());
        return image.finish();
    };
    const auto first = frame();
    // The number of cells of the cells panel that the first frame formatted.
    const auto cells = static_cast<std::size_t>(formatted);
    ASSERT_GT(cells, 0u);
    EXPECT_EQ(grid->cells()->cachedImageCount(), 0u) << "nothing kept of the first draw";
    const auto second = frame();
    EXPECT_EQ(static_cast<std::size_t>(formatted), cells) << "every cell drawn again";
    // Cells cut by the edge of the target cannot be copied, and are drawn straight until drawn whole.
    const std::size_t kept = grid->cells()->cachedImageCount();
    EXPECT_GT(kept, 0u) << "the others kept now";
    const auto third = frame();
    // The third frame formats only the cells not yet kept: with 18 cells and 12 kept, 6 are
    // formatted.
    EXPECT_EQ(static_cast<std::size_t>(formatted), cells - kept) << "every kept cell from its image";
    // The second and third frames must match the first pixel for pixel, whether drawn fresh or
    // from images.
    for (const auto& later : {second, third})
        EXPECT_TRUE(std::equal(first->data(), first->data() + first->pixelWidth() * first->pixelHeight(), later->data()));
    grid->invalidate();
    frame();
    EXPECT_EQ(grid->cells()->cachedImageCount(), 0u) << "a change starts over";
}

// A FormatItem handler that draws and then cancels keeps its own drawing and the cell's
// background, while the cell's text is not drawn.
TEST_F(Drawing, ACancelledFormatItemKeepsItsDrawingAndTheBackgroundButNoText) {
    bindRecords(5);
    drawStraight();
    auto token = std::make_shared<int>();
    int raised = 0;
    grid->ombriGridFormatItem()->addHandler(
        [&](const std::shared_ptr<KivoEventContainer>& e) {
            const auto args = e->args<GridFormatItemEventArgs>();
            // Only cell (1,1) of the cells panel is handled; every other cell draws normally.
            if (args->panel()->cellType() != GridCellTypeCell || args->row() != 1 || args->col() != 1) return;
            ++raised;
            args->context()->setFillColor(Color::red());
            args->context()->fillRect(grid->cells()->getCellRect(1, 1).insetBy(5, 5));
            args->setCancel(true);
        },
        token);
    auto& rec = draw();
    EXPECT_EQ(raised, 1);
    EXPECT_NE(fillAt(grid->cells()->getCellRect(1, 1).insetBy(5, 5)), nullptr);
    EXPECT_NE(fillAt(grid->cells()->getCellRect(1, 1)), nullptr) << "the background stays";
    // Row 1's text is gone, while row 2's still shows, so the cancel touched only its own cell.
    EXPECT_EQ(rec.findText("r1"), nullptr);
    EXPECT_NE(rec.findText("r2"), nullptr);
}

// A delegate answer of true ends the cell before its text, false lets the text be drawn, and
// nullopt leaves every other cell alone.
TEST_F(Drawing, TheDelegatesYesEndsTheCellAndItsNoLetsTheTextOn) {
    struct Finishing : OmbriGridDelegate {
        std::optional<bool> formatItem(const Grid&, const Panel& p, const Range& r, plat::Context*) override {
            if (p->cellType() != GridCellTypeCell || r->row() != 1 || r->col() != 1) return std::nullopt;
            return answer;
        }
        bool answer = true;
    };
    bindRecords(5);
    drawStraight();
    auto d = std::make_shared<Finishing>();
    grid->setDelegate(d);
    EXPECT_EQ(draw().findText("r1"), nullptr);
    d->answer = false;
    EXPECT_NE(draw().findText("r1"), nullptr);
}

// Rows 0 to 5 of a merged column form one block, formatted once under (0,0) even when scrolled,
// drawn as one image op and never kept in the cache.
TEST_F(Drawing, AMergedBlockIsDrawnOnceByItsTopVisibleCellAndNeverCached) {
    bindRecords(40);
    auto note = std::make_shared<GridColumn>();
    note->setAllowMerging(true);
    grid->columns()->insertObject(plat::Value(note), 0);
    // Six equal values in the merging column 0 make the block rows 0 to 5.
    for (int r = 0; r < 6; ++r) grid->setCellData(plat::Value("same"), r, 0);
    grid->setAllowMerging(GridAllowMergingCells);
    draw();
    auto token = std::make_shared<int>();
    std::vector<std::pair<int, int>> formatted;
    grid->ombriGridFormatItem()->addHandler(
        [&](const std::shared_ptr<KivoEventContainer>& e) {
            const auto args = e->args<GridFormatItemEventArgs>();
            if (args->panel()->cellType() == GridCellTypeCell && args->col() == 0)
                formatted.emplace_back(args->row(), args->col());
        },
        token);
    // 3 × 28 + 10 = 94 points, so row 3 (84 to 112) is the top visible row, inside the block.
    grid->setScrollPosition({0, 3 * 28 + 10});
    // Scrolling keeps the images: the first pass below makes every one anew.
    grid->invalidate();
    for (int pass = 0; pass < 2; ++pass) {
        formatted.clear();
        auto& rec = draw();
        ASSERT_FALSE(formatted.empty());
        EXPECT_EQ(formatted[0], std::make_pair(0, 0)) << "the block once, under its top-left cell's name";
        if (pass == 0)
            EXPECT_EQ(formatted[1], std::make_pair(6, 0)) << "then the rows below it";
        else
            EXPECT_EQ(formatted.size(), 1u) << "the rows below come from their images, the block never does";
        for (int r = 0; r < 6; ++r) EXPECT_FALSE(Access::isCached(*grid->cells(), r, 0));
        const Rect block = grid->cells()->getCellRect(3, 0);
        const auto images = rec.images();
        // Exactly one image op has the rect returned for row 3 of the block, so the block is drawn
        // once, not once per visible row.
        EXPECT_EQ(std::count_if(images.begin(), images.end(), [&](const auto* op) { return op->bounds() == block; }), 1);
    }
}

// With 1,024 images already held, drawing the one real cell makes 1,025, and the draw after that
// empties the whole cache before caching that cell again.
TEST_F(Drawing, TheCacheEmptiesWholeAtItsThousandAndTwentyFifthImage) {
    grid->setHeadersVisibility(0);
    grid->columns()->push(std::make_shared<GridColumn>());
    grid->rows()->push(std::make_shared<GridRow>());
    auto& cells = *grid->cells();
    // Fills the cache with 1,024 images for rows 1000 to 2023, none of which exist in the one-row
    // grid.
    for (int i = 0; i < 1024; ++i) Access::cacheCell(cells, 1000 + i, 0);
    draw();
    EXPECT_EQ(cells.cachedImageCount(), 1025u) << "1,024 kept, and the new one added";
    EXPECT_TRUE(Access::isCached(cells, 1000, 0));
    draw();
    // Only the real cell remains; row 1000's image went with the rest.
    EXPECT_EQ(cells.cachedImageCount(), 1u) << "the next cell empties it, then caches itself";
    EXPECT_FALSE(Access::isCached(cells, 1000, 0));
}

// resetCache with a row drops that row only, with a column drops it and the next, and with nullptr
// drops every image.
TEST_F(Drawing, ResetCacheDropsARowAColumnAndTheNextOrAll) {
    bindRecords(5);
    auto& cells = *grid->cells();
    draw();
    ASSERT_TRUE(Access::isCached(cells, 1, 1));
    cells.resetCache(grid->rows()->item(1).get());
    for (int c = 0; c < 3; ++c) {
        EXPECT_FALSE(Access::isCached(cells, 1, c));
        EXPECT_TRUE(Access::isCached(cells, 2, c));
    }
    // Passing column 1 clears columns 1 and 2 while columns 0 and 3 keep their images.
    cells.resetCache(grid->columns()->item(1).get());
    for (int r : {0, 2}) {
        EXPECT_TRUE(Access::isCached(cells, r, 0));
        EXPECT_FALSE(Access::isCached(cells, r, 1));
        EXPECT_FALSE(Access::isCached(cells, r, 2));
        EXPECT_TRUE(Access::isCached(cells, r, 3));
    }
    cells.resetCache(nullptr);
    EXPECT_EQ(cells.cachedImageCount(), 0u);
}

// A cell too wide for an image is drawn straight into the target and left uncached, while a hidden
// column gets neither image nor overlay.
TEST_F(Drawing, ACellThePlatformRefusesAnImageForIsDrawnStraightAndHiddenCellsNotAtAll) {
    bindRecords(3);
    // 20,000 points wide, which a scale-2 context makes 40,000 pixels; this column also fills the
    // view, so no column to its right is overlaid.
    grid->columns()->column(1)->setWidth(20000);
    grid->columns()->column(0)->setVisible(false);
    auto token = std::make_shared<int>();
    std::set<int> columns;
    grid->ombriGridProcessItemOverlay()->addHandler(
        [&](const std::shared_ptr<KivoEventContainer>& e) {
            const auto args = e->args<GridFormatItemEventArgs>();
            if (args->panel()->cellType() == GridCellTypeCell) columns.insert(args->col());
        },
        token);
    // Records the pass under a scale of 2, so the platform's image limits apply in pixels.
    plat::RecordingContext rec(plat::AffineTransform::scale(2, 2));
    grid->drawRect(rec, grid->bounds());
    EXPECT_NE(rec.findText("r1"), nullptr) << "20,000 points at scale 2 are past the image limits";
    EXPECT_FALSE(Access::isCached(*grid->cells(), 1, 1));
    EXPECT_EQ(columns, std::set<int>{1}) << "the hidden column has neither image nor overlay";
}

// The cell is filled once when opaque and on whole pixels, and twice with its exact bounds when
// shifted by half a pixel or drawn at half alpha.
TEST_F(Drawing, AnOpaqueCellOnWholePixelsIsFilledOnceAndElsewhereOverTheGridsBackground) {
    bindRecords(3);
    drawStraight();
    struct Case {
        const char* name;
        double shift;  // of the whole drawing, in pixels
        double alpha;
        int fills;
    };
    const std::vector<Case> cases = {
        {"on whole pixels", 0, 1, 1},
        {"at half a pixel", 0.5, 1, 2},
        {"see-through", 0, 0.5, 2},
    };
    for (const auto& k : cases) {
        // A fresh recording per case keeps one case's fills from being counted in the next.
        rec = std::make_unique<plat::RecordingContext>();
        rec->translate(k.shift, 0);
        rec->setAlpha(k.alpha);
        grid->drawRect(*rec, grid->bounds());
        // The expected cell rect is moved by the same shift as the drawing.
        const plat::Rect cell = grid->cells()->getCellRect(1, 1).offsetBy(k.shift, 0);
        int fills = 0;
        for (const auto* op : rec->fills()) fills += op->bounds() == cell ? 1 : 0;
        EXPECT_EQ(fills, k.fills) << k.name;
    }
}

// Cells and headers holding megabytes of text draw the same pixels as short texts of their shown
// part, and what reaches the text layout stays small and begins like the text.
TEST_F(Drawing, AMegabyteTextShowsTheSameBeginningAsItsFirstLines) {
    plat::testing::LogCapture log;  // what the test provokes is logged, not printed
    // Several megabytes of words with two-byte letters, so that a cut may fall inside a character.
    std::string huge;
    while (huge.size() < (4u << 20)) huge += "l\u00f6rem \u00eepsum dolor sit amet, ";
    // Enough to overflow the cell many times over, yet short enough to be laid out whole.
    const std::string head = huge.substr(0, 120), tail = huge.substr(huge.size() - 120);
    bindRecords(5);
    grid->setHeadersVisibility(GridHeadersVisibilityAll);
    // Puts the text in cells (1,1) and (2,2) and in column 1's header, then draws at scale 1 and
    // returns the pixels.
    auto pixels = [&](const std::string& cell, const std::string& header) {
        grid->setCellData(plat::Value(cell), 1, 1);
        grid->setCellData(plat::Value(cell), 2, 2);
        grid->columns()->column(1)->setHeader(header);
        plat::ImageContext image(grid->bounds().size, 1, true);
        grid->drawRect(image.context(), grid->bounds());
        const auto done = image.finish();
        return std::vector<std::uint32_t>(done->data(), done->data() + done->pixelWidth() * done->pixelHeight());
    };
    // Row 2 wraps while row 1 does not, so both layouts are exercised by cells (2,2) and (1,1).
    grid->rows()->row(2)->setWordWrap(true);
    // The short texts are laid out whole, and they show.
    ASSERT_LT(head.size(), kivo::detail::shownCharacters(grid->cells()->getCellRect(1, 1).size, grid->font()));
    ASSERT_LT(head.size(),
              kivo::detail::shownCharacters(grid->columnHeaders()->getCellRect(0, 1).size, grid->columnHeaderFont()));
    // Shows that the texts change the pixels, so the equality below is not trivial.
    EXPECT_NE(pixels("x", "x"), pixels(head, head + tail));
    EXPECT_EQ(pixels(huge, huge), pixels(head, head + tail)) << "a header keeps its end for the middle truncation";

    // What is handed to the text layout stays small and begins as the text does.
    drawStraight();
    grid->setCellData(plat::Value(huge), 1, 1);
    grid->columns()->column(1)->setHeader(huge);
    std::size_t longest = 0;
    for (const auto* op : draw().texts()) {
        const std::string& drawn = op->text.text;
        longest = std::max(longest, drawn.size());
        // Any text op longer than 100 bytes must begin with huge's first 100 bytes.
        if (drawn.size() > 100) {
            EXPECT_EQ(huge.compare(0, 100, drawn, 0, 100), 0);
        }
    }
    EXPECT_GT(longest, 100u);
    // The longest text handed over lies between 100 bytes and 64 KiB.
    EXPECT_LE(longest, 64u * 1024);
    // The oversized value is reported through the log captured at the start of the test.
    EXPECT_THAT(log.lines(), ::testing::Contains(::testing::HasSubstr("does not fit the property")));
}

// Bars are sized and placed by the scroll position, and when there is nothing to scroll across the
// 0 / 0 ratio puts the bar at the start of its track.
TEST_F(Drawing, ScrollIndicatorsShowWhereTheViewIsAndANonFiniteRatioCountsAsNought) {
    bindRecords(100);
    grid->setScrollIndicatorColor(Color::red());
    grid->setHeadersVisibility(0);
    draw();
    // Half of 100 rows × 28 points = 1,400 points down.
    grid->setScrollPosition({0, 100 * 28 / 2.0});
    auto bars = [&] {
        std::vector<Rect> out;
        for (const auto* op : draw().fills())
            if (op->color == Color::red()) out.push_back(op->bounds());
        return out;
    };
    // Vertical: track 284, length 284 / 2800 × 284, placed by the origin over the scrollable height.
    const double T = 300 - 16, L = std::max(15.0, T / 2800 * T), ratio = 1400.0 / (2800 - 300);
    auto found = bars();
    // Two red fills: the horizontal bar first, then the vertical one at index 1.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_NEAR(found[1].x(), 392, 1e-9);
    EXPECT_NEAR(found[1].y(), (T - L) * ratio + 8, 1e-9);
    EXPECT_NEAR(found[1].height(), L, 1e-9);
    // The columns exactly as wide as the view leave nothing to scroll across: 0 / 0 places the bar
    // at the start of its track, after the frozen column.
    grid->columns()->column(0)->setWidth(100);
    // Column 0 at 100 plus column 1 at 300 makes exactly the 400-point view width; the rest are
    // zero wide.
    for (int c = 1; c < 5; ++c) grid->columns()->column(c)->setWidth(c == 1 ? 300 : 0);
    grid->setFrozenColumns(1);
    found = bars();
    ASSERT_FALSE(found.empty());
    // Track 400 − 16 − 100 = 284 points; the bar is 284 / 384 × 284 ≈ 210 wide at x 108, y 292, 4
    // high.
    const double track = 400 - 16 - 100;
    EXPECT_EQ(found[0], Rect(100 + 8, 300 - 8, track / (400 - 16) * track, 4));
}

// The fill colours of two cells and of one row header and one column header follow the selection
// mode, the selected range and whether cell (1,1) is being edited.
TEST_F(Drawing, CellColoursFollowPanelSelectionModeAndSelection) {
    bindRecords(6);
    drawStraight();
    grid->setAlternatingRowBackgroundColor(Color::yellow());
    grid->setHeaderSelectedBackgroundColor(Color::green());
    const Color plain = Color::white(), alternate = Color::yellow(), selected = grid->selectionBackgroundColor();
    const Color header = grid->columnHeaderBackgroundColor(), headerSelected = Color::green();
    struct Case {
        GridSelectionMode mode;
        GridCellRange selection;
        bool editing;
        Color cell11, cell21, rowHeader1, columnHeader1;
    };
    // A column header is a cell of row 0: it shows the selection of cells when that takes in row 0.
    for (const auto& k : std::vector<Case>{
             {GridSelectionModeNone, {0, 1, 1, 1}, false, alternate, plain, header, header},
             {GridSelectionModeCell, {0, 1, 1, 1}, false, selected, plain, header, headerSelected},
             {GridSelectionModeCell, {1, 1}, false, selected, plain, header, header},
             {GridSelectionModeCellRange, {0, 1, 2, 1}, false, selected, selected, header, headerSelected},
             {GridSelectionModeRow, {1, 0, 1, 4}, false, selected, plain, headerSelected, header},
             {GridSelectionModeRowRange, {1, 0, 2, 4}, false, selected, selected, headerSelected, header},
             {GridSelectionModeCell, {0, 1, 1, 1}, true, alternate, plain, header, headerSelected},
         }) {
        grid->setSelectionMode(k.mode);
        grid->setSelection(std::make_shared<GridCellRange>(k.selection));
        // An edit range on (1,1) shows that cell in its row colour instead of the selection
        // colour, as in the last case.
        Access::setEditRange(*grid, k.editing ? std::make_shared<GridCellRange>(1, 1) : nullptr);
        // Invalidating makes each case draw afresh instead of reusing images from the previous
        // case.
        grid->invalidate();
        draw();
        const auto* c11 = fillAt(grid->cells()->getCellRect(1, 1));
        const auto* c21 = fillAt(grid->cells()->getCellRect(2, 1));
        const auto* rh = fillAt(grid->rowHeaders()->getCellRect(1, 0));
        const auto* ch = fillAt(grid->columnHeaders()->getCellRect(0, 1));
        ASSERT_TRUE(c11 && c21 && rh && ch);
        EXPECT_EQ(c11->color, k.cell11) << k.mode;
        EXPECT_EQ(c21->color, k.cell21) << k.mode;
        EXPECT_EQ(rh->color, k.rowHeader1) << k.mode;
        EXPECT_EQ(ch->color, k.columnHeader1) << k.mode;
    }
}

// Grid lines clipped to a cell follow the lines visibility, frozen dividers are drawn apart from
// the cells, and the column being sized gets black lines on its edges.
TEST_F(Drawing, GridLinesFrozenBordersAndTheColumnBeingSized) {
    bindRecords(6);
    drawStraight();
    grid->setGridLinesColor(Color::blue());
    // Lines of `color` clipped to the cell, as (x0, y0, x1, y1) of their bounds.
    auto linesIn = [&](const Rect& cell, const Color& color) {
        std::vector<Rect> out;
        for (const auto* op : rec->strokes())
            if (op->color == color && op->clip && *op->clip == cell) out.push_back(op->bounds());
        return out;
    };
    const Rect cell = grid->cells()->getCellRect(2, 2);
    const double x = cell.x(), y = cell.y(), r = cell.maxX();
    // Visibility 0 draws none, 1 one zero-height line along the cell's top, and 2 or 3 one stroke
    // with the cell's own bounds.
    for (const auto& [visibility, lines] : std::vector<std::pair<int, std::vector<Rect>>>{
             {0, {}}, {1, {{x, y, r - x, 0}}}, {2, {cell}}, {3, {cell}}}) {
        grid->setGridLinesVisibility(visibility);
        draw();
        EXPECT_EQ(linesIn(cell, Color::blue()), lines) << visibility;
    }
    grid->setFrozenCellsBorderColor(Color::red());
    grid->setFrozenRows(1);
    grid->setFrozenColumns(1);
    draw();
    // The dividers are the panels' own, each drawn whole over the cells along the frozen cells' far
    // edges; no cell draws a part of one.
    const Rect c00 = grid->cells()->getCellRect(0, 0), c11 = grid->cells()->getCellRect(1, 1);
    // No red stroke is clipped to a cell: the frozen dividers belong to the panels.
    EXPECT_EQ(linesIn(c00, Color::red()), std::vector<Rect>{});
    EXPECT_EQ(linesIn(c11, Color::red()), std::vector<Rect>{});
    int across = 0, down = 0;
    for (const auto* op : rec->strokes()) {
        if (op->color != Color::red()) continue;
        const Rect line = op->bounds();
        // A vertical divider has zero width at c00's right edge and a horizontal one zero height
        // at c00's bottom; anything else fails.
        if (line.width() == 0 && line.x() == c00.maxX()) ++down;
        else if (line.height() == 0 && line.y() == c00.maxY()) ++across;
        else ADD_FAILURE() << "a divider off the frozen edges at " << line.x() << ", " << line.y();
    }
    EXPECT_EQ(down, 2) << "the cells' and the column headers'";
    EXPECT_EQ(across, 2) << "the cells' and the row headers'";
    grid->setFrozenRows(0);
    grid->setFrozenColumns(0);
    // With column 1 being sized, black lines are drawn on c21's right edge and on c22's left edge,
    // at the same x.
    Access::setColumnBeingSized(*grid, 1);
    grid->invalidate();
    draw();
    const Rect c21 = grid->cells()->getCellRect(2, 1), c22 = grid->cells()->getCellRect(2, 2);
    EXPECT_EQ(linesIn(c21, Color::black()), (std::vector<Rect>{{c21.maxX(), c21.y(), 0, c21.height()}}));
    EXPECT_EQ(linesIn(c22, Color::black()), (std::vector<Rect>{{c22.x(), c22.y(), 0, c22.height()}}));
}

// Text sits 4 points in from either side or centred, centred vertically but at least 4 points
// down, and wrapped text takes its measured height in the cell's width less 8.
TEST_F(Drawing, TextIsPlacedByAlignmentCentredVerticallyAndWrapped) {
    bindRecords(4);
    drawStraight();
    auto& column = *grid->columns()->column(1);
    const Rect cell = grid->cells()->getCellRect(2, 1);
    const plat::Size text = plat::measureText(plat::AttributedString("r2", grid->font(), Color::black()));
    for (const auto& [alignment, x] : std::vector<std::pair<GridHorizontalAlignment, double>>{
             {GridHorizontalAlignmentLeft, cell.x() + 4},
             {GridHorizontalAlignmentCenter, cell.x() + (cell.width() - text.width) * 0.5},
             {GridHorizontalAlignmentRight, cell.x() + cell.width() - text.width - 4}}) {
        column.setHorizontalAlignment(alignment);
        draw();
        const auto* op = textOf("r2");
        ASSERT_TRUE(op && op->layoutRect);
        EXPECT_NEAR(op->layoutRect->x(), x, 1e-9) << alignment;
        // A 28-point cell with 17-point text gives y = cell.y() + 5.5; a taller text would still
        // start 4 points down.
        EXPECT_NEAR(op->layoutRect->y(), cell.y() + std::max(4.0, (cell.height() - text.height) * 0.5), 1e-9);
        EXPECT_NEAR(op->layoutRect->height(), text.height, 1e-9);
        EXPECT_EQ(op->layoutRect->width(), cell.width() - 8) << "the room between the insets";
    }
    // Wrapped: the long text takes its wrapped height in the room's width.
    const std::string longText = "a text long enough to wrap inside one cell of the grid";
    grid->setCellData(plat::Value(longText), 2, 1);
    column.setWordWrap(true);
    // A 120-point row leaves room for the wrapped text, which is then centred without the 4-point
    // floor.
    grid->rows()->row(2)->setHeight(120);
    draw();
    const Rect tall = grid->cells()->getCellRect(2, 1);
    const double wrapped =
        plat::measureText(plat::AttributedString(longText, grid->font(), Color::black()), tall.width() - 8).height;
    const auto* op = textOf(longText);
    ASSERT_TRUE(op && op->layoutRect);
    // More than two lines' height shows that the text really wraps.
    EXPECT_GT(wrapped, 2 * text.height);
    EXPECT_NEAR(op->layoutRect->height(), wrapped, 1e-9);
    EXPECT_NEAR(op->layoutRect->y(), tall.y() + (tall.height() - wrapped) * 0.5, 1e-9);
}

// A boolean column draws a check mark or box in place of text, tinted by state and selection,
// while its header keeps its text.
TEST_F(Drawing, BooleanCellsAreCheckBoxesTintedWhenSelectedAndTextInTheHeader) {
    bindRecords(4);
    drawStraight();
    const auto& active = *grid->columns()->column(3);
    ASSERT_EQ(active.dataType(), KivoDataTypeBoolean);
    grid->setTintColor(Color::green());
    grid->setSelectionMode(GridSelectionModeCell);
    grid->setSelection(std::make_shared<GridCellRange>(1, 3));
    draw();
    auto strokesIn = [&](const Rect& cell, const Color& color) {
        std::vector<const plat::DrawOp*> out;
        for (const auto* op : rec->strokes())
            if (op->color == color && cell.contains(op->bounds().origin)) out.push_back(op);
        return out;
    };
    // Row 0 is active (an even id): the check mark's two strokes; row 2 too; row 1 selected and not
    // active: the box's four sides in the selection's text colour.
    const Rect c0 = grid->cells()->getCellRect(0, 3), c1 = grid->cells()->getCellRect(1, 3);
    EXPECT_EQ(strokesIn(c0, Color::green()).size(), 2u);
    // Drawn after row 1's box, row 2 still shows its own state in its own tint.
    const auto mark = strokesIn(grid->cells()->getCellRect(2, 3), Color::green());
    EXPECT_EQ(mark.size(), 2u);
    EXPECT_TRUE(strokesIn(grid->cells()->getCellRect(2, 3), grid->selectionTextColor()).empty());
    const auto box = strokesIn(c1, grid->selectionTextColor());
    ASSERT_EQ(box.size(), 4u);
    Rect sides = box[0]->bounds();
    for (const auto* op : box) sides = sides.united(op->bounds());
    // The four sides span 14 points and are centred in the cell within a point.
    EXPECT_NEAR(sides.width(), 2 * 7.0, 0.01) << "intrinsic size 7: half the side";
    EXPECT_NEAR(sides.midX(), c1.midX(), 1.0);
    // No "true" text is drawn for a boolean cell.
    EXPECT_EQ(rec->findText("true"), nullptr);
    EXPECT_NE(rec->findText(*active.getFormattedHeader()), nullptr) << "the header shows text";
}

}  // namespace

namespace {

// Draws a 48 × 48 grid with a frozen row and column, a boolean column and a cell-range selection,
// and compares the picture with the stored golden image.
TEST(DrawingGolden, AFrozenCornerACheckedBooleanCellAndAStartHandle) {
    plat::testing::VirtualClock clock;
    // A picture at scale 1 whatever the screen's: the cells are drawn at the picture's.
    ASSERT_EQ(plat::Screen::main().scale(), 2);
    {
        auto grid = OmbriGrid::create({0, 0, 48, 48});
        grid->setAutoGenerateColumns(false);
        auto source = std::make_shared<plat::Array>();
        // Records with ids 0, 2, 4 and 6.
        for (int i = 0; i < 4; ++i) source->push_back(plat::Value(std::make_shared<grid_test::Record>(i * 2)));
        grid->setItemsSource(source);
        auto active = std::make_shared<GridColumn>();
        active->setBinding("active");
        active->setDataType(KivoDataTypeBoolean);
        active->setWidth(24);
        grid->columns()->push(active);
        auto name = std::make_shared<GridColumn>();
        name->setBinding("name");
        grid->columns()->push(name);
        // 18-point rows, so the 48-point picture shows only part of row 2.
        grid->rows()->setDefaultSize(18);
        grid->setHeadersVisibility(0);
        grid->setFrozenRows(1);
        grid->setFrozenColumns(1);
        grid->setFrozenCellsBorderColor(Color::red());
        grid->setSelectionMode(GridSelectionModeCellRange);
        // The start handle of row 2: the row right below the frozen one never counts its top as shown.
        grid->setSelection(std::make_shared<GridCellRange>(2, 1, 3, 1));
        plat::ImageContext image({48, 48}, 1, true);
        grid->drawRect(image.context(), grid->bounds());
        const auto picture = image.finish();
        ASSERT_TRUE(picture);
        // The result carries ok and a message that explains any mismatch.
        const auto result = plat::testing::compareWithGolden(*picture, "OmbriGrid/tests/golden/grid_corner.png");
        EXPECT_TRUE(result.ok) << result.message;
    }
}

}  // namespace
