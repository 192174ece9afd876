// KivoGetAggregate over values read from items: every code on a known list, nil and non-numeric
// values, stability on large offsets, dotted paths, and values at the edges in every order.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "KivoCore/KivoAggregate.h"
#include "collection/collection_fixture.h"

using namespace kivo::detail;

namespace {

plat::Array pricedItems(std::initializer_list<double> prices, double offset = 0) {
    plat::Array items;
    for (double p : prices) items.push_back(product("p", p + offset));
    return items;
}

}  // namespace

TEST(KivoAggregate, EveryCodeOnTwoFourFourFourFiveFiveSevenNine) {
    const plat::Array items = pricedItems({2, 4, 4, 4, 5, 5, 7, 9});
    const std::pair<std::int64_t, double> rows[] = {
        {KivoAggregateNone, 0},
        {KivoAggregateSum, 40},
        {KivoAggregateCount, 8},
        {KivoAggregateAverage, 5},
        {KivoAggregateMaximum, 9},
        {KivoAggregateMinimum, 2},
        {KivoAggregateRange, 7},
        {KivoAggregateSampleStandardDeviation, std::sqrt(32.0 / 7)},
        {KivoAggregateSampleVariance, 32.0 / 7},
        {KivoAggregatePopulationStandardDeviation, 2},
        {KivoAggregatePopulationVariance, 4},
        {11, 0},
        {-1, 0},
    };
    for (auto [code, expected] : rows) {
        EXPECT_DOUBLE_EQ(KivoGetAggregate(code, items, "price"), expected) << "code " << code;
        // The same values a billion higher: the spread must not cancel away.
        double shifted = code == KivoAggregateSum || code == KivoAggregateAverage || code == KivoAggregateMaximum ||
                                 code == KivoAggregateMinimum
                             ? expected + (code == KivoAggregateSum ? 8e9 : 1e9)
                             : expected;
        EXPECT_NEAR(KivoGetAggregate(code, pricedItems({2, 4, 4, 4, 5, 5, 7, 9}, 1e9), "price"), shifted, 1e-6)
            << "code " << code << " shifted";
    }
}

TEST(KivoAggregate, NilAndNonNumericValues) {
    auto rated = [](std::optional<double> r) {
        auto p = product("p");
        p->rating = r;
        return plat::Value(p);
    };
    const plat::Array withNils{rated(1), rated(std::nullopt), rated(2), rated(std::nullopt), rated(6), plat::Value()};
    EXPECT_EQ(KivoGetAggregate(KivoAggregateCount, withNils, "rating"), 3);
    EXPECT_EQ(KivoGetAggregate(KivoAggregateAverage, withNils, "rating"), 3) << "divides by the three values";

    const plat::Array extras{plat::Dictionary{{"v", plat::Date(1e9)}}, plat::Dictionary{{"v", plat::Array{1}}},
                             plat::Dictionary{{"v", "12.5kg"}},        plat::Dictionary{{"v", true}},
                             plat::Dictionary{{"v", "n/a"}},           plat::Dictionary{{"v", plat::Value::null()}}};
    EXPECT_EQ(KivoGetAggregate(KivoAggregateSum, extras, "v"), 13.5)
        << "strings by their leading number, Booleans as 1, dates and arrays skipped";
    EXPECT_EQ(KivoGetAggregate(KivoAggregateMaximum, extras, "v"), 12.5);
    EXPECT_EQ(KivoGetAggregate(KivoAggregateCount, extras, "v"), 5) << "every value read counts; null does not";

    EXPECT_EQ(KivoGetAggregate(KivoAggregateSampleVariance, pricedItems({3}), "price"), 0);
    EXPECT_EQ(KivoGetAggregate(KivoAggregateMinimum, plat::Array{}, "price"), 0);
    EXPECT_EQ(KivoGetAggregate(KivoAggregateCount, pricedItems({1, 2}), std::nullopt), 0) << "no path reads nothing";
    EXPECT_EQ(KivoGetAggregate(KivoAggregateSum, plat::ArrayPtr(), "price"), 0);
}

