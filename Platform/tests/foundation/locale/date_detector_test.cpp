#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Platform/foundation/locale/calendar.h"
#include "Platform/foundation/locale/date_detector.h"
#include "Platform/foundation/locale/date_formatter.h"
#include "Platform/foundation/utf16.h"
#include "foundation/locale/reading_access.h"
#include "text_shapes.h"

namespace {

using plat::DateDetector;
using plat::Locale;
using plat::TimeZone;

constexpr double Mar1 = 1709251200;  // 2024-03-01 00:00 UTC
constexpr double Hour = 3600, Day = 86400;

struct Found {
    double seconds;
    std::int64_t location, length;
};

TEST(DateDetector, FindsTheEarliestDateInEachFormForALocaleAndZone) {
    struct Case {
        const char* locale;
        const char* zone;
        std::string text;
        std::optional<Found> found;
    };
    const Case cases[] = {
        // The four date styles, alone and with the short time.
        {"en_US", "UTC", "Friday, March 1, 2024", Found{Mar1, 0, 21}},
        {"en_US", "UTC", "on March 1, 2024.", Found{Mar1, 3, 13}},
        {"en_US", "UTC", "(Mar 1, 2024 3:05 PM)", Found{Mar1 + 15 * Hour + 300, 1, 19}},
        {"en_US", "UTC", "3/1/24", Found{Mar1, 0, 6}},
        {"en_US", "UTC", "3/1/24 3:05\u202FPM", Found{Mar1 + 15 * Hour + 300, 0, 14}},
        {"de_DE", "UTC", "am 01.03.24 um", Found{Mar1, 3, 8}},
        {"de_DE", "UTC", "01.03.2024 09:30", Found{Mar1 + 9.5 * Hour, 0, 16}},
        {"de_DE", "UTC", "Freitag, 1. M\u00e4rz 2024", Found{Mar1, 0, 21}},
        // The ISO form and its times; the zone places the midnight.
        {"en_US", "UTC", "due 2024-03-01", Found{Mar1, 4, 10}},
        {"de_DE", "UTC", "2024-03-01T10:30", Found{Mar1 + 10.5 * Hour, 0, 16}},
        {"en_US", "UTC", "2024-03-01 10:30:15 ok", Found{Mar1 + 10.5 * Hour + 15, 0, 19}},
        {"en_US", "Europe/Berlin", "2024-03-01", Found{Mar1 - Hour, 0, 10}},
        // The earliest of two, whichever form each has.
        {"en_US", "UTC", "from 3/5/24 to 2024-03-01", Found{Mar1 + 4 * Day, 5, 6}},
        {"en_US", "UTC", "Tromsø \u2013 2024-03-01", Found{Mar1, 9, 10}},
        // No date: none at all, an impossible one, one inside a word, a partial one, a foreign style.
        {"en_US", "UTC", "soon", std::nullopt},
        {"en_US", "UTC", "", std::nullopt},
        {"en_US", "UTC", "2024-02-30", std::nullopt},
        {"en_US", "UTC", "24-03-01 or 2024-3-1 or 2024-03-01T1:05", std::nullopt},
        {"en_US", "UTC", "x2024-03-01 id2024-03-01y", std::nullopt},
        {"en_US", "UTC", "12/5 and 12,50", std::nullopt},
        {"en_US", "UTC", "01.03.24", std::nullopt},
    };
    for (const auto& c : cases) {
        const DateDetector detector(Locale::withIdentifier(c.locale), *TimeZone::named(c.zone));
        const auto found = detector.firstDate(c.text);
        ASSERT_EQ(found.has_value(), c.found.has_value()) << c.locale << " " << c.text;
        if (!found) continue;
        EXPECT_DOUBLE_EQ(found->date.seconds, c.found->seconds) << c.locale << " " << c.text;
        EXPECT_EQ(found->range, (plat::TextRange{c.found->location, c.found->length})) << c.locale << " " << c.text;
    }
}

using plat::Date;
using plat::DateFormatter;
using plat::testing::lengthsAround;
using plat::testing::ofLength;
using plat::testing::Shapes;
using Access = plat::detail::LocaleReadingAccess;

const char* const Locales[] = {"en_US", "en_GB", "de_DE", "fr_FR", "ja_JP", "nl_NL", "pl_PL", "ru_RU",
                               "es_ES", "it_IT", "pt_BR", "zh_CN", "ko_KR", "sv_SE", "fi_FI", "cs_CZ"};

struct DigitRun {
    std::size_t start, length;
};

std::vector<DigitRun> digitRuns(const std::string& s) {
    std::vector<DigitRun> runs;
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] < '0' || s[i] > '9') {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
        runs.push_back({i, j - i});
        i = j;
    }
    return runs;
}

