// What the bubble plotter draws in a still chart: bubbles sized by their values, scatter symbols,
// hit areas, data labels with the kept point's own index and values, stacking and the selection.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ChartCore/KivoHitAreas.h"
#include "ChartCore/KivoHitTester.h"
#include "OmbriChart/BasePlotElementRender.h"
#include "OmbriChart/KivoBubblePlotter.h"
#include "OmbriChart/KivoChartDataPoint.h"
#include "OmbriChart/KivoChartPlotElementEventArgs.h"
#include "OmbriChart/KivoSeries.h"
#include "OmbriChart/OmbriChartDataLabelRenderer.h"
#include "Platform/graphics/recording_context.h"
#include "Platform/testing/virtual_clock.h"
#include "Platform/ui/window.h"
#include "plotters/LinePointArea.h"
#include "series_colours.h"
#include "test_chart.h"

namespace {

// Colour of the selected border only, so strokes in it can be told apart from the series' own
// symbols.
const plat::Color Gold = plat::Color::rgb255(250, 200, 0);

// Centre and diameter of one filled symbol, the diameter being the width of its bounds.
struct Circle {
    double cx, cy, d;
};

// One label call of the bubble form.
struct LabelCall {
    std::string series;
    std::int64_t seriesIndex, pointIndex;
    double x, y;
    std::string valueX;
    double bubbleSize;
    KivoRect rect;
};

// Stores each label call the chart makes instead of drawing it, so tests can check what every
// label was given.
class RecordingLabels : public OmbriChartDataLabelRenderer {
public:
    using OmbriChartDataLabelRenderer::OmbriChartDataLabelRenderer;
    void render(const std::string& name, const std::shared_ptr<KivoRect>& rect, std::int64_t seriesIndex, std::int64_t pointIndex,
                double x, double y, const plat::Value& valueX, double bubbleSize) override {
        // The rect is copied by value and the value is kept as its string form, so it can be
        // compared with an axis's formatted text.
        calls.push_back({name, seriesIndex, pointIndex, x, y, valueX.asString(), bubbleSize, *rect});
    }
    std::vector<LabelCall> calls;
};

// Items with X in "x", Y in "v" and the bubble size in "s"; NaN Y is a missing value.
plat::ArrayPtr itemsOf(const std::vector<double>& v, const std::vector<plat::Value>& s) {
    // X runs 10, 20, 30… by position, so item 2 has X 30. The list `s` must be at least as long as
    // `v`.
    auto list = std::make_shared<plat::Array>();
    for (std::size_t i = 0; i < v.size(); ++i) {
        plat::Dictionary d{{"x", 10.0 * static_cast<double>(i + 1)}, {"s", s[i]}};
        // Leaving "v" out, rather than storing NaN, is what makes the value missing to the chart.
        if (!std::isnan(v[i])) d["v"] = v[i];
        list->push_back(plat::Value(std::move(d)));
    }
    return list;
}

class BubbleDrawTest : public ChartInWindowTest<TestChart> {
protected:
    std::shared_ptr<RecordingLabels> labels;

