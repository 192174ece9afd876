// The formatters keep the texts they made for values seen more than once lately. A kept text must
// never outlive anything it depends on: every setting of a formatter is changed here after its texts
// were kept, and the very next text must be the new one. The memo itself keeps a text only from its
// value's second sight, keeps values apart by kind and bits, answers only for the last value of a
// slot, forgets all at a reset of the process's caches, and stays whole under threads that share one
// formatter.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Platform/foundation/locale/date_formatter.h"
#include "Platform/foundation/locale/number_formatter.h"
#include "Platform/foundation/process_cache.h"
#include "foundation/locale/text_memo.h"
#include "foundation/locale/text_memo_access.h"

using plat::DateFormatter;
using plat::Locale;
using plat::NumberFormatter;
using plat::detail::TextMemo;
using plat::detail::TextMemoAccess;

namespace {

std::string found(TextMemo& memo, TextMemo::Key key) {
    std::string out = "<";
    return memo.look(out, key) == TextMemo::Look::Found ? out : "none";
}

// A change of one setting of a formatter, and the text it then makes.
template <class Formatter>
struct Change {
    const char* name;
    std::function<void(Formatter&)> change;
    const char* expected;
};

std::pair<int, std::uint64_t> keyName(TextMemo::Key key) { return {static_cast<int>(key.kind), key.bits}; }

// A date 1 January 1971, 23:00 UTC: the next day in Berlin.
constexpr double LateOnNewYear = 86400 * 365 + 3600 * 23;

}  // namespace

TEST(TextMemo, KeepsValuesApartByKindAndBitsAndAppends) {
    TextMemo memo;
    memo.keep(TextMemo::of(std::int64_t{5}), "int 5");
    memo.keep(TextMemo::of(0.0), "zero");
    EXPECT_EQ(found(memo, TextMemo::of(std::int64_t{5})), "<int 5");
    EXPECT_EQ(found(memo, TextMemo::of(5.0)), "none") << "the double of the same value";
    EXPECT_EQ(found(memo, TextMemo::ofDate(5.0)), "none") << "a date of the same bits";
    EXPECT_EQ(found(memo, TextMemo::of(0.0)), "<zero");
    EXPECT_EQ(found(memo, TextMemo::of(-0.0)), "none") << "negative zero has a text of its own";
}

TEST(TextMemo, AValueIsOnlyNotedAtItsFirstSightAndKeptFromItsSecond) {
    using Look = TextMemo::Look;
    TextMemo memo;
    std::string out = "<";
    const auto key = TextMemo::of(2.5);
    EXPECT_EQ(memo.look(out, key), Look::Note);
    EXPECT_EQ(memo.look(out, TextMemo::of(std::int64_t{7})), Look::Note) << "another value";
    EXPECT_EQ(memo.look(out, key), Look::Keep);
    EXPECT_EQ(out, "<") << "nothing appended without a text";
    memo.keep(key, "2.5");
    EXPECT_EQ(memo.look(out, key), Look::Found);
    EXPECT_EQ(out, "<2.5");
    EXPECT_EQ(memo.look(out, TextMemo::of(std::int64_t{7})), Look::Keep) << "noted, never kept";
}

TEST(TextMemo, AFullSetGivesUpTheTextUsedLeastRecently) {
    // The values that share a set with 1.0: a set holds Ways texts, and the next one pushes out the
    // one least recently kept or found.
    std::vector<double> same;
    for (double v = 2.0; same.size() < TextMemo::Ways; v += 1.0)
        if (TextMemo::setOf(TextMemo::of(v)) == TextMemo::setOf(TextMemo::of(1.0))) same.push_back(v);
    TextMemo memo;
    memo.keep(TextMemo::of(1.0), "one");
    for (std::size_t i = 0; i + 1 < TextMemo::Ways; ++i) memo.keep(TextMemo::of(same[i]), std::to_string(i));
    EXPECT_EQ(found(memo, TextMemo::of(1.0)), "<one");  // now the most recent: same[0] is the oldest
    memo.keep(TextMemo::of(same.back()), "last");
    EXPECT_EQ(found(memo, TextMemo::of(same[0])), "none");
    EXPECT_EQ(found(memo, TextMemo::of(1.0)), "<one");
    EXPECT_EQ(found(memo, TextMemo::of(same.back())), "<last");
    for (std::size_t i = 1; i + 1 < TextMemo::Ways; ++i) EXPECT_EQ(found(memo, TextMemo::of(same[i])), "<" + std::to_string(i));
    // Keeping a value again replaces its text in place: nothing else in the set is pushed out.
    memo.keep(TextMemo::of(1.0), "one again");
    EXPECT_EQ(found(memo, TextMemo::of(1.0)), "<one again");
    EXPECT_EQ(found(memo, TextMemo::of(same.back())), "<last");
    for (std::size_t i = 1; i + 1 < TextMemo::Ways; ++i) EXPECT_EQ(found(memo, TextMemo::of(same[i])), "<" + std::to_string(i));
}