// `text` with the leading zeros of its numeric fields removed, the year's excepted: the year is the run
// of digits that differs in `laterYear`, the same date four years on.
std::string withoutLeadingZeros(const std::string& text, const std::string& laterYear) {
    const auto runs = digitRuns(text), later = digitRuns(laterYear);
    std::string out;
    std::size_t copied = 0;
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const DigitRun r = runs[k];
        const bool year = k >= later.size() || text.compare(r.start, r.length, laterYear, later[k].start, later[k].length) != 0;
        std::size_t zeros = 0;
        while (!year && zeros + 1 < r.length && text[r.start + zeros] == '0') ++zeros;
        out.append(text, copied, r.start - copied);
        copied = r.start + r.length;
        out.append(text, r.start + zeros, r.length - zeros);
    }
    out.append(text, copied, std::string::npos);
    return out;
}

std::string show(const std::optional<Date>& d) { return d ? std::to_string(d->seconds) : std::string("nothing"); }

TEST(DateDetector, NumericDaysAndMonthsReadWithoutLeadingZerosInEveryLocale) {
    // Dates with every day of the month and every month, years of both centuries, in the short and
    // medium forms of each locale: the text without its leading zeros reads as the date the form's own
    // text reads as (a two-digit year keeps the form's century), through the formatter and the detector.
    const plat::Calendar utc(TimeZone::utc());
    std::mt19937 random(7);
    std::vector<plat::DateComponents> dates;
    for (int day = 1; day <= 31; ++day) {
        plat::DateComponents c;
        c.year = 1950 + static_cast<std::int64_t>(random() % 86);
        c.month = 1 + static_cast<std::int64_t>(random() % 12);
        c.day = std::min<std::int64_t>(day, plat::Calendar::daysInMonth(c.year, c.month));
        dates.push_back(c);
    }
    int loosened = 0;
    for (const char* id : Locales) {
        const Locale locale = Locale::withIdentifier(id);
        const DateDetector detector(locale, TimeZone::utc());
        for (const auto style : {DateFormatter::Style::Short, DateFormatter::Style::Medium}) {
            DateFormatter f(locale, TimeZone::utc());
            f.setDateStyle(style);
            for (const auto& c : dates) {
                auto later = c;
                later.year += 4;
                const Date date = *utc.dateFromComponents(c);
                const std::string text = f.format(date);
                const std::string stripped = withoutLeadingZeros(text, f.format(*utc.dateFromComponents(later)));
                SCOPED_TRACE(std::string(id) + " \"" + text + "\" as \"" + stripped + "\"");
                const auto written = f.parse(text);
                ASSERT_TRUE(written.has_value());
                if (text.find(std::to_string(c.year)) != std::string::npos) {
                    EXPECT_EQ(written->seconds, date.seconds) << "a four-digit year reads as itself";
                }
                EXPECT_EQ(show(f.parse(stripped)), show(written));
                const auto found = detector.firstDate(stripped);
                ASSERT_TRUE(found.has_value());
                EXPECT_EQ(found->date.seconds, written->seconds);
                EXPECT_EQ(found->range, (plat::TextRange{0, plat::utf16Length(stripped)}));
                loosened += stripped != text;
            }
        }
    }
    EXPECT_GT(loosened, 200) << "the forms wrote leading zeros to take away";
}

