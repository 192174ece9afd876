/*
 * Runs a RecordingChart through whole display passes, then checks the recorded drawing operations
 * and the rectangles the chart computed. The fixture's draw() is the single path for this: it
 * clears the recording, invalidates the chart and displays the window, so each check reads only
 * the latest pass. Event handlers, the delegate and an annotation all write into the chart's own
 * call log, so their order can be compared with the chart's own steps in one list. The pixel tests
 * at the end build their own window through FramedChartPicture and read a rendered image instead
 * of a recording.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ChartCore/KivoLegend.h"
#include "OmbriChart/KivoChartAnnotation.h"
#include "OmbriChart/KivoChartLineMarker.h"
#include "OmbriChart/KivoSeries.h"
#include "Platform/graphics/image.h"
#include "Platform/graphics/recording_context.h"
#include "Platform/testing/virtual_clock.h"
#include "Platform/ui/window.h"
#include "chart_test_access.h"
#include "recording_plotter.h"
#include "series_colours.h"

namespace {

// Colours kept apart from the others used here, so each draw operation can be picked out of the
// recording by its colour alone.
const plat::Color PlotFill = plat::Color::rgb255(240, 244, 250);
const plat::Color Grid = plat::Color::rgb255(0, 150, 0);

// Items with one field, "v", holding 1 to n. For example, values(3) gives v = 1, 2, 3, which is
// the field every series made by add() binds to.
plat::ArrayPtr values(int n) {
    auto list = std::make_shared<plat::Array>();
    for (int i = 0; i < n; ++i) list->push_back(plat::Value(plat::Dictionary{{"v", i + 1}}));
    return list;
}

// Writes the delegate's calls into the chart's log.
class LoggingDelegate : public OmbriChartDelegate {
public:
    explicit LoggingDelegate(std::shared_ptr<CallLog> log) : log(std::move(log)) {}
    // Answers the two render callbacks only.
    unsigned answeredMethods() const override { return Rendering | Rendered; }
    void rendering(const std::shared_ptr<OmbriChartBase>& sender) override {
        // A call with a non-null sender logs "?", so the expected log in the pass test holds only
        // when the chart calls with no sender.
        log->push_back(sender ? "?" : "delegate rendering");
    }
    void rendered(const std::shared_ptr<OmbriChartBase>& sender) override { log->push_back(sender ? "?" : "delegate rendered"); }
    std::shared_ptr<CallLog> log;
};

class LoggingAnnotation : public KivoChartAnnotation {
public:
    explicit LoggingAnnotation(std::shared_ptr<CallLog> log) : log(std::move(log)) {}
    // Logs its name and returns true; where that line falls shows when annotations are drawn
    // relative to the delegate and the events.
    bool render(const std::shared_ptr<IKivoRenderEngine>&) override {
        log->push_back("annotation");
        return true;
    }
    std::shared_ptr<CallLog> log;
};

class ChartRenderTest : public ChartInWindowTest<RecordingChart> {
protected:
    // With animation off, one display draws the finished picture; the chart must be in the window
    // for window->display to reach it.
    void SetUp() override {
        chart->setIsAnimated(false);
        window->addSubview(chart);
    }
    std::shared_ptr<KivoSeries> add(const std::string& name) {
        auto s = KivoSeries::create(chart, "v", name);
        chart->series()->addObject(plat::Value(s));
        return s;
    }
    // The invalidate makes the display redraw the chart even when nothing changed since the last
    // pass.
    void draw() {
        rec.clear();
        chart->invalidate();
        window->display(rec);
    }
    // Index of the first operation that matches, or the number of operations.
    template <class Match>
    std::size_t indexOf(Match match) const {
        const auto& ops = rec.ops();
        // The distance from begin is the index; with no match, find_if returns end, which gives
        // ops.size().
        return static_cast<std::size_t>(std::find_if(ops.begin(), ops.end(), match) - ops.begin());
    }
};

}  // namespace

TEST_F(ChartRenderTest, APassCallsEveryoneInItsOrder) {
    chart->setItemsSource(values(3));
    add("A");
    // The delegate shares the chart's log, so its lines interleave with the chart's own.
    auto delegate = std::make_shared<LoggingDelegate>(chart->log);
    chart->setDelegate(delegate);
    chart->annotations()->addObject(plat::Value(std::make_shared<LoggingAnnotation>(chart->log)));
    const auto owner = std::make_shared<int>(0);
    chart->chartRendering()->addHandler(KivoEventBlock([&](const auto&) { chart->log->push_back("event rendering"); }), owner);
    chart->chartRendered()->addHandler(KivoEventBlock([&](const auto&) { chart->log->push_back("event rendered"); }), owner);
    // Setup above may already have logged; clearing leaves only this pass's calls.
    chart->log->clear();
    draw();

    CallLog milestones;
    // Drops every line containing " set" (the per-series setter calls), so the remaining
    // milestones can be compared as one list.
    for (const auto& line : *chart->log)
        if (line.find(" set") == std::string::npos) milestones.push_back(line);
    // rendering: twice (kept so), rendered: once for the finished picture, before the annotations.
    EXPECT_EQ(milestones, (CallLog{"event rendering", "delegate rendering", "delegate rendering", "bar clear", "bar plot A 0/0/1",
                                   "bar redo", "delegate rendered", "annotation", "event rendered"}));
    // Each series gets the frame's settings before it is drawn.
    const auto& log = *chart->log;
    // The setter lines dropped above are checked here: the five lines right after "bar clear" must
    // be these calls, in this order.
    const auto clear = std::find(log.begin(), log.end(), "bar clear");
    ASSERT_NE(clear, log.end());
    EXPECT_EQ(CallLog(clear + 1, clear + 6),
              (CallLog{"bar setTime", "bar setStacking", "bar setSymbolSize", "bar setDataInfoCount", "bar setOrigin"}));
    // After one full pass, the chart no longer counts as a first render.
    EXPECT_FALSE(OmbriChartTestAccess::isFirstRender(*chart));
}

TEST_F(ChartRenderTest, TheFrameIsLaidOutFromTheOutsideIn) {
    chart->setItemsSource(values(3));
    for (const char* name : {"Alpha", "Beta", "Gamma"}) add(name);
    chart->setBorderWidth(4);
    chart->setBorderColor(Red);
    chart->setPadding({10, 20, 6, 8});  // top, left, bottom, right
    chart->setHeader("Header");
    // The content inside border, padding and header.
    draw();
    // These sums assume a 400 × 300 frame: left 4 + 20 = 24, right 400 − 4 − 8 = 388, bottom 300 −
    // 4 − 6 = 290. The top is wherever the header ends.
    const double left = 4 + 20, right = 400 - 4 - 8, bottom = 300 - 4 - 6;
    const double top = chart->rectHeader()->bottom();
    // The header starts below the 4-point border and the 10 points of top padding.
    EXPECT_EQ(chart->rectHeader()->top(), 4 + 10);
    // The border line fills the band it takes at the chart's edge.
    const auto* border = rec.findStroke(Red);
    ASSERT_TRUE(border);
    // The 4-wide stroke is centred 2 inside each edge, so it covers the band from the edge inward:
    // 2 + 396 + 2 = 400 and 2 + 296 + 2 = 300.
    EXPECT_EQ(border->bounds(), plat::Rect(2, 2, 396, 296));
    EXPECT_EQ(border->lineWidth, 4);

    struct Case {
        std::int64_t position;
        // The legend box's corner and the content left for axes and plot, from the legend's size w × h.
        std::function<plat::Point(double w, double h)> at;
        std::function<plat::Rect(double w, double h)> content;
    };
    // W is 388 − 24 = 364; H runs from the header's bottom down to 290.
    const double W = right - left, H = bottom - top;
    // Left and right legends centre vertically and take their width from the content; top and
    // bottom legends centre horizontally and take their height. For example, a left legend 80 wide
    // leaves the content at x 104 with width 284.
    const Case cases[] = {
        {KivoAxisPositionLeft,
         [&](double, double h) {
             return plat::Point{left, top + (H - h) / 2};
         },
         [&](double w, double) {
             return plat::Rect{left + w, top, W - w, H};
         }},
        {KivoAxisPositionTop,
         [&](double w, double) {
             return plat::Point{left + (W - w) / 2, top};
         },
         [&](double, double h) {
             return plat::Rect{left, top + h, W, H - h};
         }},
        {KivoAxisPositionRight,
         [&](double w, double h) {
             return plat::Point{left + W - w, top + (H - h) / 2};
         },
         [&](double w, double) {
             return plat::Rect{left, top, W - w, H};
         }},
        {KivoAxisPositionBottom,
         [&](double w, double h) {
             return plat::Point{left + (W - w) / 2, top + H - h};
         },
         [&](double, double h) {
             return plat::Rect{left, top, W, H - h};
         }},
    };
    // Each position is drawn anew and checked against the legend box's own measured size, so the
    // expectations hold whatever size the legend turns out to be.
    for (const auto& c : cases) {
        chart->legend()->setPosition(c.position);
        draw();
        const auto& box = chart->rectLegend();
        ASSERT_TRUE(box) << c.position;
        const auto at = c.at(box->width(), box->height());
        EXPECT_DOUBLE_EQ(box->left(), at.x) << c.position;
        EXPECT_DOUBLE_EQ(box->top(), at.y) << c.position;
        const auto expected = c.content(box->width(), box->height());
        const auto& got = *chart->plotterChart();
        EXPECT_EQ(plat::Rect(got.left(), got.top(), got.width(), got.height()), expected) << c.position;
    }
    // No legend takes no room.
    chart->legend()->setPosition(KivoAxisPositionNone);
    draw();
    // With no position, the legend has no box and the content keeps the full width W.
    EXPECT_FALSE(chart->rectLegend());
    EXPECT_DOUBLE_EQ(chart->plotterChart()->width(), W);
}

TEST_F(ChartRenderTest, WrappedLegendRowsCentreUnderTheFirst) {
    chart->setItemsSource(values(2));
    // Seven long names with 60 points of left padding make the bottom legend wrap onto more than
    // one row.
    for (int i = 0; i < 7; ++i) add("Series number " + std::to_string(i));
    chart->setPadding({0, 60, 0, 0});
    chart->legend()->setPosition(KivoAxisPositionBottom);
    draw();
    const auto& areas = chart->legend()->areas();
    ASSERT_GE(areas.size(), 7u);
    // The centre of all areas whose top equals y exactly: the midpoint of their leftmost left and
    // their rightmost right. Any real area beats the ±1e9 seeds.
    const auto centreOfRow = [&](double y) {
        double lo = 1e9, hi = -1e9;
        for (const auto& a : areas)
            if (a->top() == y) lo = std::min(lo, a->left()), hi = std::max(hi, a->right());
        return (lo + hi) / 2;
    };
    ASSERT_NE(areas.front()->top(), areas.back()->top());  // it wrapped
    EXPECT_NEAR(centreOfRow(areas.back()->top()), centreOfRow(areas.front()->top()), 1e-9);
    // The content runs from x 60 to 400, so its middle is 60 + 340 / 2 = 230.
    EXPECT_NEAR(centreOfRow(areas.front()->top()), 60 + (400 - 60) / 2.0, 1e-9);
    // Every row fits inside the legend box.
    for (const auto& a : areas) {
        EXPECT_GE(a->left(), chart->rectLegend()->left());
        EXPECT_LE(a->right(), chart->rectLegend()->right());
    }
}

TEST_F(ChartRenderTest, ThePlotBackgroundLiesUnderTheGrid) {
    chart->setItemsSource(values(3));
    add("A");
    chart->setPlotAreaBackgroundColor(PlotFill);
    chart->axisY()->setMajorGridColor(Grid);
    draw();
    // With no match, indexOf gives ops.size(), which is above any real grid index, so a missing
    // background fails the order check below.
    const std::size_t background =
        indexOf([](const plat::DrawOp& op) { return op.kind == plat::DrawOp::Kind::Fill && op.color == PlotFill; });
    const std::size_t grid =
        indexOf([](const plat::DrawOp& op) { return op.kind == plat::DrawOp::Kind::Stroke && op.color == Grid; });
    ASSERT_LT(grid, rec.ops().size());
    EXPECT_LT(background, grid);
    const KivoRect plot = *chart->plotRect();
    // The background fill covers exactly the plot rectangle.
    EXPECT_EQ(rec.ops()[background].bounds(), plat::Rect(plot.left(), plot.top(), plot.width(), plot.height()));

    // The clear colour paints nothing.
    chart->setPlotAreaBackgroundColor(plat::Color::clear());
    draw();
    EXPECT_FALSE(rec.findFill(PlotFill));
}

TEST_F(ChartRenderTest, AxesThatCrossThePlotAreDrawnAgainAboveTheSeriesWithoutGrid) {
    chart->setItemsSource(values(3));
    add("A");
    auto& y = *chart->axisY();
    y.setLineColor(Red);
    y.setMajorGridColor(Grid);
    // Counts the strokes of one colour in the latest pass.
    const auto count = [&](const plat::Color& c) {
        std::size_t n = 0;
        for (const auto* op : rec.strokes()) n += op->color == c;
        return n;
    };
    draw();
    // The baseline counts, with the Y axis at its default origin.
    const std::size_t once = count(Red), grid = count(Grid);
    ASSERT_GT(once, 0u);
    y.setOrigin(1);  // crosses the X axis at its second category
    draw();
    // Crossing inside the plot draws the axis's strokes a second time, above the series, yet adds
    // no grid strokes.
    EXPECT_EQ(count(Red), 2 * once);
    EXPECT_EQ(count(Grid), grid);
    y.setAbove(false);
    draw();
    // With setAbove(false) the second drawing is gone, and the count falls back to the baseline.
    EXPECT_EQ(count(Red), once);
}

TEST_F(ChartRenderTest, MarkerLinesStayInsideThePlot) {
    chart->setItemsSource(values(3));
    add("A");
    // The first pass sets plotRect, so the marker can be placed against it.
    draw();
    const KivoRect plot = *chart->plotRect();
    auto marker = KivoChartLineMarker::create(chart);
    chart->setLineMarker(marker);
    marker->setLines(KivoChartMarkerLinesBoth);
    marker->setHorizontalLineColor(Red);
    marker->setVerticalLineColor(Blue);
    marker->setHorizontalLineWidth(4);
    marker->setPosition(plot.left(), plot.top());  // on the corner
    draw();
    EXPECT_FALSE(rec.findStroke(Red));  // hidden
    marker->setIsVisible(true);
    draw();
    const auto* h = rec.findStroke(Red);
    const auto* v = rec.findStroke(Blue);
    ASSERT_TRUE(h && v);
    // On the corner, the 4-wide horizontal line is pushed down by half its width, to top + 2, so
    // it stays inside the plot.
    EXPECT_EQ(h->bounds(), plat::Rect(plot.left(), plot.top() + 2, plot.width(), 0));
    // The vertical line is moved in by 1.5 on x and spans the plot's full height.
    EXPECT_EQ(v->bounds(), plat::Rect(plot.left() + 1.5, plot.top(), 0, plot.height()));
    // Inside the plot the lines pass through the point.
    marker->setPosition(plot.left() + 50, plot.top() + 40);
    draw();
    // Away from the edges there is no shift: the lines pass at exactly the marker's coordinates.
    EXPECT_NEAR(rec.findStroke(Red)->bounds().y(), plot.top() + 40, 1e-9);
    EXPECT_NEAR(rec.findStroke(Blue)->bounds().x(), plot.left() + 50, 1e-9);
    // A marker at no position draws nothing.
    marker->setPosition(NAN, 10);
    draw();
    EXPECT_FALSE(rec.findStroke(Red));
    EXPECT_FALSE(rec.findStroke(Blue));
}

TEST_F(ChartRenderTest, AChartTypeNoPlotterDrawsShowsEverythingButTheSeries) {
    chart->setItemsSource(values(3));
    add("A");
    chart->setHeader("Title");
    // A chart type value that no plotter draws.
    chart->setChartType(42);
    chart->log->clear();
    draw();
    // Nothing is plotted, yet the header, the legend's text and the legend box are all still
    // drawn.
    EXPECT_TRUE(chart->plotted().empty());
    EXPECT_TRUE(rec.findText("Title"));
    EXPECT_TRUE(rec.findText("A"));  // the legend item
    EXPECT_TRUE(chart->rectLegend());
}

TEST_F(ChartRenderTest, AReleasedChartLeavesNothingAlive) {
    std::weak_ptr<OmbriChart> weakChart;
    std::weak_ptr<KivoSeries> weakSeries;
    std::weak_ptr<KivoAxis> weakAxis;
    std::vector<std::weak_ptr<IKivoPlotter>> weakPlotters;
    {
        // A plain OmbriChart made inside a block, so its strong references end with the block.
        auto real = OmbriChart::create({0, 0, 300, 200});
        window->addSubview(real);
        real->setItemsSource(values(4));
        auto s = KivoSeries::create(real, "v", "S");
        real->series()->addObject(plat::Value(s));
        auto extra = KivoAxis::create(KivoAxisPositionRight, real);
        // Pushed into the axis list directly, which skips setAxesArray's redraw, and then made the
        // series' Y axis.
        OmbriChartTestAccess::axesArray(*real).push_back(extra);
        s->setAxisY(extra);
        for (const auto& p :
             {real->barPlotter(), real->linePlotter(), real->areaPlotter(), real->bubblePlotter(), real->financePlotter()})
            weakPlotters.push_back(p);
        // The first display starts the load animation; 0.1 into it the chart is still plotting, so
        // the release happens mid-animation.
        window->display(rec);  // starts the load animation
        clock.advance(0.1);
        EXPECT_TRUE(OmbriChartTestAccess::plotting(*real));
        weakChart = real;
        weakSeries = s;
        weakAxis = extra;
        // Removal drops the window's reference; the block's end drops the locals'.
        real->removeFromSuperview();
    }
    // One more tick after the block lets any running animation step run with no owner left; every
    // weak pointer must then be expired.
    clock.advance(0.1);
    EXPECT_TRUE(weakChart.expired());
    EXPECT_TRUE(weakSeries.expired());
    EXPECT_TRUE(weakAxis.expired());
    for (const auto& p : weakPlotters) {
        EXPECT_TRUE(p.expired());
    }
}

namespace {

// A chart on the virtual clock in a window of its own, framed by a border inside its edge.
struct FramedChartPicture {
    plat::testing::VirtualClock clock;
    std::shared_ptr<plat::Window> window;
    std::shared_ptr<OmbriChart> chart;

    // The window reaches 12 points past the frame's right and bottom edges, so its colour shows
    // all round the border. With no legend, only the white ground and the 1-point border are
    // drawn.
    FramedChartPicture(const plat::Rect& frame, const plat::Color& windowColour, const plat::Color& border) {
        window = plat::Window::create({0, 0, frame.maxX() + 12, frame.maxY() + 12});
        window->setBackgroundColor(windowColour);
        chart = OmbriChart::create(frame);
        chart->setIsAnimated(false);
        chart->setBackgroundColor(plat::Color::white());
        chart->setBorderColor(border);
        chart->setBorderWidth(1);
        chart->legend()->setPosition(KivoAxisPositionNone);
        window->addSubview(chart);
    }
};

}  // namespace

// The gallery's first area panel, a third of a page wide: its right edge at 262.667 points, device
// x 525.333 at scale 2. The border lands on the two whole pixels inside that edge, and beside it the
// window shows: no pale column of the chart's white reaching past the frame.
TEST(ChartFramePixels, AThirdOfAPageWidePanelShowsNoBackgroundBesideItsBorder) {
    const plat::Color page = plat::Color::rgb255(236, 239, 243), frame = plat::Color::rgb255(170, 177, 189);
    // (800 − 4·12) / 3 = 250.667 wide from x 12, and 60 high from y 12.
    FramedChartPicture picture({12, 12, (800.0 - 4 * 12) / 3, 60}, page, frame);
    const auto image = picture.window->renderImage(2);
    ASSERT_TRUE(image);
    // Row 80 is y 40 in points, inside the frame's span from 12 to 72.
    const int row = 2 * 40;
    EXPECT_EQ(image->pixel(523, row), frame);
    EXPECT_EQ(image->pixel(524, row), frame);
    // Pixel 525 lies partly under the frame's edge, yet it must show the page.
    EXPECT_EQ(image->pixel(525, row), page);
}

// Charts at generated fractional places and sizes, scales 1 to 3: across the middle, both ways, no
// pixel is the chart's white partly over the window's green without the border's blue over it.
TEST(ChartFramePixels, AChartsBackgroundEndsWhereItsBorderLands) {
    // A fixed seed, so the twelve cases are the same on every run.
    std::mt19937 rng(2663);
    // from plus one of 1000 steps across span; for example, frac(4, 3) lies between 4 and 6.997.
    const auto frac = [&](double from, double span) { return from + static_cast<double>(rng() % 1000) / 1000 * span; };
    for (int i = 0; i < 12; ++i) {
        const plat::Rect frame{frac(4, 3), frac(4, 3), frac(80, 40), frac(50, 20)};
        const double scale = 1 + static_cast<double>(rng() % 3);
        SCOPED_TRACE(::testing::Message() << "case " << i << ": " << frame.x() << ", " << frame.y() << ", " << frame.width()
                                          << " x " << frame.height() << ", scale " << scale);
        // The window is pure green and the border pure blue.
        FramedChartPicture picture(frame, plat::Color(0, 1, 0, 1), plat::Color(0, 0, 1, 1));
        const auto image = picture.window->renderImage(scale);
        ASSERT_TRUE(image);
        // White partly over green keeps g at 1 with 0 < r < 1. Blue over a pixel lowers g, and
        // pure green or pure white fails the r test, so only a partial white pixel with no border
        // over it counts.
        const auto sliver = [](const plat::Color& c) { return c.g == 1 && c.r > 0 && c.r < 1; };
        // The row and column through the frame's middle, in device pixels.
        const int row = static_cast<int>(frame.midY() * scale), column = static_cast<int>(frame.midX() * scale);
        int slivers = 0;
        for (int x = 0; x < image->pixelWidth(); ++x) slivers += sliver(image->pixel(x, row));
        for (int y = 0; y < image->pixelHeight(); ++y) slivers += sliver(image->pixel(column, y));
        EXPECT_EQ(slivers, 0) << "pixels of background beside the border";
    }
}
