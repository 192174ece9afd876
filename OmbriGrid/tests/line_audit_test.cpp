// The grid's lines in its pictures, held to the rule of lines: every line (between cells, round the
// grid, under the headers, the frozen-area dividers) covers max(1, round(w·s)) whole device pixels in
// its own colour at every scale, whichever cell or panel draws it and however far the grid is
// scrolled. The cells' texts are drawn in their backgrounds' colours, so that a profile across the
// lines sees lines and fills alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "OmbriGrid/GridColumn.h"
#include "OmbriGrid/GridPanel.h"
#include "OmbriGrid/GridRowColCollection.h"
#include "OmbriGrid/OmbriGrid.h"
#include "Platform/graphics/image.h"
#include "Platform/graphics/image_context.h"
#include "Platform/testing/line_profile.h"
#include "Platform/testing/virtual_clock.h"
#include "grid_model.h"

namespace line_audit_test {

using plat::Color;
using plat::testing::inkRuns;
using plat::testing::linePixels;
using plat::testing::paintedPixel;

const Color CellFill = Color::white(), HeaderFill(0.9, 0.9, 0.9), Line(0.5, 0.5, 0.5), HeaderLine(0.3, 0.3, 0.8),
            Divider(0.8, 0.1, 0.1);

struct Scene {
    std::string name;
    int rows = 6;
    std::int64_t headers = GridHeadersVisibilityAll;
    std::int32_t frozenRows = 0, frozenColumns = 0;
    plat::Point scroll{0, 0};  // how far the grid is scrolled
    double lineWidth = 1;
    bool merged = false;       // the first column's equal texts merged
    std::int32_t columns = 5;  // shown; the others hidden
    bool checkBoxes = false;   // the Boolean column shown, its cells' check boxes with it
};

std::string describe(const Scene& s, double scale) {
    std::ostringstream out;
    out << s.name << " at scale " << scale << " (" << s.rows << " rows, frozen " << s.frozenRows << "/" << s.frozenColumns
        << ", scrolled " << s.scroll.x << "," << s.scroll.y << ", lines " << s.lineWidth << " pt)";
    return out.str();
}

std::shared_ptr<OmbriGrid> makeGrid(const Scene& s) {
    auto grid = OmbriGrid::create({0, 0, 300, 200});
    // Records (five columns, wider than the view) or, to merge, labels three alike.
    auto source = std::make_shared<plat::Array>();
    for (int i = 0; i < s.rows; ++i)
        source->push_back(s.merged ? grid_test::labelled(std::to_string(i / 3), i)
                                   : plat::Value(std::make_shared<grid_test::Record>(i)));
    grid->setItemsSource(source);
    grid->setHeadersVisibility(s.headers);
    grid->setGridLinesWidth(s.lineWidth);
    grid->setAlternatingRowBackgroundColor(std::nullopt);
    grid->setBackgroundColor(CellFill);
    grid->setColumnHeaderBackgroundColor(HeaderFill);
    grid->setRowHeaderBackgroundColor(HeaderFill);
    grid->setGridLinesColor(Line);
    grid->setHeaderGridLinesColor(HeaderLine);
    grid->setFrozenCellsBorderColor(Divider);
    grid->setTextColor(CellFill);
    grid->setColumnHeaderTextColor(HeaderFill);
    grid->setRowHeaderTextColor(HeaderFill);
    grid->setScrollIndicatorColor(Color::clear());
    for (std::int32_t c = 0; c < static_cast<std::int32_t>(grid->columns()->count()); ++c) {
        const auto column = grid->columns()->column(c);
        column->setWidth(70 + 9 * c);
        // A check box would show in its cells.
        if ((column->binding() == "active" && !s.checkBoxes) || c >= s.columns) column->setVisible(false);
    }
    if (s.merged) {
        grid->setAllowMerging(GridAllowMergingCells);
        grid->columns()->column(0)->setAllowMerging(true);
    }
    grid->setFrozenRows(s.frozenRows);
    grid->setFrozenColumns(s.frozenColumns);
    grid->setScrollPosition({-s.scroll.x, -s.scroll.y});
    return grid;
}

std::shared_ptr<plat::Image> drawn(OmbriGrid& grid, double scale) {
    plat::ImageContext image(grid.bounds().size, scale, true);
    image.context().setFillColor(Color::white());
    image.context().fillRect(grid.bounds());
    grid.drawRect(image.context(), grid.bounds());
    return image.finish();
}

// Where the lines of one direction lie in grid coordinates, with their colours: the far edge of each
// cell of `panel` seen along `row` (or `col`), and the near edge of the first.
struct Expected {
    std::vector<double> at;
    std::vector<std::uint32_t> inks;
};

// The problems of one profile: the runs found between `from` and `to` (device pixels) against the
// lines expected there.
std::string profileProblem(const plat::Image& img, bool alongRow, int at, int from, int to, const Expected& e, int width) {
    const std::vector<std::uint32_t> fills{paintedPixel(CellFill, Color::white()), paintedPixel(HeaderFill, Color::white()),
                                           0xffffffffu};
    const auto runs = inkRuns(img, alongRow, at, from, to, fills);
    return plat::testing::lineProfileProblem(runs, e.inks, width);
}

class GridLineAudit : public ::testing::TestWithParam<double> {
protected:
    plat::testing::VirtualClock clock;