TEST(DateDetector, WithoutLeadingZerosNamedCases) {
    constexpr double Mar1 = 1709251200;  // 2024-03-01 00:00 UTC
    constexpr double Mar1of1999 = 920246400;
    struct Case {
        const char* locale;
        const char* text;
        std::optional<double> date;
    };
    const Case cases[] = {
        {"de_DE", "1.3.2024", Mar1},
        {"de_DE", "1.3.24", Mar1},
        {"de_DE", "01.03.2024", Mar1},
        {"de_DE", "1.3.99", Mar1of1999},
        {"fr_FR", "1/3/2024", Mar1},
        {"en_US", "3/1/2024", Mar1},
        {"ja_JP", "2024/3/1", Mar1},
        {"sv_SE", "2024-3-1", Mar1},
        // A year must still have two digits, or four: a version number is no date.
        {"de_DE", "1.2.3", std::nullopt},
        {"de_DE", "1.3.024", std::nullopt},
        // Still strict about everything else: no day past the month's end, no stray text.
        {"de_DE", "30.2.24", std::nullopt},
        {"de_DE", "1.13.24", std::nullopt},
        {"de_DE", "1.3.24x", std::nullopt},
        {"de_DE", "1..3.24", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.text);
        DateFormatter f(Locale::withIdentifier(c.locale), TimeZone::utc());
        f.setDateStyle(DateFormatter::Style::Short);
        const auto read = f.parse(c.text);
        EXPECT_EQ(show(read), show(c.date ? std::optional<Date>(Date(*c.date)) : std::nullopt));
        const DateDetector detector(Locale::withIdentifier(c.locale), TimeZone::utc());
        const auto found = detector.firstDate(std::string("am ") + c.text + " ok");
        EXPECT_EQ(show(found ? std::optional<Date>(found->date) : std::nullopt), show(read));
    }
    // Over a base, the fields the form hides still come from the base.
    DateFormatter f(Locale::withIdentifier("de_DE"), TimeZone::utc());
    f.setDateFormat("dd.MM. HH:mm");
    EXPECT_EQ(show(f.parse("1.3. 10:30", Date(Mar1 + 86400 * 3))), show(Date(Mar1 + 10.5 * 3600)));
}

TEST(DateDetector, WhatTheStrictFormsReadIsReadAsBefore) {
    // Generated numeric texts in each locale's shapes (one to four digits, the locale's separators):
    // wherever the strict road reads a date, the formatter and the detector read that same date.
    const std::string separators[] = {".", "/", "-", ". ", " ", "/", ":"};
    std::mt19937 random(11);
    int readStrictly = 0;
    for (const char* id : Locales) {
        const Locale locale = Locale::withIdentifier(id);
        const DateDetector detector(locale, TimeZone::utc());
        DateFormatter shortForm(locale, TimeZone::utc()), mediumForm(locale, TimeZone::utc());
        shortForm.setDateStyle(DateFormatter::Style::Short);
        mediumForm.setDateStyle(DateFormatter::Style::Medium);
        // What the short form writes between its first two numbers.
        const std::string sample = shortForm.format(Date(1709251200));
        const auto runs = digitRuns(sample);
        const std::string ownSeparator = sample.substr(runs[0].start + runs[0].length, runs[1].start - runs[0].start - runs[0].length);
        for (int n = 0; n < 300; ++n) {
            std::string text;
            const int fields = 2 + static_cast<int>(random() % 3);
            const std::string& sep = random() % 4 ? ownSeparator : separators[random() % std::size(separators)];
            for (int k = 0; k < fields; ++k) {
                if (k) text += sep;
                // Mostly what days, months and years look like, with and without leading zeros.
                const int value = static_cast<int>(random() % 10 < 7 ? random() % 32 : random() % 10000);
                const int width = static_cast<int>(random() % 3);
                std::string digits = std::to_string(value);
                if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
                text += digits;
            }
            if (random() % 2) text += sep.substr(0, 1);
            SCOPED_TRACE(std::string(id) + " \"" + text + "\"");
            for (const DateFormatter* f : {&shortForm, &mediumForm}) {
                if (const auto strict = Access::parseStrictly(*f, text)) {
                    ++readStrictly;
                    EXPECT_EQ(show(f->parse(text)), show(strict));
                }
            }
            const std::string prose = "on " + text + " or " + text;
            if (const auto strict = Access::firstDateStrictly(detector, prose)) {
                const auto found = detector.firstDate(prose);
                ASSERT_TRUE(found.has_value());
                EXPECT_EQ(found->date.seconds, strict->date.seconds);
                EXPECT_EQ(found->range, strict->range);
            }
        }
    }
    EXPECT_GT(readStrictly, 50) << "the texts hit the strict forms often enough";
}

