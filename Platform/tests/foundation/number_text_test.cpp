// The locale-free number texts agree with the C library in the "C" locale, byte for byte.

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Platform/foundation/number_text.h"

namespace {

// The precision fills the format's `*`. 1500 bytes holds the longest case, "%.40f" of a value near
// 1.8e308 (309 integer digits plus 40 decimals); snprintf would truncate anything longer.
std::string printed(const char* format, int precision, double value) {
    char buffer[1500];
    std::snprintf(buffer, sizeof buffer, format, precision, value);
    return buffer;
}

// strtod's reading of the whole text, or nothing when it leaves characters over or reads none.
std::optional<double> readByC(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0') return std::nullopt;
    return value;
}

// Seventeen significant digits tell any two distinct doubles apart, so two parses agree only when
// they produced the same value, or when both produced nothing.
std::string show(const std::optional<double>& v) { return v ? printed("%.*g", 17, *v) : "nothing"; }

// The shortest "%g" text that strtod reads back as `v`.
std::string shortestByC(double v) {
    // Tries 1 to 17 digits and keeps the first text that strtod reads back as `v`: 0.1 stops at 1
    // digit, 1.0/3 at 16 ("0.3333333333333333"). NaN never compares equal, so it is accepted at
    // precision 1.
    for (int precision = 1; precision <= 17; ++precision) {
        std::string text = printed("%.*g", precision, v);
        if (std::isnan(v) || std::strtod(text.c_str(), nullptr) == v) return text;
    }
    return printed("%.*g", 17, v);
}

TEST(NumberText, ReadsEveryTextAsStrtodDoes) {
    const char* texts[] = {"0.1", "-2.5e3", "+7", "  \t\n12.5", "1.", ".5", "1e+5", "1E-5", "0x1p3", "-0X1.8P1", "0x.8p1", "inf",
                           "-INFINITY", "nan", "NaN(12)", "-0", "1e400", "-1e400", "1e-400", "4e-320", "0.0000000001e-330",
                           "123456789012345678901234567890e300", "1e99999999999999999999",
                           // Refused: left-over characters, no digits, two signs, blanks after, a locale's comma.
                           "", " ", "+", "-", "+-1", "--1", "1.5 ", "1,5", "0x", "0x-1", "0xg", "e5", ".", "1e", "infinit",
                           "nan(", "1.5e+", "0x1p"};
    // Through `show`, parseDouble must refuse exactly what strtod refuses and otherwise return the
    // same double, including ±infinity for overflow and zero or subnormals for underflow.
    for (const char* t : texts) EXPECT_EQ(show(plat::parseDouble(t)), show(readByC(t))) << '"' << t << '"';
}

TEST(NumberText, WritesWhatPrintfWrites) {
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.1,
                                  1.0 / 3,
                                  1e21,
                                  1e-7,
                                  123456.5,
                                  -2.5,
                                  1e308,
                                  5e-324,
                                  2.5,
                                  0.125,
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    // The fixed seed makes the run repeatable. Each round adds a raw bit pattern, which can be
    // NaN, infinity or subnormal, and an integer below 100000 scaled by 2^-40 through 2^39, so
    // binary fractions with exact rounding ties occur.
    std::mt19937_64 rng(3);
    for (int i = 0; i < 2000; ++i) {
        const std::uint64_t bits = rng();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        values.push_back(d);
        values.push_back(std::ldexp(static_cast<double>(rng() % 100000), static_cast<int>(rng() % 80) - 40));
    }
    for (double v : values) {
        // A negative precision makes printf use its default of 6; "%g" treats 0 as 1; 40 reaches
        // past 17 into the exact binary expansion.
        for (int precision : {-1, 0, 1, 6, 17, 40}) {
            ASSERT_EQ(plat::formatDoubleGeneral(v, precision), printed("%.*g", precision, v)) << precision;
            ASSERT_EQ(plat::formatDoubleFixed(v, precision), printed("%.*f", precision, v)) << precision;
        }
        ASSERT_EQ(plat::formatDoubleShortest(v), shortestByC(v));
    }
}

}  // namespace