    // With animation off, one display draws the final frame, so sizes and positions are checked
    // without any growth factor.
    void SetUp() override {
        chart->setIsAnimated(false);
        chart->setChartType(OmbriChartTypeBubble);
        window->addSubview(chart);
    }
    // The symbol colour is how `circles` later finds this series' fills, so each series in a test
    // gets its own colour.
    std::shared_ptr<KivoSeries> add(const std::string& binding, const std::string& name, const plat::Color& color) {
        auto s = KivoSeries::create(chart, binding, name);
        s->setSymbolColor(color);
        chart->series()->addObject(plat::Value(s));
        return s;
    }
    void withLabels() {
        // The recorder replaces the chart's label renderer. Labels are recorded only in tests that
        // call this.
        labels = std::make_shared<RecordingLabels>(chart, chart->dataLabel());
        chart->dataLabel()->setPosition(KivoDataLabelPositionAbove);
        chart->setDataLabelRenderer(labels);
    }
    // Clearing the recording and the label calls first makes each draw checked on its own.
    // Invalidating forces a full redraw even when nothing changed.
    void draw() {
        rec.clear();
        if (labels) labels->calls.clear();
        chart->invalidate();
        window->display(rec);
    }
    // The symbols filled in `color` in the plot area (not the legend's), in drawing order.
    std::vector<Circle> circles(const plat::Color& color) const { return circles(rec, color); }
    // A fill counts only when its centre lies inside the plot rect, which leaves out the legend
    // swatches drawn in the same colour.
    std::vector<Circle> circles(const plat::RecordingContext& from, const plat::Color& color) const {
        std::vector<Circle> out;
        for (const auto* op : from.fills()) {
            const auto b = op->bounds();
            if (op->color == color && inPlot(*op)) out.push_back({b.midX(), b.midY(), b.size.width});
        }
        return out;
    }
    bool inPlot(const plat::DrawOp& op) const {
        const auto b = op.bounds();
        return chart->plotRect()->containsPoint(KivoPoint::create(b.midX(), b.midY()));
    }
    // Returns 0 when the series has no entry in the hit tester's map, for example when it drew
    // nothing.
    std::size_t areasOf(std::int32_t series) const {
        const auto& map = chart->hitTester()->getHitTesterMap();
        const auto it = map.find(series);
        return it == map.end() ? 0 : it->second.size();
    }
};

}  // namespace

// Sizes 10, 20, 40 and 40 make the range 10…40, so 10 gives the smallest diameter 5, 40 the
// largest 30, and 20, a third of the way up, gives 5 + 25·√(1/3) ≈ 19.43.
TEST_F(BubbleDrawTest, BubblesTakeTheirSizeFromTheirValuesAtTheirPoints) {
    chart->setBindingX("x");
    chart->setItemsSource(itemsOf({1, 2, 3, 4}, {10, 20, 40, 40}));
    add("v,s", "A", Red);
    draw();
    const auto drawn = circles(Red);
    ASSERT_EQ(drawn.size(), 4u);
    const double expected[] = {5, 5 + 25 * std::sqrt(1.0 / 3), 30, 30};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(drawn[i].d, expected[i], 1e-6) << i;
        // Centres are compared against the axes' conversion of the data X and Y, not against raw
        // pixels.
        EXPECT_NEAR(drawn[i].cx, chart->axisX()->convert(10.0 * static_cast<double>(i + 1)), 1e-6);
        EXPECT_NEAR(drawn[i].cy, chart->axisY()->convert(static_cast<double>(i + 1)), 1e-6);
    }
    // The hit radius is the symbol size, whatever the drawn size.
    const auto& areas = chart->hitTester()->getHitTesterMap().at(0);
    ASSERT_EQ(areas.size(), 4u);
    // Every hit area is cast to LinePointArea, so the test fails at the cast if the plotter
    // registers some other area kind.
    for (const auto& area : areas) EXPECT_EQ(dynamic_cast<const LinePointArea&>(*area).radius(), chart->symbolSize());
}

// The items still carry sizes 10…40, yet every symbol must come out at the chart's symbol size.
TEST_F(BubbleDrawTest, ScatterSymbolsIgnoreTheSizes) {
    chart->setChartType(OmbriChartTypeScatter);
    chart->setItemsSource(itemsOf({1, 2, 3}, {10, 20, 40}));
    add("v,s", "A", Red);
    draw();
    const auto drawn = circles(Red);
    ASSERT_EQ(drawn.size(), 3u);
    for (const auto& c : drawn) EXPECT_NEAR(c.d, chart->symbolSize(), 1e-9);
}