TEST(TextMemo, RoundNumbersSpreadOverTheSets) {
    // A table's numbers are whole, halves, quarters or cents: their doubles differ in a few high bits.
    // Kept together, as many of them as there are sets must almost all stay; were they to crowd into
    // a few sets, they would push one another out.
    for (const double step : {1.0, 0.5, 1.25, 10.5}) {
        SCOPED_TRACE(step);
        TextMemo memo;
        std::vector<TextMemo::Key> keys;
        for (std::size_t k = 1; k <= TextMemo::Sets; ++k) keys.push_back(TextMemo::of(static_cast<double>(k) * step));
        keys.push_back(TextMemo::of(std::int64_t{1}));
        for (const auto key : keys) memo.keep(key, "kept");
        std::size_t kept = 0;
        for (const auto key : keys) kept += found(memo, key) == "<kept";
        EXPECT_GE(kept * 100, keys.size() * 95);
    }
}

TEST(TextMemo, AResetOfTheProcessCachesForgetsEveryText) {
    TextMemo memo;
    memo.keep(TextMemo::of(std::int64_t{1}), "1");
    memo.keep(TextMemo::ofDate(1), "date");
    std::string out;
    ASSERT_EQ(memo.look(out, TextMemo::of(3.0)), TextMemo::Look::Note);
    plat::resetProcessCaches();
    EXPECT_EQ(found(memo, TextMemo::of(std::int64_t{1})), "none");
    EXPECT_EQ(found(memo, TextMemo::ofDate(1)), "none");
    EXPECT_EQ(memo.look(out, TextMemo::of(3.0)), TextMemo::Look::Note) << "the notes go too";
    memo.keep(TextMemo::of(std::int64_t{1}), "1 again");
    EXPECT_EQ(found(memo, TextMemo::of(std::int64_t{1})), "<1 again");
}

TEST(TextMemo, EveryNumberSettingChangesTheNextTextAtOnce) {
    using Style = NumberFormatter::Style;
    const Change<NumberFormatter> cases[] = {
        {"percent style", [](NumberFormatter& f) { f.setStyle(Style::Percent); }, "123,450%"},
        {"currency style", [](NumberFormatter& f) { f.setStyle(Style::Currency); }, "$1,234.50"},
        {"scientific style", [](NumberFormatter& f) { f.setStyle(Style::Scientific); }, "1.2345E3"},
        {"least fraction digits", [](NumberFormatter& f) { f.setMinimumFractionDigits(2); }, "1,234.50"},
        {"most fraction digits", [](NumberFormatter& f) { f.setMaximumFractionDigits(0); }, "1,234"},
        {"least integer digits", [](NumberFormatter& f) { f.setMinimumIntegerDigits(6); }, "001,234.5"},
        {"most integer digits", [](NumberFormatter& f) { f.setMaximumIntegerDigits(2); }, "34.5"},
        {"grouping", [](NumberFormatter& f) { f.setUsesGrouping(false); }, "1234.5"},
        {"locale", [](NumberFormatter& f) { f.setLocale(Locale::withIdentifier("de_DE")); }, "1.234,5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NumberFormatter f(Style::Decimal, Locale::withIdentifier("en_US"));
        for (int sight = 0; sight < 3; ++sight) ASSERT_EQ(f.format(1234.5), "1,234.5");  // the third from the memo
        c.change(f);
        for (int sight = 0; sight < 3; ++sight) EXPECT_EQ(f.format(1234.5), c.expected) << "sight " << sight;
        // The first settings' texts are still theirs.
        EXPECT_EQ(NumberFormatter(Style::Decimal, Locale::withIdentifier("en_US")).format(1234.5), "1,234.5");
    }
}

TEST(TextMemo, EveryDateSettingChangesTheNextTextAtOnce) {
    using Style = DateFormatter::Style;
    const Change<DateFormatter> cases[] = {
        {"pattern", [](DateFormatter& f) { f.setDateFormat("yyyy-MM-dd"); }, "1971-01-01"},
        {"date style", [](DateFormatter& f) { f.setDateStyle(Style::Long); }, "January 1, 1971"},
        {"time style", [](DateFormatter& f) { f.setTimeStyle(Style::Short); }, "11:00\u202FPM"},
        {"locale", [](DateFormatter& f) { f.setLocale(Locale::withIdentifier("de_DE")); }, "1 Januar 1971, 23:00"},
        {"zone", [](DateFormatter& f) { f.setTimeZone(*plat::TimeZone::named("Europe/Berlin")); }, "2 January 1971, 00:00"},
    };
    const plat::Date date(LateOnNewYear);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DateFormatter f(Locale::withIdentifier("en_US"), plat::TimeZone::utc());
        f.setDateFormat("d MMMM yyyy, HH:mm");
        for (int sight = 0; sight < 3; ++sight) ASSERT_EQ(f.format(date), "1 January 1971, 23:00");
        c.change(f);
        for (int sight = 0; sight < 3; ++sight) EXPECT_EQ(f.format(date), c.expected) << "sight " << sight;
    }
}

