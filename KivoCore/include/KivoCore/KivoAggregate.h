#pragma once
// The aggregate codes of grid columns and collection-view groups, and the function that computes one
// aggregate over the values that a binding path reads from a list of items.

#include <cstdint>
#include <optional>
#include <string>

#include "KivoCore/KivoCoreExport.h"
#include "Platform/foundation/value.h"

enum KivoAggregate : std::int64_t {
    KivoAggregateNone = 0,
    KivoAggregateSum = 1,
    KivoAggregateCount = 2,
    KivoAggregateAverage = 3,
    KivoAggregateMaximum = 4,
    KivoAggregateMinimum = 5,
    KivoAggregateRange = 6,
    KivoAggregateSampleStandardDeviation = 7,
    KivoAggregateSampleVariance = 8,
    KivoAggregatePopulationStandardDeviation = 9,
    KivoAggregatePopulationVariance = 10,
};

// Reads each item's value at `binding` (a dotted path; no path reads nothing) and aggregates them.
// nil and null values are skipped. Count counts every value read; the other aggregates use the values
// that are numbers: numbers themselves (Booleans as 0 and 1) and strings that start with a number
// ("12.5kg" as 12.5). Strings without a leading number ("n/a", "nan", "inf"), dates, arrays and
// objects are skipped by them, never taken as 0. No such values, unknown codes, and the variances of
// fewer than two values give 0. Variances are computed stably, so large offsets never produce
// negative variances.
// Sum and Average are exact arithmetic on the values rounded once to the nearest double, whatever
// their number and order (DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX and 1e-300 sum to 1e-300).
// At the edges, every aggregate but Count answers what exact arithmetic on the values answers, then
// rounded to a double, whatever the order of the items:
// - A NaN among the numbers makes each of them NaN (a total that left it out would look sound).
// - Finite values never give NaN: a sum or a spread beyond the double range is infinite, and an
//   average or a deviation that lies within it is finite (1e308, 1e308 and 0 average 6.67e307).
// - An infinite value makes Sum and Average infinite (NaN where +inf and -inf meet), and Maximum,
//   Minimum and Range take it as it is (Range of equal infinities is NaN); the variances and standard
//   deviations of two values or more, one of them infinite, are undefined: NaN.
// - 0 ranks above -0, so a zero maximum or minimum has the same sign in every order.
KIVO_CORE_EXPORT double KivoGetAggregate(std::int64_t aggregate, const plat::Array& items,
                                         const std::optional<std::string>& binding);
KIVO_CORE_EXPORT double KivoGetAggregate(std::int64_t aggregate, const plat::ArrayPtr& items,
                                         const std::optional<std::string>& binding);
