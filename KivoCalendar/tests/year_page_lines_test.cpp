// The borders of the year page's month cells in real pixels, held to the rule of lines: wherever two
// cells meet, each cell's border is drawn in its full colour on whole pixels, max(1, round(w·s)) of
// them (two cells' side by side may make one run of both), nothing partly painted beside it, at
// whole and fractional scales.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "KivoCalendar/KivoCalendarMonthSlot.h"
#include "KivoCalendar/KivoCalendarYearView.h"
#include "Platform/graphics/image.h"
#include "Platform/testing/line_profile.h"
#include "calendar_fixture.h"

using namespace calendar_test;

namespace {

const plat::Color Border = plat::Color::rgb255(210, 210, 210);

class YearPageLines : public CalendarTest, public ::testing::WithParamInterface<double> {};

// The reproduction: half-point borders on the year page came out paler than set (232 for 210 at
// scale 1), soft at every scale; the month page's were crisp. Widths of a half, one and one and a
// half points, the page at a place off whole points.
TEST_P(YearPageLines, MonthCellBordersCoverWholePixelsInTheirColour) {
    const double scale = GetParam();
    for (const double width : {0.5, 1.0, 1.5}) {
        SCOPED_TRACE(::testing::Message() << "scale " << scale << ", borders " << width << " pt");
        window->setBackgroundColor(plat::Color::white());
        calendar->setFrame({10.25, 6.5, 308.5, 331});
        calendar->setIsAnimated(false);
        calendar->setViewMode(KivoCalendarViewModeYear);
        calendar->setDayBorderColor(Border);
        calendar->setDayBorderWidth(width);
        layout();
        const auto image = window->renderImage(scale);
        ASSERT_TRUE(image);
        const int one = plat::testing::linePixels(width, scale);
        const std::uint32_t ink = plat::testing::paintedPixel(Border, plat::Color::white());
        const std::vector<std::uint32_t> white{plat::testing::paintedPixel(plat::Color::white(), plat::Color::white())};
        const auto px = [&](double v) { return static_cast<int>(std::floor(v * scale)); };
        const auto& months = calendar->yearViewCurrent()->monthLabels();
        ASSERT_EQ(months.size(), 12u);
        // The months of the lower rows, four a row, but where the chosen month's mark (filling its
        // cell) lies on the profile: the marked one and those below it and right of it.
        const auto marked = [&](std::size_t k) {
            const auto& mark = months[k]->subviews().front()->backgroundColor();
            return mark && !mark->isClear();
        };
        for (std::size_t m = 4; m < months.size(); ++m) {
            if (marked(m) || marked(m - 4) || (m % 4 != 0 && marked(m - 1))) continue;
            const plat::Rect cell = months[m]->convertRectToView(months[m]->bounds(), nullptr);
            SCOPED_TRACE(::testing::Message() << "month " << m + 1 << " at " << cell.x() << ", " << cell.y() << ", "
                                              << cell.width() << " x " << cell.height());
            // Across its top edge (a quarter in from its left) and its left edge (a quarter down).
            const auto down =
                plat::testing::inkRuns(*image, false, px(cell.x() + cell.width() / 4), px(cell.y() - 3), px(cell.y() + 3), white);
            const auto across =
                plat::testing::inkRuns(*image, true, px(cell.y() + cell.height() / 4), px(cell.x() - 3), px(cell.x() + 3), white);
            for (const auto* runs : {&down, &across}) {
                const char* name = runs == &down ? "across the top" : "across the left side";
                // The border of the cell before and this cell's own: apart, or side by side as one run.
                ASSERT_TRUE(runs->size() == 1 || runs->size() == 2) << name << ": " << plat::testing::describeRuns(*runs);
                for (const auto& run : *runs) {
                    EXPECT_GE(run.length(), one) << name << ": " << plat::testing::describeRuns(*runs);
                    EXPECT_LE(run.length(), 2 * one) << name << ": " << plat::testing::describeRuns(*runs);
                    for (const std::uint32_t p : run.pixels)
                        EXPECT_EQ(p, ink) << name << ": " << plat::testing::describeRuns(*runs);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, YearPageLines, ::testing::Values(1.0, 1.25, 1.5, 1.75, 2.0, 3.0));

}  // namespace
