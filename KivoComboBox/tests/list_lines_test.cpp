// The open list's separators in pictures at scales 1 to 3: each a line half a point wide, so
// max(1, round(0.5·s)) whole pixel rows in its colour along the foot of its row, with the row's own
// fill on either side and nothing partly painted between.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "KivoComboBox/KivoComboBox.h"
#include "Platform/graphics/image.h"
#include "Platform/testing/line_profile.h"
#include "Platform/ui/table_view.h"
#include "Platform/ui/table_view_cell.h"
#include "input_window_fixture.h"

namespace {

std::shared_ptr<plat::TableView> findTable(const std::shared_ptr<plat::View>& view) {
    if (auto table = std::dynamic_pointer_cast<plat::TableView>(view)) return table;
    for (const auto& sub : view->subviews())
        if (auto table = findTable(sub)) return table;
    return nullptr;
}

class ComboBoxListLines : public InputWindowTest, public ::testing::WithParamInterface<double> {};

// The reproduction: the list's separators were boxes half a point high, spread over parts of two
// pixel rows wherever they fell between them.
TEST_P(ComboBoxListLines, SeparatorsCoverWholePixelRows) {
    const double scale = GetParam();
    auto items = std::make_shared<plat::Array>();
    for (const char* name : {"Apple", "Apricot", "Banana", "Blackberry", "Cherry", "Fig", "Grape", "Kiwi"})
        items->push_back(plat::Value(plat::Dictionary{{"name", name}}));
    auto combo = place(KivoComboBox::create({16, 32, 210, 34}));
    combo->setDisplayMemberPath(std::string("name"));
    combo->setItemsSource(items);
    combo->setDropDownHeight(4 * plat::TableView::DefaultRowHeight);
    combo->setSelectedIndex(2);
    window->layoutPass();
    combo->setIsDropDownOpen(true);
    clock.advance(1);  // the list has opened
    window->layoutPass();
    const auto table = findTable(window);
    ASSERT_TRUE(table);
    const auto image = window->renderImage(scale);
    ASSERT_TRUE(image);
    const int width = plat::testing::linePixels(plat::TableViewCell::SeparatorThickness, scale);
    const std::uint32_t line = plat::testing::paintedPixel(plat::TableViewCell::DefaultSeparatorColor, plat::Color::white());
    const plat::Rect shown = table->convertRectToView(table->bounds(), nullptr);
    int seen = 0;
    for (const auto& cell : table->visibleCells()) {
        const plat::Rect r = cell->convertRectToView(cell->bounds(), nullptr);
        if (r.maxY() > shown.maxY()) continue;
        // Right of the texts, left of the scroll indicator.
        const int x = static_cast<int>((r.x() + r.width() * 0.75) * scale);
        const int foot = static_cast<int>(std::lround(r.maxY() * scale));
        SCOPED_TRACE(::testing::Message() << "row ending at " << r.maxY());
        const auto runs = plat::testing::inkRuns(*image, false, x, foot - width - 3, foot + 3,
                                                 {image->rawPixel(x, foot - width - 4), image->rawPixel(x, foot + 4)});
        EXPECT_EQ(plat::testing::lineProfileProblem(runs, {line}, width), "");
        ++seen;
    }
    EXPECT_GE(seen, 2) << table->visibleCells().size() << " cells in " << shown.y() << "+" << shown.height();
}

INSTANTIATE_TEST_SUITE_P(Scales, ComboBoxListLines, ::testing::Values(1.0, 2.0, 3.0));

}  // namespace
