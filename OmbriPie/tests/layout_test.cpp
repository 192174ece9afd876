/*
 * Checks how the pie divides its 400 × 300 frame between legend, titles, border, margins and plot,
 * using an engine that measures text at 6 points a character by 12 high, so every rectangle,
 * centre and radius can be asserted exactly. Each test binds items through the fixture, sets
 * legend, margin or title options, renders, then reads the legend box and item areas, the centre,
 * the radius and the drawing view's square. A few tests read private widths, or plant a sum,
 * through PieTestAccess.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "ChartCore/KivoLegend.h"
#include "OmbriPie/OmbriPie.h"
#include "Platform/graphics/recording_context.h"
#include "Platform/testing/geometry_matchers.h"
#include "pie_access.h"

using kivo::detail::PieTestAccess;
using pie_testing::FixedMetricsEngine;
using plat::testing::RectNear;

namespace {

// A 400 × 300 pie over items labelled `names`, laid out with text of fixed metrics.
class PieLayout : public ::testing::Test {
protected:
    std::shared_ptr<OmbriPie> pie = OmbriPie::create({0, 0, 400, 300});
    std::shared_ptr<FixedMetricsEngine> engine = std::make_shared<FixedMetricsEngine>();

    void bind(const std::vector<std::string>& names) {
        pie->setItemsSource(pie_testing::namedItems(names));
        pie->setBinding("value");
        pie->setBindingName("name");
    }
    void render() { pie->render(engine); }
    // Takes a non-null rectangle, which is why each caller asserts the pointer first; the copy
    // lets RectNear and == compare it.
    plat::Rect rect(const std::shared_ptr<KivoRect>& r) const { return {r->left(), r->top(), r->width(), r->height()}; }
    plat::Point centre() const { return {pie->center()->x(), pie->center()->y()}; }
};

}  // namespace

TEST_F(PieLayout, ALegendItemIsItsSwatchAndTextWithRoomAround) {
    const auto withName = pie->measureLegendItem(engine, "abc");
    // Three characters measure 18 × 12; the item adds 10 and 12 to the width and 8 to the height.
    EXPECT_EQ(withName->width(), 10 + 18 + 12.0);
    EXPECT_EQ(withName->height(), 12 + 8.0);
    // With no name the item is 22 × 18. That is 40 − 18 wide, but taller than the named item's 20
    // − 12 = 8, so the nameless size is not just the named one less its text.
    const auto without = pie->measureLegendItem(engine, std::nullopt);
    EXPECT_EQ(without->width(), 22.0);
    EXPECT_EQ(without->height(), 18.0);
}

TEST_F(PieLayout, EachLegendPositionTakesItsRoomFromThePlotRectangle) {
    // Items (34 × 20) and (46 × 20); the legend's box adds 5 on each side (border 1, padding 4).
    bind({"ab", "abcd"});
    struct Case {
        // A raw integer, so that 5, which is none of the named positions, can be tried; it lays
        // out like None.
        std::int64_t position;
        std::optional<plat::Rect> legend;
        plat::Point centre;
        double radius;
    };
    // Top and Bottom put both items in one row 34 + 46 + 10 = 90 wide, centred at x (400 − 90) / 2
    // = 155. Left and Right stack them 56 wide and 2 × 20 + 10 = 50 high, at y (300 − 50) / 2 =
    // 125.
    const Case cases[] = {
        {KivoAxisPositionLeft, plat::Rect{0, 125, 56, 50}, {228, 150}, 144},
        {KivoAxisPositionTop, plat::Rect{155, 10, 90, 30}, {200, 172}, 129},
        {KivoAxisPositionRight, plat::Rect{344, 125, 56, 50}, {172, 150}, 144},
        {KivoAxisPositionBottom, plat::Rect{155, 260, 90, 30}, {200, 130}, 124},
        {KivoAxisPositionNone, std::nullopt, {200, 150}, 144},
        {5, std::nullopt, {200, 150}, 144},
    };
    for (const auto& c : cases) {
        pie->legend()->setPosition(c.position);
        render();
        if (c.legend) {
            ASSERT_TRUE(pie->rectLegend()) << c.position;
            EXPECT_THAT(rect(pie->rectLegend()), RectNear(*c.legend)) << c.position;
        } else {
            EXPECT_FALSE(pie->rectLegend()) << c.position;
        }
        // A side legend takes width: Left leaves 56..400, centre x 228; Right leaves 0..344,
        // centre x 172.
        EXPECT_EQ(centre(), c.centre) << c.position;
        // Half the plot's smaller side, less 6: 150 − 6 = 144 for the sides and None; Top starts
        // the plot 7 below the 30-high legend at 37, so 135 − 6 = 129; Bottom puts the legend at
        // 300 − 30 − 10 = 260 and keeps 0..260, so 130 − 6 = 124.
        EXPECT_EQ(pie->radius(), c.radius) << c.position;
    }
}

TEST_F(PieLayout, ATopLegendThatDoesNotFitWrapsWithLaterRowsCentredOnTheChartWidth) {
    // Five items 118 wide (16 characters): three fit in 400.
    bind({"aaaaaaaaaaaaaaaa", "bbbbbbbbbbbbbbbb", "cccccccccccccccc", "dddddddddddddddd", "eeeeeeeeeeeeeeee"});
    pie->legend()->setPosition(KivoAxisPositionTop);
    render();

    // Each item is 16 × 6 + 22 = 118 wide; three make 354 ≤ 400 and a fourth would make 472, so
    // row 0 holds three.
    EXPECT_EQ(PieTestAccess::legendWidth(*pie), 354);  // the first row's width
    EXPECT_EQ(PieTestAccess::chartWidth(*pie), 400);
    // Only row 1 is in the map: its two items, 236 wide. Row 0's width is the 354 above.
    EXPECT_EQ(PieTestAccess::rowsWidth(*pie), (std::map<std::int32_t, double>{{1, 236}}));
    ASSERT_TRUE(pie->rectLegend());
    // The box is 354 + 10 wide at x (400 − 364) / 2 = 18, and two rows of 20 plus 10 high.
    EXPECT_THAT(rect(pie->rectLegend()), RectNear({18, 10, 364, 50}));

    std::vector<plat::Rect> items;
    for (const auto& a : pie->legend()->areas()) items.push_back(rect(a));
    // Row 0 starts inside the box at 18 + 5 = 23. Row 1 is centred on the chart's 400, not on the
    // box: (400 − 236) / 2 = 82.
    const std::vector<plat::Rect> expected{
        {23, 15, 118, 20}, {141, 15, 118, 20}, {259, 15, 118, 20}, {82, 35, 118, 20}, {200, 35, 118, 20}};
    EXPECT_EQ(items, expected);

    // The plot rectangle starts below the legend and 7 more; it loses the legend's height.
    EXPECT_EQ(centre(), (plat::Point{200, 57 + 250 / 2.0}));
    EXPECT_EQ(pie->radius(), 125 - 6.0);
}

TEST_F(PieLayout, ABottomLegendWrapsTheSameWay) {
    bind({"aaaaaaaaaaaaaaaa", "bbbbbbbbbbbbbbbb", "cccccccccccccccc", "dddddddddddddddd"});
    pie->legend()->setPosition(KivoAxisPositionBottom);
    render();
    EXPECT_EQ(PieTestAccess::rowsWidth(*pie), (std::map<std::int32_t, double>{{1, 118}}));
    ASSERT_EQ(pie->legend()->areas().size(), 4u);
    // The fourth item is alone in row 1, at (400 − 118) / 2 = 141. Its top is the legend's 240 (10
    // above the foot), plus 5 for border and padding, plus row 0's 20.
    EXPECT_THAT(rect(pie->legend()->areas()[3]), RectNear({141, 300 - 50 - 10 + 5 + 20, 118, 20}));
}

TEST_F(PieLayout, AHorizontalLegendStaysOnOneLine) {
    bind({"aaaaaaaaaaaaaaaa", "bbbbbbbbbbbbbbbb", "cccccccccccccccc", "dddddddddddddddd"});
    pie->legend()->setPosition(KivoAxisPositionTop);
    pie->legend()->setOrientation(KivoLegendOrientationHorizontal);
    render();
    ASSERT_TRUE(pie->rectLegend());
    // Four items of 118 plus 10 are wider than the 400 frame, yet the box neither wraps nor
    // narrows.
    EXPECT_EQ(pie->rectLegend()->width(), 4 * 118 + 10.0);
    EXPECT_EQ(pie->legend()->areas()[3]->top(), pie->legend()->areas()[0]->top());
}

TEST_F(PieLayout, BorderHeaderAndFooterNarrowThePlotRectangle) {
    bind({"a"});
    pie->legend()->setPosition(KivoAxisPositionNone);
    pie->setBorderWidth(2);
    pie->setHeader("Header");
    pie->setFooter("Footer");
    render();
    // Title bands are the text's 12 and 4 above and below.
    ASSERT_TRUE(pie->rectHeader() && pie->rectFooter());
    // Inside the 2-point border: 400 − 4 wide, 12 + 4 + 4 high. The footer's band ends at 278 + 20
    // = 298, 2 above the bottom.
    EXPECT_THAT(rect(pie->rectHeader()), RectNear({2, 2, 396, 20}));
    EXPECT_THAT(rect(pie->rectFooter()), RectNear({2, 278, 396, 20}));
    EXPECT_EQ(centre(), (plat::Point{200, 150}));
    // Height left is 300 − 2 × 2 − 2 × 20 = 256; half of it less 6 is 122.
    EXPECT_EQ(pie->radius(), 128 - 6.0);
}

TEST_F(PieLayout, TheDrawingViewGetsThePiesSquareInTheControlsCoordinates) {
    bind({"a"});
    pie->legend()->setPosition(KivoAxisPositionNone);
    pie->setPlotMargin({10, 20, 30, 40});  // top, left, bottom, right
    render();
    const auto& view = pie->pieControl();
    ASSERT_TRUE(view->rectPie());
    // The margins leave x 20..360 and y 10..270: centre (190, 140) and radius 130 − 6 = 124. The
    // square therefore starts at 190 − 124 = 66 and 140 − 124 = 16.
    EXPECT_THAT(rect(view->rectPie()), RectNear({66, 16, 248, 248}));
    // The bounds reach 3 beyond the square on every side.
    EXPECT_THAT(view->bounds(), RectNear({63, 13, 254, 254}));
    EXPECT_EQ(view->center(), (plat::Point{190, 140}));
    EXPECT_THAT(view->frame(), RectNear(view->bounds()));  // own coordinates equal the pie's
    EXPECT_EQ(view->engine(), std::static_pointer_cast<IKivoRenderEngine>(engine));
    EXPECT_TRUE(view->isRectValid());
}

TEST_F(PieLayout, APieWithoutRoomForAPositiveRadiusGivesItsDrawingViewNoSquare) {
    bind({"a"});
    pie->legend()->setPosition(KivoAxisPositionNone);
    struct Case {
        const char* what;
        plat::Rect frame;
        plat::EdgeInsets margin;
    };
    // Half the smaller side less 6: 12 gives 6 − 6 = 0 and 5 gives a negative radius, while
    // margins of 150 above and below leave no height. Each must give no square, a radius of 0 and
    // bounds that are never negative.
    const Case cases[] = {
        {"12 points", {0, 0, 12, 40}, {}},
        {"5 points", {0, 0, 5, 5}, {}},
        {"margin takes the room", {0, 0, 400, 300}, {150, 0, 150, 0}},
    };
    for (const auto& c : cases) {
        pie->setFrame(c.frame);
        pie->setPlotMargin(c.margin);
        pie->layoutIfNeeded();
        plat::RecordingContext rec;
        pie->drawRect(rec, c.frame);
        const auto& view = pie->pieControl();
        EXPECT_FALSE(view->rectPie()) << c.what;
        EXPECT_FALSE(view->isRectValid()) << c.what;
        EXPECT_GE(view->bounds().width(), 0) << c.what;
        EXPECT_GE(view->bounds().height(), 0) << c.what;
        EXPECT_EQ(pie->radius(), 0) << c.what;
    }
    // A width of 14 gives 7 − 6 = 1, the smallest positive radius, so the view turns valid again
    // after the failing cases.
    pie->setFrame({0, 0, 14, 40});  // radius 1
    pie->setPlotMargin({});
    plat::RecordingContext rec;
    pie->drawRect(rec, {0, 0, 14, 40});
    EXPECT_TRUE(pie->pieControl()->isRectValid());
}

// The drawing view is a view like any other: an application may place it through its frame, and the
// pie's next pass puts it back over the pie's square.
TEST_F(PieLayout, TheDrawingViewTakesAFrameAsAViewDoes) {
    bind({"a", "b"});
    const std::shared_ptr<plat::View> view = pie->pieControl();
    render();
    const plat::Rect square = view->frame();
    pie->pieControl()->setFrame({10, 20, 100, 50});
    EXPECT_EQ(view->frame(), (plat::Rect{10, 20, 100, 50}));
    render();
    EXPECT_THAT(view->frame(), RectNear(square));
}

TEST_F(PieLayout, ANegativeOrNaNSumLeavesTheDrawingViewAsItWas) {
    bind({"a"});
    // −1 is a sum no values could give, and NaN fails every comparison.
    for (double sum : {-1.0, std::nan("")}) {
        // Cleared first, so that a pass refusing the sum shows up as a null square rather than the
        // square left by the previous iteration.
        pie->pieControl()->setRectPie(nullptr);
        PieTestAccess::setSum(*pie, sum);
        PieTestAccess::renderPieControl(*pie, engine, KivoRect::create(0, 0, 400, 300));
        EXPECT_FALSE(pie->pieControl()->rectPie()) << sum;
    }
}
