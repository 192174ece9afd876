// The bar plotter's arithmetic, called directly against a laid-out chart: the axis limits it reports,
// the animation time of a point, the growth of a bar during the load animation, the dispatch of a
// rectangle while the chart replays a change, and the normalising of rectangles.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "KivoCore/KivoDataType.h"
#include "KivoCore/KivoEasing.h"
#include "OmbriChart/KivoDataInfo.h"
#include "bar_chart_fixture.h"
#include "chart_test_access.h"
#include "plotters/BarRectMath.h"

namespace {

// The default group width as a double, passed as both width arguments of every `_getBarRect` and
// `_getStackedBarRect` call below.
constexpr double RectGroupWidth = static_cast<double>(OmbriChartOptions::DefaultGroupWidth);

using BarRectTest = BarChartTest;

}  // namespace

// Each case sets the data range and step, then reads the rectangle that `adjustLimits` returns. In
// "numbers step 2", X 0…4 widens by half the step on each side to left −1 and width 6. Y 1…5
// stretches down to the origin 0, giving top 0 and height 5.
TEST_F(BarRectTest, LimitsWidenByHalfAStepAndReachTheOrigin) {
    struct Case {
        const char* what;
        // The data range and X step as stored in the `KivoDataInfo`; `dataTypeY` picks whether Y
        // holds numbers or dates.
        double minX, maxX, minY, maxY, deltaX;
        std::int64_t dataTypeY;
        // The plotter's own origin; `logBase` set means the limits are worked out for a
        // logarithmic value axis.
        double origin;
        std::optional<double> logBase;
        bool rotated;
        double axisOrigin;  // of the chart's value axis; NaN: none
        // The expected rectangle. When rotated, its left and width come from the Y range and its
        // top and height from the X range.
        double left, top, width, height;
    };
    // NaN is written into the value axis's origin in the cases without one. All cases share one
    // chart, so this clears any origin a previous case left behind.
    const double none = NAN;
    // With no step the X range still widens by 0.5: 0…2 becomes −0.5 and width 3. Dates and a
    // plotter origin inside the data keep Y unstretched. The log cases move the minimum to 1 for
    // 50 and to 10 for 100, but leave −5 alone because it is not above 0.
    const Case cases[] = {
        {"numbers step 2", 0, 4, 1, 5, 2, KivoDataTypeNumber, 0, std::nullopt, false, none, -1, 0, 6, 5},
        {"all negative, no step", 0, 2, -5, -1, 0, KivoDataTypeNumber, 0, std::nullopt, false, none, -0.5, -5, 3, 5},
        {"dates are not stretched", 0, 2, 1e9, 2e9, 1, KivoDataTypeDate, 0, std::nullopt, false, none, -0.5, 1e9, 3, 1e9},
        {"log from 50", 0, 2, 50, 500, 1, KivoDataTypeNumber, 0, 10.0, false, none, -0.5, 1, 3, 499},
        {"log from 100", 0, 2, 100, 500, 1, KivoDataTypeNumber, 0, 10.0, false, none, -0.5, 10, 3, 490},
        {"log, minimum not above 0", 0, 2, -5, 5, 1, KivoDataTypeNumber, -10, 10.0, false, none, -0.5, -5, 3, 10},
        {"origin inside the data", 0, 2, 1, 5, 1, KivoDataTypeNumber, 3, std::nullopt, false, none, -0.5, 1, 3, 4},
        {"value axis origin below", 0, 2, 1, 5, 1, KivoDataTypeNumber, 0, std::nullopt, false, -2, -0.5, -2, 3, 7},
        {"rotated", 0, 10, -5, 5, 1, KivoDataTypeNumber, 0, std::nullopt, true, none, -5, -0.5, 10, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto info = KivoDataInfo::create();
        info->setMinX(c.minX);
        info->setMaxX(c.maxX);
        info->setMinY(c.minY);
        info->setMaxY(c.maxY);
        info->setDeltaX(c.deltaX);
        info->setDataTypeY(c.dataTypeY);
        (c.rotated ? chart->axisX() : chart->axisY())->setOrigin(c.axisOrigin);
        // A new plotter for each case, so rotation and origin from earlier cases cannot carry
        // over.
        auto bars = KivoBarPlotter::create(chart, nullptr, nullptr);
        bars->setRotated(c.rotated);
        bars->setOrigin(c.origin);
        const auto r = bars->adjustLimits(info, c.logBase);
        // `adjustLimits` keeps the info it was given as the plotter's data info.
        EXPECT_EQ(bars->dataInfo(), info);
        EXPECT_NEAR(r->left(), c.left, 1e-9);
        EXPECT_NEAR(r->top(), c.top, 1e-9);
        EXPECT_NEAR(r->width(), c.width, 1e-9);
        EXPECT_NEAR(r->height(), c.height, 1e-9);
    }
}

// Duration 1, so each row is the time a point has grown. The rows fit a start of point × 1/(items
// − 1): with 5 items point 2 starts at 0.5, so at time 0.6 it reports 0.1 and at time 0 it reports
// −0.5.
TEST_F(BarRectTest, APointInAPointByPointLoadWaitsItsTurnThenGrowsOverTheWholeDuration) {
    struct Case {
        int items, point;
        double animationTime, expected;
    };
    const Case cases[] = {
        {5, 0, 0, 0},     {5, 2, 0, -0.5},  // not begun yet: negative
        {5, 2, 0.6, 0.1}, {5, 0, 3, 1},     // at most the duration
        {1, 0, 0.3, 0.3}, {1, 0, 5, 1},     // a single point has no step to wait
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.items) + " items, point " + std::to_string(c.point));
        // A fresh chart per case, since the item count differs between cases.
        freshChart();
        std::vector<plat::Value> rows;
        for (int k = 0; k < c.items; ++k) rows.push_back(barRow({{"a", k + 1.0}}));
        setItems(rows);
        auto s = add("a");
        draw();
        // Set after `draw()`, so the series' timing at the moment of the call is exactly the
        // case's.
        s->setAnimationDuration(1);
        s->setAnimationTime(c.animationTime);
        EXPECT_NEAR(OmbriChartTestAccess::_getAnimationTimeForPointMode(plotter(), s, c.point, false), c.expected, 1e-12);
    }
}