TEST(KivoAggregate, DottedPathsAndGroups) {
    auto order = [](double qty) { return plat::Value(plat::Dictionary{{"line", plat::Dictionary{{"qty", qty}}}}); };
    const plat::Array orders{order(2), order(3)};
    EXPECT_EQ(KivoGetAggregate(KivoAggregateSum, orders, "line.qty"), 5);

    auto view = KivoCollectionView::create(listOf({product("a", 1), product("b", 2), product("a", 3)}));
    view->groupDescriptions()->addObject(std::make_shared<KivoGroupDescription>());
    ASSERT_EQ(view->groups().size(), 2u);
    EXPECT_EQ(view->groups()[0]->getAggregate(KivoAggregateSum, "price"), 4);
}

// Strings count by their leading number; a string without one is no number at all: it is skipped by
// every aggregate of values (it must not drag the minimum or the average towards 0), and Count, which
// counts the values present, still counts it.
TEST(KivoAggregate, StringsWithoutALeadingNumberAreSkipped) {
    plat::Array items;
    for (plat::Value v : {plat::Value(5), plat::Value("n/a"), plat::Value(" 7.5 kg"), plat::Value("pear"), plat::Value("-2e1x"),
                          plat::Value("+.5"), plat::Value("nan"), plat::Value("inf"), plat::Value("1e999"), plat::Value("")})
        items.push_back(plat::Dictionary{{"v", v}});
    EXPECT_EQ(KivoGetAggregate(KivoAggregateSum, items, "v"), -7);
    EXPECT_EQ(KivoGetAggregate(KivoAggregateMinimum, items, "v"), -20);
    EXPECT_EQ(KivoGetAggregate(KivoAggregateMaximum, items, "v"), 7.5);
    EXPECT_EQ(KivoGetAggregate(KivoAggregateAverage, items, "v"), -7.0 / 4);
    EXPECT_EQ(KivoGetAggregate(KivoAggregateCount, items, "v"), 10);

    const plat::Array words{plat::Dictionary{{"v", "n/a"}}, plat::Dictionary{{"v", "pear"}}};
    EXPECT_EQ(KivoGetAggregate(KivoAggregateMinimum, words, "v"), 0) << "no numbers: as with no values";
    EXPECT_EQ(KivoGetAggregate(KivoAggregateAverage, words, "v"), 0);
}

// ---- Values at the edges ----
// Every aggregate over lists drawn from extremes, subnormals, NaN, infinities, signed zeros and
// strings, in every order, against the same values summed and spread in long double by the plain
// two-pass formulas. The header's rule: exact arithmetic rounded once, a NaN among the numbers NaN
// for all but Count, finite values never NaN, 0 above -0, whatever the order.
namespace aggregate_edges {

constexpr double Max = std::numeric_limits<double>::max();
constexpr double Tiny = std::numeric_limits<double>::denorm_min();
constexpr double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

// One value an item holds, and the number the aggregates take from it (none: counted only, or
// `counted` false: not even that).
struct Entry {
    plat::Value value;
    std::optional<long double> number;
    bool counted = true;
};

Entry num(double v) { return {plat::Value(v), static_cast<long double>(v)}; }

const std::vector<Entry>& pool() {
    static const std::vector<Entry> entries = {
        num(0.0),   num(-0.0),  num(1),    num(-2.5),    num(7),     num(1e308),  num(-1e308), num(Max),
        num(-Max),  num(Tiny),  num(-Tiny), num(1e-310), num(std::numeric_limits<double>::min()), num(1e16),
        num(NaN),   num(Inf),   num(-Inf),
        {plat::Value("12.5kg"), 12.5L},
        {plat::Value("-1e308x"), static_cast<long double>(-1e308)},
        {plat::Value("n/a"), std::nullopt},
        {plat::Value("1e999"), std::nullopt},
        {plat::Value("nan"), std::nullopt},
        {plat::Value(true), 1.0L},
        {plat::Value(), std::nullopt, false},
        {plat::Value::null(), std::nullopt, false},
    };
    return entries;
}

// The plain model of every code over one list.
struct Model {
    long double count = 0;
    std::vector<long double> numbers;

