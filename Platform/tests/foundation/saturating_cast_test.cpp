/*
 * Checks that saturatingCast from double truncates toward zero inside the target's range and
 * clamps to the target's minimum or maximum outside it, with NaN giving 0. Each case is cast to
 * int64, int32 and uint8, so one value can fit one type and clamp in another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "Platform/internal/saturating_cast.h"

using plat::detail::saturatingCast;

TEST(SaturatingCast, DoublesOutsideTheRangeClampAndNaNIsZero) {
    using I64 = std::numeric_limits<std::int64_t>;
    using I32 = std::numeric_limits<std::int32_t>;
    const double inf = std::numeric_limits<double>::infinity();
    // Doubles just below 2^63 are spaced 1024 apart, so this is 2^63 - 1024: the largest double
    // that fits int64, whereas 2^63 itself clamps.
    const double belowTwoTo63 = std::nextafter(9223372036854775808.0, 0.0);
    struct Case {
        double value;
        std::int64_t as64;
        std::int32_t as32;
        std::uint8_t asByte;
    };
    // For example, -3.9 truncates to -3 for the signed types but clamps to 0 for uint8, 256.0 fits
    // both int types but becomes 255 as a byte, and 2147483647.5 truncates to exactly INT32_MAX.
    const Case cases[] = {
        {3.9, 3, 3, 3},
        {-3.9, -3, -3, 0},
        {std::nan(""), 0, 0, 0},
        {inf, I64::max(), I32::max(), 255},
        {-inf, I64::min(), I32::min(), 0},
        {1e19, I64::max(), I32::max(), 255},
        {9223372036854775808.0, I64::max(), I32::max(), 255},
        {belowTwoTo63, static_cast<std::int64_t>(belowTwoTo63), I32::max(), 255},
        {-9223372036854775808.0, I64::min(), I32::min(), 0},
        {2147483647.5, 2147483647, I32::max(), 255},
        {-2147483648.5, -2147483648, I32::min(), 0},
        {255.99, 255, 255, 255},
        {256.0, 256, 256, 255},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(saturatingCast<std::int64_t>(c.value), c.as64) << c.value;
        EXPECT_EQ(saturatingCast<std::int32_t>(c.value), c.as32) << c.value;
        EXPECT_EQ(saturatingCast<std::uint8_t>(c.value), c.asByte) << c.value;
    }
    // This literal is exactly 2^64, one past the largest uint64, so it clamps.
    EXPECT_EQ(saturatingCast<std::uint64_t>(1.8446744073709552e19), std::numeric_limits<std::uint64_t>::max());
}