// The series (0.9 of 0.5), the plotter (0.25, count 1) and the load animation (2) each hold
// different timings. This makes each expected triple show which one `_getAnimationInfo` read.
TEST_F(BarRectTest, TheFrameTakesItsTimingFromTheRunningAnimation) {
    setItems({barRow({{"a", 1}}), barRow({{"a", 2}}), barRow({{"a", 3}})});
    auto s = add("a");
    draw();
    s->setAnimationTime(0.9);
    s->setAnimationDuration(0.5);
    auto& bars = plotter();
    bars.setTime(0.25);
    bars.setDataInfoCount(1);
    chart->loadAnimation()->setDuration(2);
    struct Case {
        std::int64_t mode;
        bool update;
        double time, duration;
        std::int32_t count;
    };
    const Case cases[] = {
        {KivoLoadAnimationModeAll, false, 0.25, 2, 2},
        {KivoLoadAnimationModePoint, false, 0.9, 0.5, 1},
        {KivoLoadAnimationModeSeries, false, 0.5, 0.5, 2},
        {KivoLoadAnimationModeSeries, true, 0.25, 0.75, 2},  // an update wins
    };
    // This becomes the chart's active update animation only in the case that marks update task 2.
    auto update = std::make_shared<KivoAnimation>();
    update->setDuration(0.75);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        chart->loadAnimation()->setAnimationMode(c.mode);
        // Both update flags are written in every case, so the update case cannot leak into later
        // ones.
        OmbriChartTestAccess::setIsUpdateTask2(*chart, c.update);
        OmbriChartTestAccess::setActiveUpdateAnimation(*chart, c.update ? update : nullptr);
        // Started at −1, so an output the call never wrote would fail the comparison.
        double time = -1, duration = -1;
        std::int32_t count = -1;
        OmbriChartTestAccess::_getAnimationInfo(bars, s, time, duration, count);
        EXPECT_DOUBLE_EQ(time, c.time);
        EXPECT_DOUBLE_EQ(duration, c.duration);
        EXPECT_EQ(count, c.count);
    }
}

// One positive and one negative bar, checked in both orientations at three times of a linear load.
TEST_F(BarRectTest, ALoadingBarGrowsFromItsFixedEdge) {
    for (const std::int64_t type : {OmbriChartTypeColumn, OmbriChartTypeBar}) {
        SCOPED_TRACE(type);
        freshChart();
        chart->setChartType(type);
        setItems({barRow({{"a", 4}}), barRow({{"a", -2}})});
        add("a");
        draw();
        // The load animation's easing, linear over one second.
        chart->setIsAnimated(true);
        OmbriChartTestAccess::setSuppressAnimation(*chart, false);
        chart->loadAnimation()->setEasing(KivoEasing::EaseInLinear());
        const bool rotated = type == OmbriChartTypeBar;
        const auto& valueAxis = rotated ? *chart->axisX() : *chart->axisY();
        // The pixel of value 0 on the value axis, the base every bar is measured from.
        const double base = valueAxis.convert(0);

        for (int k = 0; k < 2; ++k) {
            const double v = k == 0 ? 4 : -2;
            // Length is the pixel distance from base to the value's end, whichever side of the
            // base it lies on.
            const double end = valueAxis.convert(v), length = std::fabs(end - base);
            // Columns keep their bottom edge, bars their left edge.
            const double fixed = rotated ? std::min(base, end) : std::max(base, end);
            for (const double t : {0.0, 0.5, 1.0}) {
                SCOPED_TRACE(t);
                // With linear easing and a duration of 1 following `t`, the expected extent is
                // length × t: nothing at 0, half at 0.5, all at 1.
                const auto r = OmbriChartTestAccess::_getBarRect(plotter(), chart->axisX(), chart->axisY(), 0, k, 1, nullptr, k,
                                                                 v, 1, RectGroupWidth, RectGroupWidth, base, t, 1, rotated, 0);
                ASSERT_TRUE(r);
                if (rotated) {
                    EXPECT_NEAR(r->left(), fixed, 1e-9);
                    EXPECT_NEAR(r->width(), length * t, 1e-9);
                } else {
                    EXPECT_NEAR(r->bottom(), fixed, 1e-9);
                    EXPECT_NEAR(r->height(), length * t, 1e-9);
                }
            }
        }
    }
}

