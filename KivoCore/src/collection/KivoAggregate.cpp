#include "KivoCore/KivoAggregate.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "KivoCore/KivoPropertyReader.h"
#include "Platform/foundation/white_space.h"
#include "collection/ExactSum.h"

namespace {

// The number a string starts with, as the platform's strings answer a double value: leading white
// space skipped, an optional sign, then digits with an optional fraction and exponent. A string that
// does not start so ("n/a", "pear", "", "nan", "inf") has none, and neither has one whose number lies
// beyond a double's range.
std::optional<double> leadingNumber(std::string_view s) {
    s = plat::trimLeadingWhiteSpace(s);
    size_t i = 0, start = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    auto digit = [&](size_t at) { return at < s.size() && s[at] >= '0' && s[at] <= '9'; };
    if (!digit(i) && !(i < s.size() && s[i] == '.' && digit(i + 1))) return std::nullopt;
    if (s[start] == '+') ++start;  // the parser takes no plus sign
    double v = 0;
    auto [ptr, ec] = std::from_chars(s.data() + start, s.data() + s.size(), v, std::chars_format::general);
    if (ec != std::errc() || ptr == s.data() + start) return std::nullopt;
    return v;
}

// Whether `a` ranks above `b` for the maximum: the greater number, and 0 above -0, so the sign of a
// zero maximum or minimum does not depend on which zero came first.
bool ranksAbove(double a, double b) { return a > b || (a == 0 && b == 0 && !std::signbit(a) && std::signbit(b)); }

// Welford's mean and squared deviations, which stay exact where "sum of squares / n - mean squared"
// cancels to nonsense (large values close together), over the values taken at 2^-e of their size,
// 2^e the binary magnitude of the largest seen so far: a spread of huge values cannot overflow on the
// way, nor a spread of subnormal ones vanish, and the result is brought back to its size at the end.
class WideSpread {
public:
    void add(double v) {
        ++_n;
        if (v == 0 && _exponent == NoneYet) return;  // zeros so far: mean and deviations stay 0
        if (!(std::fabs(v) < _bound)) grow(std::ilogb(v));
        const double x = _unit != 0 ? v * _unit : std::ldexp(v, -_exponent);
        const double delta = x - _mean;
        _mean += delta / static_cast<double>(_n);
        _m2 += delta * (x - _mean);
    }
    // 0 for fewer than two values.
    double variance(bool sample) const {
        const double scaled = scaledVariance(sample);
        return scaled > 0 ? std::ldexp(scaled, 2 * _exponent) : 0;
    }
    double deviation(bool sample) const {
        const double scaled = scaledVariance(sample);
        return scaled > 0 ? std::ldexp(std::sqrt(scaled), _exponent) : 0;
    }

private:
    // The variance at the values' scale (2^-exponent of their size); 0 for fewer than two values.
    double scaledVariance(bool sample) const {
        if (_n < 2 || _exponent == NoneYet) return 0;
        return _m2 / static_cast<double>(sample ? _n - 1 : _n);
    }
    // A value of binary magnitude 2^grown, above every earlier one: what was kept is brought to the new scale.
    void grow(int grown) {
        if (_exponent != NoneYet) {
            _mean = std::ldexp(_mean, _exponent - grown);
            _m2 = std::ldexp(_m2, 2 * (_exponent - grown));
        }
        _exponent = grown;
        _bound = std::ldexp(1.0, grown + 1);  // infinite past the largest finite magnitude
        // A multiplication by 2^-e takes a value to the scale as ldexp does, where 2^-e is a double.
        _unit = grown >= -1022 ? std::ldexp(1.0, -grown) : 0;
    }

    static constexpr int NoneYet = INT_MIN;
    std::int64_t _n = 0;
    int _exponent = NoneYet;
    double _bound = 0;  // values of a smaller magnitude leave the scale as it is
    double _unit = 0;   // 2^-exponent, or 0 where that is no double
    double _mean = 0, _m2 = 0;
};

// What the aggregates keep of the values read, in one pass.
struct Accumulator {
    std::int64_t count = 0;  // values read
    std::int64_t n = 0;      // numeric values
    bool sawNaN = false, sawPlusInfinity = false, sawMinusInfinity = false;
    kivo::detail::ExactSum sum;  // of the finite values
    WideSpread spread;           // of the finite values
    bool ranked = false;         // maximum and minimum hold a value
    double maximum = 0, minimum = 0;

