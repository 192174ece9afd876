// Numbers and dates as people and programs write them, held to what a user relies on: a grouping mark
// reads only where a locale's own formatter puts one, an exponent reads as strtod reads the same
// digits, and a date a formatter writes reads back as that date.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Platform/foundation/locale/date_formatter.h"
#include "Platform/foundation/locale/number_formatter.h"
#include "Platform/foundation/white_space.h"
#include "Platform/testing/sample_locales.h"
#include "Platform/testing/scoped_numeric_locale.h"

namespace {

using plat::Locale;
using plat::NumberFormatter;
using Style = NumberFormatter::Style;

using plat::testing::SampleLocales;

NumberFormatter decimal(const std::string& id) { return NumberFormatter(Style::Decimal, Locale::withIdentifier(id)); }

// Where a UTF-8 text's first decimal digit is (of any script the locales here write), and the zero of
// its script; `at` is npos when there is none.
struct FirstDigit {
    std::size_t at = std::string::npos;
    std::string zero;
};

FirstDigit firstDigit(const std::string& text) {
    static const char* const Zeros[] = {"0", "\u0660", "\u06F0", "\u0966", "\u09E6", "\u0E50", "\u1040"};
    for (std::size_t i = 0; i < text.size(); ++i) {
        for (const char* zero : Zeros) {
            const std::string_view z(zero);
            // The ten digits of each script differ in their last byte only.
            if (text.size() - i < z.size() || text.compare(i, z.size() - 1, z.substr(0, z.size() - 1)) != 0) continue;
            const auto last = static_cast<unsigned char>(text[i + z.size() - 1]), first = static_cast<unsigned char>(z.back());
            if (last >= first && last <= first + 9) return {i, std::string(z)};
        }
    }
    return {};
}

}  // namespace

TEST(WrittenNumbers, ALoneZeroBeforeAGroupingMarkIsRefused) {
    struct Case {
        const char* locale;
        const char* text;
    };
    const Case cases[] = {{"en_US", "0,123"},
                          {"en_US", "-0,250"},
                          {"en_US", "00,123"},
                          {"en_US", "0,123.5"},
                          {"de_DE", "0.123"},
                          {"it_IT", "0.750"},
                          {"ar_EG", "\u0660\u066C\u0661\u0662\u0663"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " \"" + c.text + "\"");
        EXPECT_EQ(decimal(c.locale).parse(c.text), std::nullopt);
        EXPECT_EQ(decimal(c.locale).parseInteger(c.text), std::nullopt);
        EXPECT_EQ(NumberFormatter(Style::Currency, Locale::withIdentifier(c.locale)).parse(c.text), std::nullopt);
    }
    // A zero with its decimal mark, leading zeros without grouping, and the minimum digits a formatter
    // pads to still read.
    EXPECT_EQ(decimal("en_US").parse("0.123"), 0.123);
    EXPECT_EQ(decimal("de_DE").parse("0,123"), 0.123);
    EXPECT_EQ(decimal("en_US").parse("00123"), 123);
    NumberFormatter padded = decimal("en_US");
    padded.setMinimumIntegerDigits(5);
    ASSERT_EQ(padded.format(42.0), "00,042");
    EXPECT_EQ(padded.parse("00,042"), 42);
}

TEST(WrittenNumbers, GroupingReadsOnlyWhereTheLocalesFormatterPutsIt) {
    // The model: a locale's formatter writes a number with its grouping marks and never with leading
    // zeros. Its text reads as the number; the text led by zeros reads as the number only where no
    // grouping mark follows them; a zero and a grouping mark put before a three-digit whole part
    // ("0,123.5") read as nothing, in the locale's own digits and beside Latin digits.
    std::mt19937 random(93);
    int grouped = 0;
    for (const char* id : SampleLocales) {
        const std::string latinId = std::string(id) + "@numbers=latn";
        for (const std::string& locale : {std::string(id), latinId}) {
            const NumberFormatter writer = decimal(locale);
            const NumberFormatter reader = decimal(id);
            const std::string group = writer.locale().groupingSeparator();
            for (int n = 0; n < 24; ++n) {
                const int wholeDigits = 1 + n % 7;
                std::int64_t whole = 1;
                for (int d = 1; d < wholeDigits; ++d) whole *= 10;
                whole += static_cast<std::int64_t>(random() % static_cast<unsigned>(whole * 9));
                const double value = (n % 2 ? -1 : 1) * (static_cast<double>(whole) + static_cast<double>(random() % 8) / 8.0);
                const std::string text = writer.format(value);
                SCOPED_TRACE(locale + " \"" + text + "\"");
                ASSERT_EQ(reader.parse(text), value);
                const auto [at, zero] = firstDigit(text);
                ASSERT_NE(at, std::string::npos);
                const bool hasGroup = !group.empty() && text.find(group) != std::string::npos;
                grouped += hasGroup;
                for (const int zeros : {1, 2}) {
                    std::string led = text;
                    for (int z = 0; z < zeros; ++z) led.insert(at, zero);
                    EXPECT_EQ(reader.parse(led), hasGroup ? std::nullopt : std::optional<double>(value)) << led;
                }
                if (wholeDigits == 3 && !group.empty()) {
                    const std::string lone = text.substr(0, at) + zero + group + text.substr(at);
                    EXPECT_EQ(reader.parse(lone), std::nullopt) << lone;
                    EXPECT_EQ(reader.parseInteger(lone), std::nullopt) << lone;
                }
            }
        }
    }
    EXPECT_GT(grouped, 400);
}

