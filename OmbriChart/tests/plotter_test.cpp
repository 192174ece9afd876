/*
 * Checks how the chart picks a shared plotter for each chart type and rotation. It also covers the
 * chart queries the plotters lean on (gap interpolation, selection, the plot-element event and
 * font descriptors), the base plotter's measuring and its methods that only subclasses may run,
 * what each element renderer records, and the three paths an element can be drawn by. The
 * PlotterTest fixture builds a recording context, makes it current, and then builds the chart and
 * its render engine, so each test reads what was drawn back from `rec` as fills and strokes in
 * order. HostDelegate stands in for the host: it records what the plot-element hook is given, and
 * its drawsItself flag decides whether the renderer still draws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "KivoCore/KivoRenderState.h"
#include "OmbriChart/BasePlotElementRender.h"
#include "OmbriChart/KivoAreaPlotter.h"
#include "OmbriChart/KivoBarPlotter.h"
#include "OmbriChart/KivoBubblePlotter.h"
#include "OmbriChart/KivoChartPlotElementEventArgs.h"
#include "OmbriChart/KivoFinancePlotter.h"
#include "OmbriChart/KivoLinePlotter.h"
#include "OmbriChart/KivoSeries.h"
#include "Platform/foundation/exception.h"
#include "Platform/graphics/recording_context.h"
#include "Platform/testing/font_attribute_cases.h"
#include "Platform/testing/special_values.h"
#include "Platform/testing/virtual_clock.h"
#include "Platform/ui/view.h"
#include "chart_test_access.h"
#include "recording_plotter.h"
#include "test_chart.h"

namespace {

using plat::testing::NaN;
// Three colours far apart, so a recorded fill or stroke can be traced by its colour alone to the
// call that set it.
const plat::Color PlotRed = plat::Color::rgb255(220, 0, 0);
const plat::Color PlotGreen = plat::Color::rgb255(0, 160, 0);
const plat::Color PlotBlue = plat::Color::rgb255(0, 0, 220);

class PlotterTest : public ::testing::Test {
protected:
    plat::testing::VirtualClock clock;
    plat::RecordingContext rec;
    // Declared after rec because members are built in declaration order: the scope needs rec
    // alive, and it is torn down before rec is.
    plat::CurrentContextScope current{rec};
    std::shared_ptr<TestChart> chart = TestChart::create();
    // The chart's own engine; tests set its fill and stroke and read them back to see what a
    // renderer or handler changed and what was put back.
    std::shared_ptr<IKivoRenderEngine> engine = chart->renderEngine();

    // Adds a series bound to "v" to the chart's list. A type of 0 leaves the chart's type in
    // force, as the first test's effective type shows, and visibility 0 is one of the values
    // getRealLen counts.
    std::shared_ptr<KivoSeries> add(const std::string& name, std::int64_t type = 0, std::int64_t visibility = 0) {
        auto s = KivoSeries::create(chart, "v", name);
        s->setChartType(type);
        s->setVisibility(visibility);
        chart->series()->addObject(plat::Value(s));
        return s;
    }
    // Bounds of every recorded stroke in the order drawn, so a whole element's outline can be
    // compared as one list.
    std::vector<plat::Rect> strokeBounds() const {
        std::vector<plat::Rect> out;
        for (const auto* op : rec.strokes()) out.push_back(op->bounds());
        return out;
    }
};

// A delegate that answers the host hook of plot elements.
class HostDelegate : public OmbriChartDelegate {
public:
    // Advertises the plot-element hook alone as answered.
    unsigned answeredMethods() const override { return HandlePlotElementLoading; }
    // Records what the hook is given and answers drawsItself. False leaves the renderer to draw.
    // True means the host drew: then no fill is recorded and the chart's custom view is placed
    // over the element rect, as the path test shows.
    bool handlePlotElementLoading(const std::shared_ptr<OmbriChartBase>&, const std::shared_ptr<IKivoRenderEngine>&,
                                  const std::shared_ptr<KivoRect>& rect, std::int32_t pointIndex,
                                  const std::shared_ptr<KivoPoint>&, std::int32_t seriesIndex,
                                  const std::shared_ptr<plat::Object>& renderer) override {
        // Kept as a plat::Rect so tests can compare it with EXPECT_EQ against the rect they
        // passed.
        asked.push_back({rect->left(), rect->top(), rect->width(), rect->height()});
        lastPoint = pointIndex;
        lastSeries = seriesIndex;
        lastRenderer = renderer;
        return drawsItself;
    }
    bool drawsItself = false;
    std::vector<plat::Rect> asked;
    // Both stay -1 until the hook is first called.
    std::int32_t lastPoint = -1, lastSeries = -1;
    std::shared_ptr<plat::Object> lastRenderer;
};

}  // namespace

// ---- The pool ----

TEST_F(PlotterTest, EachChartTypeGetsItsFamilyWithItsVariantAndTheChartsRotation) {
    // One row per chart type and series type; rotated is the chart's rotation, and plotterRotated
    // is what the chosen plotter reports.
    struct Case {
        std::int64_t chartType, seriesType;
        bool rotated;
        const char* family;
        int symbols, lines, spline;  // -1: not a line-family plotter
        bool plotterRotated;
    };
    // The plotter lies down when exactly one of two things holds: the chart's own type is 2, or
    // the chart is rotated. The series' type plays no part: 1/2 stands up and 2/4 lies down. Rows
    // with chart type 4 or 11, or series type 10, select line variants by their symbols, lines and
    // spline flags.
    const Case cases[] = {
        {1, 0, false, "bar", -1, -1, -1, false},     {2, 0, false, "bar", -1, -1, -1, true},  // bars lie down
        {2, 0, true, "bar", -1, -1, -1, false},                                               // a rotated bar chart stands up
        {1, 2, false, "bar", -1, -1, -1, false},  // a bar series in a column chart stands up
        {2, 4, false, "line", 0, 1, 0, true},     // every series of a bar chart lies down
        {1, 0, true, "bar", -1, -1, -1, true},       {3, 0, false, "bubble", 1, 0, 0, false},
        {4, 0, false, "line", 0, 1, 0, false},       {5, 0, false, "line", 1, 1, 0, false},
        {4, 10, false, "line", 0, 1, 1, false},      {11, 0, false, "line", 1, 1, 1, false},
        {7, 0, false, "bubble", 1, 0, 0, false},     {6, 0, false, "area", -1, -1, -1, false},
        {12, 0, false, "area", -1, -1, -1, false},   {8, 0, false, "finance", -1, -1, -1, false},
        {9, 0, false, "finance", -1, -1, -1, false},
    };
    // The same chart is reused for every row, with only its type and rotation changed. The series
    // is never added to it; it is only handed to the lookup.
    for (const auto& c : cases) {
        chart->setChartType(c.chartType);
        chart->setRotated(c.rotated);
        auto s = KivoSeries::create(chart, "v", "s");
        s->setChartType(c.seriesType);
        const auto p = OmbriChartTestAccess::_getPlotter(*chart, s);
        ASSERT_TRUE(p) << c.chartType << "/" << c.seriesType;
        const std::string label = std::to_string(c.chartType) + "/" + std::to_string(c.seriesType);
        // Plotters are told apart by identity against the chart's pooled ones, so this also checks
        // that a lookup returns the shared instance and not a new one.
        const std::string family = p == chart->barPlotter()      ? "bar"
                                   : p == chart->linePlotter()   ? "line"
                                   : p == chart->areaPlotter()   ? "area"
                                   : p == chart->bubblePlotter() ? "bubble"
                                                                 : "finance";
        EXPECT_EQ(family, c.family) << label;
        EXPECT_EQ(p->rotated(), c.plotterRotated) << label;
        // Every plotter shares the chart's data info and hit tester instead of keeping its own.
        EXPECT_EQ(p->dataInfo(), chart->dataInfo()) << label;
        EXPECT_EQ(p->hitTester(), chart->hitTester()) << label;
        // Variant flags apply only to a line plotter; the -1 rows are ones whose family is not
        // line.
        if (const auto line = std::dynamic_pointer_cast<KivoLinePlotter>(p)) {
            EXPECT_EQ(line->hasSymbols(), c.symbols == 1) << label;
            EXPECT_EQ(line->hasLines(), c.lines == 1) << label;
            EXPECT_EQ(line->isSpline(), c.spline == 1) << label;
        }
        // The series' type wins unless it is 0. For row 4/10 the effective type is 10, which gives
        // a line plotter with lines and a spline; for 6/0 it is 6, a plain area.
        const std::int64_t effective = c.seriesType ? c.seriesType : c.chartType;
        if (const auto area = std::dynamic_pointer_cast<KivoAreaPlotter>(p)) {
            EXPECT_EQ(area->isSpline(), effective == 12);
        }
        if (const auto finance = std::dynamic_pointer_cast<KivoFinancePlotter>(p)) {
            // Type 8 draws candles; type 9, the other finance type, does not.
            EXPECT_EQ(finance->isCandle(), effective == 8);
        }
    }
    // One plotter per family for the chart's lifetime.
    EXPECT_EQ(OmbriChartTestAccess::_getPlotter(*chart, nullptr), OmbriChartTestAccess::_getPlotter(*chart, nullptr));

    // No plotter serves a type outside 1…12, on the chart or on a series.
    for (const std::int64_t bad : {0, 13, -1}) {
        // 0 and -1 fall below the range and 13 above it; each gives a null plotter, not a
        // fallback.
        chart->setChartType(bad);
        EXPECT_FALSE(OmbriChartTestAccess::_getPlotter(*chart, nullptr)) << bad;
    }
    chart->setChartType(OmbriChartTypeLine);
    auto odd = KivoSeries::create(chart, "v", "odd");
    // A series type outside the range is not replaced by the chart's line type, even though a
    // series type of 0 would be.
    odd->setChartType(99);
    EXPECT_FALSE(OmbriChartTestAccess::_getPlotter(*chart, odd));
}

TEST_F(PlotterTest, ClearingResetsOnlyThePlottersMadeSoFarInTheirOrder) {
    // RecordingChart logs each plotter's clear, so the set of plotters cleared and their order can
    // be read back.
    auto recording = RecordingChart::create();
    // Before any plotter is made, clearing logs nothing.
    OmbriChartTestAccess::_clearPlotters(*recording);
    EXPECT_TRUE(recording->log->empty());
    // Made in the order finance, line, area; bar and bubble are never requested.
    recording->financePlotter();
    recording->linePlotter();
    recording->areaPlotter();
    OmbriChartTestAccess::_clearPlotters(*recording);
    // The clears come as area, line, finance, the reverse of the order they were made in here,
    // with nothing for the two never made.
    EXPECT_EQ(*recording->log, (CallLog{"area clear", "line clear", "finance clear"}));
}

// ---- Chart queries ----

TEST_F(PlotterTest, NullsAreInterpolatedFromTheNearestValidNeighbours) {
    // Wraps raw values in an array; "NULL" strings and NaN both act as gaps in the rows below.
    const auto values = [](std::vector<plat::Value> v) { return std::make_shared<plat::Array>(std::move(v)); };
    struct Case {
        const char* name;
        plat::ArrayPtr values;
        std::int32_t index, count;
        double expected;
    };
    // Each row gives the array, the index to fill, how many entries may be searched, and the value
    // expected. With neighbours on both sides the answer is their mean, not a line through their
    // positions: for 2, gap, gap, 8 at index 1 a line would give 4, but the result is (2 + 8) / 2
    // = 5. With one side missing, the nearest valid value on the other side is taken as it is.
    const Case cases[] = {
        {"both sides", values({1, NaN, 3}), 1, 3, 2.0},
        {"only after", values({NaN, 4}), 0, 2, 4.0},
        {"only before: the line carries on at it", values({100, 102, "NULL"}), 2, 3, 102.0},
        {"placeholders are skipped", values({2, "NULL", "NULL", 8}), 1, 4, 5.0},
        {"infinities are skipped", values({std::numeric_limits<double>::infinity(), NaN, 6}), 1, 3, 6.0},
        {"neither side", values({NaN, NaN}), 0, 2, NaN},
        {"count limits the search", values({NaN, NaN, 9}), 0, 1, NaN},
        {"nil array", nullptr, 0, 3, NaN},
    };
    for (const auto& c : cases) {
        // Checked through isnan where NaN is expected, since NaN never compares equal to itself.
        const double got = chart->getInterpolatedValue(c.values, c.index, c.count);
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(got)) << c.name << ": " << got;
        else
            EXPECT_DOUBLE_EQ(got, c.expected) << c.name;
    }
}

TEST_F(PlotterTest, ASeriesIsSelectedOnlyWhenItIsTheSelectionItself) {
    auto first = add("Sales", OmbriChartTypeLine);
    auto twin = add("Sales", OmbriChartTypeLine);  // same name, binding and type
    // A bare base plotter is enough to test isSelected.
    const auto base = KivoBasePlotter::create(chart);
    EXPECT_FALSE(chart->isSeriesSelected(first));
    EXPECT_FALSE(chart->isSeriesSelected(nullptr));

    // The twin has the same name, binding and type as first, so only identity can tell them apart:
    // selecting it leaves first unselected.
    chart->setSelection(twin);
    EXPECT_TRUE(chart->isSeriesSelected(twin));
    EXPECT_FALSE(chart->isSeriesSelected(first));
    EXPECT_FALSE(chart->isSeriesSelected(nullptr));

    // The plotters' test by selection mode: series mode ignores the indices, point mode needs them equal.
    struct Case {
        std::int64_t mode;
        std::shared_ptr<KivoSeries> series;
        std::int32_t selected, current;
        bool expected;
    };
    // Series mode ignores both indices, so 1 against 2 still selects the twin while first is never
    // selected. Point mode needs the selected and current indices to be equal. Mode none selects
    // nothing.
    for (const auto& c :
         {Case{KivoChartSelectionModeSeries, twin, 1, 2, true}, Case{KivoChartSelectionModeSeries, first, 1, 1, false},
          Case{KivoChartSelectionModePoint, twin, 3, 3, true}, Case{KivoChartSelectionModePoint, twin, 3, 4, false},
          Case{KivoChartSelectionModeNone, twin, 0, 0, false}}) {
        chart->setSelectionMode(c.mode);
        EXPECT_EQ(base->isSelected(c.series, c.selected, c.current), c.expected)
            << c.mode << " " << c.selected << "/" << c.current;
    }
    // With no selection, series mode no longer selects the twin either.
    chart->setSelection(nullptr);
    chart->setSelectionMode(KivoChartSelectionModeSeries);
    EXPECT_FALSE(base->isSelected(twin, 0, 0));
}

TEST_F(PlotterTest, PlotElementEventReachesHandlersOnlyWhenThereAreSome) {
    int raised = 0;
    std::shared_ptr<plat::Object> sender;
    // Only the engine is given; this test's handler reads the sender alone.
    auto args = std::make_shared<KivoChartPlotElementEventArgs>(engine, nullptr, nullptr, nullptr);
    chart->onPlotElementLoading(args);  // no handlers: nothing
    // Passed with the handler and held by the test until its end.
    const auto owner = std::make_shared<int>(0);
    chart->plotElementLoading()->addHandler(KivoEventBlock([&](const std::shared_ptr<KivoEventContainer>& c) {
                                                ++raised;
                                                sender = c->sender();
                                            }),
                                            owner);
    // Once a handler is added, the same call reaches it exactly once.
    chart->onPlotElementLoading(args);
    EXPECT_EQ(raised, 1);
    // The handler sees the chart as the sender.
    EXPECT_EQ(sender, std::static_pointer_cast<plat::Object>(chart));
}

TEST_F(PlotterTest, FontDescriptorAttributesNameTheFont) {
    // A family and a size give that font, a font name with a bold style gives a bold font, and a
    // negative size falls back to the default font's size.
    EXPECT_EQ(chart->getDescriptor({{"NSFontFamilyAttribute", "DejaVu Serif"}, {"NSFontSizeAttribute", 17.0}}),
              plat::Font("DejaVu Serif", 17));
    EXPECT_TRUE(chart->getDescriptor({{"NSFontNameAttribute", "HelveticaNeue-Bold"}}).isBold());
    EXPECT_EQ(chart->getDescriptor({{"NSFontSizeAttribute", -3.0}}).size, plat::Font().size);
    // The shared table of attribute sets covers further combinations, each labelled by its what
    // field.
    for (const auto& c : plat::testing::fontAttributeCases()) EXPECT_EQ(chart->getDescriptor(c.attributes), c.font) << c.what;
}

// ---- The base plotter ----

TEST_F(PlotterTest, TheBaseMeasuresAndCountsButDrawsOnlyInASubclass) {
    // A bare base plotter: its defaults are a symbol size of 8 and origin 0, and it keeps the
    // chart it was made for.
    const auto base = KivoBasePlotter::create(chart);
    EXPECT_EQ(base->symbolSize(), 8.0);
    EXPECT_EQ(base->origin(), 0);
    EXPECT_EQ(base->chart(), chart);

    add("a", 0, 0);
    add("b", 0, 1);
    add("c", 0, 2);
    add("d", 0, 3);
    add("e", 0, 1);
    // Five series with visibilities 0, 1, 2, 3, 1; the three with 0 or 1 are counted, while those
    // with 2 and 3 are not.
    EXPECT_EQ(base->getRealLen(chart->series()->sourceArray()), 3);
    // An empty list counts 0.
    EXPECT_EQ(base->getRealLen({}), 0);

    auto info = KivoDataInfo::create();
    info->setMinX(0);
    info->setMaxX(10);
    info->setMinY(-5);
    info->setMaxY(5);
    // The limits rect is left = minX, top = minY, width = maxX − minX and height = maxY − minY:
    // here (0, −5, 10, 10). The second argument, 10 here and none below, leaves this rect
    // unchanged.
    auto r = base->adjustLimits(info, 10.0);
    EXPECT_TRUE(r->isEqual(KivoRect::create(0, -5, 10, 10)));
    // adjustLimits keeps the info it was given as the plotter's data info.
    EXPECT_EQ(base->dataInfo(), info);
    // Rotated, X and Y swap: left takes minY = −5 and top takes minX = 0.
    base->setRotated(true);
    r = base->adjustLimits(info, std::nullopt);
    EXPECT_TRUE(r->isEqual(KivoRect::create(-5, 0, 10, 10)));
    // A fresh info with no limits set gives NaN edges, not zeros.
    EXPECT_TRUE(std::isnan(base->adjustLimits(KivoDataInfo::create(), std::nullopt)->left()));

    // Stack dictionaries for positive and negative values, empty for these calls.
    KivoDataInfo::StackDictionary pos, neg;
    try {
        // The base has no drawing of its own: plotSeries throws with a message naming the full
        // selector to override.
        base->plotSeries(nullptr, engine, nullptr, nullptr, 0, 0, 0, -1, 1, pos, neg);
        ADD_FAILURE() << "no exception";
    } catch (const plat::InternalInconsistencyException& e) {
        EXPECT_STREQ(
            e.what(),
            "You must override plotSeries:engine:axisX:axisY:index:realIndex:count:selectedIndex:chartType:stackPos:stackNeg: "
            "in a subclass");
    }
    // redoSelection is likewise left to subclasses.
    EXPECT_THROW(base->redoSelection(engine), plat::InternalInconsistencyException);
    // Over a list whose series are all hidden the loop plots nothing and still ends in the selection.
    plat::Array hidden{chart->series()->objectAtIndex(2), chart->series()->objectAtIndex(3)};
    // Indices 2 and 3 are c and d, the two visibilities getRealLen leaves out.
    EXPECT_THROW(base->plotSeriesCollection(hidden, engine, nullptr, nullptr, nullptr, 0, pos, neg),
                 plat::InternalInconsistencyException);
}

// ---- Element renderers ----

TEST_F(PlotterTest, SymbolRenderersDrawTheirMarkerWithTheEnginesFill) {
    // Engine state before drawing: a marker's fill comes from the engine, and a renderer's border
    // colour replaces the stroke.
    engine->setFill(PlotBlue);
    engine->setStroke(PlotGreen);
    // Arguments are x, y, border width, size, border colour and marker. The marker is centred on
    // x, y: size 10 at 50, 40 spans 45..55 and 35..45, the rect checked below.
    DefaultPlotElementRender(engine, 50, 40, 2, 10, PlotRed, 0).execute();
    // Marker 1 of size 6 at 80, 40 spans 77..83 and 37..43.
    DefaultPlotElementRender(engine, 80, 40, 0, 6, PlotRed, 1).execute();
    ASSERT_EQ(rec.fills().size(), 2u);
    EXPECT_EQ(rec.fills()[0]->bounds(), plat::Rect(45, 35, 10, 10));
    EXPECT_EQ(rec.strokes()[0]->color, PlotRed);
    EXPECT_EQ(rec.fills()[1]->bounds(), plat::Rect(77, 37, 6, 6));
    EXPECT_EQ(rec.fills()[1]->color, PlotBlue);
    // A border width of 0 keeps the engine's stroke, which the circle above set.
    EXPECT_EQ(rec.strokes()[1]->color, PlotRed);

    // An unknown marker draws nothing but still takes its border.
    rec.clear();
    DefaultPlotElementRender(engine, 0, 0, 1, 10, PlotGreen, 2).execute();
    EXPECT_TRUE(rec.ops().empty());
    // The engine keeps the green stroke and thickness 1 after the call, so anything drawn next
    // starts from them.
    EXPECT_EQ(engine->getStroke(), PlotGreen);
    EXPECT_EQ(engine->getStrokeThickness(), 1);
}

TEST_F(PlotterTest, BarRendererClipsItsOutlineToTheBar) {
    // The fill comes from the engine; the bar's arguments are left, top, width and height.
    engine->setFill(PlotBlue);
    DefaultBarElementRender(engine, 10, 20, 30, 40).execute();
    ASSERT_EQ(rec.fills().size(), 1u);
    EXPECT_EQ(rec.fills()[0]->bounds(), plat::Rect(10, 20, 30, 40));
    // The outline is stroked with a clip equal to the bar, so no part of it is drawn outside the
    // bar.
    ASSERT_TRUE(rec.strokes()[0]->clip);
    EXPECT_EQ(*rec.strokes()[0]->clip, plat::Rect(10, 20, 30, 40));
    // The clip ends with the bar.
    engine->drawLine(0, 0, 100, 100);
    // A line drawn after the renderer finishes carries no clip.
    EXPECT_FALSE(rec.strokes().back()->clip);
}

TEST_F(PlotterTest, FinanceRenderersDrawBodiesWicksAndTicks) {
    // x and y place the element and w is its width; hi, lo, open and close are positions along the
    // price axis, already in drawing coordinates, as the expected rects show.
    struct Case {
        const char* name;
        double x, y, w, hi, lo, open, close;
        bool candle, rotated, reversed;
        std::vector<plat::Rect> fills, strokes;  // strokes: body outline first, for candles
    };
    // Worked case: x = 100 and w = 10 give a body from 95 to 105; open 10 and close 20 give it a
    // top of 10 and a height of 10. The wicks run from hi 5 down to the body at 10, and from the
    // body's bottom at 20 to lo 30. Rotated, y = 50 and w = 8 give a body band 46..54 while the
    // prices run along x. A mark draws the hi–lo line, a left tick at open and a right tick at
    // close. A NaN open drops a candle entirely, but only the open tick of a mark.
    const Case cases[] = {
        {"candle",
         100,
         0,
         10,
         5,
         30,
         10,
         20,
         true,
         false,
         false,
         {{95, 10, 10, 10}},
         {{95, 10, 10, 10}, {100, 5, 0, 5}, {100, 20, 0, 10}}},
        {"candle on a reversed axis",
         100,
         0,
         10,
         30,
         5,
         10,
         20,
         true,
         false,
         true,
         {{95, 10, 10, 10}},
         {{95, 10, 10, 10}, {100, 20, 0, 10}, {100, 5, 0, 5}}},
        {"rotated candle",
         0,
         50,
         8,
         40,
         2,
         10,
         30,
         true,
         true,
         false,
         {{10, 46, 20, 8}},
         {{10, 46, 20, 8}, {30, 50, 10, 0}, {2, 50, 8, 0}}},
        {"candle without open", 100, 0, 10, 5, 30, NaN, 20, true, false, false, {}, {}},
        {"open equal to close: a flat body and both wicks",
         100,
         0,
         10,
         5,
         30,
         15,
         15,
         true,
         false,
         false,
         {{95, 15, 10, 0}},
         {{95, 15, 10, 0}, {100, 5, 0, 10}, {100, 15, 0, 15}}},
        {"mark", 100, 0, 10, 5, 30, 10, 20, false, false, false, {}, {{100, 5, 0, 25}, {95, 10, 5, 0}, {100, 20, 5, 0}}},
        {"mark without open", 100, 0, 10, 5, 30, NaN, 20, false, false, false, {}, {{100, 5, 0, 25}, {100, 20, 5, 0}}},
        {"rotated mark", 0, 50, 10, 40, 2, 10, 30, false, true, false, {}, {{2, 50, 38, 0}, {10, 45, 0, 5}, {30, 50, 0, 5}}},
    };
    for (const auto& c : cases) {
        // Each row starts from an empty recording, so only its own element is compared.
        rec.clear();
        DefaultFinanceElementRender(engine, c.x, c.y, c.w, c.hi, c.lo, c.open, c.close, c.candle, c.rotated, c.reversed)
            .execute();
        std::vector<plat::Rect> fills;
        for (const auto* op : rec.fills()) fills.push_back(op->bounds());
        // Fills and strokes are compared as whole ordered lists, so an extra or reordered stroke
        // fails the row.
        EXPECT_EQ(fills, c.fills) << c.name;
        EXPECT_EQ(strokeBounds(), c.strokes) << c.name;
    }
}

// ---- Element drawing paths ----

TEST_F(PlotterTest, ElementsTakeTheDefaultTheEventOrTheHostPath) {
    // Three series; "Third" sits at position 2 of the chart's list, which the event's hit info
    // reports below.
    auto series = add("Sales");
    add("Other");
    auto third = add("Third");
    const auto base = KivoBasePlotter::create(chart);
    engine->setFill(PlotBlue);
    // A fresh circle marker each call, size 10 at 50, 50, with no border colour of its own, so one
    // element never reuses another's renderer.
    const auto symbol = [&] { return std::make_shared<DefaultPlotElementRender>(engine, 50, 50, 0, 10, std::nullopt, 0); };
    auto point = KivoChartDataPoint::create();
    point->setValue(42);

    // Path 0: the renderer draws.
    EXPECT_EQ(base->getPlotElementPath(), KivoPlotElementEventPathDefault);
    // Arguments after the renderer are the series, point index 4, x 50, y 45, no element rect, the
    // data point and series index 2.
    base->drawPlotElement(base->getPlotElementPath(), engine, symbol(), third, 4, 50, 45, nullptr, point, 2);
    EXPECT_EQ(rec.fills().size(), 1u);

    // Path 1: the handlers decide, with the engine's look put back after them.
    std::shared_ptr<KivoChartPlotElementEventArgs> seen;
    const auto owner = std::make_shared<int>(0);
    // The handler changes the engine's fill and then runs the default renderer itself, so the
    // recorded fill shows the handler's colour.
    chart->plotElementLoading()->addHandler(KivoEventBlock([&](const std::shared_ptr<KivoEventContainer>& c) {
                                                seen = c->args<KivoChartPlotElementEventArgs>();
                                                seen->renderEngine()->setFill(PlotRed);
                                                seen->defaultRender()->execute();
                                            }),
                                            owner);
    // Adding a handler switches the path the base chooses to the event path.
    EXPECT_EQ(base->getPlotElementPath(), KivoPlotElementEventPathEvent);
    rec.clear();
    base->drawPlotElement(KivoPlotElementEventPathEvent, engine, symbol(), third, 4, 50, 45, nullptr, point, 2);
    ASSERT_TRUE(seen);
    EXPECT_EQ(rec.fills().at(0)->color, PlotRed);
    // After the handlers the engine's fill is blue again, so a handler's changes do not carry over
    // to the next element.
    EXPECT_EQ(engine->getFill(), PlotBlue);
    const auto& info = seen->hitTestInfo();
    // The hit info's point is the x and y given to drawPlotElement, 50 and 45, not the renderer's
    // centre at 50, 50.
    EXPECT_EQ(info->point()->x(), 50);
    EXPECT_EQ(info->point()->y(), 45);
    EXPECT_EQ(info->dataPoint()->pointIndex(), 4);
    EXPECT_EQ(info->dataPoint()->seriesIndex(), 2);  // its position in the chart's series
    EXPECT_EQ(info->dataPoint()->seriesName(), "Third");
    EXPECT_EQ(info->dataPoint()->value(), 42);
    EXPECT_EQ(seen->dataPoint(), point);

    // Path 2: the host's hook; when it draws, the custom view stands over the element.
    auto host = std::make_shared<HostDelegate>();
    chart->setDelegate(host);
    // With a delegate set and this flag on, the base chooses the host path.
    chart->setIsHandleXFPlotElementLoading(true);
    EXPECT_EQ(base->getPlotElementPath(), KivoPlotElementEventPathDelegate);
    rec.clear();
    base->drawPlotElement(KivoPlotElementEventPathDelegate, engine, symbol(), series, 7, 50, 45, KivoRect::create(45, 45, 10, 10),
                          point, 3);
    EXPECT_EQ(rec.fills().size(), 1u);  // the host did not draw: the renderer did
    // The host receives the element rect, the point index and the series index as passed, along
    // with the renderer it could run.
    EXPECT_EQ(host->asked.back(), plat::Rect(45, 45, 10, 10));
    EXPECT_EQ(host->lastPoint, 7);
    EXPECT_EQ(host->lastSeries, 3);
    EXPECT_TRUE(std::dynamic_pointer_cast<DefaultPlotElementRender>(host->lastRenderer));

    // Now the host claims the drawing: no fill is recorded, and the chart's custom view is moved
    // to the element rect and placed inside the chart.
    host->drawsItself = true;
    auto custom = plat::View::create({0, 0, 1, 1});
    chart->setCustomPlotElement(custom);
    rec.clear();
    base->drawPlotElement(KivoPlotElementEventPathDelegate, engine, symbol(), series, 7, 50, 45, KivoRect::create(45, 45, 10, 10),
                          point, 3);
    EXPECT_TRUE(rec.fills().empty());
    EXPECT_EQ(custom->frame(), plat::Rect(45, 45, 10, 10));
    EXPECT_EQ(custom->superview(), chart);
}

TEST_F(PlotterTest, FinanceElementsAreDrawnAfterTheHandlersInTheirColours) {
    // A candlestick series; the finance plotter is taken from the chart's pool.
    auto series = add("Stock", OmbriChartTypeCandlestick);
    const auto finance = std::dynamic_pointer_cast<KivoFinancePlotter>(chart->financePlotter());
    ASSERT_TRUE(finance);
    // The data point's prices differ from the drawing positions passed below, so the hit info can
    // be seen to carry the point's own values.
    auto point = KivoChartDataPoint::create();
    point->setOpen(11);
    point->setClose(12);
    point->setHigh(13);
    point->setLow(10);
    engine->setFill(PlotBlue);
    engine->setStroke(PlotGreen);

    std::shared_ptr<KivoChartPlotElementEventArgs> seen;
    const auto owner = std::make_shared<int>(0);
    // The handler sets both candle colours to red; the element is drawn after it returns.
    chart->plotElementLoading()->addHandler(KivoEventBlock([&](const std::shared_ptr<KivoEventContainer>& c) {
                                                seen = c->args<KivoChartPlotElementEventArgs>();
                                                seen->setCandleFillColor(PlotRed);
                                                seen->setCandleBorderColor(PlotRed);
                                            }),
                                            owner);
    finance->setElementStyle(PlotGreen, true);  // selected: keeps its own stroke
    // x 100, y 0, width 10, hi 5, lo 30, open 10 and close 20, as in the renderer test's plain
    // candle.
    OmbriChartTestAccess::_drawFinanceElement(*finance, engine, 100, 0, 10, 5, 30, 10, 20, series, 0, 3, false, false,
                                              KivoPlotElementEventPathEvent, point);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->hitTestInfo()->dataPoint()->open(), 11);
    EXPECT_EQ(seen->hitTestInfo()->dataPoint()->high(), 13);
    EXPECT_EQ(seen->hitTestInfo()->point()->y(), 5);  // anchored at the high
    ASSERT_EQ(rec.fills().size(), 1u);
    // The body takes the handler's red fill, while the selected element's outline keeps the green
    // style stroke.
    EXPECT_EQ(rec.fills()[0]->color, PlotRed);
    EXPECT_EQ(rec.strokes()[0]->color, PlotGreen);
    EXPECT_EQ(engine->getFill(), PlotBlue);  // put back after the element

    // Unselected, the handler's border colour is used for the outline.
    finance->setElementStyle(PlotGreen, false);
    rec.clear();
    OmbriChartTestAccess::_drawFinanceElement(*finance, engine, 100, 0, 10, 5, 30, 10, 20, series, 0, 3, false, false,
                                              KivoPlotElementEventPathEvent, point);
    EXPECT_EQ(rec.strokes()[0]->color, PlotRed);

    // The host path puts the engine's look back too.
    auto host = std::make_shared<HostDelegate>();
    chart->setDelegate(host);
    rec.clear();
    // On the host path the rect the host is asked about is the candle's body, 95, 10, 10 by 10;
    // since the host does not draw, the renderer records one fill.
    OmbriChartTestAccess::_drawFinanceElement(*finance, engine, 100, 0, 10, 5, 30, 10, 20, series, 1, 3, false, false,
                                              KivoPlotElementEventPathDelegate, point);
    EXPECT_EQ(host->asked.back(), plat::Rect(95, 10, 10, 10));
    EXPECT_EQ(rec.fills().size(), 1u);
}