    explicit Model(const std::vector<Entry>& list) {
        for (const Entry& e : list) {
            count += e.counted;
            if (e.number) numbers.push_back(*e.number);
        }
    }
    bool hasNaN() const {
        return std::any_of(numbers.begin(), numbers.end(), [](long double v) { return std::isnan(v); });
    }
    static bool above(long double a, long double b) {
        return a > b || (a == 0 && b == 0 && !std::signbit(a) && std::signbit(b));
    }
    long double value(std::int64_t code) const {
        if (code == KivoAggregateCount) return count;
        if (numbers.empty()) return 0;
        if (hasNaN()) return NaN;
        const long double n = static_cast<long double>(numbers.size());
        long double sum = 0, max = numbers[0], min = numbers[0];
        for (long double v : numbers) {
            sum += v;
            if (above(v, max)) max = v;
            if (above(min, v)) min = v;
        }
        const long double mean = sum / n;
        long double squares = 0;
        for (long double v : numbers) squares += (v - mean) * (v - mean);
        const bool few = numbers.size() < 2;
        switch (code) {
            case KivoAggregateSum: return sum;
            case KivoAggregateAverage: return mean;
            case KivoAggregateMaximum: return max;
            case KivoAggregateMinimum: return min;
            case KivoAggregateRange: return max - min;
            case KivoAggregateSampleVariance: return few ? 0 : squares / (n - 1);
            case KivoAggregateSampleStandardDeviation: return few ? 0 : std::sqrt(squares / (n - 1));
            case KivoAggregatePopulationVariance: return few ? 0 : squares / n;
            case KivoAggregatePopulationStandardDeviation: return few ? 0 : std::sqrt(squares / n);
            default: return 0;
        }
    }
    // How far a double result may lie from the model: a few roundings of the largest term involved.
    long double tolerance(std::int64_t code) const {
        if (numbers.empty()) return 0;
        long double magnitude = 0;
        for (long double v : numbers) magnitude += std::fabs(v);
        const long double model = std::fabs(value(code));
        switch (code) {
            case KivoAggregateSum: return 1e-14L * magnitude + 2 * Tiny;
            case KivoAggregateAverage: return 1e-14L * magnitude / static_cast<long double>(numbers.size()) + 2 * Tiny;
            case KivoAggregateCount: case KivoAggregateMaximum: case KivoAggregateMinimum: return 0;
            default: return 1e-12L * model + 4 * Tiny;
        }
    }
};

plat::Array itemsOf(const std::vector<Entry>& list) {
    plat::Array items;
    for (const Entry& e : list) items.push_back(plat::Dictionary{{"v", e.value}});
    return items;
}

std::string describe(const std::vector<Entry>& list) {
    std::string out;
    for (const Entry& e : list) out += (out.empty() ? "" : ", ") + (e.value.isNil() ? std::string("nil") : e.value.description());
    return "{" + out + "}";
}

constexpr std::int64_t Codes[] = {KivoAggregateSum, KivoAggregateCount, KivoAggregateAverage, KivoAggregateMaximum,
                                  KivoAggregateMinimum, KivoAggregateRange, KivoAggregateSampleStandardDeviation,
                                  KivoAggregateSampleVariance, KivoAggregatePopulationStandardDeviation,
                                  KivoAggregatePopulationVariance};

// Checks every code on one order of a list; the items are read through a dictionary and, where every
// value is a plain number, through a reflected property as well.
void expectModel(const std::vector<Entry>& list) {
    const Model model(list);
    std::vector<plat::Array> roads{itemsOf(list)};
    if (std::all_of(list.begin(), list.end(), [](const Entry& e) { return e.value.isNumber() && !e.value.isBool(); })) {
        plat::Array products;
        for (const Entry& e : list) products.push_back(kivo::detail::product("p", e.value.asDouble()));
        roads.push_back(products);
    }
    for (std::size_t road = 0; road < roads.size(); ++road) {
        const char* binding = road == 0 ? "v" : "price";
        for (const std::int64_t code : Codes) {
            const double got = KivoGetAggregate(code, roads[road], binding);
            const long double wanted = model.value(code);
            const auto context = [&] { return describe(list) + " code " + std::to_string(code) + " road " + binding; };
            if (std::isnan(wanted)) {
                EXPECT_TRUE(std::isnan(got)) << context() << " gave " << got;
            } else if (std::isinf(static_cast<double>(wanted))) {
                EXPECT_EQ(got, static_cast<double>(wanted)) << context();
            } else {
                ASSERT_TRUE(std::isfinite(got)) << context() << " gave " << got << ", wanted " << static_cast<double>(wanted);
                EXPECT_LE(std::fabs(static_cast<long double>(got) - wanted), model.tolerance(code))
                    << context() << " gave " << got << ", wanted " << static_cast<double>(wanted);
                if (wanted == 0 && (code == KivoAggregateMaximum || code == KivoAggregateMinimum)) {
                    EXPECT_EQ(std::signbit(got), std::signbit(wanted)) << context() << ": the sign of a zero";
                }
            }
        }
    }
}

// Every order of short lists, shuffles of longer ones.
void expectEveryOrder(std::vector<Entry> list, std::mt19937& rng) {
    if (list.size() <= 5) {
        std::vector<std::size_t> order(list.size());
        std::iota(order.begin(), order.end(), 0);
        do {
            std::vector<Entry> permuted;
            for (std::size_t i : order) permuted.push_back(list[i]);
            expectModel(permuted);
        } while (std::next_permutation(order.begin(), order.end()));
        return;
    }
    for (int k = 0; k < 30; ++k) {
        std::shuffle(list.begin(), list.end(), rng);
        expectModel(list);
    }
}

TEST(KivoAggregateEdges, HugeFiniteValuesSumToInfinityAndAverageWithinRange) {
    const plat::Array items = pricedItems({1e308, 1e308, 0});
    EXPECT_EQ(KivoGetAggregate(KivoAggregateSum, items, "price"), Inf);
    EXPECT_DOUBLE_EQ(KivoGetAggregate(KivoAggregateAverage, items, "price"), static_cast<double>(2e308L / 3));
    EXPECT_DOUBLE_EQ(KivoGetAggregate(KivoAggregatePopulationStandardDeviation, items, "price"),
                     static_cast<double>(std::sqrt(2e616L / 9)));
    EXPECT_EQ(KivoGetAggregate(KivoAggregatePopulationVariance, items, "price"), Inf) << "beyond the range, not NaN";
}

TEST(KivoAggregateEdges, ANaNGivesNaNWhereverItStands) {
    for (const auto& prices : {std::initializer_list<double>{NaN, 1, 2}, {1, NaN, 2}, {1, 2, NaN}, {NaN}}) {
        const plat::Array items = pricedItems(prices);
        for (const std::int64_t code : Codes) {
            const double got = KivoGetAggregate(code, items, "price");
            if (code == KivoAggregateCount)
                EXPECT_EQ(got, static_cast<double>(prices.size()));
            else
                EXPECT_TRUE(std::isnan(got)) << "code " << code << " gave " << got;
        }
    }
}

TEST(KivoAggregateEdges, GeneratedListsInEveryOrderAgreeWithThePlainModel) {
    std::mt19937 rng(89);
    const auto& entries = pool();
    std::uniform_int_distribution<std::size_t> pick(0, entries.size() - 1);
    for (int round = 0; round < 160; ++round) {
        const std::size_t length = 1 + static_cast<std::size_t>(round) % 7;
        std::vector<Entry> list;
        for (std::size_t k = 0; k < length; ++k) list.push_back(entries[pick(rng)]);
        expectEveryOrder(list, rng);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace aggregate_edges

// ---- Sum and Average against exact arithmetic ----
// The header promises the exactly rounded result whatever the order of the items. The model keeps every
// value as a whole number of 2^-1074 in a fixed-width two's-complement integer, sums exactly, and checks
// that the answer is a nearest double to the exact result (ties to even), with no rounding of its own.
namespace aggregate_exact {

constexpr double Max = std::numeric_limits<double>::max();

// A signed integer of 2560 bits, two's complement, 32 bits a digit, the lowest first.
struct Exact {
    std::array<std::uint32_t, 80> d{};

    // v * 2^1074, exactly; an infinity stands for 2^1024 * 2^1074, the first value past the doubles.
    static Exact of(double v) {
        Exact out;
        const double m = std::fabs(v);
        if (std::isinf(m)) {
            out.d[2098 / 32] = 1u << (2098 % 32);
        } else {
            const auto bits = std::bit_cast<std::uint64_t>(m);
            const int biased = static_cast<int>(bits >> 52);
            std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
            if (biased != 0) mantissa |= std::uint64_t{1} << 52;
            const int shift = std::max(biased, 1) - 1;
            for (int b = 0; b < 53; ++b)
                if (mantissa >> b & 1) out.d[static_cast<std::size_t>((shift + b) / 32)] |= 1u << ((shift + b) % 32);
        }
        return std::signbit(v) ? out.negated() : out;
    }
    Exact negated() const {
        Exact out;
        std::uint64_t carry = 1;
        for (std::size_t i = 0; i < d.size(); ++i) {
            carry += static_cast<std::uint32_t>(~d[i]);
            out.d[i] = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        return out;
    }
    friend Exact operator+(const Exact& a, const Exact& b) {
        Exact out;
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < a.d.size(); ++i) {
            carry += static_cast<std::uint64_t>(a.d[i]) + b.d[i];
            out.d[i] = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        return out;
    }
    friend Exact operator-(const Exact& a, const Exact& b) { return a + b.negated(); }
    Exact times(std::uint32_t n) const {
        const Exact m = negative() ? negated() : *this;
        Exact out;
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < d.size(); ++i) {
            carry += static_cast<std::uint64_t>(m.d[i]) * n;
            out.d[i] = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        return negative() ? out.negated() : out;
    }
    bool negative() const { return d.back() >> 31; }
    bool zero() const {
        return std::all_of(d.begin(), d.end(), [](std::uint32_t x) { return x == 0; });
    }
    Exact magnitude() const { return negative() ? negated() : *this; }
    friend bool operator<(const Exact& a, const Exact& b) { return (a - b).negative(); }
    friend bool operator==(const Exact& a, const Exact& b) = default;
};

// Whether `r` is the double nearest to total / n (ties to even; past the largest double, infinity).
::testing::AssertionResult isNearest(double r, const Exact& total, std::uint32_t n) {
    if (std::isnan(r)) return ::testing::AssertionFailure() << "NaN";
    // Everything times n: the exact quotient compares with r as total compares with r * n.
    const Exact at = Exact::of(r).times(n);
    const Exact off = total - at;
    if (off.zero()) return ::testing::AssertionSuccess();
    if (std::isinf(r)) {
        // Infinity is nearest from 2^1024 - 2^970 (half an ulp past the largest double, a tie that rounds
        // to the even infinity) outward.
        const Exact threshold =
            (Exact::of(std::ldexp(1.0, 1023)) + Exact::of(std::ldexp(1.0, 1023)) - Exact::of(std::ldexp(1.0, 970))).times(n);
        if (!(total.magnitude() < threshold) && total.negative() == std::signbit(r)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << r << " for a finite result";
    }
    const double toward =
        std::nextafter(r, off.negative() ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity());
    const Exact near = off.magnitude(), far = (total - Exact::of(toward).times(n)).magnitude();
    if (near < far) return ::testing::AssertionSuccess();
    if (near == far && (std::bit_cast<std::uint64_t>(r) & 1) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << r << " is not the nearest double (" << toward << " is nearer or even)";
}

plat::Array itemsOf(const std::vector<double>& values) {
    plat::Array items;
    for (const double v : values) items.push_back(plat::Dictionary{{"v", plat::Value(v)}});
    return items;
}

void expectExact(const std::vector<double>& values) {
    Exact total;
    for (const double v : values) total = total + Exact::of(v);
    const plat::Array items = itemsOf(values);
    const double sum = KivoGetAggregate(KivoAggregateSum, items, "v");
    const double average = KivoGetAggregate(KivoAggregateAverage, items, "v");
    std::string list;
    for (const double v : values) list += " " + std::to_string(v);
    EXPECT_TRUE(isNearest(sum, total, 1)) << "Sum of" << list << " gave " << sum;
    EXPECT_TRUE(isNearest(average, total, static_cast<std::uint32_t>(values.size())))
        << "Average of" << list << " gave " << average;
}

void expectEveryOrder(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    do {
        expectExact(values);
        if (::testing::Test::HasFailure()) return;
    } while (std::next_permutation(values.begin(), values.end()));
}

// Values that cancel and tie: the extremes, their halves, subnormals, and numbers a few ulps apart at
// every scale.
double drawn(std::mt19937_64& random) {
    switch (random() % 8) {
        case 0:
            return (random() % 2 ? 1 : -1) * Max;
        case 1:
            return (random() % 2 ? 1 : -1) * std::ldexp(1.0, static_cast<int>(random() % 2098) - 1074);
        case 2:
            return (random() % 2 ? 1 : -1) * std::numeric_limits<double>::denorm_min() * static_cast<double>(random() % 5 + 1);
        case 3:
            return std::ldexp(static_cast<double>(static_cast<std::int64_t>(random() % 7) - 3),
                              static_cast<int>(random() % 120) - 60);
        default: {
            const double v = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 2098) - 1127);
            return random() % 2 ? -v : v;
        }
    }
}

TEST(KivoAggregateExact, ExtremesThatCancelKeepTheSmallValueInEveryOrder) {
    // Sum of DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX, 1e-300 in all 120 orders: 1e-300 exactly.
    std::vector<double> values{Max, Max, -Max, -Max, 1e-300};
    std::sort(values.begin(), values.end());
    int orders = 0;
    do {
        ++orders;
        EXPECT_EQ(KivoGetAggregate(KivoAggregateSum, itemsOf(values), "v"), 1e-300)
            << values[0] << " " << values[1] << " " << values[2] << " " << values[3] << " " << values[4];
        EXPECT_EQ(KivoGetAggregate(KivoAggregateAverage, itemsOf(values), "v"), 1e-300 / 5);
    } while (std::next_permutation(values.begin(), values.end()));
    EXPECT_EQ(orders, 120 / 4);  // the two equal pairs make 30 distinct orders
}

TEST(KivoAggregateExact, GeneratedListsInEveryOrderSumAndAverageExactlyRounded) {
    std::mt19937_64 random(93);
    for (int round = 0; round < 40; ++round) {
        std::vector<double> values;
        if (round % 3 == 0) {
            // Two values near the largest and their negations, whose partial sums pass the range in some
            // orders, around a value of any size: the sum is that value.
            const double a = Max * (0.5 + static_cast<double>(random() % 1000) / 2000),
                         b = Max * (0.5 + static_cast<double>(random() % 1000) / 2000);
            const double sign = random() % 2 ? 1 : -1;
            values = {sign * a, sign * b, -sign * a, -sign * b, drawn(random)};
        } else {
            const std::size_t length = 2 + static_cast<std::size_t>(round) % 5;
            for (std::size_t k = 0; k < length; ++k) values.push_back(drawn(random));
            // A value and its negation, so that large parts cancel.
            if (round % 2) values.push_back(-values[0]);
        }
        expectEveryOrder(values);
        if (HasFailure()) return;
    }
}

TEST(KivoAggregateExact, LongListsSumExactlyRounded) {
    // Past the accumulator's pause for carries, in several orders.
    std::mt19937_64 random(1024);
    for (const std::size_t length : {1023u, 1024u, 1025u, 5000u}) {
        std::vector<double> values;
        for (std::size_t k = 0; k < length; ++k) values.push_back(drawn(random));
        for (int k = 0; k < 3; ++k) {
            std::shuffle(values.begin(), values.end(), random);
            expectExact(values);
        }
    }
}

}  // namespace aggregate_exact