TEST(DateFormatter, DatesUpToTheBoundReadAsUnboundedAndLongerOnesAreRefused) {
    DateFormatter byStyle(Locale::withIdentifier("en_US"), TimeZone::utc());
    byStyle.setDateStyle(DateFormatter::Style::Short);
    DateFormatter byPattern(Locale::withIdentifier("de_DE"), TimeZone::utc());
    byPattern.setDateFormat("dd.MM.yyyy");
    const std::int64_t patternBound = DateFormatter::MaxTextLength + DateFormatter::PatternUnitAllowance * 10;
    for (const auto& [f, bound] : {std::pair{&byStyle, DateFormatter::MaxTextLength}, std::pair{&byPattern, patternBound}}) {
        for (const auto& shape : Shapes) {
            for (const std::int64_t length : lengthsAround(bound)) {
                // Also the shape's run ending in a date, which a long run of digits may swallow.
                for (const std::string& text : {ofLength(shape, length), ofLength(shape, length - 10) + "03/01/2024"}) {
                    const std::int64_t units = plat::utf16Length(text);
                    SCOPED_TRACE(std::string(shape.name) + " of " + std::to_string(units));
                    const auto read = f->parse(text);
                    if (units > bound)
                        EXPECT_FALSE(read.has_value());
                    else
                        EXPECT_EQ(show(read), show(Access::parseUnbounded(*f, text)));
                }
            }
        }
    }
    // A date whose first number has enough leading zeros to pass the bound is a date to ICU; up to the
    // bound it reads as one here too.
    for (const auto& [f, bound] : {std::pair{&byStyle, DateFormatter::MaxTextLength}, std::pair{&byPattern, patternBound}}) {
        const std::string date = f == &byStyle ? "3/1/2024" : "1.03.2024";
        const auto padded = [&](std::int64_t length) { return std::string(static_cast<std::size_t>(length) - date.size(), '0') + date; };
        EXPECT_EQ(show(f->parse(padded(bound))), show(Date(1709251200)));
        EXPECT_EQ(show(Access::parseUnbounded(*f, padded(bound + 1))), show(Date(1709251200)));
        EXPECT_FALSE(f->parse(padded(bound + 1)).has_value());
    }
    // The longest dates the styles write read back within the bound.
    for (const char* id : {"ccp", "en_US", "de_DE", "pt_BR"}) {
        DateFormatter full(Locale::withIdentifier(id), *TimeZone::named("America/Los_Angeles"));
        full.setDateStyle(DateFormatter::Style::Full);
        full.setTimeStyle(DateFormatter::Style::Full);
        const std::string text = full.format(Date(1726876799));  // a Friday in September, 16:59:59 there
        EXPECT_LE(plat::utf16Length(text) * 3, DateFormatter::MaxTextLength) << id;
        EXPECT_EQ(full.parse(text).has_value(), Access::parseUnbounded(full, text).has_value()) << id;
    }
}

