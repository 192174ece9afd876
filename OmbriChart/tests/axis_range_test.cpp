/*
 * Drives an axis's label builders and a drawn line chart to the edges of double arithmetic: a log
 * base just above 1, dates from year 1 to 9999, steps too small to change a value, year units past
 * 64-bit integers and data near the largest double. AxisRangeTest calls the builders directly
 * through OmbriChartTestAccess and checks what they fill in with expectFewAscendingLabelsInRange;
 * ChartRangeTest renders in a window and counts the Y axis's labelLoading raises. The locale and
 * time zone are pinned so date labels read the same on every machine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "KivoCore/KivoDataType.h"
#include "OmbriChart/KivoAxis.h"
#include "OmbriChart/KivoLabelLoadingEventArgs.h"
#include "OmbriChart/KivoSeries.h"
#include "Platform/testing/pinned_locale.h"
#include "axis_dates.h"
#include "chart_test_access.h"
#include "test_chart.h"

namespace {

constexpr double YearOne = -62135596800;   // 0001-01-01 00:00 UTC
constexpr double Year9999 = 253402214400;  // 9999-12-31 00:00 UTC
constexpr double Largest = std::numeric_limits<double>::max();

class AxisRangeTest : public ::testing::Test {
protected:
    // Declared first so the en_US locale and UTC zone are in place before the chart and its axis
    // are built.
    plat::testing::PinnedLocale pinned{"en_US", "UTC"};
    plat::testing::VirtualClock clock;
    std::shared_ptr<TestChart> chart = TestChart::create();
    std::shared_ptr<KivoAxis> axis = chart->axisX();
    std::vector<double> vals;
    std::vector<std::string> lbls;

    // Before any label is measured ten fit along the axis; a pass builds at most a few times that.
    static constexpr std::size_t MostLabels = 4 * 10 + 1;

    // Two or more labels, at most MostLabels (41), one text per value, all within the actual
    // limits; adjacent_find with greater_equal finds any neighbour that is not strictly larger, so
    // duplicates fail too.
    void expectFewAscendingLabelsInRange(const char* what) {
        EXPECT_GE(vals.size(), 2u) << what;
        EXPECT_LE(vals.size(), MostLabels) << what;
        EXPECT_EQ(vals.size(), lbls.size()) << what;
        const bool inRange =
            std::all_of(vals.begin(), vals.end(), [this](double v) { return v >= axis->actualMin() && v <= axis->actualMax(); });
        EXPECT_TRUE(inRange) << what;
        EXPECT_TRUE(std::adjacent_find(vals.begin(), vals.end(), std::greater_equal<>()) == vals.end())
            << what << ": not ascending";
    }
};

}  // namespace

TEST_F(AxisRangeTest, ABaseJustAboveOneBuildsOnlyTheLabelsTheAxisCanShow) {
    struct Case {
        double base, max;
    };
    // 1 + 1e-15: stepping the exponent one at a time no longer moves it near the top.
    for (const Case c : {Case{1.0000001, 1000}, Case{1 + 1e-15, 1e300}}) {
        vals.clear();
        lbls.clear();
        // The same axis serves both cases; base and limits are set again and the outputs cleared
        // each time.
        axis->setLogBase(c.base);
        axis->updateActualLimits(KivoDataTypeNumber, 1, c.max);
        OmbriChartTestAccess::_createLogarithmicLabels(*axis, vals, lbls);
        expectFewAscendingLabelsInRange(std::to_string(c.base).c_str());
    }
}

TEST_F(AxisRangeTest, TimeLabelsOverTenThousandYearsAreFew) {
    for (const double unit : {std::nan(""), 1.0, 365.0}) {
        vals.clear();
        lbls.clear();
        axis->setMajorUnit(unit);
        axis->updateActualLimits(KivoDataTypeDate, YearOne, Year9999);
        OmbriChartTestAccess::_createTimeLabels(*axis, 0, 0, vals, lbls);
        expectFewAscendingLabelsInRange(("unit " + std::to_string(unit)).c_str());
    }
}

TEST_F(AxisRangeTest, LabelsStopWhereTheStepNoLongerMovesTheValue) {
    // Near 1e20 neighbouring doubles are 16384 apart, so adding 1 or 50 to 1e20 gives back 1e20;
    // the builder must give that value once and stop instead of looping.
    OmbriChartTestAccess::_createLabels(*axis, 1e20, 50, 1, vals, lbls);
    EXPECT_EQ(vals, std::vector<double>{1e20});
}

TEST_F(AxisRangeTest, AYearUnitBeyondAnyWholeNumberStepsPastTheRange) {
    // The unit in years does not fit a 64-bit integer: the first 1 January is the only label.
    axis->setFormat("yyyy-MM-dd");
    // 1e19 × 365 days is 1e19 years, above the largest signed 64-bit value of about 9.22e18; 1e300
    // is far beyond it.
    for (const double unit : {1e300, 1e19 * 365}) {
        vals.clear();
        lbls.clear();
        axis->setMajorUnit(unit);
        // The range ends at Jan2024 and starts 1300 days earlier; the expected 2021-01-01 is the
        // one 1 January it holds, and a step of the huge unit lands past its end.
        axis->updateActualLimits(KivoDataTypeDate, Jan2024 - 1300 * Day, Jan2024);
        OmbriChartTestAccess::_createTimeLabels(*axis, 0, 0, vals, lbls);
        EXPECT_EQ(lbls, std::vector<std::string>{"2021-01-01"}) << "unit " << unit;
    }
}

namespace {

class ChartRangeTest : public ChartInWindowTest<TestChart> {
protected:
    // Counts labelLoading raises on the Y axis during the last display; show resets it.
    int yLabels = 0;

    void SetUp() override {
        // Without animation one display draws the final picture.
        chart->setIsAnimated(false);
        chart->setChartType(OmbriChartTypeLine);
        chart->axisY()->labelLoading()->addHandler(
            KivoEventBlock([this](const std::shared_ptr<KivoEventContainer>&) { ++yLabels; }), chart);
        window->addSubview(chart);
    }
    // Each value becomes a row {"v": value}; the series is added on the first call only so later
    // calls reuse it, and the counter and recording are cleared just before displaying.
    void show(std::vector<double> values) {
        auto items = std::make_shared<plat::Array>();
        for (const double v : values) items->push_back(plat::Value(plat::Dictionary{{"v", v}}));
        chart->setItemsSource(items);
        if (chart->series()->count() == 0) chart->series()->addObject(plat::Value(KivoSeries::create(chart, "v", "v")));
        yLabels = 0;
        rec.clear();
        window->display(rec);
    }
};

}  // namespace

TEST_F(ChartRangeTest, DataSpanningAlmostAllDoublesKeepsFiniteLimitsAndPlacesItsPoints) {
    // In both sets the difference of the ends overflows to infinity, 2e308 being above the largest
    // double, which the limits must survive.
    for (const auto& data : {std::vector<double>{-1e308, 1e308}, std::vector<double>{-Largest, 0, Largest}}) {
        show(data);
        const auto& y = chart->axisY();
        EXPECT_TRUE(std::isfinite(y->actualMin()));
        EXPECT_TRUE(std::isfinite(y->actualMax()));
        EXPECT_LE(y->actualMin(), data.front());
        EXPECT_GE(y->actualMax(), data.back());
        // Both ends lie on the plot, the lowest at its bottom edge or above, the highest at its top or below.
        const auto& plot = chart->plotRect();
        ASSERT_TRUE(plot);
        for (const double v : data) {
            const double p = y->convert(v);
            EXPECT_GE(p, plot->top() - 1e-6) << v;
            EXPECT_LE(p, plot->bottom() + 1e-6) << v;
            // The added 1e-300 keeps a positive tolerance for the value 0, where fabs(v) × 1e-9 is
            // 0.
            EXPECT_NEAR(y->convertBack(p), v, std::fabs(v) * 1e-9 + 1e-300) << v;
        }
        // The larger value lies higher on screen, at a smaller y.
        EXPECT_LT(y->convert(data.back()), y->convert(data.front()));
        // The axis shows labels for its range.
        EXPECT_GE(yLabels, 2);
    }
}

TEST_F(ChartRangeTest, ATinyMajorUnitBuildsOnlyTheLabelsTheAxisCanShow) {
    // Over 0…100 a step of 1e-7 would mean a billion labels; the bound below allows at most four
    // times the axis's own count plus one.
    chart->axisY()->setMajorUnit(1e-7);
    show({0, 100});
    EXPECT_GE(yLabels, 2);
    EXPECT_LE(yLabels, 4 * OmbriChartTestAccess::_getAnnoNumber(*chart->axisY(), true) + 1);
}