// The string size "big" leaves A's middle bubble undrawn. B has no size member, so none of its
// bubbles are drawn. Both still get three hit areas and three labels, A's calls first.
TEST_F(BubbleDrawTest, ABubbleWithoutANumericSizeIsNotDrawnButKeepsItsHitAreaAndLabel) {
    withLabels();
    chart->setItemsSource(itemsOf({1, 2, 3}, {10, "big", 40}));
    add("v,s", "A", Red);
    // No size member at all.
    add("v", "B", Blue);
    draw();
    EXPECT_EQ(circles(Red).size(), 2u);
    EXPECT_EQ(circles(Blue).size(), 0u);
    EXPECT_EQ(areasOf(0), 3u);
    EXPECT_EQ(areasOf(1), 3u);
    ASSERT_EQ(labels->calls.size(), 6u);
    // A size that is not a number reaches the label as 0.
    EXPECT_EQ(labels->calls[1].bubbleSize, 0.0);
    EXPECT_EQ(labels->calls[2].bubbleSize, 40.0);
    EXPECT_EQ(labels->calls[4].bubbleSize, 0.0);
}

// The size range stays 10…40, so the bubble of size 30 has diameter 5 + 25·√(20/30).
TEST_F(BubbleDrawTest, PointsAfterASkippedOneKeepTheirOwnIndex) {
    withLabels();
    // Y missing at 1; sizes 10, 20, 30, 40: the bubble at index 2 is the one of size 30.
    chart->setItemsSource(itemsOf({1, NAN, 3, 4}, {10, 20, 30, 40}));
    add("v,s", "A", Red);
    draw();
    const auto drawn = circles(Red);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_NEAR(drawn[1].d, 5 + 25 * std::sqrt(20.0 / 30), 1e-6);
    EXPECT_EQ(areasOf(0), 3u);
    ASSERT_EQ(labels->calls.size(), 3u);
    const std::int64_t indices[] = {0, 2, 3};
    const double ys[] = {1, 3, 4};
    for (std::size_t k = 0; k < 3; ++k) {
        const auto& call = labels->calls[k];
        EXPECT_EQ(call.pointIndex, indices[k]);
        EXPECT_EQ(call.y, ys[k]);
        // No X values: the X that was plotted is the index.
        EXPECT_EQ(call.x, static_cast<double>(indices[k]));
        EXPECT_EQ(call.bubbleSize, 10.0 * static_cast<double>(indices[k] + 1));
        EXPECT_EQ(call.seriesIndex, 0);
        // The label text is the value as the value axis formats it.
        EXPECT_EQ(call.valueX, chart->axisY()->formatValue(ys[k]));
    }

    // Interpolated, the missing point is drawn and labelled with the value drawn.
    chart->setInterpolateNulls(true);
    // With interpolation, the missing Y at index 1 is drawn halfway between 1 and 3, at 2.
    draw();
    EXPECT_EQ(circles(Red).size(), 4u);
    ASSERT_EQ(labels->calls.size(), 4u);
    EXPECT_EQ(labels->calls[1].pointIndex, 1);
    EXPECT_EQ(labels->calls[1].y, 2.0);
}

// Rotated, values 1000 and 2000 lie along X and the item index along Y, so the label text comes
// from the X axis.
TEST_F(BubbleDrawTest, ARotatedChartFormatsTheLabelWithTheAxisThatCarriesTheValues) {
    withLabels();
    chart->setRotated(true);
    chart->setItemsSource(itemsOf({1000, 2000}, {10, 40}));
    add("v,s", "A", Red);
    draw();
    ASSERT_EQ(labels->calls.size(), 2u);
    EXPECT_EQ(labels->calls[1].valueX, chart->axisX()->formatValue(2000));
    // The values run along X.
    const auto drawn = circles(Red);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_NEAR(drawn[1].cx, chart->axisX()->convert(2000), 1e-6);
    EXPECT_NEAR(drawn[1].cy, chart->axisY()->convert(1), 1e-6);
}

