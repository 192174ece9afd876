/*
 * Checks a table view against a scripted data source and delegate. It covers reusing cells while
 * scrolling, per-row heights across sections, taps that select or deselect unless the delegate
 * refuses, taps that only stop a moving table, programmatic selection and scrolling, and separator
 * and selection drawing down to whole pixel rows. Each test builds a TableFixture, which hosts a
 * table five 44-point rows tall in a window and wires one Source in as both data source and
 * delegate. Touches send input through the window, and the fixture's VirtualClock is advanced so
 * that motion started by drags can play out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Platform/graphics/image.h"
#include "Platform/graphics/recording_context.h"
#include "Platform/testing/line_profile.h"
#include "Platform/testing/touches.h"
#include "Platform/testing/virtual_clock.h"
#include "Platform/ui/label.h"
#include "Platform/ui/table_view.h"
#include "Platform/ui/window.h"

using namespace plat;
using plat::testing::Touches;
using plat::testing::VirtualClock;

namespace {

// Rows "Row n" in sections of given sizes; counts the cells it had to make.
class Source : public TableViewDataSource, public TableViewDelegate {
public:
    explicit Source(std::vector<std::int64_t> sections) : sizes(std::move(sections)) {}
    std::int64_t numberOfSectionsInTableView(TableView&) override { return static_cast<std::int64_t>(sizes.size()); }
    // Indexes sizes unchecked, so s must be below sizes.size().
    std::int64_t numberOfRowsInSection(TableView&, std::int64_t s) override { return sizes[static_cast<std::size_t>(s)]; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& ip) override {
        // A new cell is made and counted only when the table has no reusable one to hand back, so
        // made is the number of distinct cells the table ever needed.
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) {
            cell = TableViewCell::create(TableViewCellStyle::Default, "row");
            ++made;
        }
        // Text is set on every call because a reused cell still shows its previous row; section 2,
        // row 1 reads "Row 2.1".
        cell->textLabel()->setText("Row " + std::to_string(ip.section) + "." + std::to_string(ip.row));
        return cell;
    }
    std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath& ip) override {
        // Only the row index is matched, so with tall = 1 row 1 of every section is 100 high;
        // nullopt leaves the default height.
        if (tall && ip.row == *tall) return 100;
        return std::nullopt;
    }
    std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, const IndexPath& ip) override {
        // The default of -1 matches no row; returning nullopt vetoes the selection, so no "select"
        // entry is logged.
        if (ip.row == refusedRow) return std::nullopt;
        return ip;
    }
    // log keeps the order of delegate calls, which is how the selection test checks that a
    // deselect comes before the next select.
    void didSelectRowAtIndexPath(TableView&, const IndexPath& ip) override { log.push_back("select " + std::to_string(ip.row)); }
    void didDeselectRowAtIndexPath(TableView&, const IndexPath& ip) override {
        log.push_back("deselect " + std::to_string(ip.row));
    }
    // Counts every appearance, reused cells included.
    void willDisplayCell(TableView&, TableViewCell&, const IndexPath&) override { ++displayed; }

    std::vector<std::int64_t> sizes;
    std::optional<std::int64_t> tall;
    std::int64_t refusedRow = -1;
    int made = 0, displayed = 0;
    std::vector<std::string> log;
};

struct TableFixture {
    VirtualClock clock;
    std::shared_ptr<Window> window = Window::create({0, 0, 320, 480});
    // Exactly five standard rows high.
    std::shared_ptr<TableView> table = TableView::create({0, 0, 320, 5 * TableView::DefaultRowHeight});
    std::shared_ptr<Source> source;
    // Defaults to one section of 100 rows; the layout pass creates the first visible cells before
    // any test reads them.
    explicit TableFixture(std::vector<std::int64_t> sections = {100}) : source(std::make_shared<Source>(std::move(sections))) {
        window->addSubview(table);
        table->setDataSource(source);
        table->setDelegate(source);
        window->layoutPass();
    }
    std::vector<std::string> visibleTexts() const {
        std::vector<std::string> out;
        for (const auto& cell : table->visibleCells()) out.push_back(cell->textLabel()->text());
        return out;
    }
};

}  // namespace

TEST(TableView, ScrollingThroughAHundredRowsReusesAtMostOneScreenfulPlusOneCell) {
    TableFixture f;
    EXPECT_EQ(f.visibleTexts(), (std::vector<std::string>{"Row 0.0", "Row 0.1", "Row 0.2", "Row 0.3", "Row 0.4"}));
    // 100 rows of 44 points give 4400.
    EXPECT_EQ(f.table->contentSize().height, 100 * TableView::DefaultRowHeight);

    // Flick after flick to the end, laying out after every frame as the screen would.
    for (int i = 0; i < 12; ++i) {
        // Each drag pulls the content up 160 points; advancing three seconds lets the flick settle
        // before the next one. Twelve of them reach the end.
        Touches(f.window).drag({160, 200}, {160, 40}, 0.1, 8);
        f.clock.advance(3);
    }
    // The furthest offset is the content height minus the table height: 4400 − 220 = 4180 = 95
    // rows.
    EXPECT_NEAR(f.table->contentOffset().y, 95 * TableView::DefaultRowHeight, 1e-9);
    EXPECT_EQ(f.visibleTexts().back(), "Row 0.99");
    EXPECT_LE(f.source->made, 6) << "five rows fit; a sixth shows while they are between rows";
    // Every cell ever made is either on screen or in the reuse pool, so none was lost or kept
    // twice.
    EXPECT_EQ(f.table->visibleCells().size() + f.table->reusableCellCount(), static_cast<std::size_t>(f.source->made));
    // Nearly all of the 100 rows came on screen while scrolling.
    EXPECT_GT(f.source->displayed, 90);
}

TEST(TableView, RowsHaveTheirOwnHeightsAcrossSections) {
    TableFixture f({2, 0, 3});
    f.source->tall = 1;
    // Reloading makes the table ask the data source and delegate again, so the row heights changed
    // after setup take effect.
    f.table->reloadData();
    EXPECT_EQ(f.table->numberOfSections(), 3);
    EXPECT_EQ(f.table->numberOfRowsInSection(1), 0);
    EXPECT_EQ(f.table->numberOfRowsInSection(2), 3);
    EXPECT_EQ(f.table->numberOfRowsInSection(7), 0);
    // Row 0.0 spans 0 to 44 and row 0.1 is tall, 44 to 144. Section 1 is empty, so row 2.0 follows
    // at 144 and tall row 2.1 at 188.
    EXPECT_EQ(f.table->rectForRowAtIndexPath({0, 1}), Rect(0, 44, 320, 100));
    EXPECT_EQ(f.table->rectForRowAtIndexPath({2, 0}), Rect(0, 144, 320, 44));
    EXPECT_EQ(f.table->rectForRowAtIndexPath({2, 1}), Rect(0, 188, 320, 100));
    EXPECT_EQ(f.table->rectForRowAtIndexPath({1, 0}), Rect()) << "no such row";
    // y = 150 falls inside row 2.0's span, 144 to 188; y = 1000 lies past the 332-point content.
    EXPECT_EQ(f.table->indexPathForRowAtPoint({10, 150}), (IndexPath{2, 0}));
    EXPECT_EQ(f.table->indexPathForRowAtPoint({10, 1000}), std::nullopt);
    f.window->layoutPass();
    // The rows starting above 220 are at 0, 44, 144 and 188; row 2.2 starts at 288 and stays off
    // screen.
    EXPECT_EQ(f.visibleTexts(), (std::vector<std::string>{"Row 0.0", "Row 0.1", "Row 2.0", "Row 2.1"}));
    EXPECT_EQ(f.table->contentSize().height, 44 * 3 + 100 * 2);
}

TEST(TableView, ATapSelectsARowUnlessTheDelegateRefusesIt) {
    TableFixture f;
    // y = 44·k + 10 lands inside row k.
    Touches(f.window).tap({100, 44 * 2 + 10});
    EXPECT_EQ(f.table->indexPathForSelectedRow(), (IndexPath{0, 2}));
    EXPECT_TRUE(f.table->cellForRowAtIndexPath({0, 2})->isSelected());

    // With single selection, tapping row 3 first deselects row 2, which the log below shows in
    // order.
    Touches(f.window).tap({100, 44 * 3 + 10});
    EXPECT_EQ(f.table->indexPathsForSelectedRows(), std::vector<IndexPath>{(IndexPath{0, 3})});
    EXPECT_FALSE(f.table->cellForRowAtIndexPath({0, 2})->isSelected());

    f.source->refusedRow = 4;
    // Row 4 is refused, so the selection stays on row 3 and nothing is logged.
    Touches(f.window).tap({100, 44 * 4 + 10});
    EXPECT_EQ(f.table->indexPathForSelectedRow(), (IndexPath{0, 3}));
    EXPECT_EQ(f.source->log, (std::vector<std::string>{"select 2", "deselect 2", "select 3"}));

    // A drag is no tap.
    Touches(f.window).drag({100, 44 + 10}, {100, 44 + 100});
    f.clock.advance(2);
    EXPECT_EQ(f.source->log.size(), 3u);

    f.table->setAllowsMultipleSelection(true);
    // Row 3 is still selected from before, so this tap on it toggles it off and leaves only row 0.
    Touches(f.window).tap({100, 10});
    Touches(f.window).tap({100, 44 * 3 + 10});
    EXPECT_EQ(f.table->indexPathsForSelectedRows(), std::vector<IndexPath>{(IndexPath{0, 0})}) << "a second tap deselects";
}

TEST(TableView, ATapOnMovingRowsOnlyStopsThem) {
    TableFixture f;
    Touches(f.window).drag({160, 200}, {160, 40}, 0.1, 8);
    // 0.2 seconds after the drag the table is still moving on its own.
    f.clock.advance(0.2);
    ASSERT_TRUE(f.table->isDecelerating());
    // The tap halts the scroll at its current offset and selects nothing; the offset is unchanged
    // two seconds later.
    Touches(f.window).tap({100, 100});
    const double stopped = f.table->contentOffset().y;
    EXPECT_FALSE(f.table->isDecelerating());
    EXPECT_EQ(f.table->indexPathForSelectedRow(), std::nullopt);
    f.clock.advance(2);
    EXPECT_EQ(f.table->contentOffset().y, stopped);

    Touches(f.window).tap({100, 100});
    EXPECT_NE(f.table->indexPathForSelectedRow(), std::nullopt) << "at rest a tap selects again";
}

TEST(TableView, ProgrammaticSelectionScrollsByPositionAndReloadClearsIt) {
    TableFixture f;
    f.table->selectRowAtIndexPath(IndexPath{0, 50}, false, TableViewScrollPosition::None);
    EXPECT_EQ(f.table->contentOffset().y, 0) << "None selects without scrolling";
    EXPECT_TRUE(f.source->log.empty()) << "the delegate hears only the user's selections";

    struct Case {
        TableViewScrollPosition position;
        double offset;
    };
    // Row 50 spans 2200 to 2244 in a 220-point view. Top puts its top at 2200, Middle puts its
    // centre at the view's centre (2222 − 110 = 2112), and Bottom puts its foot at the view's foot
    // (2244 − 220 = 2024). The final Top returns to 2200 after Bottom, so each position comes from
    // the row, not from the previous offset.
    for (const Case c : {Case{TableViewScrollPosition::Top, 50 * 44},
                         {TableViewScrollPosition::Middle, 50 * 44 + 22 - 110},
                         {TableViewScrollPosition::Bottom, 51 * 44 - 220},
                         {TableViewScrollPosition::Top, 50 * 44}}) {
        f.table->scrollToRowAtIndexPath({0, 50}, c.position, false);
        EXPECT_EQ(f.table->contentOffset().y, c.offset) << static_cast<int>(c.position);
    }
    // Row 99's top, 4356, is clamped to the furthest offset, 4180.
    f.table->scrollToRowAtIndexPath({0, 99}, TableViewScrollPosition::Top, false);
    EXPECT_EQ(f.table->contentOffset().y, 95 * 44) << "never past the end";
    f.table->selectRowAtIndexPath(IndexPath{0, 10}, false, TableViewScrollPosition::Top);
    EXPECT_EQ(f.table->contentOffset().y, 10 * 44);
    f.window->layoutPass();
    EXPECT_TRUE(f.table->cellForRowAtIndexPath({0, 10})->isSelected());
    EXPECT_FALSE(f.table->cellForRowAtIndexPath({0, 11})->isSelected());

    f.table->selectRowAtIndexPath(IndexPath{0, 500}, false, TableViewScrollPosition::Top);
    EXPECT_EQ(f.table->indexPathForSelectedRow(), (IndexPath{0, 10})) << "a missing row is ignored";

    f.source->sizes = {3};
    // Shrinking to three rows (132 points) leaves the 440 offset past the content, so no cell
    // shows until the offset is reset.
    f.table->reloadData();
    EXPECT_EQ(f.table->indexPathForSelectedRow(), std::nullopt);
    f.window->layoutPass();
    EXPECT_EQ(f.table->contentOffset().y, 10 * 44) << "the offset stays until someone scrolls";
    EXPECT_TRUE(f.table->visibleCells().empty());
    f.table->setContentOffset({0, 0});
    f.window->layoutPass();
    EXPECT_EQ(f.visibleTexts(), (std::vector<std::string>{"Row 0.0", "Row 0.1", "Row 0.2"}));
}

TEST(TableView, CellsDrawTheirSeparatorAndSelectedBackground) {
    TableFixture f;
    f.table->selectRowAtIndexPath(IndexPath{0, 1}, false, TableViewScrollPosition::None);
    RecordingContext rec;
    f.window->display(rec);
    const DrawOp* selected = rec.findFill(TableViewCell::DefaultSelectedBackgroundColor);
    ASSERT_NE(selected, nullptr);
    // Only row 1 is selected, so the one selected fill covers that row's rectangle.
    EXPECT_EQ(selected->bounds(), Rect(0, 44, 320, 44));
    // A line half a point wide along the inside of each cell's bottom edge.
    int separators = 0;
    for (const DrawOp* op : rec.strokes()) {
        if (op->color != TableViewCell::DefaultSeparatorColor) continue;
        ++separators;
        EXPECT_EQ(op->bounds().minX(), TableViewCell::DefaultSeparatorInset.left);
        EXPECT_NEAR(op->userLineWidth, TableViewCell::SeparatorThickness, 1e-9);
        // Adding half the thickness to the stroke's middle gives its lower edge; that edge being a
        // multiple of 44 puts the line inside the foot of its cell.
        EXPECT_NEAR(std::fmod(op->bounds().midY() + TableViewCell::SeparatorThickness / 2, 44), 0, 1e-9);
    }
    // One separator for each of the five visible cells.
    EXPECT_EQ(separators, 5);
    ASSERT_NE(rec.findText("Row 0.3"), nullptr);

    f.table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    RecordingContext none;
    f.window->display(none);
    // With the style None, no stroke in the separator colour is drawn at all.
    EXPECT_EQ(none.findStroke(TableViewCell::DefaultSeparatorColor), nullptr);
}

// The reproduction: the half-point separators were boxes, each spread over parts of two pixel rows
// wherever it fell between them. Each is a line: max(1, round(0.5·s)) whole rows in its own colour, at
// the foot of its cell, at scales 1 to 3, the table scrolled or not.
TEST(TableView, SeparatorsCoverWholePixelRowsAtEveryScale) {
    for (double scale : {1.0, 2.0, 3.0})
        for (double offset : {0.0, 44.0 * 7, 13.0, 101.0}) {
            // Offsets 13 and 101 leave the row feet off whole-row boundaries.
            SCOPED_TRACE(::testing::Message() << "scale " << scale << ", scrolled " << offset);
            TableFixture f;
            f.table->setContentOffset({0, offset});
            f.window->layoutPass();
            const auto image = f.window->renderImage(scale);
            ASSERT_TRUE(image);
            const std::uint32_t white = plat::testing::paintedPixel(Color::white(), Color::white());
            // Samples the pixel column 300 points in, scaled, down the table's height.
            const auto runs = plat::testing::inkRuns(*image, false, static_cast<int>(300 * scale), 0,
                                               static_cast<int>(5 * TableView::DefaultRowHeight * scale), {white});
            // The cells whose foot shows: every separator in the table's height, whole.
            std::vector<std::uint32_t> inks;
            // The first visible foot is 44 − offset mod 44. At offset 101 that is 44 − 13 = 31,
            // followed by 75, 119, 163 and 207; 251 passes 220, so five lines are expected.
            // Offsets 0 and 13 also give five, since a foot at exactly 220 counts.
            for (double foot = TableView::DefaultRowHeight - std::fmod(offset, TableView::DefaultRowHeight);
                 foot <= 5 * TableView::DefaultRowHeight; foot += TableView::DefaultRowHeight)
                inks.push_back(plat::testing::paintedPixel(TableViewCell::DefaultSeparatorColor, Color::white()));
            // An empty string means the runs matched the expected lines.
            EXPECT_EQ(plat::testing::lineProfileProblem(runs, inks, plat::testing::linePixels(TableViewCell::SeparatorThickness, scale)), "");
        }
}

TEST(TableViewCell, StylesLayOutTheirLabels) {
    auto subtitle = TableViewCell::create(TableViewCellStyle::Subtitle, "s");
    subtitle->setFrame({0, 0, 300, 60});
    subtitle->layoutIfNeeded();
    ASSERT_NE(subtitle->detailTextLabel(), nullptr);
    EXPECT_LT(subtitle->textLabel()->frame().maxY(), subtitle->detailTextLabel()->frame().minY());
    // The text label starts 15 points in.
    EXPECT_EQ(subtitle->textLabel()->frame().x(), 15);

    auto plain = TableViewCell::create();
    EXPECT_EQ(plain->detailTextLabel(), nullptr);
    // Made with no arguments, a cell has no detail label and an empty reuse identifier.
    EXPECT_EQ(plain->reuseIdentifier(), "");

    auto value = TableViewCell::create(TableViewCellStyle::Value1, "v");
    value->setFrame({0, 0, 300, 44});
    value->layoutIfNeeded();
    EXPECT_EQ(value->detailTextLabel()->textAlignment(), TextAlignment::Right);
    // The right-aligned detail label ends 15 points short of the 300-point edge.
    EXPECT_EQ(value->detailTextLabel()->frame().maxX(), 285);
}
