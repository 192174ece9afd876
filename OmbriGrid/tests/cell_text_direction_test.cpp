// A cell's text lies where its column's alignment says, whatever the text's direction: a text that
// fits is never cut, one that does not starts at the inset its direction starts from and is
// shortened at its logical end, as a Latin text is. Held to real pixels at every scale, for every
// column alignment (automatic included) and the headers, drawn once, again from the kept cell
// images, and after a drawing at another scale.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "OmbriGrid/GridColumn.h"
#include "OmbriGrid/GridPanel.h"
#include "OmbriGrid/GridRowColCollection.h"
#include "OmbriGrid/OmbriGrid.h"
#include "Platform/graphics/image.h"
#include "Platform/graphics/image_context.h"
#include "Platform/testing/pinned_locale.h"
#include "Platform/testing/text_ink.h"
#include "Platform/testing/virtual_clock.h"
#include "grid_picture.h"

namespace cell_text_direction_test {

using plat::Color;
using plat::testing::inkCutAtLogicalEnd;
using plat::testing::inkExtents;
using plat::testing::inkOnSide;
using plat::testing::Side;

constexpr double Inset = 4;
constexpr double RowHeight = 30;

// A grid of one column bound to "name" of the texts, drawn on white with no lines.
std::shared_ptr<OmbriGrid> makeGrid(const std::vector<std::string>& texts, double columnWidth, GridHorizontalAlignment alignment,
                                    const std::string& header) {
    auto grid = OmbriGrid::create({0, 0, columnWidth + 40, RowHeight * static_cast<double>(texts.size() + 2)});
    grid->setAutoGenerateColumns(false);
    auto items = std::make_shared<plat::Array>();
    for (const auto& t : texts) items->push_back(plat::Value(plat::Dictionary{{"name", t}}));
    auto column = std::make_shared<GridColumn>();
    column->setBinding("name");
    column->setHeader(header);
    column->setWidth(columnWidth);
    column->setHorizontalAlignment(alignment);
    column->setHeaderHorizontalAlignment(alignment);
    grid->columns()->push(column);
    grid->setItemsSource(items);
    grid->rows()->setDefaultSize(static_cast<std::int32_t>(RowHeight));
    grid->columnHeaders()->rows()->setDefaultSize(static_cast<std::int32_t>(RowHeight));
    grid_test::showOnlyText(*grid);
    return grid;
}

std::shared_ptr<plat::Image> drawGrid(OmbriGrid& grid, double scale) { return grid_test::drawGridPicture(grid, scale); }

Side sideOf(GridHorizontalAlignment a) {
    return a == GridHorizontalAlignmentCenter ? Side::Middle : a == GridHorizontalAlignmentRight ? Side::Right : Side::Left;
}

enum class Road { Once, Twice, AfterAnotherScale };

TEST(CellTextDirection, EveryCellAndHeaderTextLiesWhereItsColumnAlignmentSays) {
    plat::testing::VirtualClock clock;
    const plat::testing::PinnedLocale pin("en_US");
    std::vector<std::string> texts;
    for (const auto& s : plat::testing::scriptCases()) texts.push_back(s.text);
    const auto fonts = OmbriGrid::create({0, 0, 10, 10});
    plat::testing::TableFailures failures;
    const GridHorizontalAlignment alignments[] = {GridHorizontalAlignmentLeft, GridHorizontalAlignmentRight,
                                                  GridHorizontalAlignmentCenter, GridHorizontalAlignmentAutomatic};
    for (const auto alignment : alignments)
        for (const bool fits : {true, false})
            for (const double scale : {1.0, 2.0, 3.0})
                for (const Road road : {Road::Once, Road::Twice, Road::AfterAnotherScale}) {
                    const std::string header = texts[1 + static_cast<std::size_t>(alignment) % 3] + " (" +
                                               std::to_string(static_cast<int>(alignment)) + ")";
                    double widest = plat::measureText(header, fonts->columnHeaderFont()).width;
                    for (const auto& t : texts) widest = std::max(widest, plat::measureText(t, fonts->font()).width);
                    auto grid = makeGrid(texts, fits ? std::ceil(widest) + 2 * Inset + 30 : 36, alignment, header);
                    if (road == Road::AfterAnotherScale) drawGrid(*grid, scale == 1 ? 2 : 1);
                    auto picture = drawGrid(*grid, scale);
                    if (road == Road::Twice) picture = drawGrid(*grid, scale);
                    const auto& column = *grid->columns()->column(0);
                    auto check = [&](const plat::Rect& cell, const std::string& text, GridHorizontalAlignment resolved,
                                     const char* part) {
                        const auto ink = inkExtents(*picture, cell);
                        std::ostringstream what;
                        what << part << " \"" << text << "\", alignment " << alignment << ", " << (fits ? "fits" : "does not fit")
                             << ", scale " << scale << ", road " << static_cast<int>(road);
                        if (fits)
                            failures.check(inkOnSide(ink, cell.minX() + Inset, cell.maxX() - Inset, sideOf(resolved)),
                                           what.str());
                        else
                            // Wrapped in the room and shortened (a header in its middle), its first line may
                            // stop short of the far edge: where it starts tells which end was cut. (The room,
                            // 28 points, holds a letter and the ellipsis.)
                            failures.check(
                                inkCutAtLogicalEnd(ink, cell.minX(), cell.maxX(), plat::writingDirection(text), Inset, false),
                                what.str());
                    };
                    for (std::int32_t row = 0; row < static_cast<std::int32_t>(texts.size()); ++row)
                        check(grid->cells()->getCellRect(row, 0), texts[static_cast<std::size_t>(row)],
                              column.horizontalAlignment(), "cell");
                    check(grid->columnHeaders()->getCellRect(0, 0), header, column.headerHorizontalAlignment(), "header");
                }
}

// The reported case: columns aligned Left, Right and Center, Hebrew, Arabic and Latin rows. The
// Hebrew and Arabic texts sat flush right in the Left column, lost their first letter to the cell's
// edge, and in the Right column three of four showed no ink at all.
TEST(CellTextDirection, HebrewAndArabicRowsShowWholeOnTheirColumnsSide) {
    plat::testing::VirtualClock clock;
    const plat::testing::PinnedLocale pin("en_US");
    const std::vector<std::string> texts = {"שלום עולם", "مرحبا", "ירושלים", "القاهرة", "Norway"};
    for (const auto alignment : {GridHorizontalAlignmentLeft, GridHorizontalAlignmentRight, GridHorizontalAlignmentCenter}) {
        auto grid = makeGrid(texts, 160, alignment, "שם (Left)");
        const auto picture = drawGrid(*grid, 1);
        for (std::int32_t row = 0; row < static_cast<std::int32_t>(texts.size()); ++row) {
            const plat::Rect cell = grid->cells()->getCellRect(row, 0);
            EXPECT_TRUE(inkOnSide(inkExtents(*picture, cell), cell.minX() + Inset, cell.maxX() - Inset, sideOf(alignment)))
                << texts[static_cast<std::size_t>(row)] << " aligned " << alignment;
        }
        const plat::Rect header = grid->columnHeaders()->getCellRect(0, 0);
        EXPECT_TRUE(inkOnSide(inkExtents(*picture, header), header.minX() + Inset, header.maxX() - Inset, sideOf(alignment)))
            << "header aligned " << alignment;
    }
}

}  // namespace cell_text_direction_test