TEST(WrittenNumbers, AnExponentReadsAsStrtodReadsTheSameDigits) {
    // Named cases first: the chart's values as programs write them, and what stays refused.
    const NumberFormatter us = decimal("en_US");
    EXPECT_EQ(us.parse("1.5e3"), 1500);
    EXPECT_EQ(us.parse("1e-05"), 1e-05);
    EXPECT_EQ(us.parse("-2.5E+2"), -250);
    EXPECT_EQ(us.parse(" 1E3\n"), 1000);
    EXPECT_EQ(decimal("de_DE").parse("1,5e3"), 1500);
    EXPECT_EQ(decimal("ar_EG").parse("1.5e3"), 1500);
    for (const char* text : {"1,5", "1,5e3", "1,234e3", "e3", "1e", "1e+", "1e3.5", "1ee3", "1e400", "1.5e3x", "0x1p3"})
        EXPECT_EQ(us.parse(text), std::nullopt) << text;
    EXPECT_EQ(decimal("de_DE").parse("1.5e3"), std::nullopt) << "a point is no decimal mark in de_DE";
    EXPECT_EQ(us.parse("1e-400"), 0.0) << "below the range, as strtod reads it";
    EXPECT_EQ(us.parseInteger("1.5e3"), std::int64_t{1500});
    EXPECT_EQ(us.parseInteger("9.007199254740993e15"), std::int64_t{9007199254740993});
    EXPECT_EQ(us.parseInteger("-9.223372036854775808E18"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(us.parseInteger("1.5e0"), std::nullopt);
    EXPECT_EQ(us.parseInteger("1e19"), std::nullopt);

    // Generated: digits, a fraction or none, an exponent of any sign and size, in every locale with
    // its decimal mark beside Latin digits.
    std::mt19937 random(1993);
    for (const char* id : SampleLocales) {
        const NumberFormatter reader = decimal(id);
        const std::string mark = Locale::withIdentifier(std::string(id) + "@numbers=latn").decimalSeparator();
        for (int n = 0; n < 60; ++n) {
            std::string whole, fraction;
            const int wholeDigits = 1 + static_cast<int>(random() % (n % 10 ? 6 : 25));
            for (int d = 0; d < wholeDigits; ++d) whole.push_back(static_cast<char>('0' + random() % 10));
            if (random() % 2)
                for (int d = 1 + static_cast<int>(random() % 12); d > 0; --d)
                    fraction.push_back(static_cast<char>('0' + random() % 10));
            const int power = static_cast<int>(random() % 700) - 350;
            const std::string sign = random() % 3 == 0 ? "-" : "";
            const std::string e = std::string(random() % 2 ? "e" : "E") +
                                  (power < 0      ? "-"
                                   : random() % 2 ? "+"
                                                  : "") +
                                  std::to_string(std::abs(power));
            const std::string ascii = sign + whole + (fraction.empty() ? "" : "." + fraction) + e;
            const std::string text = sign + whole + (fraction.empty() ? "" : mark + fraction) + e;
            const double expected = plat::testing::readAsC(ascii);
            SCOPED_TRACE(std::string(id) + " \"" + text + "\"");
            if (std::isfinite(expected))
                EXPECT_EQ(reader.parse(text), expected);
            else
                EXPECT_EQ(reader.parse(text), std::nullopt);
        }
    }
}

TEST(WrittenNumbers, AnExponentAtTheEdgeOf64BitsReadsAsAnyPowerThatFar) {
    // Named cases: the powers a 64-bit integer holds at its ends.
    const NumberFormatter us = decimal("en_US");
    EXPECT_EQ(us.parseInteger("1e9223372036854775807"), std::nullopt);
    EXPECT_EQ(us.parseInteger("0.01e-9223372036854775808"), std::nullopt);
    EXPECT_EQ(us.parse("1e9223372036854775807"), std::nullopt);
    EXPECT_EQ(us.parse("0.01e-9223372036854775808"), 0.0);

    // Generated: powers near both ends of 64 bits and past them, after mantissas with leading zeros,
    // fractions or only zeros; read as strtod reads them, and as a whole number only where one is meant.
    const std::vector<std::string> powers = {"9223372036854775807", "-9223372036854775808", "9223372036854775806",
                                             "-9223372036854775807", "+9223372036854775807", "99999999999999999999",
                                             "-99999999999999999999", "4611686018427387904", "-4611686018427387905"};
    const std::vector<std::string> mantissas = {"1", "0.01", "-0.01", "000000000000000000000001", "12.5", "0", "-0.000",
                                                "9999999999999999999999999"};
    for (const char* id : {"en_US", "ar_EG", "de_DE"}) {
        const NumberFormatter reader = decimal(id);
        const std::string mark = Locale::withIdentifier(std::string(id) + "@numbers=latn").decimalSeparator();
        for (const std::string& power : powers)
            for (const std::string& mantissa : mantissas) {
                std::string local = mantissa;
                if (const auto point = local.find('.'); point != std::string::npos) local.replace(point, 1, mark);
                const std::string text = local + "e" + power;
                SCOPED_TRACE(std::string(id) + " \"" + text + "\"");
                const double expected = plat::testing::readAsC(mantissa + "e" + power);
                if (std::isfinite(expected))
                    EXPECT_EQ(reader.parse(text), expected);
                else
                    EXPECT_EQ(reader.parse(text), std::nullopt);
                // Only zero times a power is a whole number here: the rest lie past 64 bits or below one.
                if (mantissa.find_first_of("123456789") == std::string::npos)
                    EXPECT_EQ(reader.parseInteger(text), std::int64_t{0});
                else
                    EXPECT_EQ(reader.parseInteger(text), std::nullopt);
            }
    }
}

TEST(WrittenYears, AYearOfFourDigitsWithLeadingZerosShowsWholeAndReadsBack) {
    const auto utc = plat::TimeZone::utc();
    plat::DateFormatter us(Locale::withIdentifier("en_US"), utc);
    us.setDateStyle(plat::DateFormatter::Style::Short);
    const auto year24 = us.parse("3/1/0024");
    ASSERT_TRUE(year24);
    EXPECT_EQ(us.format(*year24), "3/1/0024");
    EXPECT_EQ(us.parse(us.format(*year24)), year24);
    EXPECT_EQ(us.format(*us.parse("3/1/24")), "3/1/24") << "a year of the century two digits read in keeps them";
    plat::DateFormatter de(Locale::withIdentifier("de_DE"), utc);
    de.setDateStyle(plat::DateFormatter::Style::Short);
    const auto year99 = de.parse("1.3.0099");
    ASSERT_TRUE(year99);
    EXPECT_EQ(de.parse(de.format(*year99)), year99) << de.format(*year99);
}

TEST(WrittenYears, EveryDateAShortFormWritesReadsBackAsThatDate) {
    // The model: a stored date, written by a locale's short form and read back by it, is the same date.
    // Midnights in UTC from the year 700 (past the start of every calendar the locales use) to 9400
    // (within four digits in every one), the years around the century two digits read in among them.
    const auto utc = plat::TimeZone::utc();
    constexpr double Day = 86400;
    constexpr double Year700 = -40077331200, Year9400 = 234468172800;
    std::mt19937_64 random(24);
    for (const char* id : SampleLocales) {
        plat::DateFormatter form(Locale::withIdentifier(id), utc);
        form.setDateStyle(plat::DateFormatter::Style::Short);
        for (int n = 0; n < 60; ++n) {
            double seconds;
            if (n % 3 == 0) {
                // Within a few years of 1946 and 2046, where the century of two digits starts and ends.
                const double edge = n % 2 ? -757382400 : 2398377600;
                seconds = edge + Day * static_cast<double>(static_cast<std::int64_t>(random() % 3000) - 1500);
            } else {
                seconds = Year700 + Day * static_cast<double>(random() % static_cast<std::uint64_t>((Year9400 - Year700) / Day));
            }
            const plat::Date date(seconds);
            const std::string shown = form.format(date);
            EXPECT_EQ(form.parse(shown), std::optional<plat::Date>(date)) << id << " \"" << shown << "\" of " << seconds;
        }
    }
}

TEST(WhiteSpace, TrimsUnicodeWhiteSpaceAtBothEndsAndNothingElse) {
    EXPECT_EQ(plat::trimWhiteSpace(" \t\r\n\f\v12\u00A0\u202F\u2028\u3000\u0085"), "12");
    EXPECT_EQ(plat::trimWhiteSpace("\u200B12\u200B"), "\u200B12\u200B") << "a zero-width space is no white space";
    EXPECT_EQ(plat::trimWhiteSpace("1 2"), "1 2");
    EXPECT_EQ(plat::trimWhiteSpace("\xE2\x80"), "\xE2\x80") << "ill-formed bytes stay";
    EXPECT_EQ(plat::trimWhiteSpace("\xA0 x \xA0"), "\xA0 x \xA0");
    EXPECT_EQ(plat::trimWhiteSpace(" \u2003 "), "");
    EXPECT_EQ(plat::trimLeadingWhiteSpace(" \u00A0x "), "x ");
    for (char32_t c = 0; c < 0x3100; ++c) {
        const bool listed = c == 0x20 || (c >= 9 && c <= 13) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
                            (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
                            c == 0x3000;
        EXPECT_EQ(plat::isWhiteSpace(c), listed) << std::hex << static_cast<std::uint32_t>(c);
    }
}
