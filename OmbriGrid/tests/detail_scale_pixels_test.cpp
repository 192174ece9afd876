// The detail rows' "+"/"-" buttons and a Boolean column's check boxes in real pixels at every scale:
// along each data row the tint shows twice, once inside the row header's cell and once inside the
// Boolean cell, on the first frame (cells drawn straight), the second (their pixels kept) and later
// ones (drawn from what was kept), also after frames at another scale.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "OmbriGrid/GridColumn.h"
#include "OmbriGrid/GridPanel.h"
#include "OmbriGrid/GridRowColCollection.h"
#include "OmbriGrid/OmbriGrid.h"
#include "OmbriGrid/OmbriGridDetailProvider.h"
#include "OmbriGrid/OmbriGridEventArgs.h"
#include "Platform/graphics/image.h"
#include "Platform/graphics/image_context.h"
#include "Platform/graphics/recording_context.h"
#include "Platform/testing/virtual_clock.h"
#include "Platform/ui/window.h"
#include "grid_model.h"

namespace detail_scale_pixels_test {

constexpr plat::Rect GridFrame{10, 24, 420, 400};

// Ink of the buttons' and boxes' blue over the grid's white, grey and pale detail band.
bool tinted(std::uint32_t argb) {
    const int r = static_cast<int>((argb >> 16) & 0xff), b = static_cast<int>(argb & 0xff);
    return b - r > 60;
}

// Runs of tinted columns [first, last] in device pixels along a band of rows.
std::vector<std::pair<int, int>> tintedRuns(const plat::Image& image, int top, int bottom) {
    std::vector<bool> column(static_cast<std::size_t>(image.pixelWidth()), false);
    for (int y = std::max(top, 0); y < std::min(bottom, image.pixelHeight()); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x)
            if (tinted(image.data()[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.pixelWidth()) +
                                    static_cast<std::size_t>(x)]))
                column[static_cast<std::size_t>(x)] = true;
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < image.pixelWidth(); ++x) {
        if (!column[static_cast<std::size_t>(x)]) continue;
        if (!runs.empty() && runs.back().second >= x - 2)
            runs.back().second = x;
        else
            runs.emplace_back(x, x);
    }
    return runs;
}

class DetailScalePixels : public ::testing::Test {
protected:
    void SetUp() override {
        auto items = std::make_shared<plat::Array>();
        for (long i = 0; i < 30; ++i) items->push_back(plat::Value(std::make_shared<grid_test::Record>(i)));
        grid->setItemsSource(items);
        const double widths[] = {76, 90, 56, 72, 60};
        for (std::size_t c = 0; c < grid->columns()->count() && c < std::size(widths); ++c)
            grid->columns()->column(static_cast<std::int64_t>(c))->setWidth(widths[c]);
        for (std::size_t c = 0; c < grid->columns()->count(); ++c)
            if (grid->columns()->column(static_cast<std::int64_t>(c))->binding() == std::optional<std::string>("active")) boolColumn = static_cast<std::int32_t>(c);
        grid->setFrozenRows(1);
        grid->setFrozenColumns(1);
        window->addSubview(grid);
        const auto& provider = grid->detailProvider();
        provider->setDetailHeight(112);
        provider->setDetailVisibilityMode(GridDetailVisibilityModeSingle);
        provider->detailCellCreating()->addHandler(
            [](const std::shared_ptr<KivoEventContainer>& c) {
                auto view = plat::View::create();
                view->setBackgroundColor(plat::Color(0.95, 0.97, 1.0, 1.0));
                c->args<GridDetailCellCreatingEventArgs>()->setView(view);
            },
            grid);
        provider->showDetail(grid->rows()->row(2));
        plat::RecordingContext layOut;
        window->display(layOut);
    }

    std::shared_ptr<plat::Image> frame(double scale) {
        plat::ImageContext ic(window->bounds().size, scale, true);
        window->display(ic.context());
        return ic.finish();
    }

    // Every data row wholly inside the grid shows the tint once in its header and once in its
    // Boolean cell, nowhere else along the row.
    void expectOncePerCell(const plat::Image& image, double scale, const std::string& name) {
        const auto device = [&](double v) { return static_cast<int>(std::lround(v * scale)); };
        const plat::Rect boolCell = grid->cells()->getCellRect(0, boolColumn);
        const plat::Rect header = grid->rowHeaders()->getCellRect(0, 0);
        const double boolLeft = GridFrame.x() + boolCell.x(), boolRight = std::min(boolLeft + boolCell.width(), GridFrame.maxX());
        const double headLeft = GridFrame.x() + header.x(), headRight = headLeft + header.width();
        int checked = 0;
        for (std::int64_t r = 0; r < static_cast<std::int64_t>(grid->rows()->count()); ++r) {
            if (std::dynamic_pointer_cast<GridDetailRow>(grid->rows()->row(r))) continue;
            const plat::Rect cell = grid->rowHeaders()->getCellRect(static_cast<std::int32_t>(r), 0);
            const double top = GridFrame.y() + cell.y(), bottom = top + cell.height();
            if (bottom > GridFrame.maxY()) break;
            const auto runs = tintedRuns(image, device(top) + 1, device(bottom) - 1);
            std::ostringstream seen;
            for (const auto& [a, b] : runs) seen << " [" << a << "," << b << "]";
            const std::string where = name + ", row " + std::to_string(r) + ": tinted columns" + seen.str();
            ASSERT_EQ(runs.size(), 2u) << where;
            EXPECT_GE(runs[0].first, device(headLeft)) << where;
            EXPECT_LE(runs[0].second, device(headRight)) << where;
            EXPECT_LE(runs[0].second - runs[0].first, device(header.width() / 2)) << where;
            EXPECT_GE(runs[1].first, device(boolLeft)) << where;
            EXPECT_LE(runs[1].second, device(boolRight)) << where;
            EXPECT_LE(runs[1].second - runs[1].first, device(boolCell.width() / 2)) << where;
            ++checked;
        }
        EXPECT_GE(checked, 9) << name;
    }

    plat::testing::VirtualClock clock;
    std::shared_ptr<plat::Window> window = plat::Window::create({0, 0, 440, 434});
    std::shared_ptr<OmbriGrid> grid = OmbriGrid::create(GridFrame);
    std::int32_t boolColumn = -1;
};

// The scene of the gallery's detail page: row 2 open, drawn at scale 1 three times.
TEST_F(DetailScalePixels, TheDetailPageAtScaleOneShowsEachButtonAndCheckBoxOnce) {
    ASSERT_GE(boolColumn, 0);
    for (int f = 0; f < 3; ++f) expectOncePerCell(*frame(1), 1, "scale 1, frame " + std::to_string(f + 1));
}

TEST_F(DetailScalePixels, EveryScaleAfterAnyOtherShowsEachButtonAndCheckBoxOnce) {
    ASSERT_GE(boolColumn, 0);
    const double scales[] = {1, 1.5, 2, 3};
    for (const double before : scales)
        for (const double scale : scales) {
            std::ostringstream name;
            name << "scale " << scale << " after " << before;
            frame(before);
            frame(before);
            for (int f = 0; f < 3; ++f) expectOncePerCell(*frame(scale), scale, name.str() + ", frame " + std::to_string(f + 1));
        }
}

}  // namespace detail_scale_pixels_test