TEST(DateDetector, FindsWhatTheUnboundedSearchFindsWhereADateIsNoLongerThanTheBound) {
    // Dates after and between runs of every shape, of lengths up to a few times the bound: the
    // search that reads a bounded stretch from each start finds the same date in the same place.
    const DateDetector english(Locale::withIdentifier("en_US"), TimeZone::utc());
    const DateDetector german(Locale::withIdentifier("de_DE"), TimeZone::utc());
    const std::string dates[] = {"March 1, 2024 10:30 AM", "2024-03-01", "1.3.2024"};
    const std::int64_t bound = DateFormatter::MaxTextLength;
    for (const DateDetector* detector : {&english, &german}) {
        for (const auto& shape : Shapes) {
            for (const std::int64_t length : {std::int64_t{5}, bound - 3, bound + 1, 2 * bound}) {
                for (const std::string& date : dates) {
                    const std::string filler = ofLength(shape, length);
                    for (const std::string& text : {filler + " " + date + " " + filler, filler + date}) {
                        SCOPED_TRACE(std::string(shape.name) + " of " + std::to_string(length) + " around " + date);
                        const auto found = detector->firstDate(text);
                        const auto unbounded = Access::firstDateUnbounded(*detector, text);
                        ASSERT_EQ(found.has_value(), unbounded.has_value());
                        if (!found) continue;
                        EXPECT_EQ(found->date.seconds, unbounded->date.seconds);
                        EXPECT_EQ(found->range, unbounded->range);
                    }
                }
            }
        }
    }
    // A reading longer than the bound (a month with hundreds of leading zeros) is refused; the same
    // with few zeros is found.
    const std::string zeros(static_cast<std::size_t>(bound), '0');
    ASSERT_TRUE(Access::firstDateUnbounded(english, zeros + "3/1/24").has_value());
    EXPECT_FALSE(english.firstDate(zeros + "3/1/24").has_value());
    EXPECT_TRUE(english.firstDate("003/1/24").has_value());
}

}  // namespace