    // What the code asked for needs: the sum for Sum and Average, the spread for the variances and
    // deviations; the rest take counts and ranks alone.
    bool sums = true, spreads = true;

    void addNumber(double v) {
        ++n;
        if (std::isnan(v)) {
            sawNaN = true;
            return;
        }
        if (!ranked) {
            ranked = true;
            maximum = minimum = v;
        } else {
            if (ranksAbove(v, maximum)) maximum = v;
            if (ranksAbove(minimum, v)) minimum = v;
        }
        if (std::isinf(v)) {
            (v > 0 ? sawPlusInfinity : sawMinusInfinity) = true;
            return;
        }
        if (sums) sum.add(v);
        if (spreads) spread.add(v);
    }

    void add(const plat::Value& value) {
        if (value.isNil() || value.isNull()) return;
        ++count;
        std::optional<double> number;
        if (value.isNumber())
            number = value.asDouble();
        else if (value.isString())
            number = leadingNumber(value.asString());
        if (number) addNumber(*number);
    }

    // What an infinite value makes of Sum and Average: the infinity, or NaN where both meet.
    std::optional<double> infiniteTotal() const {
        if (sawPlusInfinity && sawMinusInfinity) return std::numeric_limits<double>::quiet_NaN();
        if (sawPlusInfinity) return std::numeric_limits<double>::infinity();
        if (sawMinusInfinity) return -std::numeric_limits<double>::infinity();
        return std::nullopt;
    }
    double total() const { return infiniteTotal().value_or(sum.total()); }
    double average() const { return infiniteTotal().value_or(sum.mean(n)); }
    // A spread over an infinite value is undefined.
    double variance(bool sample) const {
        if (n >= 2 && (sawPlusInfinity || sawMinusInfinity)) return std::numeric_limits<double>::quiet_NaN();
        return spread.variance(sample);
    }
    double deviation(bool sample) const {
        if (n >= 2 && (sawPlusInfinity || sawMinusInfinity)) return std::numeric_limits<double>::quiet_NaN();
        return spread.deviation(sample);
    }
};

}  // namespace

double KivoGetAggregate(std::int64_t aggregate, const plat::Array& items, const std::optional<std::string>& binding) {
    if (aggregate < KivoAggregateSum || aggregate > KivoAggregatePopulationVariance || !binding) return 0;
    Accumulator acc;
    acc.sums = aggregate == KivoAggregateSum || aggregate == KivoAggregateAverage;
    acc.spreads = aggregate >= KivoAggregateSampleStandardDeviation;
    // Numbers and texts come without a value built; anything else as the value.
    const KivoPropertyReader reader(*binding);
    for (const auto& item : items) {
        if (item.isNil()) continue;
        double number;
        std::string_view text;
        if (reader.readNumber(item, number)) {
            ++acc.count;
            acc.addNumber(number);
        } else if (reader.readString(item, text)) {
            ++acc.count;
            if (auto leading = leadingNumber(text)) acc.addNumber(*leading);
        } else {
            acc.add(reader.read(item));
        }
    }
    if (aggregate == KivoAggregateCount) return static_cast<double>(acc.count);
    if (acc.n == 0) return 0;
    // A NaN among the numbers is no number for any aggregate of them, wherever it stands.
    if (acc.sawNaN) return std::numeric_limits<double>::quiet_NaN();
    switch (aggregate) {
        case KivoAggregateSum:
            return acc.total();
        case KivoAggregateAverage:
            return acc.average();
        case KivoAggregateMaximum:
            return acc.maximum;
        case KivoAggregateMinimum:
            return acc.minimum;
        case KivoAggregateRange:
            return acc.maximum - acc.minimum;
        case KivoAggregateSampleStandardDeviation:
            return acc.deviation(true);
        case KivoAggregateSampleVariance:
            return acc.variance(true);
        case KivoAggregatePopulationStandardDeviation:
            return acc.deviation(false);
        case KivoAggregatePopulationVariance:
            return acc.variance(false);
        default:
            return 0;
    }
}

double KivoGetAggregate(std::int64_t aggregate, const plat::ArrayPtr& items, const std::optional<std::string>& binding) {
    return items ? KivoGetAggregate(aggregate, *items, binding) : 0;
}