TEST(TextMemo, ThreadsSharingSettingsEachGetTheirOwnValuesText) {
    // Many more values than slots, each formatted three times in a row (noted, kept, found), on four
    // threads at once: one number formatter shared by all of them and first used by them together (as
    // the process's shared formatters are), and each thread's copies of two more. A text that crossed
    // from one value or thread to another shows as a wrong text.
    NumberFormatter numbers(NumberFormatter::Style::Decimal, Locale::withIdentifier("en_US"));
    numbers.setUsesGrouping(false);
    numbers.setMinimumFractionDigits(1);
    numbers.setMaximumFractionDigits(1);
    const NumberFormatter shared = numbers;
    numbers.setMinimumIntegerDigits(5);
    DateFormatter dates(Locale::withIdentifier("en_US"), plat::TimeZone::utc());
    dates.setDateFormat("HH:mm:ss");
    constexpr int Threads = 4, Values = 1500, Run = 50;
    std::vector<int> wrong(Threads, 0);
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t) {
        workers.emplace_back([&, t, numbers, dates] {
            int& w = wrong[static_cast<std::size_t>(t)];
            for (int first = 0; first < Values; first += Run) {
                for (int sight = 0; sight < 3; ++sight) {
                    for (int k = first; k < first + Run; ++k) {
                        const int i = (k * 7 + t * 131) % Values;
                        char clock[16], padded[16];
                        std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", i / 3600, i / 60 % 60, i % 60);
                        std::snprintf(padded, sizeof padded, "%05d", i);
                        w += shared.format(std::int64_t{i}) != std::to_string(i) + ".0";
                        w += shared.format(i + 0.5) != std::to_string(i) + ".5";
                        w += numbers.format(i + 0.5) != padded + std::string(".5");
                        w += dates.format(plat::Date(i)) != clock;
                    }
                }
            }
        });
    }
    for (auto& worker : workers) worker.join();
    for (int t = 0; t < Threads; ++t) EXPECT_EQ(wrong[static_cast<std::size_t>(t)], 0) << "thread " << t;
}