// B's values stack on A's 1 and 2 whatever their sign: 1 + (−3) = −2 and 2 + 5 = 7.
TEST_F(BubbleDrawTest, StackedSeriesSumEveryValue) {
    chart->setChartType(OmbriChartTypeScatter);
    chart->setStacking(KivoPlotterStackingStacked);
    chart->setItemsSource(itemsOf({1, 2}, {0, 0}));
    add("v", "A", Red);
    auto b = add("v", "B", Blue);
    b->setItemsSource(itemsOf({-3, 5}, {0, 0}));
    draw();
    const auto top = circles(Blue);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_NEAR(top[0].cy, chart->axisY()->convert(-2), 1e-6);
    EXPECT_NEAR(top[1].cy, chart->axisY()->convert(7), 1e-6);
}

// A has values 1, 2 and 4. B's missing first value gives no area, and its other two stack to 2 + 5
// = 7 and 4 + (−1) = 3.
TEST_F(BubbleDrawTest, HitAreasTellTheStackedValueWhereTheirPointIsDrawn) {
    chart->setChartType(OmbriChartTypeScatter);
    chart->setStacking(KivoPlotterStackingStacked);
    // The first item of B has no value: B's areas start at its second item.
    chart->setItemsSource(itemsOf({1, 2, 4}, {0, 0, 0}));
    add("v", "A", Red);
    auto b = add("v", "B", Blue);
    b->setItemsSource(itemsOf({NAN, 5, -1}, {0, 0, 0}));
    draw();
    ASSERT_EQ(areasOf(1), 2u);
    const auto& areas = chart->hitTester()->getHitTesterMap().at(1);
    const double stacked[] = {7, 3};
    for (std::size_t k = 0; k < 2; ++k) {
        const auto& area = dynamic_cast<const LinePointArea&>(*areas[k]);
        const auto point = area.tag().as<KivoChartDataPoint>();
        ASSERT_TRUE(point);
        EXPECT_EQ(point->pointIndex(), static_cast<std::int32_t>(k + 1));
        EXPECT_EQ(point->value(), stacked[k]);
        // The binding "v" has no size member, so the data point reports size 0.
        EXPECT_EQ(point->bubbleSize(), 0.0);
        EXPECT_NEAR(area.centerY(), chart->axisY()->convert(stacked[k]), 1e-6);
        // The data point's y is the pixel centre of its area, not the data value.
        EXPECT_EQ(point->y(), area.centerY());
    }
}

// Series A is selected; its fills must come after every fill of B in the plot, and each of its
// three symbols gets one dashed gold stroke.
TEST_F(BubbleDrawTest, TheSelectedSeriesIsDrawnOnceOnTopInTheSelectionStyle) {
    withLabels();
    chart->setChartType(OmbriChartTypeScatter);
    chart->setItemsSource(itemsOf({1, 2, 3}, {0, 0, 0}));
    auto a = add("v", "A", Red);
    add("v", "B", Blue);
    chart->setSelectedBorderColor(Gold);
    chart->setSelectedBorderWidth(1);
    chart->setSelectedDashes({3, 2});
    chart->setSelectionMode(KivoChartSelectionModeSeries);
    chart->setSelection(a);
    draw();
    EXPECT_EQ(circles(Red).size(), 3u);
    const auto& ops = rec.ops();
    // Every recorded op is scanned from A's first red op onward, and none of B's plot ops may
    // follow it.
    const auto firstRed = std::find_if(ops.begin(), ops.end(), [](const auto& op) { return op.color == Red; });
    EXPECT_TRUE(std::none_of(firstRed, ops.end(), [&](const auto& op) { return op.color == Blue && inPlot(op); }));
    std::size_t gold = 0;
    for (const auto* op : rec.strokes())
        if (op->color == Gold && inPlot(*op)) {
            ++gold;
            EXPECT_EQ(op->userLineWidth, 2.0);
            EXPECT_TRUE(op->isDashed());
        }
    EXPECT_EQ(gold, 3u);
    // Its labels come with it, once each, after the other series'.
    ASSERT_EQ(labels->calls.size(), 6u);
    // B's three label calls come first, then A's at positions 3 to 5, the last being point index
    // 2.
    EXPECT_EQ(labels->calls[3].series, "A");
    EXPECT_EQ(labels->calls[5].pointIndex, 2);

    // Point mode: only the selected point shows the selected border.
    chart->setSelectionMode(KivoChartSelectionModePoint);
    // Only point 1 gets the gold stroke; all three red fills stay.
    chart->setSelectionIndex(1);
    draw();
    gold = 0;
    for (const auto* op : rec.strokes()) gold += op->color == Gold && inPlot(*op);
    EXPECT_EQ(gold, 1u);
    EXPECT_EQ(circles(Red).size(), 3u);
}

