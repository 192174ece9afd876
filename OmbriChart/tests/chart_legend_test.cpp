/*
 * Tests how the chart's legend measures and draws each series' item (its symbol by chart type, the
 * margins, a paler symbol for a series shown only in the legend, the selection stroke), which
 * series it lists, and how a legend above or below the plot wraps items into rows. The fixture's
 * chart draws through its render engine into a recording context made current for each test, so
 * fills, strokes and texts can be found by colour or string. `measure` sets the row and chart
 * widths and then asks the legend for its desired size, which also gives each series its row and
 * column. `draw` then renders from a given point, after which the legend's areas hold each item's
 * rectangle.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChartCore/KivoLegend.h"
#include "OmbriChart/KivoSeries.h"
#include "Platform/graphics/recording_context.h"
#include "Platform/testing/virtual_clock.h"
#include "test_chart.h"

namespace {

// Colours kept apart from everything else drawn, so a test can pick out the series' own operations
// by colour alone.
const plat::Color LegendBlue = plat::Color::rgb255(30, 90, 200);
const plat::Color Selected = plat::Color::rgb255(220, 20, 20);

// Makes the protected width setters public so the tests can choose the widths the legend wraps
// against without laying out a window.
class LegendChart : public TestChart {
public:
    static std::shared_ptr<LegendChart> create() {
        return initialized(std::shared_ptr<LegendChart>(new LegendChart({0, 0, 400, 300})));
    }
    using OmbriChart::setChartWidth;
    using OmbriChart::setLegendWidth;

protected:
    using TestChart::TestChart;
};

class ChartLegendTest : public ::testing::Test {
protected:
    plat::testing::VirtualClock clock;
    plat::RecordingContext rec;
    // Declared after `rec`, so the recording exists before it is made the current context.
    plat::CurrentContextScope current{rec};
    std::shared_ptr<LegendChart> chart = LegendChart::create();
    // Taken once from the chart, which is built first because it is declared first.
    std::shared_ptr<IKivoRenderEngine> engine = chart->renderEngine();
    std::shared_ptr<KivoLegend> legend = chart->legend();

    // Without a name the series has no binding either (a binding would name it).
    std::shared_ptr<KivoSeries> add(std::optional<std::string> name, std::int64_t type = 0) {
        const std::optional<std::string> binding = name ? std::optional<std::string>("v") : std::nullopt;
        auto s = KivoSeries::create(chart, binding, std::move(name));
        s->setChartType(type);
        chart->series()->addObject(plat::Value(s));
        return s;
    }
    // The width of one legend item named like the "Item n" series (DejaVu digits are all as wide).
    double itemWidth() {
        // The item's width depends on the legend's label font, so the font is set before
        // measuring; the probe series is then removed so each test starts with no series.
        engine->setFont(legend->labelFont());
        const double w = add("Item 0")->measureLegendItem(engine)->width();
        chart->series()->removeAllObjects();
        return w;
    }
    std::shared_ptr<KivoSize> measure(double rowWidth, double chartWidth = 400) {
        // Both widths must be set before `getDesiredSize`, which reads them to wrap; it returns
        // null when no item is listed.
        chart->setLegendWidth(rowWidth);
        chart->setChartWidth(chartWidth);
        return legend->getDesiredSize(engine);
    }
    void draw(double x = 10, double y = 250) {
        rec.clear();
        legend->render(engine, KivoPoint::create(x, y));
    }
    std::vector<plat::Rect> areas() const {
        std::vector<plat::Rect> out;
        // Copies the legend's areas into `plat::Rect` values so they compare by value.
        for (const auto& r : legend->areas()) out.emplace_back(r->left(), r->top(), r->width(), r->height());
        return out;
    }
};

}  // namespace

TEST_F(ChartLegendTest, AnItemIsItsSymbolAndNameWithMargins) {
    auto s = add("Revenue", OmbriChartTypeColumn);
    s->setColor(LegendBlue);
    const auto text = engine->measureString("Revenue");
    const auto m = s->measureLegendItem(engine);
    // Width is the 10-wide symbol, the text and 12 of margins; height is the taller of symbol and
    // text plus 8.
    EXPECT_DOUBLE_EQ(m->width(), 10 + text->width() + 12);
    EXPECT_DOUBLE_EQ(m->height(), std::max(10.0, text->height()) + 8);
    // With no name the text is empty: 10 + 0 + 12 = 22 wide and max(10, 0) + 8 = 18 high.
    EXPECT_TRUE(add(std::nullopt)->measureLegendItem(engine)->isEqual(KivoSize::create(22, 18)));

    s->drawLegendItem(engine, KivoRect::create(100, 50, m->width(), m->height()));
    const double cy = 50 + m->height() / 2;
    const auto* symbol = rec.findFill(LegendBlue);
    ASSERT_TRUE(symbol);
    // The symbol starts 4 in from the item's left (100 + 4) and is centred on the item's
    // mid-height.
    EXPECT_EQ(symbol->bounds(), plat::Rect(104, cy - 5, 10, 10));
    const auto* name = rec.findText("Revenue");
    ASSERT_TRUE(name);
    // The name starts after the symbol and a gap: 104 + 10 + 4 = 118.
    EXPECT_NEAR(name->bounds().minX(), 118, 1e-9);
    EXPECT_NEAR(name->bounds().midY(), cy, 1e-9);
}

TEST_F(ChartLegendTest, EachChartTypeHasItsSymbol) {
    enum Shape { Square, Line, LineAndDot, Dot, None };
    struct Case {
        std::int64_t type;
        Shape shape;
        double lineWidth;
    };
    const std::vector<Case> cases = {
        {OmbriChartTypeColumn, Square, 0},
        {OmbriChartTypeBar, Square, 0},
        {OmbriChartTypeArea, Square, 0},
        {OmbriChartTypeSplineArea, Square, 0},
        {OmbriChartTypeLine, Line, 2},
        {OmbriChartTypeSpline, Line, 2},
        {OmbriChartTypeCandlestick, Line, 1},
        {OmbriChartTypeHighLowOpenClose, Line, 1},
        {OmbriChartTypeLineSymbols, LineAndDot, 2},
        {OmbriChartTypeSplineSymbols, LineAndDot, 2},
        {OmbriChartTypeScatter, Dot, 0},
        {OmbriChartTypeBubble, Dot, 0},
        {13, None, 0},
    };
    const auto item = KivoRect::create(0, 0, 80, 20);
    for (const auto& c : cases) {
        chart->series()->removeAllObjects();
        auto s = add("S", c.type);
        s->setColor(LegendBlue);
        rec.clear();
        s->drawLegendItem(engine, item);
        std::vector<plat::Rect> blueFills, blueStrokes;
        for (const auto& op : rec.ops()) {
            // Only operations in the series' colour count; the name is checked separately through
            // the recorded strings.
            if (!plat::nearlyEqual(op.color, LegendBlue, 1e-6)) continue;
            (op.kind == plat::DrawOp::Kind::Fill ? blueFills : blueStrokes).push_back(op.bounds());
        }
        const bool line = c.shape == Line || c.shape == LineAndDot;
        const bool dot = c.shape == LineAndDot || c.shape == Dot;
        EXPECT_EQ(blueStrokes.size(), line ? 1u : 0u) << c.type;
        if (line) {
            // In a 20-high item at x 0, a line symbol is a 10-long horizontal stroke at
            // mid-height, 4 in from the left.
            EXPECT_EQ(blueStrokes[0], plat::Rect(4, 10, 10, 0)) << c.type;
            EXPECT_DOUBLE_EQ(rec.findStroke(LegendBlue)->userLineWidth, c.lineWidth) << c.type;
        }
        ASSERT_EQ(blueFills.size(), c.shape == Square || dot ? 1u : 0u) << c.type;
        if (c.shape == Square) {
            EXPECT_EQ(blueFills[0], plat::Rect(4, 5, 10, 10)) << c.type;
        } else if (dot) {
            EXPECT_EQ(blueFills[0], plat::Rect(6.5, 7.5, 5, 5)) << c.type;  // 5 across, centred 9 in
        }
        EXPECT_EQ(rec.strings(), std::vector<std::string>{"S"}) << c.type;
    }
}

TEST_F(ChartLegendTest, ListingFollowsNameAndVisibility) {
    legend->setPosition(KivoAxisPositionRight);
    // With no series at all the desired size is null.
    EXPECT_FALSE(measure(400));  // no series at all
    auto shown = add("Shown");
    add(std::nullopt);
    add("");
    // Series with no name, an empty name, or shown only on the plot or hidden are left out of the
    // listing.
    add("Plot only")->setVisibility(KivoSeriesVisibilityPlot);
    add("Hidden")->setVisibility(KivoSeriesVisibilityHidden);
    auto paler = add("Legend only");
    paler->setVisibility(KivoSeriesVisibilityLegend);
    paler->setColor(LegendBlue);
    ASSERT_TRUE(measure(400));
    draw();
    EXPECT_EQ(rec.strings(), (std::vector<std::string>{"Shown", "Legend only"}));
    ASSERT_EQ(legend->areas().size(), 2u);
    // A vertical legend: items one below the other, as wide as the widest.
    const auto first = areas()[0], second = areas()[1];
    EXPECT_EQ(second.y(), first.maxY());
    EXPECT_EQ(second.x(), first.x());
    // The series that is not drawn shows a paler symbol; its name keeps full strength.
    const auto* symbol = rec.findFill(plat::Color(LegendBlue.r, LegendBlue.g, LegendBlue.b, 0.5));
    ASSERT_TRUE(symbol);
    EXPECT_DOUBLE_EQ(rec.findText("Legend only")->color.a, 1.0);
}

TEST_F(ChartLegendTest, ASelectedLineKeepsTheSelectionStroke) {
    auto s = add("Line", OmbriChartTypeLine);
    s->setColor(LegendBlue);
    chart->setSelectionMode(KivoChartSelectionModeSeries);
    chart->setSelectedBorderColor(Selected);
    chart->setSelectedBorderWidth(3);
    chart->setSelection(s);
    s->drawLegendItem(engine, KivoRect::create(0, 0, 60, 20));
    // A selected line draws its symbol with the selection colour and width instead of its own.
    const auto* line = rec.findStroke(Selected);
    ASSERT_TRUE(line);
    EXPECT_DOUBLE_EQ(line->userLineWidth, 3);
    EXPECT_FALSE(rec.findStroke(LegendBlue));

    // A look-alike (same name, binding and type) is not the selected series.
    rec.clear();
    // A second series with the same settings, to check that the selection is matched by the series
    // object itself.
    auto twin = add("Line", OmbriChartTypeLine);
    twin->setColor(LegendBlue);
    twin->drawLegendItem(engine, KivoRect::create(0, 0, 60, 20));
    EXPECT_TRUE(rec.findStroke(LegendBlue));
    EXPECT_FALSE(rec.findStroke(Selected));
}

TEST_F(ChartLegendTest, ALegendBelowThePlotWrapsIntoCentredRows) {
    const double m = itemWidth();
    legend->setPosition(KivoAxisPositionBottom);
    for (int i = 1; i <= 5; ++i) add("Item " + std::to_string(i));
    add(std::nullopt);  // the last series has no item: the last row's width is still recorded
    const double inset = legend->inset();

    // Items are m wide: 3m fits in 3.5m and 4m does not, so five items make rows of 3 and 2, and
    // the desired width is the widest row plus the inset on each side.
    const auto size = measure(3.5 * m, 400);
    ASSERT_TRUE(size);
    EXPECT_DOUBLE_EQ(size->width(), 3 * m + 2 * inset);
    EXPECT_DOUBLE_EQ(chart->legendWidth(), 3 * m);
    // Only rows after the first are in the map, keyed from 1; the first row's width is kept as the
    // legend width.
    EXPECT_EQ(chart->rowsWidth(), (std::map<std::int32_t, double>{{1, 2 * m}}));
    // Rows count from 0 and columns from 1.
    const auto rows = std::vector<std::int32_t>{0, 0, 0, 1, 1};
    const auto columns = std::vector<std::int32_t>{1, 2, 3, 1, 2};
    for (std::size_t i = 0; i < 5; ++i) {
        const auto s = chart->series()->objectAtIndexAs<KivoSeries>(i);
        EXPECT_EQ(s->itemRowNum(), rows[i]) << i;
        EXPECT_EQ(s->itemColumnNum(), columns[i]) << i;
    }

    draw(10, 250);
    const auto a = areas();
    ASSERT_EQ(a.size(), 5u);
    // Two rows of items, plus the inset above and below.
    EXPECT_DOUBLE_EQ(size->height(), 2 * a[0].height() + 2 * inset);
    EXPECT_DOUBLE_EQ(a[0].x(), 10 + inset);
    EXPECT_DOUBLE_EQ(a[2].x(), 10 + inset + 2 * m);
    // Later rows are centred on the chart's width, measured from 0.
    EXPECT_DOUBLE_EQ(a[3].x(), (400 - 2 * m) / 2);
    EXPECT_DOUBLE_EQ(a[4].x(), (400 - 2 * m) / 2 + m);
    // The second row sits one item height below the first, inside the inset.
    EXPECT_DOUBLE_EQ(a[3].y(), 250 + inset + a[0].height());
}

TEST_F(ChartLegendTest, RowBoundaries) {
    const double m = itemWidth();
    legend->setPosition(KivoAxisPositionTop);
    struct Case {
        const char* name;
        double rowWidth;
        int items;
        std::vector<std::int32_t> rows;
        double desiredWidth;
    };
    // In the third case the first row holds two items (2m within 2.5m), later rows wrap at 2m, so
    // five items take rows 0, 0, 1, 1, 2.
    const std::vector<Case> cases = {
        {"items that fill the row exactly stay on it; the next opens a row", 3 * m, 4, {0, 0, 0, 1}, 3 * m},
        {"a first item wider than the row stays on the first row", m / 2, 2, {0, 1}, m},
        {"later rows wrap at the first row's width", 2.5 * m, 5, {0, 0, 1, 1, 2}, 2 * m},
        {"all on one row", 10 * m, 3, {0, 0, 0}, 3 * m},
    };
    for (const auto& c : cases) {
        chart->series()->removeAllObjects();
        for (int i = 0; i < c.items; ++i) add("Item " + std::to_string(i));
        const auto size = measure(c.rowWidth);
        ASSERT_TRUE(size) << c.name;
        EXPECT_DOUBLE_EQ(size->width(), c.desiredWidth + 2 * legend->inset()) << c.name;
        for (int i = 0; i < c.items; ++i)
            EXPECT_EQ(chart->series()->objectAtIndexAs<KivoSeries>(i)->itemRowNum(), c.rows[i]) << c.name << " " << i;
    }

    // A legend that no longer wraps puts every item on the first row again.
    chart->series()->removeAllObjects();
    for (int i = 0; i < 5; ++i) add("Item " + std::to_string(i));
    // Measured with wrapping first so later items get rows above 0; switching orientation must
    // then put them all back on row 0.
    measure(2.5 * m);
    legend->setOrientation(KivoLegendOrientationHorizontal);
    // Even with a row width of only m, all five items stay on one row 5m wide.
    const auto line = measure(m);
    EXPECT_DOUBLE_EQ(line->width(), 5 * m + 2 * legend->inset());
    draw(0, 0);
    const auto a = areas();
    ASSERT_EQ(a.size(), 5u);
    // Every item sits at the first one's height, directly to the right of the one before.
    for (std::size_t i = 1; i < a.size(); ++i) {
        EXPECT_DOUBLE_EQ(a[i].y(), a[0].y());
        EXPECT_DOUBLE_EQ(a[i].x(), a[i - 1].maxX());
    }
}