// Dates as people type them, read by the formatter and the detector alike: a year has four digits, or
// two where the form writes two, whatever the day and month look like; the invisible direction marks
// of a form are optional; Latin and the locale's own digits both read.
namespace typed_dates {

using plat::Date;
using plat::DateDetector;
using plat::DateFormatter;
using plat::Locale;
using plat::TimeZone;

constexpr double Mar1 = 1709251200;  // 2024-03-01 00:00 UTC

std::string show(const std::optional<Date>& d) { return d ? std::to_string(d->seconds) : std::string("nothing"); }

std::optional<Date> detected(const DateDetector& detector, const std::string& text) {
    const auto found = detector.firstDate(text);
    return found ? std::optional<Date>(found->date) : std::nullopt;
}

DateFormatter form(const Locale& locale, DateFormatter::Style style) {
    DateFormatter f(locale, TimeZone::utc());
    f.setDateStyle(style);
    return f;
}

const char* const ArabicLocales[] = {"ar",    "ar_001", "ar_AE", "ar_BH", "ar_DJ", "ar_DZ", "ar_EG", "ar_EH", "ar_ER", "ar_IL",
                                     "ar_IQ", "ar_JO",  "ar_KM", "ar_KW", "ar_LB", "ar_LY", "ar_MA", "ar_MR", "ar_OM", "ar_PS",
                                     "ar_QA", "ar_SA",  "ar_SD", "ar_SO", "ar_SS", "ar_SY", "ar_TD", "ar_TN", "ar_YE"};

TEST(TypedDates, AYearOfOneThreeOrFiveDigitsIsNoDate) {
    struct Case {
        const char* locale;
        DateFormatter::Style style;
        const char* text;
        std::optional<double> date;
    };
    using S = DateFormatter::Style;
    const Case cases[] = {
        {"en_US", S::Short, "3/1/4", std::nullopt},
        {"en_US", S::Short, "3/1/124", std::nullopt},
        {"en_US", S::Short, "1/2/3", std::nullopt},
        {"en_US", S::Short, "3/1/20245", std::nullopt},
        {"en_US", S::Medium, "Mar 1, 4", std::nullopt},
        {"en_US", S::Medium, "Mar 1, 124", std::nullopt},
        {"de_DE", S::Short, "01.03.4", std::nullopt},
        {"de_DE", S::Short, "1.3.4", std::nullopt},
        {"fr_FR", S::Short, "01/03/4", std::nullopt},
        {"fr_FR", S::Medium, "1 mars 4", std::nullopt},
        {"en_GB", S::Short, "01/03/4", std::nullopt},
        {"ko_KR", S::Short, "4. 3. 1.", std::nullopt},
        {"ko_KR", S::Medium, "004. 3. 1.", std::nullopt},
        // Four digits, or two where the form writes two.
        {"en_US", S::Short, "3/1/24", Mar1},
        {"en_US", S::Short, "3/1/2024", Mar1},
        {"en_US", S::Medium, "Mar 1, 2024", Mar1},
        {"en_US", S::Medium, "Mar 1, 24", Mar1},
        {"de_DE", S::Short, "01.03.24", Mar1},
        {"fr_FR", S::Medium, "1 mars 2024", Mar1},
        {"fr_FR", S::Short, "01/03/24", Mar1},
        {"ko_KR", S::Short, "24. 3. 1.", Mar1},
        {"ko_KR", S::Medium, "2024. 3. 1.", Mar1},
        {"fr_FR", S::Short, "1/3/24", Mar1},
        // A calendar that counts years by era keeps its own reading: Reiwa 6 and Minguo 113 are 2024.
        {"ja_JP@calendar=japanese", S::Short, "R6/3/1", Mar1},
        {"zh_TW@calendar=roc", S::Short, "\u6C11\u570B113/3/1", Mar1},
        // The Buddhist year of 2024 is 2567, written in full or by two digits.
        {"th_TH", S::Short, "1/3/67", Mar1},
        {"th_TH", S::Medium, "1 \u0E21\u0E35.\u0E04. 2567", Mar1},
        {"th_TH", S::Medium, "1 \u0E21\u0E35.\u0E04. 567", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " \"" + c.text + "\"");
        const Locale locale = Locale::withIdentifier(c.locale);
        const auto read = form(locale, c.style).parse(c.text);
        const std::optional<Date> want = c.date ? std::optional<Date>(Date(*c.date)) : std::nullopt;
        EXPECT_EQ(show(read), show(want));
        const DateDetector detector(locale, TimeZone::utc());
        EXPECT_EQ(show(detected(detector, c.text)), show(want));
        EXPECT_EQ(show(detected(detector, std::string("due ") + c.text + " ok")), show(want));
    }
}

TEST(TypedDates, AFourLetterYearTakesFourDigitsOnly) {
    DateFormatter f(Locale::withIdentifier("de_DE"), TimeZone::utc());
    f.setDateFormat("dd.MM.yyyy");
    EXPECT_EQ(show(f.parse("01.03.2024")), show(Date(Mar1)));
    EXPECT_EQ(show(f.parse("1.3.2024")), show(Date(Mar1)));
    for (const char* text : {"01.03.24", "1.3.24", "01.03.4", "01.03.024", "01.03.02024"}) EXPECT_EQ(show(f.parse(text)), "nothing") << text;
}

TEST(TypedDates, ArabicShortDatesReadWithOrWithoutDirectionMarksInEveryArabicLocale) {
    for (const char* id : ArabicLocales) {
        SCOPED_TRACE(id);
        const Locale locale = Locale::withIdentifier(id);
        const DateFormatter shortForm = form(locale, DateFormatter::Style::Short);
        const DateDetector detector(locale, TimeZone::utc());
        // ar_SA counts in the Hijri calendar: the same text is a date there too, of its own calendar.
        const auto latin = shortForm.parse("1/3/2024");
        const auto native = shortForm.parse("\u0661/\u0663/\u0662\u0660\u0662\u0664");
        ASSERT_TRUE(latin.has_value());
        EXPECT_EQ(show(native), show(latin));
        EXPECT_EQ(show(detected(detector, "1/3/2024")), show(latin));
        EXPECT_EQ(show(detected(detector, "\u0661/\u0663/\u0662\u0660\u0662\u0664")), show(latin));
        if (std::string(id) != "ar_SA") {
            EXPECT_EQ(show(latin), show(Date(Mar1)));
        }
        // What the form writes reads back, marks and all, and with any marks left out or added.
        const std::string written = shortForm.format(Date(Mar1));
        EXPECT_EQ(show(shortForm.parse(written)), show(Date(Mar1))) << written;
        EXPECT_EQ(show(detected(detector, written)), show(Date(Mar1))) << written;
    }
    // The Hijri date with its era, as ar_SA writes it, with and without marks and era.
    const Locale saudi = Locale::withIdentifier("ar_SA");
    const DateFormatter hijri = form(saudi, DateFormatter::Style::Short);
    const auto withEra = hijri.parse("20/8/1445 \u0647\u0640");
    ASSERT_TRUE(withEra.has_value());
    EXPECT_EQ(show(withEra), show(Date(Mar1)));
    EXPECT_EQ(show(hijri.parse("20\u200F/8\u200F/1445 \u0647\u0640")), show(withEra));
    EXPECT_EQ(show(hijri.parse("\u0662\u0660/\u0668/\u0661\u0664\u0664\u0665 \u0647\u0640")), show(withEra));
    EXPECT_EQ(show(hijri.parse("20/8/1445")), show(withEra));
    EXPECT_EQ(show(detected(DateDetector(saudi, TimeZone::utc()), "\u0641\u064A 20/8/1445 \u0647\u0640")), show(withEra));
}

TEST(TypedDates, TheDetectorPlacesADateReadWithoutMarksInTheTextAsGiven) {
    const DateDetector detector(Locale::withIdentifier("ar_EG"), TimeZone::utc());
    // Marks where the form has none, and none where it has them.
    const std::string text = "\u200F\u0641\u064A \u0661/\u200E\u0663/\u0662\u0660\u0662\u0664 \u062A\u0645";
    const auto found = detector.firstDate(text);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->date.seconds, Mar1);
    // The date runs from the first digit (unit 4) to the last (unit 12), the mark inside it included.
    EXPECT_EQ(found->range, (plat::TextRange{4, 9}));
}

