/*
 * A randomized check that one drawing pass hands the cell factory exactly the cells of the cells
 * panel that a plain row-by-column walk over the grid's visibility tests lets through. Each of 30
 * rounds builds a 400 by 300 grid with random items, optional grouping by label, random columns,
 * row heights, hidden rows, collapsed groups, frozen rows and columns, header visibility and
 * scroll position. Noting records the visits during the second draw, and naiveCells computes the
 * expected list from the same grid afterwards. Both lists are sorted before comparing, so call
 * order does not matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "KivoCore/KivoCollectionView.h"
#include "KivoCore/KivoPropertyGroupDescription.h"
#include "Platform/runtime/run_loop.h"
#include "grid_drawing.h"

using grid_test::Access;
using grid_test::CellVisit;

namespace {

// Notes the cells handed to it and draws nothing: only which cells a pass picks matters here.
class Noting : public GridCellFactory {
public:
    void updateCell(const std::shared_ptr<GridPanel>& panel, std::int32_t row, std::int32_t col, plat::Context*,
                    const std::shared_ptr<GridCellRange>&) override {
        // Header panels reach updateCell too; dropping them keeps the list comparable with
        // naiveCells, which walks only the cells panel.
        if (panel->cellType() == GridCellTypeCell) visits.emplace_back(GridCellTypeCell, row, col);
    }
    std::vector<CellVisit> visits;
};

// Every cell of the cells panel that the visibility tests let through, row by row and column by
// column over the whole grid, without the walk's shortcuts: a scrolling row that starts at or past
// the grid's bottom edge (`bottom`) shows nothing.
std::vector<CellVisit> naiveCells(const GridPanel& cells, double bottom) {
    const auto& rows = *cells.rows();
    const auto& cols = *cells.columns();
    const auto R = static_cast<std::int32_t>(rows.count()), C = static_cast<std::int32_t>(cols.count());
    // Frozen counts may exceed the rows or columns present; 3 frozen rows over 2 rows gives 2.
    const std::int32_t frozenRows = std::min(rows.frozen(), R), frozenCols = std::min(cols.frozen(), C);
    std::vector<CellVisit> out;
    for (std::int32_t r = 0; r < R; ++r) {
        // Group rows and zero-height rows never yield a cell, even when frozen.
        if (cells.isGroupRow(r) || rows.renderSizeAt(r) == 0) continue;
        if (r >= frozenRows && !cells.isRowVisible(r)) continue;
        // A row's top is read from its column-0 rect; with no columns the inner loop adds nothing
        // anyway, so the check is skipped.
        if (r >= frozenRows && C > 0 && cells.getCellRectInternal(r, 0).origin.y >= bottom) continue;
        for (std::int32_t c = 0; c < C; ++c) {
            const bool marked = cells.isColLeftVisible(c) || cells.isColRightVisible(c) || cells.isColMidVisible(c);
            // Frozen columns are always listed; scrolling columns only when one of the three
            // visibility marks is set.
            if (c >= frozenCols && !marked) continue;
            out.emplace_back(GridCellTypeCell, r, c);
        }
    }
    return out;
}

TEST(VisibleCells, APassHandsTheFactoryExactlyTheCellsANaiveWalkPicks) {
    // The seed is printed and traced so a failing round can be replayed by fixing it here.
    const auto seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::printf("visible cells seed %u\n", seed);
    std::mt19937 random(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int round = 0; round < 30; ++round) {
        auto grid = OmbriGrid::create({0, 0, 400, 300});
        auto factory = std::make_shared<Noting>();
        grid->setCellFactory(factory);
        auto source = std::make_shared<plat::Array>();
        const int items = pick(0, 120);
        for (int i = 0; i < items; ++i)
            source->push_back(grid_test::labelled(std::string(1, static_cast<char>('a' + pick(0, 5))), i));
        auto view = KivoCollectionView::create(source);
        if (pick(0, 1))
            view->groupDescriptions()->addObject(plat::Value(std::make_shared<KivoPropertyGroupDescription>("label")));
        grid->setCollectionView(view);
        for (int i = pick(0, 6); i > 0; --i) {
            auto column = std::make_shared<GridColumn>();
            // One column in four gets a width of 0 to 4, to reach empty and sliver columns.
            column->setWidth(pick(0, 3) == 0 ? pick(0, 4) : pick(20, 180));
            column->setVisible(pick(0, 5) != 0);
            grid->columns()->push(column);
        }
        const auto R = static_cast<std::int32_t>(grid->rows()->count());
        for (std::int32_t r = 0; r < R; ++r) {
            const auto row = grid->rows()->row(r);
            if (auto group = std::dynamic_pointer_cast<GridGroupRow>(row)) {
                if (pick(0, 2) == 0) group->setIsCollapsed(true);
                continue;
            }
            // A quarter of the resized rows get height 0, which naiveCells skips.
            if (pick(0, 3) == 0) row->setHeight(pick(0, 3) == 0 ? 0 : pick(5, 90));
            if (pick(0, 9) == 0) row->setVisible(false);
        }
        plat::RunLoop::main().runUntilIdle();
        grid->setFrozenRows(pick(0, 3));
        grid->setFrozenColumns(pick(0, 2));
        grid->setHeadersVisibility(pick(0, 3));
        plat::RecordingContext first;
        grid->drawRect(first, grid->bounds());
        const auto panMax = Access::panMax(*grid);
        // A random percentage of each pan limit; a negative limit counts as 0, so no scroll.
        grid->setScrollPosition({pick(0, 100) * std::max(0.0, panMax.x) / 100, pick(0, 100) * std::max(0.0, panMax.y) / 100});
        // Visits from the first draw are cleared, so only the pass after scrolling is compared.
        factory->visits.clear();
        plat::RecordingContext rec;
        grid->drawRect(rec, grid->bounds());
        auto got = factory->visits;
        auto expected = naiveCells(*grid->cells(), grid->bounds().size.height);
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(got, expected) << "round " << round << ", rows " << R << ", origin " << grid->originX() << ", "
                                 << grid->originY();
    }
}

}  // namespace
