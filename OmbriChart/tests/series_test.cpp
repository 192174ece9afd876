/*
 * Checks how a series reads its values and items: from its own items when it has some, and
 * otherwise from the chart's items as the chart's sorted or filtered collection view presents
 * them. It also covers how text in the chart's items becomes numbers by the current locale while
 * the series' own items keep their text, and what data type each reading reports. Further tests
 * cover which setters drop which kept values, how binding strings split, and how visibility, axis
 * and type changes are announced. SeriesTest pins en_US and UTC, and its add helper binds a series
 * to "y" by default. The chart_text_values tests compare the text reading with the platform's
 * locale number formatter, and exponents with a C-style reading, across many locales.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <cstdint>
#include <random>
#include "ChartCore/KivoHitAreas.h"
#include "KivoCore/KivoDataType.h"
#include "KivoCore/KivoSortDescription.h"
#include "OmbriChart/KivoChartHitTestInfo.h"
#include "OmbriChart/KivoSeries.h"
#include "Platform/foundation/locale/locale.h"
#include "Platform/foundation/locale/number_formatter.h"
#include "Platform/testing/pinned_locale.h"
#include "Platform/testing/sample_locales.h"
#include "Platform/testing/scoped_numeric_locale.h"
#include "Platform/testing/virtual_clock.h"
#include "axis_dates.h"
#include "chart_test_access.h"
#include "test_chart.h"

namespace {

// One item as a dictionary with an "x" and a "y" entry.
plat::Value item(plat::Value x, plat::Value y) { return plat::Value(plat::Dictionary{{"x", std::move(x)}, {"y", std::move(y)}}); }

plat::ArrayPtr items(std::vector<plat::Value> list) { return std::make_shared<plat::Array>(std::move(list)); }

// Renders values for comparison: strings are quoted so the "NULL" gap differs from a number, each
// entry is followed by a space, and a null list shows as nil.
std::string describe(const KivoValues& values) {
    if (!values) return "nil";
    std::string out;
    for (const auto& v : *values) out += (v.isString() ? "'" + v.asString() + "'" : v.description()) + " ";
    return out;
}

class SeriesTest : public ::testing::Test {
protected:
    plat::testing::VirtualClock clock;
    // A fixed locale and time zone, so number and date readings do not depend on the machine.
    plat::testing::PinnedLocale pinned{"en_US", "UTC"};
    std::shared_ptr<TestChart> chart = TestChart::create();

    std::shared_ptr<KivoSeries> add(std::optional<std::string> binding = "y", std::optional<std::string> name = std::nullopt) {
        auto s = KivoSeries::create(chart, std::move(binding), std::move(name));
        chart->series()->addObject(plat::Value(s));
        return s;
    }
};

}  // namespace

TEST_F(SeriesTest, ValuesAreReadFromTheListTheChartShows) {
    // A string spelling a number in the current locale's decimal style, one that does not, a missing
    // value and a date, read through the chart's items and through the series' own.
    const auto mixed = [] {
        // Y values: a number, an en_US grouped number, a text that is not a number, a missing
        // value and a date.
        return items({item(1, 3), item(2, "1,234.5"), item(3, "12abc"), item(4, plat::Value()), item(5, plat::Date(Jan2024))});
    };
    // X values out of order, so that sorting by x can be seen.
    const auto unsorted = [] { return items({item("c", 3), item("a", 1), item("b", 2)}); };
    struct Case {
        const char* name;
        plat::ArrayPtr chartItems, ownItems;
        const char* locale;
        std::function<void(KivoCollectionView&)> view;
        std::int32_t dimension;
        std::vector<plat::Value> expected;
        std::int64_t type;
    };
    // Chart items are converted by locale: a text that does not parse and a missing value both
    // become "NULL", and a date stays a date, while the series' own items keep their texts. The
    // type follows the last item: a date last gives Date, " -7 " last gives String although it
    // reads as −7, and a missing last value gives None. Sorting by x gives Y 1, 2, 3 and X a, b,
    // c; the filter keeps y > 1 in the list's order, 3 then 2.
    const std::vector<Case> cases = {
        {"chart items, en_US", mixed(), nullptr, "en_US", nullptr, 0, {3, 1234.5, "NULL", "NULL", Jan2024}, KivoDataTypeDate},
        {"chart items, de_DE",
         items({item(1, "1.234,5"), item(2, "1,234.5"), item(3, " -7 ")}),
         nullptr,
         "de_DE",
         nullptr,
         0,
         {1234.5, "NULL", -7.0},
         KivoDataTypeString},
        {"own items keep strings",
         nullptr,
         mixed(),
         "en_US",
         nullptr,
         0,
         {3, "1,234.5", "12abc", "NULL", Jan2024},
         KivoDataTypeDate},
        {"a missing last value has no type",
         items({item(1, 5), item(2, plat::Value())}),
         nullptr,
         "en_US",
         nullptr,
         0,
         {5, "NULL"},
         KivoDataTypeNone},
        {"sorted chart view",
         unsorted(),
         nullptr,
         "en_US",
         [](KivoCollectionView& v) {
             v.sortDescriptions()->addObject(plat::Value(std::make_shared<KivoSortDescription>("x", true)));
         },
         0,
         {1, 2, 3},
         KivoDataTypeNumber},
        {"sorted chart view, X",
         unsorted(),
         nullptr,
         "en_US",
         [](KivoCollectionView& v) {
             v.sortDescriptions()->addObject(plat::Value(std::make_shared<KivoSortDescription>("x", true)));
         },
         1,
         {"a", "b", "c"},
         KivoDataTypeString},
        {"filtered chart view",
         unsorted(),
         nullptr,
         "en_US",
         [](KivoCollectionView& v) {
             v.setFilter([](const plat::Value& i) { return i.asDictionary()->at("y").asDouble() > 1; });
         },
         0,
         {3, 2},
         KivoDataTypeNumber},
        {"own items, dates as X",
         nullptr,
         items({item(plat::Date(Jan2024), 1)}),
         "en_US",
         nullptr,
         1,
         {Jan2024},
         KivoDataTypeDate},
    };
    for (const auto& c : cases) {
        // The current locale is set for each row before anything is read.
        plat::Locale::setCurrent(plat::Locale::withIdentifier(c.locale));
        // A fresh chart per row, so one row's view and items do not carry over to the next.
        chart = TestChart::create();
        chart->setBindingX("x");
        auto s = add();
        // The view is shaped before any items are set.
        if (c.view) c.view(*chart->collectionView());
        if (c.chartItems) chart->setItemsSource(c.chartItems);
        if (c.ownItems) s->setItemsSource(c.ownItems);
        const auto values = s->getValues(c.dimension);
        EXPECT_EQ(describe(values), describe(std::make_shared<plat::Array>(c.expected))) << c.name;
        // Dimension 0 is Y and dimension 1 is X throughout.
        EXPECT_EQ(s->getDataType(c.dimension), c.type) << c.name;
    }
}

TEST_F(SeriesTest, WithoutBindingOrItemsThereAreNoValues) {
    // A series with no binding, on a chart with no binding so far.
    auto s = add(std::nullopt);
    // Before any read the type is 1; a read that finds nothing sets it to None.
    EXPECT_EQ(s->getDataType(0), 1);  // before any read
    EXPECT_FALSE(s->getValues(0));    // no binding, no items
    chart->setItemsSource(items({item(1, 2)}));
    EXPECT_FALSE(s->getValues(0));
    EXPECT_EQ(s->getDataType(0), KivoDataTypeNone);
    // With no X binding and no third binding, both read as no values.
    EXPECT_FALSE(s->getValues(1));  // no X binding
    EXPECT_FALSE(s->getValues(2));

    // An empty chart binding reads as no binding.
    chart->setBinding("");
    EXPECT_FALSE(s->getValues(0));

    // Own items without any binding: the items themselves.
    chart->setBinding(std::nullopt);
    // Own items with no binding anywhere are taken as the values themselves: 4 and 5.
    s->setItemsSource(items({4, 5}));
    EXPECT_EQ(describe(s->getValues(0)), "4 5 ");
}

TEST_F(SeriesTest, KeptValuesAreDroppedByWhatTheyDependOn) {
    chart->setItemsSource(items({item(1, 2)}));
    chart->setBindingX("x");
    auto s = add();
    // Reads both Y and X so that both are kept.
    auto read = [&] {
        s->getValues(0);
        s->getValues(1);
    };
    read();
    // The kept Y values, compared at the end with what a re-read of edited items gives.
    const auto kept = s->values();

    // A colour change drops the kept Y values but not the kept X ones.
    s->setColor(plat::Color::red());
    EXPECT_FALSE(s->values());
    EXPECT_TRUE(s->xvalues());
    read();
    const int redraws = chart->invalidates;
    // Setting the same colour again keeps the values and does not redraw.
    s->setColor(plat::Color::red());  // unchanged
    EXPECT_TRUE(s->values());
    EXPECT_EQ(chart->invalidates, redraws);

    // An X binding change drops only the kept X values.
    s->setBindingX("x2");
    EXPECT_FALSE(s->xvalues());
    EXPECT_TRUE(s->values());

    // Items edited through the series' own collection view are read again.
    s->setItemsSource(items({item(1, 10)}));
    EXPECT_EQ(describe(s->getValues(0)), "10 ");
    // Adding through the series' own collection view makes the next read include the new item.
    s->collectionView()->addObject(item(2, 20));
    EXPECT_EQ(describe(s->getValues(0)), "10 20 ");
    EXPECT_NE(s->values(), kept);
}

TEST_F(SeriesTest, BindingNamesAreSplitAndTrimmed) {
    // The binding string splits at each comma. Each name is trimmed of the tab, the newline and
    // the escaped characters around it, as the expected list shows, and the empty name between two
    // commas stays empty.
    auto s = add("high,\t low ,\xC2\xA0open\xE2\x80\x83,, close\n");
    // With no name given, the name is the whole binding text, untrimmed.
    EXPECT_EQ(s->name(), "high,\t low ,\xC2\xA0open\xE2\x80\x83,, close\n");
    const std::vector<std::optional<std::string>> expected{"high", "low", "open", "", "close", std::nullopt};
    for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(s->getBinding(static_cast<std::int64_t>(k)), expected[k]) << k;
    // Indices past the end, and below zero, give no binding.
    EXPECT_EQ(s->getBinding(-1), std::nullopt);

    // Made without a binding and not added to the chart's list.
    auto nameless = KivoSeries::create(chart, std::nullopt, "ignored");
    // Its given name is not kept, and with no binding of its own it has nothing at index 0 until
    // the chart has a binding.
    EXPECT_FALSE(nameless->name());
    EXPECT_FALSE(nameless->getBinding(0));
    chart->setBinding("a, b");
    // It then reads the chart's binding, split the same way: index 1 is b.
    EXPECT_EQ(nameless->getBinding(1), "b");  // the chart's binding
}

TEST_F(SeriesTest, AnXBindingBecomesTheChartsWhenItHasNone) {
    auto s = add();
    // When the chart's X binding is unset or empty, the series' binding is copied to the chart; a
    // set one, time, is left alone.
    for (const auto& [chartX, expected] : std::vector<std::pair<std::optional<std::string>, std::string>>{
             {std::nullopt, "date"}, {"", "date"}, {"time", "time"}}) {
        chart->setBindingX(chartX);
        // Reset first, so that setting date is always a change.
        s->setBindingX(std::nullopt);
        s->setBindingX("date");
        EXPECT_EQ(chart->bindingX(), expected);
        EXPECT_EQ(s->bindingX(), "date");
    }
}

TEST_F(SeriesTest, ItemsComeFromOneList) {
    chart->setItemsSource(items({item("c", 3), item("a", 1), item("b", 2)}));
    // The chart's view sorts by x, so items come back as a, b, c.
    chart->collectionView()->sortDescriptions()->addObject(plat::Value(std::make_shared<KivoSortDescription>("x", true)));
    auto s = add();
    EXPECT_EQ(s->getLength(), 3);
    EXPECT_EQ(s->getItem(0).asDictionary()->at("x").asString(), "a");  // as the chart shows them
    // Past the end an item is nil.
    EXPECT_TRUE(s->getItem(3).isNil());

    // Own items: only those, also past their end.
    s->setItemsSource(items({item("z", 9)}));
    EXPECT_EQ(s->getLength(), 1);
    EXPECT_EQ(s->getItem(0).asDictionary()->at("x").asString(), "z");
    EXPECT_TRUE(s->getItem(1).isNil());
    EXPECT_EQ(describe(s->getBindingValues(0)), "9 ");

    // No own items left: the chart's again, for the values as for the items.
    s->setItemsSource(items({}));
    EXPECT_EQ(s->getLength(), 3);
    EXPECT_EQ(describe(s->getValues(0)), "1 2 3 ");
}

TEST_F(SeriesTest, ShowingOrHidingOnAnAnimatedChartIsAnnouncedAsAnAddOrARemove) {
    // Records each series the chart reports as changing visibility.
    struct Delegate : OmbriChartDelegate {
        unsigned answeredMethods() const override { return SeriesVisibilityChanged; }
        void seriesVisibilityChanged(const std::shared_ptr<OmbriChartBase>&, const std::shared_ptr<plat::Object>& s) override {
            seen.push_back(s);
        }
        std::vector<std::shared_ptr<plat::Object>> seen;
    };
    auto delegate = std::make_shared<Delegate>();
    chart->setDelegate(delegate);
    add();
    auto s = add();
    // A chart that has drawn with items animates the changes announced to it.
    chart->setItemsSource(items({item(1, 1)}));
    chart->render(chart->renderEngine());
    std::vector<std::shared_ptr<KivoNotifyCollectionChangedEventArgs>> raised;
    // Collects every change event of the chart's series list, with the chart passed as the
    // handler's owner.
    chart->series()->collectionChanged()->addHandler(KivoEventBlock([&](const std::shared_ptr<KivoEventContainer>& c) {
                                                         raised.push_back(c->args<KivoNotifyCollectionChangedEventArgs>());
                                                     }),
                                                     chart);

    // Visible to legend-only takes the series out of the plot: announced as a remove from its
    // place, index 1, with the series as the old item and no new index.
    s->setVisibility(KivoSeriesVisibilityLegend);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0]->action(), KivoNotifyCollectionChangedActionRemove);
    EXPECT_EQ(raised[0]->oldStartingIndex(), 1);
    EXPECT_EQ(raised[0]->startingIndex(), -1);
    ASSERT_TRUE(raised[0]->oldItems());
    EXPECT_EQ(raised[0]->oldItems()->at(0).asObject(), s);
    EXPECT_TRUE(chart->isSeriesVisibilityAnimation());

    s->setVisibility(KivoSeriesVisibilityHidden);  // neither state draws: nothing to animate
    // Hidden to visible brings it into the plot: an add at index 1.
    s->setVisibility(KivoSeriesVisibilityVisible);
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_EQ(raised[1]->action(), KivoNotifyCollectionChangedActionAdd);
    EXPECT_EQ(raised[1]->startingIndex(), 1);

    const int redraws = chart->invalidates;
    // Visible to plot-only stays drawn, so no event is raised, and the repeat changes nothing.
    s->setVisibility(KivoSeriesVisibilityPlot);
    s->setVisibility(KivoSeriesVisibilityPlot);  // unchanged
    EXPECT_EQ(raised.size(), 2u);
    EXPECT_EQ(chart->invalidates, redraws + 1);  // the legend lists it no more
    // Four real changes reach the delegate: legend, hidden, visible and plot; the repeated plot
    // does not.
    EXPECT_EQ(delegate->seen.size(), 4u);

    // Without animation, a change that takes the series out of the plot raises no collection event
    // and only redraws.
    chart->setIsAnimated(false);
    s->setVisibility(KivoSeriesVisibilityHidden);
    EXPECT_EQ(raised.size(), 2u);
    EXPECT_EQ(chart->invalidates, redraws + 2);
}

TEST_F(SeriesTest, NamedAxesAndChartTypeChanges) {
    // An extra right-hand axis named volume, put straight into the chart's axes.
    auto extra = KivoAxis::create(KivoAxisPositionRight, chart);
    extra->setAxisName("volume");
    OmbriChartTestAccess::axesArray(*chart).push_back(extra);
    auto s = add();
    // A matching name picks that axis.
    s->setAxisYname("volume");
    EXPECT_EQ(s->axisY(), extra);
    EXPECT_EQ(s->axisYname(), "volume");
    // An unknown name and an empty one both leave the last found axis in place.
    s->setAxisYname("nothing");
    s->setAxisYname("");
    EXPECT_EQ(s->axisY(), extra);

    const int redraws = chart->invalidates;
    // The same type set twice redraws once.
    s->setChartType(OmbriChartTypeLine);
    s->setChartType(OmbriChartTypeLine);
    EXPECT_EQ(chart->invalidates, redraws + 1);
}

TEST_F(SeriesTest, AHitTestFindsTheNearestAreaOfThatSeriesOnly) {
    auto first = add();
    auto second = add();
    auto tag = KivoChartDataPoint::create();
    tag->setSeriesIndex(1);
    tag->setPointIndex(3);
    // A circle of radius 5 at 50, 40, registered under series index 1, which is second's position.
    auto area = KivoCircleArea::create(KivoPoint::create(50, 40), 5);
    area->setTag(plat::Value(tag));
    chart->hitTester()->add(area, 1);

    // 58, 40 is 8 from the centre, so 8 − 5 = 3 from the rim, the distance reported.
    const auto hit = second->hitTest(KivoPoint::create(58, 40));  // 3 from the rim
    EXPECT_EQ(hit->dataPoint(), tag);
    EXPECT_EQ(hit->series(), second);
    EXPECT_DOUBLE_EQ(hit->distance(), 3);
    EXPECT_EQ(hit->chartElement(), KivoChartElementPlotArea);

    // The centre of that circle, asked of first: the area belongs to series 1, so there is no hit,
    // seriesIndex is −1 and there is no series.
    const auto miss = first->hitTest(50, 40);
    EXPECT_EQ(miss->dataPoint()->seriesIndex(), -1);
    EXPECT_FALSE(miss->series());
}

// A chart's items that hold their values as text: each text is the number the locale's decimal reading
// makes of it (the reading the grid's paste and editor use), grouping marks only where the locale puts
// them, or a gap.
namespace chart_text_values {

// The Y values a series over the chart's items reads from these texts, each as `each` shows it.
template <class T, class Each>
std::vector<T> readY(const std::vector<std::string>& texts, Each each) {
    // A fresh chart per call, with the texts as items, each under "y".
    auto list = std::make_shared<plat::Array>();
    for (const auto& t : texts) list->push_back(plat::Value(plat::Dictionary{{"y", plat::Value(t)}}));
    auto chart = TestChart::create();
    // The series binds "y" and has no items of its own, so it reads the chart's items and converts
    // their text.
    auto series = KivoSeries::create(chart, std::string("y"), std::nullopt);
    chart->series()->addObject(plat::Value(series));
    chart->setItemsSource(list);
    std::vector<T> out;
    for (const auto& v : *series->getValues(0)) out.push_back(each(v));
    return out;
}

// As numbers or "NULL".
std::vector<std::string> readAsY(const std::vector<std::string>& texts) {
    // Numbers are printed with std::to_string so that expected values go through the same
    // formatting; gaps stay the string "NULL".
    return readY<std::string>(texts, [](const auto& v) { return v.isString() ? v.asString() : std::to_string(v.asDouble()); });
}

// to_string of the wanted number, or "NULL" for none, matching readAsY.
std::string expected(std::optional<double> v) { return v ? std::to_string(*v) : "NULL"; }

TEST(ChartTextValues, AGroupingMarkBetweenAnyTwoDigitsIsAGap) {
    struct Case {
        const char* locale;
        const char* text;
        std::optional<double> value;
    };
    // A mark the locale uses for grouping, placed anywhere but between groups of three, makes the
    // text a gap: en_US 1,5 and 1,2,3, and de_DE 1.5. A correctly grouped text reads as its
    // number, surrounding spaces are dropped, and an exponent reads in en_US.
    const Case cases[] = {
        {"en_US", "1,5", std::nullopt},
        {"en_US", "2,50", std::nullopt},
        {"en_US", "1,2,3", std::nullopt},
        {"de_DE", "1.5", std::nullopt},
        {"en_US", "1,234.5", 1234.5},
        {"de_DE", "1.234,5", 1234.5},
        {"en_US", " -7 ", -7},
        {"ar_EG", "1.5", 1.5},
        {"ar_EG", "1.234", 1.234},
        {"fa_IR", "1234.5", 1234.5},
        {"ar_EG", "\u0661\u066B\u0665", 1.5},
        // An exponent as programs write one, as in the grid.
        {"en_US", "1e3", 1000},
    };
    plat::testing::VirtualClock clock;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " \"" + c.text + "\"");
        plat::testing::PinnedLocale pinned(c.locale, "UTC");
        EXPECT_EQ(readAsY({c.text}), std::vector<std::string>{expected(c.value)});
    }
}

TEST(ChartTextValues, EachTextIsTheNumberTheLocalesDecimalReadingMakesOfIt) {
    // Numbers each locale writes, grouped and not, in its digits and in Latin ones, and the same texts
    // with a grouping mark moved by one digit: the chart's value is the number the platform's decimal
    // reading of the locale gives, a gap where it gives none, and never a number for a misplaced mark.
    std::mt19937 random(89);
    plat::testing::VirtualClock clock;
    // Counts moved-mark texts; the final check needs more than 200, so the misplaced case is well
    // covered.
    int gaps = 0;
    for (const char* id : {"en_US", "de_DE", "fr_FR", "de_CH", "hi_IN", "ar_EG", "ar_SA", "fa_IR", "he_IL", "ja_JP", "th_TH",
                           "ko_KR", "ru_RU", "pl_PL", "es_ES", "pt_BR", "sv_SE", "ur_PK"}) {
        plat::testing::PinnedLocale pinned(id, "UTC");
        const plat::Locale locale = plat::Locale::current();
        // The platform's decimal reading in this locale, the reference for the moved texts.
        const plat::NumberFormatter reading(plat::NumberFormatter::Style::Decimal, locale);
        std::vector<std::string> texts;
        std::vector<std::optional<double>> wants;
        // Each locale writes once with its own digits and again with Latin digits.
        for (const std::string& writer : {std::string(id), std::string(id) + "@numbers=latn"}) {
            const plat::NumberFormatter f(plat::NumberFormatter::Style::Decimal, plat::Locale::withIdentifier(writer));
            const std::string mark = f.locale().groupingSeparator();
            for (int n = 0; n < 20; ++n) {
                // (r − 200,000,000) / 4 for r below 400,000,000 gives quarters from −50,000,000 to
                // 49,999,999.75, values a double holds exactly.
                const double value = static_cast<double>(static_cast<std::int64_t>(random() % 400000000) - 200000000) / 4.0;
                const std::string text = f.format(value);
                texts.push_back(text);
                wants.push_back(value);
                const std::size_t at = text.find(mark);
                // Skipped when the writer has no grouping mark, the text has none, or fewer than
                // two bytes precede the first one.
                if (mark.empty() || at == std::string::npos || at < 2) continue;
                // One digit to the left (every digit here is one ASCII byte or one two-byte letter).
                std::string moved = text;
                moved.erase(at, mark.size());
                const std::size_t digitBytes = static_cast<unsigned char>(text[at - 1]) < 0x80 ? 1 : 2;
                moved.insert(at - digitBytes, mark);
                texts.push_back(moved);
                // The wanted value for the moved text is whatever the reference reading gives, and
                // that must be none.
                wants.push_back(reading.parse(moved));
                EXPECT_EQ(wants.back(), std::nullopt) << moved;
                ++gaps;
            }
        }
        std::vector<std::string> want;
        for (const auto& w : wants) want.push_back(expected(w));
        // All texts for one locale are read through one chart and compared in order.
        EXPECT_EQ(readAsY(texts), want) << id;
    }
    EXPECT_GT(gaps, 200);
}

// The Y values as the chart holds them: numbers exactly, gaps as nothing.
std::vector<std::optional<double>> valuesOf(const std::vector<std::string>& texts) {
    // Numbers as they are, anything else as no value.
    return readY<std::optional<double>>(
        texts, [](const auto& v) { return v.isNumber() ? std::optional<double>(v.asDouble()) : std::optional<double>(); });
}

TEST(ChartTextValues, ExponentsReadAsStrtodAndALoneZeroBeforeAGroupingMarkIsAGap) {
    // The reproductions, then generated texts in 30 locales with their decimal mark beside Latin digits.
    plat::testing::VirtualClock clock;
    {
        plat::testing::PinnedLocale pinned("en_US", "UTC");
        // Exponents read as a C reading would. A zero or zeros before a grouping mark, or a mark
        // between two digits out of place, give gaps.
        EXPECT_EQ(valuesOf({"1.5e3", "1e-05", "0,123", "-0,250", "00,123", "0,123.5", "1,5"}),
                  (std::vector<std::optional<double>>{1500, 1e-05, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                      std::nullopt}));
    }
    // The same lone zero before the grouping mark, in two locales that group with a dot.
    for (const auto& [id, text] : {std::pair{"de_DE", "0.123"}, std::pair{"it_IT", "0.750"}}) {
        plat::testing::PinnedLocale pinned(id, "UTC");
        EXPECT_EQ(valuesOf({text}), std::vector<std::optional<double>>{std::nullopt}) << id;
    }
    std::mt19937 random(2206);
    for (const char* id : plat::testing::SampleLocales) {
        plat::testing::PinnedLocale pinned(id, "UTC");
        const plat::Locale latin = plat::Locale::withIdentifier(std::string(id) + "@numbers=latn");
        std::vector<std::string> texts;
        std::vector<std::optional<double>> wants;
        for (int n = 0; n < 20; ++n) {
            // Up to five digits: the first becomes the integer part and the rest the fraction, and
            // a trailing 1 keeps at least one digit after the decimal mark.
            const std::string digits = std::to_string(random() % 100000);
            // Exponents from −320 to 319, alternately written with e and E, so some overflow and
            // some fall below the normal doubles.
            const int power = static_cast<int>(random() % 640) - 320;
            const std::string e = (n % 2 ? "E" : "e") + std::to_string(power);
            // For example, 4723 and −12 give 4, the decimal mark, 7231, then e-12.
            texts.push_back(digits.substr(0, 1) + latin.decimalSeparator() + digits.substr(1) + "1" + e);
            // The wanted value reads the same text with a dot through the C-style reading; an
            // infinite result is wanted as a gap.
            const double read = plat::testing::readAsC(digits.substr(0, 1) + "." + digits.substr(1) + "1" + e);
            wants.push_back(std::isfinite(read) ? std::optional(read) : std::nullopt);
            if (!latin.groupingSeparator().empty()) {
                // A zero, the grouping mark and three digits from 100 to 999: always a gap.
                texts.push_back("0" + latin.groupingSeparator() + std::to_string(100 + random() % 900));
                wants.push_back(std::nullopt);
            }
        }
        EXPECT_EQ(valuesOf(texts), wants) << id;
    }
}

}  // namespace chart_text_values