// ---- generated: every locale's forms, their years and marks mangled ----

const char* const Locales[] = {"en_US", "en_GB", "de_DE", "fr_FR", "ko_KR", "ja_JP", "th_TH", "he_IL", "fa_IR", "ar_EG",
                               "ar_SA", "ar_AE", "ar_MA", "ar_IQ", "ru_RU", "pl_PL", "nl_NL", "es_ES", "it_IT", "pt_BR",
                               "zh_CN", "sv_SE", "fi_FI", "cs_CZ", "hi_IN", "tr_TR", "ur_PK", "ps_AF"};

bool isMark(char16_t c) { return c == 0x200E || c == 0x200F || c == 0x061C; }

// The value of a digit in any of the scripts these locales write (ASCII, Arabic-Indic, Persian,
// Devanagari, Thai); -1 for anything else.
int digitValue(char16_t c) {
    for (const char16_t zero : {u'0', u'\u0660', u'\u06F0', u'\u0966', u'\u0E50'})
        if (c >= zero && c <= zero + 9) return c - zero;
    return -1;
}

struct DigitSpan {
    std::size_t start, length;
};

std::vector<DigitSpan> runsOf(const std::u16string& s) {
    std::vector<DigitSpan> runs;
    for (std::size_t i = 0; i < s.size();) {
        if (digitValue(s[i]) < 0) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < s.size() && digitValue(s[j]) >= 0) ++j;
        runs.push_back({i, j - i});
        i = j;
    }
    return runs;
}

// `digits` (ASCII) in the script of `like`, a digit of the text they go into.
std::u16string inScriptOf(const std::string& digits, char16_t like) {
    const char16_t zero = static_cast<char16_t>(like - digitValue(like));
    std::u16string out;
    for (const char d : digits) out.push_back(static_cast<char16_t>(zero + (d - '0')));
    return out;
}

std::u16string latinDigits(std::u16string s) {
    for (char16_t& c : s)
        if (const int v = digitValue(c); v >= 0) c = static_cast<char16_t>(u'0' + v);
    return s;
}

std::u16string withoutMarks(const std::u16string& s) {
    std::u16string out;
    for (const char16_t c : s)
        if (!isMark(c)) out.push_back(c);
    return out;
}

