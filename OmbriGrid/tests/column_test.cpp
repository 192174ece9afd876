/*
 * Tests a grid column's formatting, header text, sort mark, alignment and width rules. A fixture
 * holds a virtual clock and a 400 by 300 grid, and addColumn pushes a column and asks for the
 * total size so the column is laid out before use. Table-driven cases walk the precedence among a
 * column's format, its formatter, the grid's value formatter and the data type. Further checks
 * confirm that formatted texts follow changes of pattern, formatter settings, time zone and
 * process locale. Width cases cover switching width type, minimum limits, and refused numbers with
 * their log lines under a comma locale.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "KivoCore/IKivoValueFormatter.h"
#include "KivoCore/KivoCollectionView.h"
#include "KivoCore/KivoSortDescription.h"
#include "OmbriGrid/GridColumn.h"
#include "OmbriGrid/GridRowColCollection.h"
#include "OmbriGrid/KivoInternalCamelConversion.h"
#include "OmbriGrid/OmbriGrid.h"
#include "OmbriGrid/OmbriGridDetailProvider.h"
#include "Platform/foundation/locale/date_formatter.h"
#include "Platform/foundation/process_cache.h"
#include "Platform/testing/log_capture.h"
#include "Platform/testing/pinned_locale.h"
#include "Platform/testing/scoped_numeric_locale.h"
#include "Platform/testing/virtual_clock.h"
#include "grid_access.h"

using grid_test::Access;

namespace {

// Marks what it formats, so that a test sees which road a value took.
class ColumnMarkingFormatter : public IKivoValueFormatter {
public:
    // The pattern is echoed after a comma, so a case can see whether the column's format was
    // passed along; with no format it is empty, as in vf(7,).
    std::optional<std::string> format(const plat::Value& v, const std::string& f) override {
        return "vf(" + v.description() + "," + f + ")";
    }
    std::optional<std::string> format(const plat::Value& v, const std::string& f, std::int64_t) override { return format(v, f); }
};

// Appends an exclamation mark to the description; a formatter of a kind the column asks afresh on
// each call.
class Shouting : public plat::Formatter {
public:
    std::optional<std::string> stringForObjectValue(const plat::Value& v) const override { return v.description() + "!"; }
};

class GridColumns : public ::testing::Test {
protected:
    // Asking for the total size after the push lets the collection lay its entries out before the
    // test reads or sets sizes.
    std::shared_ptr<GridColumn> addColumn() {
        auto c = std::make_shared<GridColumn>();
        grid->columns()->push(c);
        grid->columns()->totalSize();
        return c;
    }
    plat::testing::VirtualClock clock;
    std::shared_ptr<OmbriGrid> grid = OmbriGrid::create({0, 0, 400, 300});
};

TEST_F(GridColumns, FormattingRulesApplyInTheirOrder) {
    const plat::Value date(plat::Date(86400 * 365));  // 1 January 1971
    struct Case {
        const char* name;
        std::int64_t dataType;
        std::optional<std::string> format;
        bool formatter, valueFormatter;
        plat::Value value;
        plat::Value expected;
    };
    // Read top to bottom, the cases give the order. A null value gives empty text. A value
    // formatter takes the value together with the format, and wins over the column's formatter,
    // which then gets an empty pattern. A format applies to numbers and booleans but not to text.
    // With neither a format nor a formatter, the data type picks the presentation.
    const Case cases[] = {
        {"nil", 3, "N2", true, true, plat::Value(), plat::Value("")},
        {"format", 3, "N2", true, false, plat::Value(1234.5), plat::Value("1,234.50")},
        {"format through the value formatter", 3, "N2", true, true, plat::Value(2.5), plat::Value("vf(2.5,N2)")},
        {"formatter", 2, std::nullopt, true, false, plat::Value("hi"), plat::Value("hi!")},
        {"formatter under a value formatter", 2, std::nullopt, true, true, plat::Value("hi"), plat::Value("vf(hi,)")},
        {"Boolean true", 4, std::nullopt, false, false, plat::Value(true), plat::Value("\u2611\uFE0E")},
        {"Boolean 0", 4, std::nullopt, false, true, plat::Value(0), plat::Value("\u2610")},
        {"Boolean with a format", 4, "N1", false, false, plat::Value(1), plat::Value("1.0")},
        {"number", 3, std::nullopt, false, false, plat::Value(1234.567), plat::Value("1,234.57")},
        {"number through the value formatter", 3, std::nullopt, false, true, plat::Value(7), plat::Value("vf(7,)")},
        {"date", 5, std::nullopt, false, false, date, plat::Value("1/1/71")},
        {"other values pass unchanged", 2, std::nullopt, false, false, plat::Value("text"), plat::Value("text")},
        {"a format does not apply to text", 2, "N2", false, false, plat::Value("text"), plat::Value("text")},
    };
    auto column = addColumn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every field is set on each pass, including clearing the formatter and value formatter,
        // so no case inherits the one before on the shared column.
        column->setDataType(c.dataType);
        column->setFormat(c.format);
        column->setFormatter(c.formatter ? std::make_shared<Shouting>() : nullptr);
        grid->setValueFormatter(c.valueFormatter ? std::make_shared<ColumnMarkingFormatter>() : nullptr);
        EXPECT_EQ(column->getFormattedValue(c.value), c.expected);
    }
    column->setFormat(std::nullopt);
    column->setFormatter(nullptr);
    grid->setValueFormatter(nullptr);
    column->setDataType(3);
    plat::testing::PinnedLocale german("de_DE", "Europe/Berlin");
    plat::resetProcessCaches();  // what a host that changes the locale does: the shared formatters follow
    // The same 1234.567 rounds to two places as in the number case, with the grouping and decimal
    // marks of the pinned locale.
    EXPECT_EQ(column->getFormattedValue(plat::Value(1234.567)), plat::Value("1.234,57"));
    column->setDataType(5);
    // The same date in the pinned locale's short style, with day first and leading zeros.
    EXPECT_EQ(column->getFormattedValue(date), plat::Value("01.01.71"));
}

TEST_F(GridColumns, TextsMadeAgainFollowEveryChangeOfWhatShapesThem) {
    // Each value is formatted twice in a row: the second answer must be the first, and a change of the
    // pattern, the formatter's settings, its zone or the process's locale must show at once.
    plat::testing::PinnedLocale english("en_US", "UTC");
    // Pinning and resetting first gives every check below a known starting locale.
    plat::resetProcessCaches();
    const plat::Value date(plat::Date(86400 * 365 + 3600 * 23));  // 1 January 1971, 23:00 UTC
    auto column = addColumn();
    // Formats once, then again, and expects equal values, so a text kept from an earlier call must
    // match a fresh one. Returns the first as a string.
    auto twice = [&](const plat::Value& v) {
        const plat::Value first = column->getFormattedValue(v);
        EXPECT_EQ(column->getFormattedValue(v), first);
        return first.description();
    };
    column->setFormat(std::string("n2"));
    EXPECT_EQ(twice(plat::Value(1234.5)), "1,234.50");
    EXPECT_EQ(twice(plat::Value(1234)), "1,234.00") << "an integer of the same value";
    column->setFormat(std::string("n1"));
    EXPECT_EQ(twice(plat::Value(1234.5)), "1,234.5");
    {
        plat::testing::PinnedLocale german("de_DE", "Europe/Berlin");
        plat::resetProcessCaches();
        EXPECT_EQ(twice(plat::Value(1234.5)), "1.234,5");
    }
    // Leaving the scope restores the earlier locale; the caches are reset again so the text
    // returns to it.
    plat::resetProcessCaches();
    EXPECT_EQ(twice(plat::Value(1234.5)), "1,234.5");

    column->setFormat(std::nullopt);
    // The test keeps a handle on the formatter, so each later change of its settings must show at
    // the next call without setting the formatter again.
    auto dates = std::make_shared<plat::DateFormatter>(plat::Locale::withIdentifier("en_US"), plat::TimeZone::utc());
    dates->setDateFormat("M/d/yy");
    column->setFormatter(dates);
    EXPECT_EQ(twice(date), "1/1/71");
    dates->setDateFormat("yyyy-MM-dd");
    EXPECT_EQ(twice(date), "1971-01-01");
    // 23:00 UTC is already the next day in Berlin, so the date moves to 2 January.
    dates->setTimeZone(*plat::TimeZone::named("Europe/Berlin"));
    EXPECT_EQ(twice(date), "1971-01-02");
    // An empty pattern leaves the shape to the date style.
    dates->setDateFormat("");
    dates->setDateStyle(plat::DateFormatter::Style::Long);
    EXPECT_EQ(twice(date), "January 2, 1971");
    dates->setLocale(plat::Locale::withIdentifier("de_DE"));
    EXPECT_EQ(twice(date), "2. Januar 1971");
    // A formatter of another kind is asked every time.
    column->setFormatter(std::make_shared<Shouting>());
    EXPECT_EQ(twice(date), date.description() + "!");
}

TEST_F(GridColumns, AlignmentHeaderAndSortMarks) {
    auto column = addColumn();
    // Until an alignment is set, the column and its header both take one chosen from the data
    // type.
    const std::pair<std::int64_t, GridHorizontalAlignment> automatic[] = {{4, GridHorizontalAlignmentCenter},
                                                                          {3, GridHorizontalAlignmentRight},
                                                                          {2, GridHorizontalAlignmentLeft},
                                                                          {0, GridHorizontalAlignmentLeft}};
    for (auto [type, alignment] : automatic) {
        column->setDataType(type);
        EXPECT_EQ(column->horizontalAlignment(), alignment) << type;
        EXPECT_EQ(column->headerHorizontalAlignment(), alignment) << type;
    }
    column->setHorizontalAlignment(GridHorizontalAlignmentLeft);
    EXPECT_EQ(column->horizontalAlignment(), GridHorizontalAlignmentLeft);

    EXPECT_EQ(column->header(), std::nullopt);
    column->setBinding("firstName");
    EXPECT_EQ(column->header(), "First Name");
    // These pin the exact output that a binding-derived header relies on, including the split
    // inside an upper-case run and strings with nothing to split.
    EXPECT_EQ(KivoInternalCamelConversionNSString("URLString"), "UR LString");
    EXPECT_EQ(KivoInternalCamelConversionNSString("myID"), "My ID");
    EXPECT_EQ(KivoInternalCamelConversionNSString(""), "");
    EXPECT_EQ(KivoInternalCamelConversionNSString("ID"), "ID");
    // Letters past ASCII follow the same rule.
    EXPECT_EQ(KivoInternalCamelConversionNSString("élan"), "Élan");
    EXPECT_EQ(KivoInternalCamelConversionNSString("prixÉté"), "Prix Été");
    column->setHeader("Name");
    EXPECT_EQ(column->getFormattedHeader(), "Name");
    // The sort mark follows the header after a space; turning off the grid's showSort removes it.
    column->setSortDirection(GridSortDirectionAscending);
    EXPECT_EQ(column->getFormattedHeader(), "Name \u25B2");
    column->setSortDirection(GridSortDirectionDescending);
    EXPECT_EQ(column->getFormattedHeader(), "Name \u25BC");
    grid->setShowSort(false);
    EXPECT_EQ(column->getFormattedHeader(), "Name");
}

// With a collection view set, the direction comes from the view's sort description matching the
// sort member path; while the view has none, the column's own direction stands.
TEST_F(GridColumns, SortDirectionFollowsTheCollectionViewBySortPath) {
    auto column = addColumn();
    column->setBinding("sales");
    column->setSortDirection(GridSortDirectionDescending);
    auto view = KivoCollectionView::create(std::make_shared<plat::Array>());
    // Access sets the grid's collection view directly for the test.
    Access::setCollectionView(*grid, view);
    EXPECT_EQ(column->sortDirection(), GridSortDirectionDescending) << "the view says nothing";
    view->sortDescriptions()->addObject(plat::Value(std::make_shared<KivoSortDescription>("sales", true)));
    // An empty sort member path falls back to the binding, so "sales" matches the ascending
    // description. A path with no description gives back the column's own descending direction.
    column->setSortMemberPath("");
    EXPECT_EQ(column->getSortMemberPath(), "sales");
    EXPECT_EQ(column->sortDirection(), GridSortDirectionAscending);
    column->setSortMemberPath("country");
    EXPECT_EQ(column->sortDirection(), GridSortDirectionDescending);
}

TEST_F(GridColumns, WidthTypesCarryTheNumberOver) {
    struct Case {
        const char* name;
        std::function<void(GridColumn&)> setUp;
        GridWidthType type;
        double width;
        double starWidth;
        std::int32_t size;
    };
    const Case cases[] = {
        {"default width becomes the unit weight", [](GridColumn&) {}, GridWidthTypeStar, 1.0, 1.0, -1},
        {"points become the weight", [](GridColumn& c) { c.setWidth(120); }, GridWidthTypeStar, 120.0, 120.0, 120},
        {"a weight becomes points",
         [](GridColumn& c) {
             c.setWidthType(GridWidthTypeStar);
             c.setWidth(2);
         },
         GridWidthTypeDefault, 2.0, 2.0, 2},
        {"sized keeps the points", [](GridColumn& c) { c.setWidth(80.9); }, GridWidthTypeSized, 80.0, 1.0, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->columns()->removeAllObjects();
        auto column = addColumn();
        c.setUp(*column);
        column->setWidthType(c.type);
        EXPECT_EQ(column->widthType(), c.type);
        EXPECT_EQ(column->width(), c.width);
        EXPECT_EQ(column->starWidth(), c.starWidth);
        EXPECT_EQ(column->size(), c.size);
    }
}

// A sized column of 50 with a minimum of 70 keeps its size but renders 70.
TEST_F(GridColumns, WidthLimits) {
    auto column = addColumn();
    column->setWidth(50);
    column->setWidthType(GridWidthTypeSized);
    column->setMinWidth(70);
    EXPECT_EQ(column->size(), 50) << "the minimum already holds it up";
    EXPECT_EQ(column->renderWidth(), 70);
    // Only a sized column that renders below its new minimum (hidden here) takes it as its width.
    column->setVisible(false);
    column->setMinWidth(90);
    EXPECT_EQ(column->size(), 90);
    // Under the default type, a later minimum of 100 leaves the size at 90.
    column->setWidthType(GridWidthTypeDefault);
    column->setMinWidth(100);
    EXPECT_EQ(column->size(), 90);
    column->setWidth(70);

    plat::testing::LogCapture log;
    // NaN, infinity and values past the 32-bit range are each refused with one log line, and the
    // size stays 70. -2147483648.5, truncated toward zero, is INT32_MIN and is taken.
    for (double bad : {double(NAN), double(INFINITY), 3e9, -3e9}) column->setWidth(bad);
    EXPECT_EQ(log.lines().size(), 4u);
    EXPECT_EQ(column->size(), 70);
    column->setWidth(-2147483648.5);
    EXPECT_EQ(column->size(), INT32_MIN);
}

// In star mode a weight only has to be finite: each non-finite value logs one refusal and keeps
// weight 3, while 1e300, far past the point range, is taken.
TEST_F(GridColumns, AStarWeightThatIsNotFiniteIsRefused) {
    auto column = addColumn();
    column->setWidthType(GridWidthTypeStar);
    column->setWidth(3);
    for (double bad : {double(NAN), double(INFINITY), -double(INFINITY)}) {
        SCOPED_TRACE(bad);
        plat::testing::LogCapture log;
        column->setWidth(bad);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("GridColumn: star weight"), std::string::npos) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find("refused"), std::string::npos) << log.lines()[0];
        EXPECT_EQ(column->starWidth(), 3.0);
        EXPECT_EQ(column->width(), 3.0);
    }
    // Finite weights of any size are weights.
    column->setWidth(1e300);
    EXPECT_EQ(column->starWidth(), 1e300);
}

// A refused number reads in a log line as it always has, whatever locale the application gave the C library.
TEST_F(GridColumns, RefusedNumbersAreLoggedWithAPointUnderACommaLocale) {
    // Sets the C library's numeric locale to one with a comma decimal; the test is skipped where
    // that locale cannot be set.
    const plat::testing::ScopedNumericLocale comma("de_DE.UTF-8");
    if (!comma.active()) GTEST_SKIP() << comma.why();
    auto column = addColumn();
    // A detail provider gives a second setter whose refusal prints a number.
    auto detail = std::make_shared<OmbriGridDetailProvider>(grid);
    const struct {
        const char* what;
        std::function<void()> refuse;
        const char* expected;
    } cases[] = {
        {"a width", [&] { column->setWidth(3e9); },
         "GridColumn: width 3000000000.000000 refused: not a finite 32-bit number of points"},
        {"a detail height", [&] { detail->setDetailHeight(-1.5); },
         "Grid detail: height -1.500000 refused: it must be finite, not negative and within the whole-point range"},
    };
    for (const auto& c : cases) {
        plat::testing::LogCapture log;
        c.refuse();
        // Each refusal must log exactly one line, with its number printed with a point and six
        // decimals.
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.expected}) << c.what;
    }
}

}  // namespace
