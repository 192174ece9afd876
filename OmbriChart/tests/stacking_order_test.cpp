/*
 * Checks three stacking paths against reference behaviour over edge inputs. The first is that
 * KivoNumberDictionary::addRun merges a run of key/value pairs exactly as adding the pairs one at
 * a time would, and reports each key's total before its pair. The second is that FilledValues
 * answers what the chart's own interpolation answers, at every index and count, wherever an item
 * has no finite value of its own. The third is that stacked series draw the same shapes and keep
 * the same stack sums whatever order their items' X values come in. The dictionary and
 * interpolation checks loop over hand-picked lists; the stacking check redraws a fresh chart for
 * each ordering and compares sorted draw bounds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

#include "OmbriChart/KivoNumberDictionary.h"
#include "OmbriChart/KivoSeries.h"
#include "Platform/testing/special_values.h"
#include "chart_test_access.h"
#include "plotters/MissingValues.h"
#include "test_chart.h"

namespace {

using plat::testing::Inf;
using plat::testing::NaN;

// A dictionary that already holds some keys, for every run to merge into.
KivoNumberDictionary seeded() {
    // Keys 2 and 5 start with totals so that runs meet existing sums. For example, the
    // repeated-key run must report 10 and then 14 for key 2 (10, then 10 + 4), and −4 and then −2
    // for key 5.
    KivoNumberDictionary d;
    d.add(2, 10);
    d.add(5, -4);
    return d;
}

}  // namespace

TEST(NumberDictionaryRunTest, AddRunMatchesAddingThePairsOneAtATime) {
    // The last, empty run checks that merging nothing leaves the seeded dictionary as it was and
    // reports no totals at all.
    const KivoNumberDictionary::Run runs[] = {
        {{1, 1}, {2, 2}, {3, 3}, {4, 4}},                           // ascending
        {{9, 1}, {7, 2}, {5, 3}, {2, 4}, {-1, 5}},                  // strictly descending
        {{9, 1}, {5, 2}, {5, 3}, {2, 4}, {2, -8}},                  // descending with repeated keys
        {{3, 1}, {-0.0, 2}, {3, 4}, {0.0, 8}, {NaN, 16}, {2, 32}},  // any order, 0 and −0 one key, a NaN key
        // Keys of every sign and size, repeated out of order: the values of one key add up in order.
        {{-3.5, 1},
         {1e300, 2},
         {-Inf, 3},
         {0.25, 4},
         {-3.5, 5},
         {Inf, 6},
         {-1e-300, 7},
         {1e300, 8},
         {-Inf, 9},
         {0.25, 10},
         {-2e10, 11},
         {5, 12},
         {-0.0, 13},
         {4.75, 14},
         {-3.5, 15},
         {0.0, 16}},
        {},
    };
    for (const auto& run : runs) {
        // Both sides start from their own fresh seed, so no run's sums leak into the next.
        KivoNumberDictionary expected = seeded(), actual = seeded();
        std::vector<double> expectedBefore;
        for (const auto& [key, value] : run) {
            // A NaN key is expected to report 0 rather than being looked up, so a NaN never counts
            // as a key that already holds a total.
            expectedBefore.push_back(std::isnan(key) ? 0.0 : expected.valueOr(key, 0));
            expected.add(key, value);
        }
        // The stray 99 means that any leftover contents would fail the comparison: addRun must
        // leave exactly one total per pair in the vector, and none for the empty run.
        std::vector<double> before{99};
        actual.addRun(run, before);
        EXPECT_EQ(actual, expected) << "run of " << run.size();
        EXPECT_EQ(before, expectedBefore) << "run of " << run.size();
    }
}

// For each list, counts from −1 to two past the size and indices to one past the end are compared.
// The expected value is the chart's interpolated value, except where the item itself holds a
// finite number, which then stands as it is.
TEST(FilledValuesTest, AgreesWithTheChartsInterpolationAtEveryIndexAndCount) {
    plat::testing::VirtualClock clock;
    const auto chart = TestChart::create();
    // The first list mixes a text, a nil, infinities and NaNs between real numbers; the others
    // cover no valid value, a single value and no values.
    const std::vector<plat::Array> lists = {
        {plat::Value(NaN), plat::Value(1), plat::Value("NULL"), plat::Value(Inf), plat::Value(5), plat::Value(NaN),
         plat::Value(-3), plat::Value(), plat::Value(NaN)},
        {plat::Value(NaN), plat::Value("x"), plat::Value(-Inf)},  // nothing valid
        {plat::Value(2)},
        {},
    };
    for (const auto& list : lists) {
        const auto values = std::make_shared<plat::Array>(list);
        const auto size = static_cast<std::int32_t>(list.size());
        for (std::int32_t count = -1; count <= size + 2; ++count) {
            const kivo::detail::FilledValues filled(*kivo::detail::columnOfValues(list), count);
            for (std::int32_t i = 0; i <= size + 1; ++i) {
                double expected = chart->getInterpolatedValue(values, i, count);
                // Only an in-range number item has a value of its own; the text "NULL" and the nil
                // entry count as having none.
                const bool inside = i >= 0 && i < size && list[static_cast<std::size_t>(i)].isNumber();
                const double own = inside ? list[static_cast<std::size_t>(i)].asDouble() : NaN;
                // An infinite or NaN item keeps the interpolated expectation, so the Inf at index
                // 3 of the first list is expected to be filled like a gap.
                if (std::isfinite(own)) expected = own;
                const double actual = filled.at(i);
                // A NaN expectation is checked with isnan because EXPECT_EQ never finds NaN equal
                // to NaN.
                if (std::isnan(expected))
                    EXPECT_TRUE(std::isnan(actual)) << "size " << size << " count " << count << " index " << i;
                else
                    EXPECT_EQ(actual, expected) << "size " << size << " count " << count << " index " << i;
            }
        }
    }
}

namespace {

// Three stacked series over the same points, the items listed in a given order of their X values.
class StackingOrderTest : public ChartInWindowTest<TestChart> {
protected:
    static constexpr int Points = 7;

    // Item k of the ascending order: X 10 k, values that change sign.
    static plat::Value item(int k) {
        // For example, k = 3 gives x 30, a 4, b −6, c 0.5 and s 4. b alternates between 3 and −2k,
        // and c is negative below k = 2, so stacks hold both positive and negative parts.
        const double x = 10.0 * k;
        return plat::Value(
            plat::Dictionary{{"x", x}, {"a", 1.0 + k}, {"b", k % 2 ? -2.0 * k : 3.0}, {"c", 0.5 * k - 1}, {"s", 1.0 + k}});
    }

    // The bounds of everything drawn for the chart with its items in `order`.
    std::vector<std::tuple<double, double, double, double>> draw(std::int64_t type, std::int64_t stacking,
                                                                 const std::vector<int>& order) {
        auto items = std::make_shared<plat::Array>();
        for (const int k : order) items->push_back(item(k));
        // A new chart for each call keeps no state from an earlier ordering, and with animation
        // off a single display gives the final geometry.
        chart = TestChart::create();
        chart->setIsAnimated(false);
        chart->setChartType(type);
        chart->setStacking(stacking);
        chart->setBindingX("x");
        chart->setItemsSource(items);
        for (const char* binding : {"a,s", "b,s", "c,s"})
            chart->series()->addObject(plat::Value(KivoSeries::create(chart, binding, binding)));
        window->addSubview(chart);
        // Clearing before the display means only this chart's operations are recorded; removing
        // the chart afterwards leaves the window empty for the next call.
        rec.clear();
        window->display(rec);
        chart->removeFromSuperview();
        std::vector<std::tuple<double, double, double, double>> bounds;
        for (const auto& op : rec.ops()) {
            if (op.kind != plat::DrawOp::Kind::Fill && op.kind != plat::DrawOp::Kind::Stroke) continue;
            const auto b = op.bounds();
            bounds.emplace_back(b.x(), b.y(), b.width(), b.height());
        }
        // Sorting makes the comparison ignore the order of draws, which follows the order of the
        // items.
        std::sort(bounds.begin(), bounds.end());
        return bounds;
    }
};

}  // namespace

// For each chart type and both stacking modes, the ascending order's bounds and stack sums are the
// reference that the descending and shuffled orders must match.
TEST_F(StackingOrderTest, StackedSeriesDrawTheSameWhateverTheOrderOfTheirXValues) {
    const std::vector<int> ascending{0, 1, 2, 3, 4, 5, 6}, descending{6, 5, 4, 3, 2, 1, 0}, shuffled{3, 6, 0, 4, 5, 2, 1};
    for (const std::int64_t type :
         {OmbriChartTypeLineSymbols, OmbriChartTypeScatter, OmbriChartTypeBubble, OmbriChartTypeColumn}) {
        for (const std::int64_t stacking : {KivoPlotterStackingStacked, KivoPlotterStackingStacked100}) {
            const auto expected = draw(type, stacking, ascending);
            // A non-empty reference keeps two empty draws from passing as equal.
            ASSERT_FALSE(expected.empty());
            // Read straight after the ascending draw, while chart still holds that ordering's
            // chart.
            const auto sums = OmbriChartTestAccess::stackpos(*chart);
            for (const auto& order : {descending, shuffled}) {
                EXPECT_EQ(draw(type, stacking, order), expected) << "type " << type << " stacking " << stacking;
                EXPECT_EQ(OmbriChartTestAccess::stackpos(*chart), sums) << "type " << type << " stacking " << stacking;
            }
        }
    }
}
