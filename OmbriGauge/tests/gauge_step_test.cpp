// Rounding to the step on every gauge kind and both roads a value takes (setValue and an
// application's _applyValue), over steps from subnormal to huge and values from tiny to the double
// range, against the nearest multiple worked out in long double: a positive finite step rounds to its
// multiple, or leaves the value as it is where that multiple lies beyond the double range.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "OmbriGauge/KivoBulletGraph.h"
#include "OmbriGauge/KivoLinearGauge.h"
#include "OmbriGauge/KivoRadialGauge.h"
#include "Platform/testing/special_values.h"

namespace gauge_step {

using plat::testing::Inf;
using plat::testing::NaN;

constexpr double Big = std::numeric_limits<double>::max();
constexpr double Tiny = std::numeric_limits<double>::denorm_min();

struct Kind {
    const char* name;
    std::function<std::shared_ptr<KivoGauge>()> make;
};

const Kind Kinds[] = {
    {"linear", [] { return std::shared_ptr<KivoGauge>(KivoLinearGauge::create({0, 0, 200, 40})); }},
    {"radial", [] { return std::shared_ptr<KivoGauge>(KivoRadialGauge::create({0, 0, 200, 200})); }},
    {"bullet", [] { return std::shared_ptr<KivoGauge>(KivoBulletGraph::create({0, 0, 200, 40})); }},
};

// The plain rule: the nearest multiple of a positive finite step where it lies within the double
// range, else v; then the scale. nullopt where v lies too near a half step for a double computation
// and a long double one to be sure to agree.
std::optional<double> plainRule(double v, double step, double lo, double hi) {
    long double target = v;
    if (std::isfinite(step) && step > 0 && std::isfinite(v)) {
        const long double steps = static_cast<long double>(v) / step;
        if (std::fabs(std::fabs(steps - std::trunc(steps)) - 0.5L) < 1e-6L) return std::nullopt;
        const long double multiple = std::round(steps) * step;
        if (std::isfinite(static_cast<double>(multiple))) target = multiple;
    }
    const double rounded = static_cast<double>(target);
    return rounded > hi ? hi : rounded < lo ? lo : rounded;
}

// What each road makes of v on a gauge showing `current`: setValue ignores the value shown, else
// rounds where the scale is wider than the step, then clamps; _applyValue rounds and clamps, then hands
// the result to setValue.
std::optional<double> expected(double v, double step, double lo, double hi, double current, bool applied) {
    std::optional<double> given = v;
    if (applied) given = plainRule(v, step, lo, hi);
    if (!given) return std::nullopt;
    if (*given == current) return current;
    return plainRule(*given, hi - lo > step ? step : NaN, lo, hi);
}

bool near(double got, double wanted) {
    if (got == wanted) return true;
    return std::isfinite(got) && std::isfinite(wanted) && std::fabs(got - wanted) <= 4e-16 * std::fabs(wanted) + 2 * Tiny;
}

// A gauge of the given scale showing its start, `step` set.
double prepared(KivoGauge& g, double lo, double hi, double step) {
    g.setStep(NaN);
    g.setMin(lo);
    g.setMax(hi);
    g.setValue(g.value() == lo ? hi : lo);
    g.setStep(step);
    return g.value();
}

TEST(GaugeStep, ASubnormalStepLeavesEveryValueWhereItIs) {
    for (const Kind& kind : Kinds) {
        const auto g = kind.make();
        g->setStep(4.9e-324);
        g->_applyValue(3);
        EXPECT_EQ(g->value(), 3) << kind.name;
        g->setValue(42.4);
        EXPECT_EQ(g->value(), 42.4) << kind.name;
    }
}

TEST(GaugeStep, GeneratedStepsAndValuesOnEveryKindFollowThePlainRule) {
    std::vector<double> steps = {Tiny, 1e-320, 1e-310, std::numeric_limits<double>::min(), 1e-300, 1e-10, 0.1, 0.3,
                                 1, 2.5, 7, 1e10, 1e300, 1e308, Big, 0, -1, NaN, Inf};
    std::vector<double> values = {3, 42.4, -42.4, 0, 99.99, 0.5, 1e-320, 1e-300, 1e300, -1e300, Big, -Big, Inf, -Inf};
    std::mt19937_64 rng(89);
    std::uniform_real_distribution<double> exponent(-1074, 1023), within(-150, 150);
    for (int k = 0; k < 12; ++k) {
        steps.push_back(std::exp2(exponent(rng)));
        values.push_back(within(rng));
        values.push_back((k % 2 ? -1 : 1) * std::exp2(exponent(rng)));
    }
    const struct {
        double lo, hi;
    } scales[] = {{0, 100}, {-100, 100}, {-Big, Big}};
    std::size_t checked = 0;
    for (const Kind& kind : Kinds) {
        const auto g = kind.make();
        for (const auto& scale : scales) {
            for (const double step : steps) {
                for (const double v : values) {
                    for (const bool applied : {true, false}) {
                        const double current = prepared(*g, scale.lo, scale.hi, step);
                        const auto wanted = expected(v, step, scale.lo, scale.hi, current, applied);
                        if (!wanted) continue;
                        ++checked;
                        if (applied)
                            g->_applyValue(v);
                        else
                            g->setValue(v);
                        const double got = g->value();
                        EXPECT_TRUE(near(got, *wanted))
                            << kind.name << (applied ? " _applyValue(" : " setValue(") << v << ") step " << step << " scale "
                            << scale.lo << "…" << scale.hi << ": got " << got << ", wanted " << *wanted;
                    }
                }
            }
        }
    }
    EXPECT_GT(checked, 8000u) << "cases too near a half step are left out, not most of them";
}

}  // namespace gauge_step
