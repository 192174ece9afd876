// A look setter (colours, fonts, lines) redraws the grid's cells and nothing derived from its data: its
// merged runs stay, and no data map, its own or another grid's, reads its lookup items again. Only the
// application's word that the data changed (invalidate) forgets the runs, and a grid's data is not the
// maps' lookup items, which their views announce.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "KivoCore/KivoCollectionView.h"
#include "OmbriGrid/GridCellRange.h"
#include "OmbriGrid/GridColumn.h"
#include "OmbriGrid/GridDataMap.h"
#include "OmbriGrid/GridMergeManager.h"
#include "OmbriGrid/GridRowColCollection.h"
#include "OmbriGrid/OmbriGrid.h"
#include "Platform/graphics/recording_context.h"
#include "Platform/testing/virtual_clock.h"
#include "Platform/ui/window.h"
#include "grid_access.h"
#include "grid_model.h"

namespace {

using grid_test::Access;

// A grid of eight records whose "id" column merges runs of equal texts and shows them through a data
// map that lacks one of the ids (a miss on every pass).
struct MappedGrid {
    MappedGrid() {
        auto items = std::make_shared<plat::Array>();
        for (long id : {1, 1, 1, 2, 2, 3, 3, 4}) items->push_back(plat::Value(std::make_shared<grid_test::Record>(id)));
        window->addSubview(grid);
        grid->setItemsSource(items);
        auto names = std::make_shared<plat::Array>(
            plat::Array{grid_test::labelled("one", 1), grid_test::labelled("two", 2), grid_test::labelled("three", 3)});
        map = std::make_shared<GridDataMap>(KivoCollectionView::create(names), "rank", "label");
        auto id = grid->columns()->objectForKeyedSubscript("id");
        id->setDataMap(map);
        id->setAllowMerging(true);
        grid->setAllowMerging(GridAllowMergingCells);
        draw();
    }
    void draw() {
        plat::RecordingContext rec;
        window->display(rec);
    }
    // A repaint of the grid's own that changes no data (a selection moved) and the pass after it, which
    // draws every visible cell again and so looks up every mapped id, the missing one among them.
    void redrawForASelection() {
        selected = (selected + 1) % 8;
        grid->setSelection(std::make_shared<GridCellRange>(selected, 0));
        draw();
    }
    std::size_t runs() const { return grid->mergeManager()->cachedCount(); }
    std::uint64_t readings() const { return Access::wholeReadings(*map); }

    std::shared_ptr<plat::Window> window = plat::Window::create({0, 0, 320, 480});
    std::shared_ptr<OmbriGrid> grid = OmbriGrid::create({0, 0, 320, 480});
    std::shared_ptr<GridDataMap> map;
    std::int32_t selected = 0;
};

TEST(LookChange, KeepsTheMergedRunsAndEveryGridsDataMaps) {
    plat::testing::VirtualClock clock;
    MappedGrid a, b;
    ASSERT_GT(a.runs(), 0u);
    ASSERT_EQ(a.grid->cells()
                  ->getCellData(7, static_cast<std::int32_t>(a.grid->columns()->objectForKeyedSubscript("id")->index()), true)
                  .description(),
              "4")
        << "the id no entry maps";
    struct Setter {
        const char* name;
        std::function<void(OmbriGrid&)> set;
    };
    const Setter setters[] = {
        {"text colour",
         [](OmbriGrid& g) {
             g.setTextColor({0.5, 0, 0, 1});
         }},
        {"grid lines colour",
         [](OmbriGrid& g) {
             g.setGridLinesColor({0, 0.5, 0, 1});
         }},
        {"grid lines width", [](OmbriGrid& g) { g.setGridLinesWidth(2); }},
        {"grid lines visibility", [](OmbriGrid& g) { g.setGridLinesVisibility(GridLinesVisibilityHorizontal); }},
        {"alternating rows", [](OmbriGrid& g) { g.setAlternatingRowBackgroundColor(plat::Color(0.9, 0.9, 0.9, 1)); }},
        {"background", [](OmbriGrid& g) { g.setBackgroundColor(plat::Color(1, 1, 0.9, 1)); }},
        {"selection colour",
         [](OmbriGrid& g) {
             g.setSelectionBackgroundColor({0, 0, 0.5, 1});
         }},
        {"font", [](OmbriGrid& g) { g.setFont(plat::Font::named("Helvetica", 19)); }},
        {"column header font size", [](OmbriGrid& g) { g.setColumnHeaderFontSize(21); }},
        {"row header font", [](OmbriGrid& g) { g.setRowHeaderFont(plat::Font::named("Helvetica", 7)); }},
    };
    for (const auto& setter : setters) {
        SCOPED_TRACE(setter.name);
        const std::size_t runsA = a.runs(), runsB = b.runs();
        const std::uint64_t readsA = a.readings(), readsB = b.readings();
        setter.set(*a.grid);
        EXPECT_EQ(a.runs(), runsA) << "the merged runs stay";
        a.draw();
        b.redrawForASelection();
        EXPECT_EQ(a.runs(), runsA);
        EXPECT_EQ(b.runs(), runsB);
        EXPECT_EQ(a.readings(), readsA) << "the grid's own map is not read again";
        EXPECT_EQ(b.readings(), readsB) << "another grid's map is not read again";
    }
    // The application says the data changed: the runs are found again, and still no map is read again.
    const std::uint64_t readsA = a.readings(), readsB = b.readings();
    a.grid->invalidate();
    EXPECT_EQ(a.runs(), 0u);
    a.draw();
    b.redrawForASelection();
    EXPECT_GT(a.runs(), 0u);
    EXPECT_EQ(a.readings(), readsA);
    EXPECT_EQ(b.readings(), readsB);
}

}  // namespace