TEST(TextMemo, TheClocksEndLeavesEveryKeyBesideItsOwnText) {
    // An emptied way reads as the integer 0: the keys are 0, keys of its set and a few of others.
    // Looks and keeps go on across the clock's end again and again, against a map of what was kept.
    const auto zero = TextMemo::of(std::int64_t{0});
    std::vector<TextMemo::Key> keys{zero};
    for (std::int64_t v = 1; keys.size() <= 2 * TextMemo::Ways; ++v)
        if (TextMemo::setOf(TextMemo::of(v)) == TextMemo::setOf(zero)) keys.push_back(TextMemo::of(v));
    for (double v = 0.5; keys.size() <= 3 * TextMemo::Ways; v += 1.0)
        if (TextMemo::setOf(TextMemo::of(v)) == TextMemo::setOf(zero)) keys.push_back(TextMemo::of(v));
    for (std::int64_t v = 1000; keys.size() < 4 * TextMemo::Ways; v += 7) keys.push_back(TextMemo::of(v));
    std::mt19937 rng(7);
    std::map<std::pair<int, std::uint64_t>, std::string> kept;
    TextMemo memo;
    int wraps = 0;
    for (int round = 0; round < 60; ++round) {
        TextMemoAccess::advanceClock(memo, UINT32_MAX - rng() % 40);
        for (int step = 0; step < 120; ++step) {
            const auto before = TextMemoAccess::clock(memo);
            const TextMemo::Key key = keys[rng() % keys.size()];
            std::string out;
            switch (memo.look(out, key)) {
                case TextMemo::Look::Found: {
                    const auto it = kept.find(keyName(key));
                    ASSERT_TRUE(it != kept.end()) << "round " << round << ": a text for a key never kept";
                    ASSERT_EQ(out, it->second) << "round " << round;
                    break;
                }
                case TextMemo::Look::Keep: {
                    const std::string text = std::to_string(round) + "/" + std::to_string(step);
                    memo.keep(key, text);
                    kept[keyName(key)] = text;
                    break;
                }
                case TextMemo::Look::Note:
                    break;
            }
            wraps += TextMemoAccess::clock(memo) < before;
        }
    }
    EXPECT_GE(wraps, 60) << "every round crosses the clock's end";
}

TEST(TextMemo, AThreadKeepsTheMemosOfTheSetupsItUsedMostRecently) {
    // Setups used in turn around fewer, as many and more than a thread keeps, then at random, against
    // a list of the setups used most recently: a setup in the list finds the text it kept, and one out
    // of it finds none (its memo went to another setup, whose texts and notes it must not show).
    std::vector<std::uint64_t> setups(100);
    for (auto& setup : setups) setup = TextMemo::newSetup();
    std::vector<std::size_t> recent;  // most recent first
    std::mt19937 rng(11);
    const auto key = TextMemo::of(7.0);
    // Noted by every setup, never kept: seen again by a setup whose memo it keeps, else first seen.
    auto noted = TextMemo::of(8.0);
    while (TextMemo::setOf(noted) == TextMemo::setOf(key)) noted.bits += 1;
    int step = 0;
    auto use = [&](std::size_t which) {
        TextMemo* memo = TextMemo::forSetup(setups[which]);
        ASSERT_NE(memo, nullptr);
        const auto at = std::find(recent.begin(), recent.end(), which);
        const bool held = at != recent.end();
        ASSERT_EQ(found(*memo, key), held ? "<" + std::to_string(which) : "none") << "step " << step;
        std::string none;
        ASSERT_EQ(memo->look(none, noted), held ? TextMemo::Look::Keep : TextMemo::Look::Note) << "step " << step;
        if (held) recent.erase(at);
        recent.insert(recent.begin(), which);
        if (recent.size() > TextMemo::MemosPerThread) recent.pop_back();
        memo->keep(key, std::to_string(which));
        ++step;
    };
    for (const std::size_t round : {40u, 64u, 65u, 100u})
        for (std::size_t k = 0; k < 3 * round; ++k) use(k % round);
    for (int k = 0; k < 2000; ++k) use(rng() % (k % 2 ? 70 : 100));
}

