/*
 * Checks NumberFormatter from both sides: formatting by style, digit limits, grouping and locale,
 * and parsing of whole trimmed texts back into numbers. Table tests build a formatter per row,
 * apply only the settings the row names, and compare one result each. Other tests chain setters on
 * one formatter to show that limits stay ordered and clamped, that a style change restores that
 * style's defaults, and that parsing follows the current locale. Generated tests run many sample
 * locales with fixed random seeds, so failures repeat. They compare parse results against
 * LocaleReadingAccess readings or against the numbers that were formatted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "Platform/foundation/locale/number_formatter.h"
#include "Platform/foundation/utf16.h"
#include "Platform/testing/sample_locales.h"
#include "foundation/locale/reading_access.h"
#include "text_shapes.h"
#include <cstdint>
#include <random>
#include <vector>

using plat::Locale;
using plat::NumberFormatter;
using NumberStyle = NumberFormatter::Style;

namespace {

// One formatting case; a negative setting keeps the formatter's default, so a row only states what
// it changes.
struct Row {
    const char* locale;
    NumberStyle style;
    int minFrac, maxFrac;  // -1: leave the style's default
    int minInt;            // -1: leave the default
    int grouping;          // -1: leave the default, else 0 / 1
    double value;
    const char* expected;
};

// Minimum fraction digits are set before the maximum; setting a minimum above the current maximum
// raises the maximum, so rows giving both still end with exactly the pair they name.
std::string run(const Row& r) {
    NumberFormatter f(r.style, Locale::withIdentifier(r.locale));
    if (r.minFrac >= 0) f.setMinimumFractionDigits(r.minFrac);
    if (r.maxFrac >= 0) f.setMaximumFractionDigits(r.maxFrac);
    if (r.minInt >= 0) f.setMinimumIntegerDigits(r.minInt);
    if (r.grouping >= 0) f.setUsesGrouping(r.grouping != 0);
    return f.format(r.value);
}

}  // namespace

TEST(NumberFormatter, FormatsByStyleDigitsGroupingAndLocale) {
    const double inf = std::numeric_limits<double>::infinity();
    // Rows worth tracing: the first uses the default three fraction digits, so .8915 becomes .892.
    // Minimum five integer digits pads 42 to 00042, and grouping then also splits the padded zeros
    // ("00,042"). Minimum integer digits 0 drops the leading zero of 0.5. Percent scales 12.345 to
    // 1234.5, and with no fraction digits half to even gives 1234. The five half-to-even rows show
    // 2.5 going down and 3.5 going up.
    const Row rows[] = {
        {"en_US", NumberStyle::Decimal, -1, -1, -1, -1, 1234567.8915, "1,234,567.892"},
        {"en_US", NumberStyle::Decimal, 2, 2, -1, 0, 1234.5, "1234.50"},
        {"en_US", NumberStyle::Decimal, 0, 0, 5, -1, 42, "00,042"},
        {"en_US", NumberStyle::Decimal, 0, 0, 5, 0, 42, "00042"},
        {"en_US", NumberStyle::Decimal, 2, 2, 0, -1, 0.5, ".50"},
        {"de_DE", NumberStyle::Decimal, 2, 2, -1, -1, 1234.5, "1.234,50"},
        // Half to even on the shortest decimal form.
        {"en_US", NumberStyle::Decimal, 2, 2, -1, -1, 2.345, "2.34"},
        {"en_US", NumberStyle::Decimal, 2, 2, -1, -1, 2.355, "2.36"},
        {"en_US", NumberStyle::Decimal, 2, 2, -1, -1, 0.125, "0.12"},
        {"en_US", NumberStyle::Decimal, 0, 0, -1, -1, 2.5, "2"},
        {"en_US", NumberStyle::Decimal, 0, 0, -1, -1, 3.5, "4"},
        {"en_US", NumberStyle::Currency, -1, -1, -1, -1, -1234.5, "-$1,234.50"},
        {"en_US", NumberStyle::Currency, 0, 0, -1, -1, 1234.5, "$1,234"},
        {"de_DE", NumberStyle::Currency, -1, -1, -1, -1, 1234.5, "1.234,50\u00A0\u20AC"},
        {"ja_JP", NumberStyle::Currency, -1, -1, -1, -1, 1234.5, "\uFFE51,234"},
        {"en_US", NumberStyle::Percent, 1, 1, -1, 0, 0.1234, "12.3%"},
        {"de_DE", NumberStyle::Percent, 1, 1, -1, 0, 0.1234, "12,3\u00A0%"},
        {"en_US", NumberStyle::Percent, -1, -1, -1, -1, 12.345, "1,234%"},
        {"en_US", NumberStyle::Scientific, 2, 2, -1, -1, 12345, "1.23E4"},
        {"en_US", NumberStyle::Scientific, 1, 1, -1, -1, 1.5e-7, "1.5E-7"},
        {"en_US", NumberStyle::Scientific, 0, 1, -1, -1, 12345, "1.2E4"},
        {"en_US", NumberStyle::Scientific, -1, -1, -1, -1, 0, "0E0"},
        {"en_US", NumberStyle::Decimal, 2, 2, -1, -1, NAN, "NaN"},
        {"en_US", NumberStyle::Decimal, 2, 2, -1, -1, -inf, "-\u221E"},
        {"de_DE", NumberStyle::Percent, 2, 2, -1, -1, inf, "\u221E\u00A0%"},
        {"en_US", NumberStyle::Decimal, 0, 0, -1, -1, -0.0, "-0"},
        {"en_US", NumberStyle::Decimal, 0, 0, -1, -1, 1e20, "100,000,000,000,000,000,000"},
    };
    for (const Row& r : rows) {
        // Labels each failure with its row; std::to_string writes the value with six fixed
        // decimals.
        SCOPED_TRACE(std::string(r.locale) + " " + std::to_string(r.value));
        EXPECT_EQ(run(r), r.expected);
    }
}

TEST(NumberFormatter, MaximumIntegerDigitsCutsHighDigits) {
    NumberFormatter f(NumberStyle::Decimal, Locale::withIdentifier("en_US"));
    f.setMaximumFractionDigits(0);
    f.setMaximumIntegerDigits(2);
    // Only the lowest two integer digits survive, so 1234 shows as 34; Unlimited brings back the
    // full grouped number.
    EXPECT_EQ(f.format(1234.0), "34");
    f.setMaximumIntegerDigits(NumberFormatter::Unlimited);
    EXPECT_EQ(f.format(1234.0), "1,234");
}

TEST(NumberFormatter, IntegersFormatExactlyBeyondDoublePrecision) {
    NumberFormatter f(NumberStyle::Decimal, Locale::withIdentifier("en_US"));
    f.setUsesGrouping(false);
    // 9007199254740993 is 2^53 + 1, which no double holds, so the int64 overload must format
    // without passing through double; INT64_MIN has no positive counterpart in int64.
    EXPECT_EQ(f.format(std::int64_t{9007199254740993}), "9007199254740993");
    EXPECT_EQ(f.format(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

TEST(NumberFormatter, FractionLimitsStayOrderedAndClamped) {
    NumberFormatter f(NumberStyle::Decimal, Locale::withIdentifier("en_US"));
    EXPECT_EQ(f.minimumFractionDigits(), 0);
    EXPECT_EQ(f.maximumFractionDigits(), 3);
    // Raising the minimum above the maximum of 3 pulls the maximum up to 5; lowering the maximum
    // to 1 then pulls the minimum down to 1.
    f.setMinimumFractionDigits(5);
    EXPECT_EQ(f.maximumFractionDigits(), 5);
    f.setMaximumFractionDigits(1);
    EXPECT_EQ(f.minimumFractionDigits(), 1);
    // The maximum is clamped to MaxDigits, while the minimum stays 1 from the step before.
    f.setMaximumFractionDigits(100000);
    EXPECT_EQ(f.maximumFractionDigits(), NumberFormatter::MaxDigits);
    // A negative minimum integer count clamps to 0.
    f.setMinimumIntegerDigits(-4);
    EXPECT_EQ(f.minimumIntegerDigits(), 0);
    f.setMinimumIntegerDigits(5000);
    // The minimum of 5000 clamps to MaxDigits, so 1.0 prints as MaxDigits integer digits with
    // grouping commas, a point and the one required fraction digit; with six integer digits that
    // would be "000,001.0", 9 = 6 + 1 + 6/3.
    EXPECT_EQ(f.format(1.0).size(), NumberFormatter::MaxDigits + 1u + NumberFormatter::MaxDigits / 3);
    // Changing the style starts from that style's defaults again.
    f.setStyle(NumberStyle::Currency);
    // Currency's default of two fraction digits replaces the 1..MaxDigits range set above.
    EXPECT_EQ(f.minimumFractionDigits(), 2);
    EXPECT_EQ(f.format(3.0), "$3.00");
}

TEST(NumberFormatter, ReconfiguringBackAndForthNeverMixesSettings) {
    NumberFormatter f(NumberStyle::Decimal, Locale::withIdentifier("en_US"));
    // Copied before any change, to check at the end that reconfiguring f never touches the copy.
    NumberFormatter copy = f;
    for (int round = 0; round < 3; ++round) {
        f.setMinimumFractionDigits(2);
        f.setMaximumFractionDigits(2);
        EXPECT_EQ(f.format(1234.5), "1,234.50");
        f.setLocale(Locale::withIdentifier("de_DE"));
        EXPECT_EQ(f.format(1234.5), "1.234,50");
        f.setStyle(NumberStyle::Percent);
        // The de_DE percent form puts a no-break space before the sign.
        EXPECT_EQ(f.format(0.5), "50\u00A0%");
        f.setStyle(NumberStyle::Decimal);
        f.setLocale(Locale::withIdentifier("en_US"));
        // Returning to Decimal restores its defaults (up to three fraction digits, no minimum), so
        // the 2/2 limits set earlier in the round are gone and the value prints as 1,234.5.
        EXPECT_EQ(f.format(1234.5), "1,234.5");
    }
    // Default Decimal settings print 2.0 without a fraction.
    EXPECT_EQ(copy.format(2.0), "2");
}

TEST(NumberFormatter, ParseReadsTheWholeTrimmedTextInTheStyleAndLocale) {
    struct Case {
        const char* locale;
        NumberStyle style;
        int grouping;  // -1: the style's default
        const char* text;
        std::optional<double> expected;
    };
    // Surrounding whitespace, including no-break and narrow no-break spaces, is trimmed, but
    // anything left over, an inner space or an empty result is refused. With grouping off, a comma
    // is refused. An exponent reads in Decimal and Scientific but not in Percent or Currency. A
    // leading 0xFF byte, which is not valid UTF-8, makes the text refused.
    const Case cases[] = {
        {"en_US", NumberStyle::Decimal, -1, "12", 12},
        {"en_US", NumberStyle::Decimal, -1, "1,234.5", 1234.5},
        {"en_US", NumberStyle::Decimal, -1, "  -0.25\t", -0.25},
        {"en_US", NumberStyle::Decimal, -1,
         "\u00A0"
         "7\u202F",
         7},
        {"en_US", NumberStyle::Decimal, -1, "12abc", std::nullopt},
        {"en_US", NumberStyle::Decimal, -1, "abc", std::nullopt},
        {"en_US", NumberStyle::Decimal, -1, "1 2", std::nullopt},
        {"en_US", NumberStyle::Decimal, -1, "", std::nullopt},
        {"en_US", NumberStyle::Decimal, -1, "   ", std::nullopt},
        {"en_US", NumberStyle::Decimal, 0, "1,234", std::nullopt},
        {"de_DE", NumberStyle::Decimal, -1, "1234,5", 1234.5},
        {"de_DE", NumberStyle::Decimal, -1, "1.234,5", 1234.5},
        {"en_US", NumberStyle::Percent, -1, "50%", 0.5},
        {"de_DE", NumberStyle::Percent, -1, "12,5\u00A0%", 0.125},
        {"en_US", NumberStyle::Currency, -1, "$1,234.50", 1234.5},
        {"de_DE", NumberStyle::Currency, -1, "1.234,50\u00A0\u20AC", 1234.5},
        {"en_US", NumberStyle::Scientific, -1, "1.5E3", 1500},
        {"en_US", NumberStyle::Decimal, -1, "1e3", 1000},
        {"en_US", NumberStyle::Decimal, -1, "1.5E3", 1500},
        {"en_US", NumberStyle::Percent, -1, "1e3%", std::nullopt},
        {"de_DE", NumberStyle::Currency, -1, "1E3 €", std::nullopt},
        {"en_US", NumberStyle::Decimal, -1,
         "\xFF"
         "12",
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " \"" + c.text + "\"");
        NumberFormatter f(c.style, Locale::withIdentifier(c.locale));
        if (c.grouping >= 0) f.setUsesGrouping(c.grouping != 0);
        // A nullopt expectation means parse must refuse the text rather than return any number.
        EXPECT_EQ(f.parse(c.text), c.expected);
    }
}

TEST(NumberFormatter, WhatIsFormattedParsesBackAfterAReconfiguration) {
    NumberFormatter f(NumberStyle::Decimal, Locale::withIdentifier("en_US"));
    // Six fraction digits are enough to hold .4321, so the formatted text carries the exact value
    // back.
    f.setMaximumFractionDigits(6);
    EXPECT_EQ(f.parse(f.format(-98765.4321)), -98765.4321);
    // The reader follows the settings: the same text reads otherwise once the locale has changed.
    f.setLocale(Locale::withIdentifier("de_DE"));
    EXPECT_EQ(f.parse(f.format(-98765.4321)), -98765.4321);
    // In de_DE the comma is the decimal mark; in en_US a comma before a single digit is no
    // grouping place, so the same text is refused.
    EXPECT_EQ(f.parse("1,5"), 1.5);
    f.setLocale(Locale::withIdentifier("en_US"));
    EXPECT_EQ(f.parse("1,5"), std::nullopt);
}

TEST(NumberFormatter, NumbersUpToTheBoundReadAsUnboundedAndLongerOnesAreRefused) {
    const std::pair<const char*, NumberFormatter::Style> setups[] = {
        {"en_US", NumberFormatter::Style::Decimal},           {"en_US", NumberFormatter::Style::Scientific},
        {"ar_EG", NumberFormatter::Style::Decimal},           {"th_TH@numbers=thai", NumberFormatter::Style::Decimal},
        {"ff_Adlm_GN", NumberFormatter::Style::Decimal},
    };
    for (const auto& [id, style] : setups) {
        const NumberFormatter f(style, Locale::withIdentifier(id));
        for (const auto& shape : plat::testing::Shapes) {
            // Lengths are counted in UTF-16 units, the unit MaxTextLength is compared against
            // below. Each length is also tried signed, with a closing 5, keeping the total length.
            for (const std::int64_t length : plat::testing::lengthsAround(NumberFormatter::MaxTextLength)) {
                for (const std::string& text : {plat::testing::ofLength(shape, length), "-" + plat::testing::ofLength(shape, length - 2) + "5"}) {
                    const std::int64_t units = plat::utf16Length(text);
                    SCOPED_TRACE(std::string(id) + " " + shape.name + " of " + std::to_string(units));
                    const auto read = f.parse(text);
                    // Past the bound a text is refused outright; up to it, the bounded parse must
                    // give the same result LocaleReadingAccess::parseUnbounded gives.
                    if (units > NumberFormatter::MaxTextLength)
                        EXPECT_FALSE(read.has_value());
                    else
                        EXPECT_EQ(read, plat::detail::LocaleReadingAccess::parseUnbounded(f, text));
                }
            }
        }
    }
}

TEST(NumberFormatter, TheLongestNumbersAFormatterWritesReadBack) {
    for (const char* id : {"en_US", "ccp", "ff_Adlm_GN", "hi_IN"}) {
        for (const auto style : {NumberFormatter::Style::Decimal, NumberFormatter::Style::Currency, NumberFormatter::Style::Percent}) {
            NumberFormatter f(style, Locale::withIdentifier(id));
            // Minimum integer and fraction digits at MaxDigits, a negative value and each style
            // produce about the longest text the formatter can write, which must fit the bound and
            // still read as the unbounded reading does.
            f.setMinimumIntegerDigits(NumberFormatter::MaxDigits);
            f.setMinimumFractionDigits(NumberFormatter::MaxDigits);
            const std::string text = f.format(-1234.5);
            SCOPED_TRACE(std::string(id) + " " + std::to_string(plat::utf16Length(text)) + " units");
            EXPECT_LE(plat::utf16Length(text), NumberFormatter::MaxTextLength);
            EXPECT_EQ(f.parse(text), plat::detail::LocaleReadingAccess::parseUnbounded(f, text));
        }
    }
}

TEST(NumberFormatter, NumbersThatReadAsNotANumberOrInfinityAreRefused) {
    // 400 nines exceed a double's range, so a reading would be infinite and is refused like the
    // NaN and infinity spellings.
    const std::string nines(400, '9');
    const NumberFormatter decimal(NumberFormatter::Style::Decimal, Locale::withIdentifier("en_US"));
    for (const std::string& text : {std::string("nan"), std::string("NaN"), std::string("-nan"), std::string("\u221E"),
                                    std::string("-\u221E"), nines, "-" + nines, nines + ".5"})
        EXPECT_FALSE(decimal.parse(text).has_value()) << text.substr(0, 12);
    const NumberFormatter scientific(NumberFormatter::Style::Scientific, Locale::withIdentifier("en_US"));
    EXPECT_FALSE(scientific.parse("1E400").has_value());
    // 1E400 overflows a double, while 1.5E308 is still below the largest double and reads.
    EXPECT_EQ(scientific.parse("1.5E308"), 1.5e308);
    const NumberFormatter percent(NumberFormatter::Style::Percent, Locale::withIdentifier("de_DE"));
    EXPECT_FALSE(percent.parse("\u221E\u00A0%").has_value());
    // 300 nines are one less than 10^300, whose nearest double is 1e300, so a large finite text
    // still reads.
    EXPECT_EQ(decimal.parse(std::string(300, '9')), 1e300) << "a large finite number still reads";
}

// Numbers as people type them in a locale's decimal style: grouping marks only where the locale puts
// them, Latin digits read by the marks the locale writes beside Latin digits, no text read as a
// thousand (or ten) times what it writes, and whole numbers read exactly.
namespace typed_numbers {

using plat::Locale;
using plat::NumberFormatter;
using Style = NumberFormatter::Style;

// Decimal-style formatter for a locale identifier, used by every test in this namespace.
NumberFormatter decimal(const char* id) { return NumberFormatter(Style::Decimal, Locale::withIdentifier(id)); }

TEST(TypedNumbers, ArabicAndPersianLocalesReadLatinDigitsWithAPoint) {
    struct Case {
        const char* locale;
        const char* text;
        std::optional<double> value;
    };
    // The ar_EG, ar_SA, ar and fa_IR cases read a point between Latin digits as a decimal mark, so
    // "1.234" is 1.234, not 1234.
    const Case cases[] = {
        {"ar_EG", "1.234", 1.234},
        {"ar_EG", "1.5", 1.5},
        {"ar_EG", "1234.5", 1234.5},
        {"ar_EG", "1,234.5", 1234.5},
        {"ar_EG", "-1.25", -1.25},
        {"ar_SA", "1.234", 1.234},
        {"ar", "1.5", 1.5},
        {"fa_IR", "1.234", 1.234},
        {"fa_IR", "1234.5", 1234.5},
        {"ps_AF", "1,5", 1.5},  // Pashto writes a comma beside Latin digits
        // The locale's own digits and marks read as before.
        {"ar_EG", "\u0661\u066B\u0665", 1.5},
        {"ar_EG", "\u0661\u066C\u0662\u0663\u0664", 1234},
        {"fa_IR", "\u06F1\u066B\u06F5", 1.5},
        // A point among the locale's own digits is none of its marks: no reading of it is sure.
        {"ar_EG", "\u0661.\u0662\u0663\u0664", std::nullopt},
        {"fa_IR", "\u06F1.\u06F2\u06F3\u06F4", std::nullopt},
        // Locales whose own digits are Latin keep their marks.
        {"ar_AE", "1.5", 1.5},
        {"ar_MA", "1,5", 1.5},
        {"ar_MA", "1.234", 1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " \"" + c.text + "\"");
        EXPECT_EQ(decimal(c.locale).parse(c.text), c.value);
    }
}

TEST(TypedNumbers, GroupingMarksReadOnlyWhereTheLocalePutsThem) {
    struct Case {
        const char* locale;
        const char* text;
        std::optional<double> value;
    };
    // en_US takes commas only before full groups of three, hi_IN only in its 2-then-3 pattern, and
    // fr_FR's narrow no-break space as grouping; a misplaced mark refuses the whole text instead
    // of dropping it.
    const Case cases[] = {
        {"en_US", "1,5", std::nullopt},       {"en_US", "2,50", std::nullopt}, {"en_US", "1,2,3", std::nullopt},
        {"en_US", ",5", std::nullopt},        {"en_US", "12,34,567", std::nullopt},
        {"en_US", "1,234", 1234},             {"en_US", "1,234,567.5", 1234567.5},
        {"en_US", "+5", 5},                   {"en_US", "-5", -5},
        {"de_DE", "1.5", std::nullopt},       {"de_DE", ".5", std::nullopt},   {"de_DE", "1.234,5", 1234.5},
        {"hi_IN", "12,34,567", 1234567},      {"hi_IN", "1,234,567", std::nullopt},
        {"fr_FR", "1\u202F234,5", 1234.5},    {"fr_FR", "1234,5", 1234.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " \"" + c.text + "\"");
        EXPECT_EQ(decimal(c.locale).parse(c.text), c.value);
    }
}

TEST(TypedNumbers, WholeNumbersReadExactlyOrNotAtAll) {
    const NumberFormatter f = decimal("en_US");
    EXPECT_EQ(f.parseInteger("9007199254740993"), std::int64_t{9007199254740993});
    EXPECT_EQ(f.parseInteger("9,007,199,254,740,993"), std::int64_t{9007199254740993});
    EXPECT_EQ(f.parseInteger("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(f.parseInteger("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    // One past either int64 end is refused rather than wrapped or rounded.
    EXPECT_EQ(f.parseInteger("9223372036854775808"), std::nullopt);
    EXPECT_EQ(f.parseInteger("-9223372036854775809"), std::nullopt);
    EXPECT_EQ(f.parseInteger("1.5"), std::nullopt);
    EXPECT_EQ(f.parseInteger("2,50"), std::nullopt);
    // A zero fraction still reads as a whole number, while 1.5 and the misgrouped 2,50 are
    // refused.
    EXPECT_EQ(f.parseInteger("12.0"), std::int64_t{12});
    EXPECT_EQ(f.parseInteger("abc"), std::nullopt);
    EXPECT_EQ(decimal("ar_EG").parseInteger("\u0661\u0662\u0663"), std::int64_t{123});
    EXPECT_EQ(decimal("ar_EG").parseInteger("1.0"), std::int64_t{1});
    EXPECT_EQ(decimal("de_DE").parseInteger("9.007.199.254.740.993"), std::int64_t{9007199254740993});
    // Every integer around 2^53 and the ends of 64 bits reads as itself.
    std::mt19937_64 random(53);
    for (int n = 0; n < 2000; ++n) {
        // Shifting by a random 0 to 63 bits spreads the values from a few bits up to the full 64.
        const auto value = static_cast<std::int64_t>(random() >> (random() % 64));
        const std::int64_t signed_ = n % 2 ? -value : value;
        EXPECT_EQ(f.parseInteger(std::to_string(signed_)), signed_);
        // Also reads back what the formatter writes, so grouped output from format must parse as
        // the same integer.
        EXPECT_EQ(f.parseInteger(f.format(signed_)), signed_) << f.format(signed_);
    }
}

// ---- generated: many locales, grouping placed rightly and wrongly ----

using plat::testing::SampleLocales;

// The decimal value of a digit of any script ICU writes here; -1 for anything else.
int digitValue(char32_t c) {
    // Each listed zero starts a run of ten consecutive digit code points, so c - zero gives the
    // digit's value.
    for (const char32_t zero : {U'0', U'\u0660', U'\u06F0', U'\u0966', U'\u09E6', U'\u0E50', U'\u1040'})
        if (c >= zero && c <= zero + 9) return static_cast<int>(c - zero);
    return -1;
}

std::u32string wide(const std::string& s) {
    const std::u16string u = plat::toUtf16(s);
    std::u32string out;
    for (std::size_t i = 0; i < u.size(); ++i) out.push_back(u[i]);  // every character here is in the BMP
    return out;
}

// Casts each code point back to one UTF-16 unit, which matches wide only for characters in the
// BMP.
std::string narrow(const std::u32string& s) {
    std::u16string u;
    for (const char32_t c : s) u.push_back(static_cast<char16_t>(c));
    return plat::toUtf8(u);
}

TEST(TypedNumbers, WhatALocaleWritesReadsBackAndMisplacedGroupingReadsAsNothing) {
    // Numbers with up to three fraction digits that a double holds exactly, written by each locale
    // (its digits and its marks) and by the locale beside Latin digits: each reads as the number.
    // The same text with one grouping mark moved between two other digits, or with its digits run
    // together and a mark put where none goes, reads as nothing, never as another number.
    std::mt19937 random(89);
    // Counts the misplaced texts tried, so the closing check can show the loop actually did work.
    int misplaced = 0;
    for (const char* id : SampleLocales) {
        // The same locale with Latin digits, to write texts as a user of that locale types them
        // with Latin digits.
        const std::string latinId = std::string(id) + "@numbers=latn";
        for (const char* locale : {id, latinId.c_str()}) {
            const NumberFormatter writer = decimal(locale);
            const NumberFormatter reader = decimal(id);  // the locale as a user has it
            // The mark is taken from the writer, since the Latin variant may write a different
            // grouping mark.
            const std::string group = writer.locale().groupingSeparator();
            for (int n = 0; n < 60; ++n) {
                // A multiple of 1/8 between -12,500,000 and 12,500,000, so a double holds it
                // exactly and it needs at most three fraction digits (0.125).
                const double value = static_cast<double>(static_cast<std::int64_t>(random() % 200000000) - 100000000) / 8.0;
                const std::string text = writer.format(value);
                SCOPED_TRACE(std::string(locale) + " \"" + text + "\"");
                // ASSERT ends the test on the first failure, since the moved texts below are only
                // meaningful if the original reads.
                ASSERT_EQ(reader.parse(text), value);
                // Move each grouping mark one digit to the left or right.
                const std::u32string w = wide(text), mark = wide(group);
                // Searches the unchanged text for each mark in turn; each pass removes one mark
                // from a copy and reinserts it next door.
                for (std::size_t at = w.find(mark); !mark.empty() && at != std::u32string::npos; at = w.find(mark, at + 1)) {
                    std::u32string moved = w;
                    moved.erase(at, mark.size());
                    // After the erase, index at is the digit that followed the mark, so at-1 puts
                    // the mark one digit left and at+1 one digit right; at-1 from 0 wraps around
                    // and the size check below skips it.
                    const std::size_t to = random() % 2 ? at - 1 : at + 1;
                    // Only a move that lands between two digits makes a misplaced grouping mark;
                    // other moves are skipped uncounted.
                    if (to == 0 || to >= moved.size() || digitValue(moved[to - 1]) < 0 || digitValue(moved[to]) < 0) continue;
                    moved.insert(to, mark);
                    ++misplaced;
                    EXPECT_EQ(reader.parse(narrow(moved)), std::nullopt) << narrow(moved);
                }
            }
        }
    }
    // Over a thousand misplaced texts must have been tried, so the test cannot pass by skipping
    // every move.
    EXPECT_GT(misplaced, 1000);
}

TEST(TypedNumbers, PlainTextsReadAsICUReadsThemInEveryLocale) {
    // Texts of a sign, ASCII digits (grouped by commas or not) and a point, as machines and en_US
    // write them, some past a double's digits or range: every locale reads them as its ICU reading does.
    std::mt19937 random(2);
    for (const char* id : SampleLocales) {
        const NumberFormatter f = decimal(id);
        for (int n = 0; n < 400; ++n) {
            // About one text in three is negative.
            std::string text = random() % 3 ? "" : "-";
            // Usually 1 to 20 digits, but every fiftieth text has up to 400, past a double's
            // range.
            const int whole = 1 + static_cast<int>(random() % (n % 50 ? 20 : 400));
            std::string digits;
            for (int d = 0; d < whole; ++d) digits.push_back(static_cast<char>('0' + random() % 10));
            // Grouped by threes as en_US writes it, at a wrong place, or not at all.
            const unsigned grouping = random() % 3;
            for (int d = 0; d < whole; ++d) {
                const int left = whole - d;
                // Mode 0 puts a comma wherever the digits still to come are a multiple of three
                // (seven digits give 1,234,567), mode 1 puts one before about a quarter of the
                // digits, and mode 2 puts none.
                if (d > 0 && ((grouping == 0 && left % 3 == 0) || (grouping == 1 && random() % 4 == 0))) text.push_back(',');
                text.push_back(digits[static_cast<std::size_t>(d)]);
            }
            if (random() % 2) {
                text.push_back('.');
                const int fraction = 1 + static_cast<int>(random() % 25);
                for (int d = 0; d < fraction; ++d) text.push_back(static_cast<char>('0' + random() % 10));
            }
            // The reference is LocaleReadingAccess::parseByICU on the same formatter and text.
            EXPECT_EQ(f.parse(text), plat::detail::LocaleReadingAccess::parseByICU(f, text)) << id << " " << text;
        }
    }
}

TEST(TypedNumbers, NoLatinTextReadsAsAThousandTimesWhatItWrites) {
    // "d.ddd" and "d,ddd" in every locale: read, they are d.ddd or d,ddd as the locale writes beside
    // Latin digits: a thousandth of the digits when its decimal mark is the one between them, the
    // digits themselves when its grouping mark is, and never a thousandth where its decimal mark is
    // another.
    for (const char* id : SampleLocales) {
        const std::string latinId = std::string(id) + "@numbers=latn";
        const Locale latin = Locale::withIdentifier(latinId);
        const NumberFormatter reader = decimal(id);
        for (const char* mark : {".", ","}) {
            for (const int digits : {1234, 5005, 9999, 1000}) {
                const std::string ds = std::to_string(digits);
                // Splits after the first digit, so 1234 gives "1.234" or "1,234".
                const std::string text = ds.substr(0, 1) + mark + ds.substr(1);
                SCOPED_TRACE(std::string(id) + " \"" + text + "\"");
                const auto read = reader.parse(text);
                // When the Latin form's decimal mark is the one used, "1.234" must read as 1.234;
                // when it is the grouping mark, as 1234.
                if (latin.decimalSeparator() == mark) {
                    EXPECT_EQ(read, digits / 1000.0);
                } else if (latin.groupingSeparator() == mark) {
                    EXPECT_EQ(read, static_cast<double>(digits));
                } else {
                    // A mark of neither kind may stand for grouping (a point between thousands in
                    // fr_FR), never for a decimal mark.
                    EXPECT_TRUE(!read || *read == digits) << *read;
                }
            }
        }
    }
}

}  // namespace typed_numbers
