// Numbers and dates as people and programs write them, pasted into the grid and typed into its
// editor: a grouping mark after a lone zero leaves the cell as it was, an exponent reads as strtod
// reads the same digits, and what a date cell shows pastes back as the date it holds, in 30 locales.

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

#include "Platform/foundation/locale/locale.h"
#include "Platform/foundation/locale/number_formatter.h"
#include "Platform/testing/sample_locales.h"
#include "Platform/testing/scoped_numeric_locale.h"
#include "clipboard_fixture.h"
#include "editing_fixture.h"

namespace {

using grid_test::ClipScene;
using grid_test::EditingScene;

using plat::testing::SampleLocales;

// A text and what a number cell holds after it: the value, or nothing (the cell as it was).
struct Written {
    std::string text;
    std::optional<double> value;
};

// Texts of the locale (with Latin digits, as a keyboard types them): a formatted number, a zero and a
// grouping mark before a three-digit whole part, and numbers with an exponent against strtod.
std::vector<Written> writtenIn(const std::string& id, std::mt19937& random) {
    const plat::Locale latin = plat::Locale::withIdentifier(id + "@numbers=latn");
    const plat::NumberFormatter writer(plat::NumberFormatter::Style::Decimal, latin);
    std::vector<Written> out;
    for (int n = 0; n < 4; ++n) {
        const double value = static_cast<double>(100 + random() % 900) + static_cast<double>(random() % 8) / 8.0;
        const std::string text = writer.format(n % 2 ? -value : value);
        out.push_back({text, n % 2 ? -value : value});
        const std::size_t first = text.find_first_of("0123456789");
        if (!latin.groupingSeparator().empty())
            out.push_back({text.substr(0, first) + "0" + latin.groupingSeparator() + text.substr(first), std::nullopt});
        const int power = static_cast<int>(random() % 80) - 40;
        const std::string digits = std::to_string(1 + random() % 999);
        const std::string ascii = digits.substr(0, 1) + "." + digits.substr(1) + "0e" + std::to_string(power);
        const std::string local =
            digits.substr(0, 1) + latin.decimalSeparator() + digits.substr(1) + "0e" + std::to_string(power);
        out.push_back({local, plat::testing::readAsC(ascii)});
    }
    return out;
}

}  // namespace

TEST_F(ClipScene, PastedNumbersReadOnlyAsTheLocaleWritesThemAndExponentsAsStrtod) {
    // The reproductions, then generated texts in every locale.
    const std::pair<const char*, Written> named[] = {
        {"en_US", {"0,123", std::nullopt}},   {"en_US", {"-0,250", std::nullopt}}, {"en_US", {"00,123", std::nullopt}},
        {"en_US", {"0,123.5", std::nullopt}}, {"de_DE", {"0.123", std::nullopt}},  {"it_IT", {"0.750", std::nullopt}},
        {"en_US", {"1.5e3", 1500}},           {"en_US", {"1e-05", 1e-05}},         {"en_US", {"1,5", std::nullopt}},
    };
    std::mt19937 random(930);
    std::vector<std::pair<std::string, Written>> cases;
    for (const auto& [id, w] : named) cases.emplace_back(id, w);
    for (const char* id : SampleLocales)
        for (auto& w : writtenIn(id, random)) cases.emplace_back(id, std::move(w));
    std::string current;
    for (const auto& [id, w] : cases) {
        SCOPED_TRACE(id + " \"" + w.text + "\"");
        plat::testing::PinnedLocale pinned(id.c_str(), "UTC");
        renew();
        const double before = itemAt(1).amount;
        plat::Pasteboard::general().setString(w.text);
        select(1, Amount);
        plat::testing::LogCapture quiet;
        grid->paste(nullptr);
        EXPECT_EQ(itemAt(1).amount, w.value.value_or(before));
    }
}

namespace {

class TypedNumbers : public EditingScene {};

}  // namespace

TEST_F(TypedNumbers, TheEditorReadsNumbersAsPasteDoes) {
    std::mt19937 random(931);
    for (const char* id : {"en_US", "de_DE", "it_IT", "fr_FR", "ar_EG", "hi_IN", "fa_IR", "th_TH"}) {
        for (const Written& w : writtenIn(id, random)) {
            SCOPED_TRACE(std::string(id) + " \"" + w.text + "\"");
            plat::testing::PinnedLocale pinned(id, "UTC");
            build();
            const double before = task(0)->amount;
            ASSERT_TRUE(open(0, grid_test::AmountCol));
            type(w.text);
            EXPECT_TRUE(grid->textFieldShouldReturn(*editor()));
            EXPECT_EQ(task(0)->amount, w.value.value_or(before));
        }
    }
}

TEST_F(ClipScene, WhatADateCellShowsPastesBackAsTheDateItHolds) {
    // The reproductions: a four-digit year with leading zeros is stored as written, and shown so that
    // pasting what is shown stores it again, not a year of the present century.
    const std::pair<const char*, const char*> named[] = {{"en_US", "3/1/0024"}, {"de_DE", "1.3.0099"}};
    for (const auto& [id, text] : named) {
        SCOPED_TRACE(std::string(id) + " \"" + text + "\"");
        plat::testing::PinnedLocale pinned(id, "UTC");
        renew();
        plat::Pasteboard::general().setString(text);
        select(1, Due);
        grid->paste(nullptr);
        const plat::Date stored = itemAt(1).due;
        ASSERT_NE(stored.seconds, grid_test::march(1).seconds) << "the paste stored nothing";
        plat::Pasteboard::general().setString(this->text(1, Due));
        select(2, Due);
        grid->paste(nullptr);
        EXPECT_EQ(itemAt(2).due.seconds, stored.seconds) << "shown as \"" << this->text(1, Due) << "\"";
    }
    // Generated: dates from the year 700 to 9400 held by a cell, shown, and pasted into another.
    std::mt19937_64 random(24);
    constexpr double Year700 = -40077331200, Year9400 = 234468172800, Day = 86400;
    for (const char* id : SampleLocales) {
        plat::testing::PinnedLocale pinned(id, "UTC");
        renew();
        for (int n = 0; n < 6; ++n) {
            const plat::Date held(Year700 +
                                  Day * static_cast<double>(random() % static_cast<std::uint64_t>((Year9400 - Year700) / Day)));
            itemAt(1).due = held;
            grid->invalidate();
            const std::string shown = this->text(1, Due);
            plat::Pasteboard::general().setString(shown);
            select(2, Due);
            plat::testing::LogCapture quiet;
            grid->paste(nullptr);
            EXPECT_EQ(itemAt(2).due.seconds, held.seconds) << id << " \"" << shown << "\"";
        }
    }
}