// The missing Y at index 1 leaves two areas. They are filed under series 1, the chart position,
// because the hidden series still holds position 0.
TEST_F(BubbleDrawTest, HitAreasCarryTheDataPointAtTheSeriesPosition) {
    chart->setItemsSource(itemsOf({1, NAN, 3}, {10, 20, 30}));
    chart->setXlabels({"a", "b"});
    // A hidden series before it: the drawn series is the first drawn but the second of the chart.
    add("v,s", "Hidden", Blue)->setVisibility(KivoSeriesVisibilityHidden);
    add("v,s", "A", Red);
    draw();
    ASSERT_EQ(areasOf(1), 2u);
    const auto& areas = chart->hitTester()->getHitTesterMap().at(1);
    const auto last = areas.back()->tag().as<KivoChartDataPoint>();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->seriesIndex(), 1);
    EXPECT_EQ(last->seriesName(), "A");
    EXPECT_EQ(last->pointIndex(), 2);
    EXPECT_EQ(last->bubbleSize(), 30.0);
    EXPECT_EQ(last->value(), 3.0);
    // No X binding, so the plotted X of item 2 is its index, 2.
    EXPECT_EQ(last->dataX(), 2.0);
    // Past the category labels: the X as the category axis formats it.
    EXPECT_EQ(last->valueX().asString(), chart->axisX()->formatValue(2));
    // Index 0 falls within the two category labels and takes "a". Index 2 lies past them and gets
    // the axis's formatted number.
    EXPECT_EQ(areas.front()->tag().as<KivoChartDataPoint>()->valueX().asString(), "a");
}

TEST_F(BubbleDrawTest, ThePlotElementEventIsRaisedForEachBubbleWithItsDrawnSize) {
    chart->setItemsSource(itemsOf({1, 2}, {10, 40}));
    add("v,s", "A", Red);
    std::vector<std::int32_t> points;
    // Passed to addHandler as the owner of the handler.
    const auto owner = std::make_shared<int>(0);
    chart->plotElementLoading()->addHandler(KivoEventBlock([&](const std::shared_ptr<KivoEventContainer>& c) {
                                                const auto args = c->args<KivoChartPlotElementEventArgs>();
                                                ASSERT_TRUE(args);
                                                points.push_back(args->dataPoint()->pointIndex());
                                                // The handler draws with the default renderer.
                                                args->defaultRender()->execute();
                                            }),
                                            owner);
    draw();
    EXPECT_EQ(points, (std::vector<std::int32_t>{0, 1}));
    const auto drawn = circles(Red);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_NEAR(drawn[0].d, 5, 1e-6);
    EXPECT_NEAR(drawn[1].d, 30, 1e-6);
}

// The rect given to the label renderer is the bubble's square, centred on the point: side 5 and 30
// for sizes 10 and 40.
TEST_F(BubbleDrawTest, ABubblesLabelStandsClearOfTheBubble) {
    withLabels();
    chart->setItemsSource(itemsOf({1, 2, 3}, {10, 40, "big"}));
    add("v,s", "A", Red);
    draw();
    ASSERT_EQ(labels->calls.size(), 3u);
    // The third item's size is a string, so its rect falls back to the chart's symbol size.
    const double sides[] = {5, 30, chart->symbolSize()};  // the last bubble is not drawn
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(labels->calls[k].rect.width(), sides[k], 1e-9) << k;
        EXPECT_NEAR(labels->calls[k].rect.top() + sides[k] / 2, chart->axisY()->convert(static_cast<double>(k + 1)), 1e-9);
    }
}