    // Profiles across the vertical lines along a row of cells and across the horizontal lines down a
    // column, through the middle of a cell where no line runs along.
    void audit(const Scene& s) {
        const double scale = GetParam();
        SCOPED_TRACE(describe(s, scale));
        auto grid = makeGrid(s);
        const auto img = drawn(*grid, scale);
        ASSERT_TRUE(img);
        const int width = linePixels(s.lineWidth, scale);
        const auto& cells = *grid->cells();
        const double frozenX = cells.frozenPoint().x, frozenY = cells.frozenPoint().y;
        const double viewW = grid->bounds().width(), viewH = grid->bounds().height();
        const std::uint32_t line = paintedPixel(Line, CellFill), header = paintedPixel(HeaderLine, HeaderFill),
                            divider = paintedPixel(Divider, CellFill);
        const bool rowHeaders = (s.headers & GridHeadersVisibilityRow) != 0,
                   columnHeaders = (s.headers & GridHeadersVisibilityColumn) != 0;

        // Across the columns, along the last row that shows (or the middle of the frozen rows).
        const auto C = static_cast<std::int32_t>(cells.columns()->count()), R = static_cast<std::int32_t>(cells.rows()->count());
        std::int32_t row = R - 1;
        while (row > 0 && cells.getCellRectInternal(row, 0).maxY() > viewH) --row;
        const plat::Rect rowRect = cells.getCellRectInternal(row, s.frozenColumns);
        Expected across;
        // The grid's left edge, and the row headers' seam with the cells.
        across.inks.push_back(rowHeaders ? header : line);
        if (rowHeaders) across.inks.push_back(header);
        for (std::int32_t c = 0; c < C; ++c) {
            const plat::Rect r = cells.getCellRectInternal(row, c);
            const bool frozen = c < s.frozenColumns;
            if (!(r.width() > 0) || r.maxX() > viewW || (!frozen && r.maxX() <= frozenX)) continue;
            across.inks.push_back(c == s.frozenColumns - 1 ? divider : line);
        }
        const int y = static_cast<int>((rowRect.midY()) * scale);
        EXPECT_EQ(profileProblem(*img, true, y, 0, static_cast<int>(viewW * scale), across, width), "") << "along row " << y;

        // Down the columns, through the middle of the last column that shows whole.
        std::int32_t col = C - 1;
        while (col > 0 && (cells.getCellRectInternal(0, col).maxX() > viewW || !(cells.getCellRectInternal(0, col).width() > 0)))
            --col;
        const plat::Rect colRect = cells.getCellRectInternal(s.frozenRows, col);
        Expected down;
        down.inks.push_back(columnHeaders ? header : line);
        if (columnHeaders) down.inks.push_back(header);
        for (std::int32_t r = 0; r < R; ++r) {
            const plat::Rect rr = cells.getCellRectInternal(r, col);
            const bool frozen = r < s.frozenRows;
            if (rr.maxY() > viewH || (!frozen && rr.maxY() <= frozenY)) continue;
            down.inks.push_back(r == s.frozenRows - 1 ? divider : line);
        }
        const int x = static_cast<int>((colRect.midX()) * scale);
        EXPECT_EQ(profileProblem(*img, false, x, 0, static_cast<int>(viewH * scale), down, width), "") << "down column " << x;
    }
};

// The reproductions: a grid's outer right and bottom lines at scale 1 (they were clipped away), the
// frozen dividers of a scrolled grid (white, or the plain grid line).
TEST_P(GridLineAudit, OuterLinesOfAGridSmallerThanItsView) {
    Scene s{"outer lines"};
    s.columns = 2;  // as the examples' grid of two columns, narrower than its view
    audit(s);
}

TEST_P(GridLineAudit, FrozenDividersOfAScrolledGrid) {
    audit({"frozen, scrolled", 40, GridHeadersVisibilityAll, 2, 1, {40, 252}});
    audit({"frozen, not scrolled", 40, GridHeadersVisibilityAll, 2, 1});
}

TEST_P(GridLineAudit, GridsWithoutHeadersAndWithMergedCells) {
    audit({"no headers", 5, GridHeadersVisibilityNone});
    audit({"row headers only", 5, GridHeadersVisibilityRow});
    audit({"merged", 6, GridHeadersVisibilityAll, 0, 0, {0, 0}, 1, true});
}

// A Boolean cell's empty check box is four lines: across the cell (inside its own lines) its sides
// show as two runs of the box's width in the tint, nothing partly painted beside them, however far
// the grid is scrolled. At 1.5 they were soft, the cell's image laid half a pixel off.
TEST_P(GridLineAudit, CheckBoxSidesCoverWholePixels) {
    const double scale = GetParam();
    const Color tint(0.1, 0.3, 0.9);
    constexpr double BoxLine = 2;  // the check box's own lines
    for (const plat::Point scroll : {plat::Point{0, 0}, plat::Point{0, 23}, plat::Point{0, 17.5}}) {
        Scene s{"check boxes"};
        s.rows = 12;
        s.checkBoxes = true;
        s.scroll = scroll;
        SCOPED_TRACE(describe(s, scale));
        auto grid = makeGrid(s);
        grid->setTintColor(tint);
        const auto& cells = *grid->cells();
        std::int32_t column = -1;
        for (std::int32_t c = 0; c < static_cast<std::int32_t>(cells.columns()->count()); ++c)
            if (cells.columns()->column(c)->binding() == "active") column = c;
        ASSERT_GE(column, 0);
        // Brought into the view: the two columns before it hidden.
        for (std::int32_t c = std::max(0, column - 2); c < column; ++c) cells.columns()->column(c)->setVisible(false);
        const auto img = drawn(*grid, scale);
        ASSERT_TRUE(img);
        const std::uint32_t ink = paintedPixel(tint, CellFill);
        const int width = linePixels(BoxLine, scale), line = linePixels(s.lineWidth, scale);
        const std::vector<std::uint32_t> fill{paintedPixel(CellFill, Color::white())};
        int boxes = 0;
        for (std::int32_t r = 1; r < s.rows; r += 2) {  // the odd rows' boxes are empty
            const plat::Rect cell = cells.getCellRect(r, column);
            const double top = cell.y(), left = cell.x();
            // Whole in the view, below the column headers.
            if (top < grid->columnHeaders()->height() || top + cell.height() > grid->bounds().height()) continue;
            ++boxes;
            SCOPED_TRACE(::testing::Message() << "row " << r << ", column " << column << " at " << cell.x() << ", " << cell.y()
                                              << ", " << cell.width() << " x " << cell.height());
            const auto px = [&](double v) { return static_cast<int>(std::floor(v * scale)); };
            const auto across =
                inkRuns(*img, true, px(top + cell.height() / 2), px(left) + line + 1, px(left + cell.width()) - line - 1, fill);
            EXPECT_EQ(plat::testing::lineProfileProblem(across, {ink, ink}, width), "") << "across";
            const auto down =
                inkRuns(*img, false, px(left + cell.width() / 2), px(top) + line + 1, px(top + cell.height()) - line - 1, fill);
            EXPECT_EQ(plat::testing::lineProfileProblem(down, {ink, ink}, width), "") << "down";
        }
        EXPECT_GE(boxes, 2);
    }
}

// Generated: line widths from a quarter point to three points, frozen rows and columns, scroll offsets.
TEST_P(GridLineAudit, GeneratedWidthsFrozenAreasAndScrollOffsets) {
    std::mt19937 random(88 + static_cast<unsigned>(GetParam()));
    for (int k = 0; k < 12; ++k) {
        Scene s;
        s.name = "case " + std::to_string(k);
        s.rows = 3 + static_cast<int>(random() % 40);
        s.lineWidth = 0.25 + 0.25 * (random() % 12);
        s.frozenRows = static_cast<std::int32_t>(random() % 3);
        s.frozenColumns = static_cast<std::int32_t>(random() % 2);
        s.scroll = {static_cast<double>(random() % 3) * 17, static_cast<double>(random() % 4) * 23};
        audit(s);
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, GridLineAudit, ::testing::Values(1.0, 1.25, 1.5, 2.0, 3.0));

}  // namespace line_audit_test
