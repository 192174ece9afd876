/*
 * Checks how zoom and scroll settings on an axis become a window of min and max over its data:
 * setScale, setScrollPosition, setDisplayedRange and scrollTo write min and max, and the next
 * updateActualLimits pass turns them into actual limits. The fixture installs a rangeChanged event
 * on the chart's X axis and counts its raises, and expectWindow reads min and max back as doubles.
 * The window needs data limits from an earlier update; a scale set before any is kept until the
 * first pass.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ChartCore/KivoChartTooltip.h"
#include "KivoCore/KivoDataType.h"
#include "OmbriChart/KivoAxis.h"
#include "Platform/testing/virtual_clock.h"
#include "axis_dates.h"
#include "test_chart.h"

namespace {

class AxisZoomTest : public ::testing::Test {
protected:
    plat::testing::VirtualClock clock;
    std::shared_ptr<TestChart> chart = TestChart::create();
    std::shared_ptr<KivoAxis> axis = chart->axisX();
    int rangeChanges = 0;

    void SetUp() override {
        // The axis has no event of its own, so one is set before the handler is added.
        axis->setRangeChanged(std::make_shared<KivoEvent>());
        axis->rangeChanged()->addHandler(KivoEventBlock([this](const std::shared_ptr<KivoEventContainer>&) { ++rangeChanges; }),
                                         chart);
    }
    void update(double lo, double hi, std::int64_t type = KivoDataTypeNumber) { axis->updateActualLimits(type, lo, hi); }
    void expectWindow(double lo, double hi) {
        EXPECT_DOUBLE_EQ(KivoAxis::objectToDouble(axis->min()), lo);
        EXPECT_DOUBLE_EQ(KivoAxis::objectToDouble(axis->max()), hi);
    }
};

}  // namespace

TEST_F(AxisZoomTest, ScaleCentresAWindowAndScrollingMovesIt) {
    update(0, 100);
    axis->setGestureProportion(0.5);
    // Half of 0…100 is 50 wide; with the gesture proportion at 0.5 it is centred at 25…75, which
    // is scroll position 0.5 of the 50 left free.
    axis->setScale(0.5);
    expectWindow(25, 75);
    EXPECT_EQ(axis->scrollPosition(), 0.5);
    EXPECT_EQ(axis->displayedRange(), 50);
    EXPECT_EQ(rangeChanges, 1);

    // The next pass shows the window.
    update(0, 100);
    EXPECT_EQ(axis->actualMin(), 25);
    EXPECT_EQ(axis->actualMax(), 75);

    // Position 1 puts the window at the far end, 0 + 1 × 50 = 50 up to 100, so there is less to
    // show but no more.
    axis->setScrollPosition(1);
    expectWindow(50, 100);
    EXPECT_EQ(rangeChanges, 2);
    EXPECT_TRUE(axis->hasLess());
    EXPECT_FALSE(axis->hasMore());
    // The step back lands at 0.75, and 0.75 × 50 = 37.5 gives 37.5…87.5.
    axis->showLess();
    EXPECT_EQ(axis->scrollPosition(), 0.75);
    expectWindow(37.5, 87.5);

    // Unchanged values change nothing.
    axis->setScale(0.5);
    axis->setScrollPosition(0.75);
    // Three raises: setScale, setScrollPosition(1) and showLess; the repeated values added none.
    EXPECT_EQ(rangeChanges, 3);
}

TEST_F(AxisZoomTest, ValuesAreClampedAndNaNIsIgnored) {
    struct Case {
        double scale, position;
        double expectedScale, expectedPosition;
    };
    // Scale and position are clamped into 0…1; a NaN leaves a fresh axis at scale 1 and position
    // 0.
    const Case cases[] = {{2, 1.5, 1, 1}, {-1, -3, 0, 0}, {0.25, 0.5, 0.25, 0.5}, {NAN, NAN, 1, 0}};
    for (const auto& c : cases) {
        auto fresh = KivoAxis::create(KivoAxisPositionBottom, chart);
        // Each case has its own axis with data 0…100, so nothing carries over between rows.
        fresh->updateActualLimits(KivoDataTypeNumber, 0, 100);
        fresh->setScale(c.scale);
        fresh->setScrollPosition(c.position);
        EXPECT_EQ(fresh->scale(), c.expectedScale) << c.scale;
        EXPECT_EQ(fresh->scrollPosition(), c.expectedPosition) << c.position;
        const double range = fresh->displayedRange();
        // A NaN displayed range is ignored as well.
        fresh->setDisplayedRange(NAN);
        EXPECT_EQ(fresh->displayedRange(), range);
    }
}

TEST_F(AxisZoomTest, ScrollToPlacesTheValueByItsAnchorAndKeepsIt) {
    update(0, 100);
    axis->setDisplayedRange(20);
    // The displayed range reaches min and max at the next pass, from scroll position 0: 0…20.
    update(0, 100);
    expectWindow(0, 20);

    // The End anchor puts 80 at the window's end, Center puts 50 in its middle, and Start at 500
    // is clamped so the 20-wide window ends at the data's 100.
    axis->scrollTo(80, KivoAxisScrollPositionEnd);
    expectWindow(60, 80);
    axis->scrollTo(50, KivoAxisScrollPositionCenter);
    expectWindow(40, 60);
    axis->scrollTo(500, KivoAxisScrollPositionStart);  // clamped into the data
    expectWindow(80, 100);

    // The anchor holds over later passes.
    axis->scrollTo(30, KivoAxisScrollPositionStart);
    update(0, 100);
    EXPECT_EQ(axis->actualMin(), 30);
    EXPECT_EQ(axis->actualMax(), 50);
}

TEST_F(AxisZoomTest, DisplayedRangeSetsTheScaleFromTheDataRange) {
    update(-10, 0);
    // The scale is the displayed range over the data range: 5 / 10 = 0.5.
    axis->setDisplayedRange(5);
    EXPECT_EQ(axis->scale(), 0.5);
    EXPECT_EQ(axis->scrollPosition(), 0);
    expectWindow(-10, 0);

    auto flat = KivoAxis::create(KivoAxisPositionBottom, chart);
    // With data 3…3 there is no range to divide by, so the scale stays 1.
    flat->updateActualLimits(KivoDataTypeNumber, 3, 3);
    flat->setDisplayedRange(5);
    EXPECT_EQ(flat->scale(), 1.0);
}

TEST_F(AxisZoomTest, ScrollPositionIsZeroWithoutAFreeSpanAndNeverNaN) {
    update(3, 3);  // no data range: no free span
    axis->setGestureProportion(0.5);
    axis->setScale(0.5);
    EXPECT_EQ(axis->scrollPosition(), 0);

    update(0, 100);
    axis->setScale(1);  // the window is all the data
    EXPECT_EQ(axis->scrollPosition(), 0);
    axis->scrollTo(60, KivoAxisScrollPositionCenter);
    EXPECT_EQ(axis->scrollPosition(), 0);
    // With no free span the position stays 0 rather than 0 / 0, and the min written by scrollTo is
    // a number.
    EXPECT_FALSE(std::isnan(KivoAxis::objectToDouble(axis->min())));
}

TEST_F(AxisZoomTest, ScrollingAnUnzoomedAxisKeepsShowingAllItsData) {
    update(0, 100);
    // The position is stored even though nothing is zoomed.
    axis->setScrollPosition(0.5);
    EXPECT_EQ(axis->scrollPosition(), 0.5);
    // At scale 1 the pass still shows all the data, whatever position is stored.
    update(0, 100);
    EXPECT_EQ(axis->actualMin(), 0);
    EXPECT_EQ(axis->actualMax(), 100);
    EXPECT_FALSE(axis->hasMore());
    EXPECT_FALSE(axis->hasLess());
}

TEST_F(AxisZoomTest, AZeroWidthWindowScrollsLikeAnyZoomedWindow) {
    // Scale 0 counts as zoomed: the empty window still moves along the data.
    update(0, 100);
    axis->setScale(0);
    // The free span is 100 − 0 = 100, so position 1 gives 100…100 and 0.25 gives 25…25.
    axis->setScrollPosition(1);
    expectWindow(100, 100);
    axis->setScrollPosition(0.25);
    expectWindow(25, 25);
}

TEST_F(AxisZoomTest, WithoutDataLimitsScaleIsStoredAndTakesEffectAtTheFirstPass) {
    // No data limits yet, so nothing is windowed and nothing is raised; the first update applies
    // the scale from position 0, giving 0…50.
    axis->setScale(0.5);
    EXPECT_EQ(axis->scale(), 0.5);
    EXPECT_EQ(rangeChanges, 0);
    update(0, 100);
    EXPECT_EQ(axis->actualMin(), 0);
    EXPECT_EQ(axis->actualMax(), 50);
}

TEST_F(AxisZoomTest, ATimeAxisTurnsAGivenDisplayedRangeFromDaysIntoSecondsOnce) {
    update(Jan2024, Jan2024 + 30 * Day, KivoDataTypeDate);
    // The first pass turns this into seconds by multiplying by Day; the loop checks that later
    // passes do not multiply again.
    axis->setDisplayedRange(7);  // days
    for (int pass = 0; pass < 3; ++pass) {
        update(Jan2024, Jan2024 + 30 * Day, KivoDataTypeDate);
        EXPECT_DOUBLE_EQ(axis->displayedRange(), 7 * Day) << "pass " << pass;
        EXPECT_DOUBLE_EQ(axis->actualMax() - axis->actualMin(), 7 * Day) << "pass " << pass;
    }

    // A pinch below one day writes seconds: no later pass multiplies them.
    axis->setScale(0.01);
    // The scale is taken of the 30-day data range: 0.01 × 30 days = 0.3 days.
    const double pinched = axis->displayedRange();
    EXPECT_DOUBLE_EQ(pinched, 0.3 * Day);
    update(Jan2024, Jan2024 + 30 * Day, KivoDataTypeDate);
    update(Jan2024, Jan2024 + 30 * Day, KivoDataTypeDate);
    EXPECT_DOUBLE_EQ(axis->displayedRange(), pinched);
    EXPECT_DOUBLE_EQ(axis->actualMax() - axis->actualMin(), pinched);
}

TEST_F(AxisZoomTest, ACalibratedChangeHidesTheTooltip) {
    update(0, 100);
    const auto& content = chart->tooltip()->content();
    content->show();
    // calibrateScale returns whether it changed the scale; at 1, the scale of an unzoomed axis, it
    // returns false and the tooltip stays up.
    EXPECT_FALSE(axis->calibrateScale(1));  // unchanged
    EXPECT_TRUE(content->isVisible());
    // A real change returns true and hides the tooltip content.
    EXPECT_TRUE(axis->calibrateScrollPosition(0.5));
    EXPECT_FALSE(content->isVisible());
}