TEST(TextMemo, MemoTextsAlwaysEqualFreshOnesWhateverTheUseOfSetups) {
    // A hundred setups (integer and fraction digits) whose texts a plain model knows: zero-padded
    // digits and a fraction of zeros. Formatted in turn around fewer, as many and more setups than a
    // thread keeps memos of, at random, and one setup with many more values than its memo holds.
    struct Setup {
        int integers, fractions;
        NumberFormatter formatter;
    };
    std::vector<Setup> setups;
    for (int integers = 1; integers <= 10; ++integers)
        for (int fractions = 0; fractions < 10; ++fractions) {
            NumberFormatter f(NumberFormatter::Style::Decimal, Locale::withIdentifier("en_US"));
            f.setUsesGrouping(false);
            f.setMinimumIntegerDigits(integers);
            f.setMinimumFractionDigits(fractions);
            f.setMaximumFractionDigits(fractions);
            setups.push_back({integers, fractions, f});
        }
    auto expected = [](const Setup& s, std::int64_t whole, bool quarter) {
        std::string digits = std::to_string(whole);
        if (digits.size() < static_cast<std::size_t>(s.integers)) digits.insert(0, static_cast<std::size_t>(s.integers) - digits.size(), '0');
        if (s.fractions == 0) return digits;
        std::string fraction = quarter ? "25" : "";
        fraction.resize(static_cast<std::size_t>(s.fractions), '0');
        return digits + "." + fraction;
    };
    std::mt19937 rng(5);
    int wrong = 0, formats = 0;
    auto format = [&](std::size_t which, std::int64_t values) {
        const Setup& s = setups[which];
        const std::int64_t whole = static_cast<std::int64_t>(rng() % static_cast<std::uint32_t>(values));
        std::string text;
        bool quarter = false;
        switch (rng() % 3) {
            case 0:
                text = s.formatter.format(whole);
                break;
            case 1:
                text = s.formatter.format(static_cast<double>(whole));
                break;
            default:
                quarter = s.fractions >= 2;
                text = s.formatter.format(static_cast<double>(whole) + (quarter ? 0.25 : 0.0));
        }
        ++formats;
        if (text != expected(s, whole, quarter) && ++wrong <= 5)
            ADD_FAILURE() << "setup " << which << ", value " << whole << (quarter ? ".25" : "") << ": " << text;
    };
    for (const std::size_t round : {1u, 63u, 64u, 65u, 100u})
        for (std::size_t k = 0; k < 40 * round && k < 4000; ++k) format(k % round, 40);
    for (int k = 0; k < 4000; ++k) format(rng() % (k % 3 ? 70 : 100), 60);
    for (int k = 0; k < 6000; ++k) format(37, 3000);
    EXPECT_EQ(wrong, 0) << "of " << formats;

    // Date formatters in turn around more settings than a thread keeps, on dates that come back.
    std::vector<DateFormatter> dates;
    for (int k = 0; k < 70; ++k) {
        dates.emplace_back(Locale::withIdentifier("en_US"), plat::TimeZone::utc());
        dates.back().setDateFormat("'" + std::to_string(k) + ":'D");
    }
    for (int k = 0; k < 64 * 3 + 70; ++k) {
        const int which = k < 64 * 3 ? k % 64 : k % 70, day = k / 64 % 3;
        EXPECT_EQ(dates[static_cast<std::size_t>(which)].format(plat::Date(86400.0 * day)),
                  std::to_string(which) + ":" + std::to_string(day + 1));
    }
}

TEST(TextMemo, KeepsNoLongTextAndBoundsTheBytesItsTextsHold) {
    // Texts of every length up to three times the longest kept, for more values than slots, against
    // a map of what was kept: a text is found only as it was kept, never one over the longest, and
    // the heap bytes held stay within the bound throughout.
    std::mt19937 rng(3);
    std::map<std::pair<int, std::uint64_t>, std::string> kept;
    TextMemo memo;
    for (int step = 0; step < 20000; ++step) {
        const auto key = TextMemo::of(static_cast<std::int64_t>(rng() % 700));
        std::string out;
        const auto look = memo.look(out, key);
        if (look == TextMemo::Look::Found) {
            ASSERT_EQ(out, kept[keyName(key)]) << "step " << step;
            ASSERT_LE(out.size(), TextMemo::LongestText);
        } else if (look == TextMemo::Look::Keep) {
            const std::size_t length = rng() % 4 ? rng() % 200 : rng() % (3 * TextMemo::LongestText);
            const std::string text(length, static_cast<char>('a' + step % 26));
            memo.keep(key, text);
            kept[keyName(key)] = text;
        }
        ASSERT_LE(TextMemoAccess::textBytes(memo), TextMemo::TextBytes) << "step " << step;
    }
    // A long date text (a pattern may hold any literal) is made right every time, kept or not.
    DateFormatter dates(Locale::withIdentifier("en_US"), plat::TimeZone::utc());
    const std::string literal(4 * TextMemo::LongestText, 'x');
    dates.setDateFormat("yyyy '" + literal + "'");
    for (int sight = 0; sight < 3; ++sight) EXPECT_EQ(dates.format(plat::Date(LateOnNewYear)), "1971 " + literal);
}