// The previous axis maxima are set to the current ones, so old and new scales agree. `full` is
// then the pixel height of the value 6.
TEST_F(BarRectTest, WhileAChangeIsReplayedTheDispatchTakesTheUpdateGeometry) {
    setItems({barRow({{"a", 4}}), barRow({{"a", 6}})});
    add("a");
    draw();
    OmbriChartTestAccess::setPrevAxisXMax(*chart, chart->axisX()->actualMax());
    OmbriChartTestAccess::setPrevAxisYMax(*chart, chart->axisY()->actualMax());
    // Heights are pixel differences, so `sy(0) - sy(6)` is the full bar of the value 6.
    const double base = sy(0), full = sy(0) - sy(6);
    struct Case {
        const char* what;
        std::int64_t action;
        bool seriesChange, itemChange;
        bool task1;
        std::optional<double> height;  // null: no rectangle
    };
    // A reset draws the ordinary full bar. An add during task 1 with neither change flag set draws
    // nothing. An add with the item flag set draws a zero-height bar.
    const Case cases[] = {
        {"no change", KivoNotifyCollectionChangedActionReset, false, false, false, full},
        {"an add nobody announced", KivoNotifyCollectionChangedActionAdd, false, false, true, std::nullopt},
        {"the added item in the first task", KivoNotifyCollectionChangedActionAdd, false, true, true, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OmbriChartTestAccess::setUpdateEventArgs(
            *chart, std::make_shared<KivoNotifyCollectionChangedEventArgs>(c.action, nullptr, 1, nullptr, -1));
        OmbriChartTestAccess::setIsSeriesCollectionUpdated(*chart, c.seriesChange);
        OmbriChartTestAccess::setIsCollectionViewUpdated(*chart, c.itemChange);
        OmbriChartTestAccess::setIsUpdateTask1(*chart, c.task1);
        const auto r = OmbriChartTestAccess::_getBarRect(plotter(), chart->axisX(), chart->axisY(), 0, 1, 1, nullptr, 1, 6, 1,
                                                         RectGroupWidth, RectGroupWidth, base, 0, 1, false, 0);
        // Whether a rectangle exists must match whether a height is expected.
        ASSERT_EQ(static_cast<bool>(r), c.height.has_value());
        if (r) {
            EXPECT_NEAR(r->height(), *c.height, 1e-9);
        }
    }

    // A stacked bar has no geometry of its own for a series change: the ordinary segment, which still
    // stacks.
    OmbriChartTestAccess::setUpdateEventArgs(
        *chart, std::make_shared<KivoNotifyCollectionChangedEventArgs>(KivoNotifyCollectionChangedActionAdd));
    OmbriChartTestAccess::setIsSeriesCollectionUpdated(*chart, true);
    OmbriChartTestAccess::setIsCollectionViewUpdated(*chart, false);
    // Stacking is switched on only after the table, so the cases above measured plain bars.
    plotter().setStacking(KivoPlotterStackingStacked);
    IKivoPlotter::StackDictionary up, down;
    double sum = -1;
    // Both values go to the same point (index 0 of series 0) and share one set of dictionaries.
    for (const double v : {2.0, 3.0}) {
        const auto r =
            OmbriChartTestAccess::_getStackedBarRect(plotter(), chart->axisX(), chart->axisY(), 0, 0, 0, nullptr, 0, v, 1,
                                                     RectGroupWidth, RectGroupWidth, base, 0, 1, false, 0, sum, up, down);
        ASSERT_TRUE(r);
    }
    // `sum` ends at 2, the first value, while `up` holds the running positive total 2 + 3 = 5
    // under key (0, 0). No value was negative, so `down` stays empty.
    EXPECT_EQ(sum, 2);
    EXPECT_EQ(up.valueOr(0, 0), 5);
    EXPECT_TRUE(down.empty());
}

TEST(BarRectMath, RectanglesGoToTheirMinimumCornerWithAbsoluteSizes) {
    // Negative sizes move the corner back by their magnitude: x 10 − 4 = 6, y 20 − 6 = 14, size 4
    // × 6.
    const auto r = kivo::detail::normalisedRect(10, 20, -4, -6);
    EXPECT_TRUE(r->isEqual(KivoRect::create(6, 14, 4, 6)));
    EXPECT_TRUE(kivo::detail::normalisedRect(1, 2, 3, 4)->isEqual(KivoRect::create(1, 2, 3, 4)));
    // Null input gives no rectangle.
    EXPECT_FALSE(kivo::detail::normalisedRect(nullptr));
    // A NaN width survives normalising, and `isFiniteRect` rejects the result.
    const auto gap = kivo::detail::normalisedRect(1, 2, NAN, 4);
    EXPECT_FALSE(kivo::detail::isFiniteRect(*gap));
    EXPECT_TRUE(kivo::detail::isFiniteRect(*r));
}