std::u16string withMarks(const std::u16string& s, std::mt19937& random) {
    static constexpr char16_t Marks[] = {0x200E, 0x200F, 0x061C};
    std::u16string out;
    for (const char16_t c : s) {
        if (random() % 3 == 0) out.push_back(Marks[random() % 3]);
        out.push_back(c);
    }
    return out;
}

TEST(TypedDates, EachFormReadsItsYearsByOneRuleWithAnyMarksAndEitherDigits) {
    // Dates of every month, in the short and medium forms of each locale, the year written with one
    // to five digits, in the locale's digits and in ASCII ones, with the form's marks, without them and
    // with marks strewn anywhere. A text reads exactly when its year has four digits, or two (the
    // styles' "y" and "yy" read them in the century around the present); with the year as written, it
    // reads as the date formatted; the detector agrees.
    const plat::Calendar utc(TimeZone::utc());
    std::mt19937 random(89);
    int read = 0, refused = 0;
    for (const char* id : Locales) {
        const Locale locale = Locale::withIdentifier(id);
        const DateDetector detector(locale, TimeZone::utc());
        for (const auto style : {DateFormatter::Style::Short, DateFormatter::Style::Medium}) {
            const DateFormatter f = form(locale, style);
            DateFormatter yearAlone(locale, TimeZone::utc());
            for (int month = 1; month <= 12; ++month) {
                plat::DateComponents c;
                c.year = 1960 + static_cast<std::int64_t>(random() % 70);
                c.month = month;
                c.day = 1 + static_cast<std::int64_t>(random() % 28);
                const Date date = *utc.dateFromComponents(c);
                const std::u16string text = plat::toUtf16(f.format(date));
                // The year is the run that the form's year alone writes, as it writes it.
                const auto runs = runsOf(text);
                std::optional<DigitSpan> year;
                for (const char* pattern : {"y", "yy"}) {
                    yearAlone.setDateFormat(pattern);
                    const std::u16string alone = plat::toUtf16(yearAlone.format(date));
                    int matches = 0;
                    for (const DigitSpan& r : runs)
                        if (text.compare(r.start, r.length, alone) == 0) year = r, ++matches;
                    if (matches > 1) year.reset();
                    if (matches) break;
                }
                if (!year) continue;  // a two-digit year that equals the day or month: ambiguous
                std::string full;
                for (std::size_t k = 0; k < year->length; ++k) full.push_back(static_cast<char>('0' + digitValue(text[year->start + k])));
                for (std::size_t digits = 1; digits <= 5; ++digits) {
                    // The written year itself where it has that many digits; else digits of its own.
                    std::string written = digits == full.size() ? full : std::to_string(random() % 9 + 1);
                    while (written.size() < digits) written.push_back(static_cast<char>('0' + random() % 10));
                    std::u16string mangled = text;
                    mangled.replace(year->start, year->length, inScriptOf(written, text[year->start]));
                    // Every style writes its year by "y" or "yy", which reads two digits by the window.
                    const bool valid = digits == 4 || digits == 2;
                    for (const std::u16string& variant : {mangled, withoutMarks(mangled), withMarks(withoutMarks(mangled), random),
                                                          latinDigits(mangled)}) {
                        const std::string typed = plat::toUtf8(variant);
                        SCOPED_TRACE(std::string(id) + " \"" + plat::toUtf8(text) + "\" typed as \"" + typed + "\"");
                        const auto byForm = f.parse(typed);
                        const auto byDetector = detected(detector, typed);
                        if (!valid) {
                            ++refused;
                            EXPECT_EQ(show(byForm), show(std::nullopt));
                            EXPECT_EQ(show(byDetector), show(std::nullopt));
                            continue;
                        }
                        ++read;
                        ASSERT_TRUE(byForm.has_value());
                        EXPECT_EQ(show(byDetector), show(byForm));
                        if (written == full) {
                            EXPECT_EQ(show(byForm), show(date));
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(read, 1000);
    EXPECT_GT(refused, 2000);
}

}  // namespace typed_dates
