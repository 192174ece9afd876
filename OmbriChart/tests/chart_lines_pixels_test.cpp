// The chart's lines and boxes in its pictures at scales 1 to 3, held to the rule of lines: a line
// along an axis covers max(1, round(w·s)) whole pixels in its own colour with nothing partly painted
// beside it (a data label's frame, a hairline grid line, a selected series' dashed outline where a
// dash runs), and a filled box (a legend's swatch) has its edges on pixel boundaries. Where things
// are is read from a recording of the same picture; what they look like, from the picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ChartCore/KivoLegend.h"
#include "OmbriChart/KivoAxis.h"
#include "OmbriChart/KivoSeries.h"
#include "OmbriChart/OmbriChart.h"
#include "OmbriChart/OmbriChartDataLabel.h"
#include "Platform/graphics/image.h"
#include "Platform/graphics/recording_context.h"
#include "Platform/testing/line_profile.h"
#include "Platform/testing/virtual_clock.h"
#include "Platform/ui/window.h"

namespace chart_lines_pixels_test {

using plat::Color;
using plat::testing::inkRuns;
using plat::testing::linePixels;
using plat::testing::paintedPixel;

const Color Backdrop = Color::white(), PlotFill(0.94, 0.95, 0.97), BarA(0.2, 0.4, 0.8), BarB(0.9, 0.5, 0.1),
            BarBorder(0.1, 0.1, 0.1), LabelFill(1, 1, 0.9), LabelEdge(0.1, 0.6, 0.2), Selection(0.6, 0, 0.6);

plat::ArrayPtr sales() {
    auto list = std::make_shared<plat::Array>();
    const double a[] = {41.5, 63.4, 100, 78.5}, b[] = {30.2, 52.7, 61.3, 44.9};
    for (int i = 0; i < 4; ++i) list->push_back(plat::Value(plat::Dictionary{{"a", a[i]}, {"b", b[i]}}));
    return list;
}

// A column chart of two series in a window at a fractional place, labelled, with a legend, the second
// series selected and outlined dashed.
struct Scene {
    plat::testing::VirtualClock clock;
    std::shared_ptr<plat::Window> window = plat::Window::create({0, 0, 420, 300});
    std::shared_ptr<OmbriChart> chart = OmbriChart::create({10.3, 8.6, 396.5, 283.2});

    Scene() {
        window->setBackgroundColor(Backdrop);
        chart->setIsAnimated(false);
        chart->setBackgroundColor(Backdrop);
        chart->setPlotAreaBackgroundColor(PlotFill);
        chart->setItemsSource(sales());
        for (auto [binding, name, colour] : {std::tuple{"a", "Tablets", BarA}, std::tuple{"b", "Phones", BarB}}) {
            auto s = KivoSeries::create(chart, binding, name);
            s->setColor(colour);
            s->setBorderColor(BarBorder);
            s->setBorderWidth(1);
            chart->series()->addObject(plat::Value(s));
        }
        const auto& label = chart->dataLabel();
        label->setPosition(KivoDataLabelPositionAbove);
        label->setDataLabelBackgroundColor(LabelFill);
        label->setDataLabelBorderColor(LabelEdge);
        label->setDataLabelBorderWidth(1.5);
        label->setDataLabelFontColor(LabelFill);  // the text out of the profiles' way
        chart->setSelectionMode(KivoChartSelectionModeSeries);
        chart->setSelectedDashes({5, 3});
        chart->setSelectedBorderColor(Selection);
        chart->setSelectedBorderWidth(2.5);
        chart->setSelection(chart->series()->objectAtIndexAs<KivoSeries>(1));
        window->addSubview(chart);
    }

    std::unique_ptr<plat::RecordingContext> recording(double scale) {
        auto rec = std::make_unique<plat::RecordingContext>(plat::AffineTransform::scale(scale, scale));
        window->display(*rec);
        return rec;
    }
};

std::vector<plat::Rect> boundsOf(const std::vector<const plat::DrawOp*>& ops, const Color& colour) {
    std::vector<plat::Rect> found;
    for (const auto* op : ops)
        if (op->color == colour) found.push_back(op->bounds());
    return found;
}

class ChartLinesPixels : public ::testing::TestWithParam<double> {};

// The reproduction of the soft label frames: each label box's frame, 1.5 points wide, across its top
// and its left side.
TEST_P(ChartLinesPixels, DataLabelFramesCoverWholePixels) {
    const double scale = GetParam();
    Scene scene;
    scene.chart->axisY()->setMajorGridColor(Color::clear());  // out of the profiles' way
    const auto rec = scene.recording(scale);
    const auto image = scene.window->renderImage(scale);
    ASSERT_TRUE(image);
    const auto frames = boundsOf(rec->strokes(), LabelEdge);
    ASSERT_FALSE(frames.empty());
    const int width = linePixels(1.5, scale);
    const std::uint32_t edge = paintedPixel(LabelEdge, Backdrop);
    // Inside the frame its fill; outside, whatever the label stands on (the plot, a column beside it).
    const std::vector<std::uint32_t> around{paintedPixel(LabelFill, Backdrop), paintedPixel(PlotFill, Backdrop),
                                            paintedPixel(Backdrop, Backdrop),  paintedPixel(BarA, Backdrop),
                                            paintedPixel(BarB, Backdrop),      paintedPixel(BarBorder, Backdrop)};
    for (const plat::Rect& f : frames) {
        SCOPED_TRACE(::testing::Message() << "frame " << f.x() << ", " << f.y() << ", " << f.width() << " x " << f.height());
        const int midX = static_cast<int>(f.midX()), midY = static_cast<int>(f.midY());
        const int top = static_cast<int>(f.y()), left = static_cast<int>(f.x());
        const auto down = inkRuns(*image, false, midX, top - 6, top + 6, around);
        EXPECT_EQ(plat::testing::lineProfileProblem(down, {edge}, width), "") << "across the top";
        const auto across = inkRuns(*image, true, midY, left - 6, left + 6, around);
        EXPECT_EQ(plat::testing::lineProfileProblem(across, {edge}, width), "") << "across the left side";
    }
}

// The reproduction of the soft swatches: a legend's swatch, a box filled with no frame, has its edges
// on pixel boundaries: across its middle, its colour and the legend's ground, nothing between.
TEST_P(ChartLinesPixels, LegendSwatchesHaveWholePixelEdges) {
    const double scale = GetParam();
    Scene scene;
    // Unselected, unframed: the swatch is the box alone.
    scene.chart->setSelection(nullptr);
    for (std::size_t k = 0; k < 2; ++k) scene.chart->series()->objectAtIndexAs<KivoSeries>(k)->setBorderWidth(0);
    const auto rec = scene.recording(scale);
    const auto image = scene.window->renderImage(scale);
    ASSERT_TRUE(image);
    int swatches = 0;
    for (const Color& colour : {BarA, BarB})
        for (const plat::Rect& f : boundsOf(rec->fills(), colour)) {
            // The legend's 10-point squares, not the bars.
            if (std::fabs(f.width() - 10 * scale) > 1e-6 || std::fabs(f.height() - 10 * scale) > 1e-6) continue;
            ++swatches;
            SCOPED_TRACE(::testing::Message() << "swatch at " << f.x() << ", " << f.y());
            const std::vector<std::uint32_t> ground{paintedPixel(Backdrop, Backdrop)};
            const std::uint32_t ink = paintedPixel(colour, Backdrop);
            const int along = static_cast<int>(std::round(f.width()));
            const auto across = inkRuns(*image, true, static_cast<int>(f.midY()), static_cast<int>(f.x()) - 3,
                                        static_cast<int>(f.maxX()) + 3, ground);
            EXPECT_EQ(plat::testing::lineProfileProblem(across, {ink}, along), "") << "across";
            const auto down = inkRuns(*image, false, static_cast<int>(f.midX()), static_cast<int>(f.y()) - 3,
                                      static_cast<int>(f.maxY()) + 3, ground);
            EXPECT_EQ(plat::testing::lineProfileProblem(down, {ink}, along), "") << "down";
        }
    EXPECT_EQ(swatches, 2);
}

// The reproduction of the soft dashed outline: across a selected bar's top, wherever a dash runs
// (whole, or partly over a column where it ends), it covers the rows its solid twin would, with the
// bar's fill below and the plot above: nothing partly painted beside it, and nothing of the bar's own
// border round it or between the dashes.
TEST_P(ChartLinesPixels, ASelectedSeriesDashesLieWhereItsSolidOutlineWould) {
    const double scale = GetParam();
    Scene scene;
    scene.chart->dataLabel()->setPosition(KivoDataLabelPositionNone);
    scene.chart->axisY()->setMajorGridColor(Color::clear());
    const auto rec = scene.recording(scale);
    const auto image = scene.window->renderImage(scale);
    ASSERT_TRUE(image);
    const auto outlines = boundsOf(rec->strokes(), Selection);
    ASSERT_FALSE(outlines.empty());
    const int width = linePixels(2.5, scale);
    const std::uint32_t dash = paintedPixel(Selection, Backdrop);
    const std::vector<std::uint32_t> around{paintedPixel(BarB, Backdrop), paintedPixel(PlotFill, Backdrop)};
    for (const plat::Rect& o : outlines) {
        if (o.height() < 20 * scale) continue;  // the legend's swatch, framed as selected
        SCOPED_TRACE(::testing::Message() << "outline " << o.x() << ", " << o.y() << ", " << o.width() << " x " << o.height());
        const int top = static_cast<int>(o.y());
        int wholeDashes = 0, start = -1;
        for (int x = static_cast<int>(o.x()) + width + 1; x < static_cast<int>(o.maxX()) - width - 1; ++x) {
            const auto runs = inkRuns(*image, false, x, top - 8, top + 8, around);
            if (runs.empty()) continue;  // between two dashes: the fill and the plot alone
            ASSERT_EQ(runs.size(), 1u) << "column " << x << ": " << plat::testing::describeRuns(runs);
            EXPECT_EQ(runs[0].length(), width) << "column " << x << ": " << plat::testing::describeRuns(runs);
            if (start < 0) start = runs[0].start;
            EXPECT_EQ(runs[0].start, start) << "column " << x << ": the dash moved across";
            if (plat::testing::lineProfileProblem(runs, {dash}, width).empty()) ++wholeDashes;
        }
        EXPECT_GT(wholeDashes, 0) << "no column wholly in a dash";
    }
}

// A hairline grid line (0.35 points) is one pixel at scales 1 to 3, in its full colour: at 3 it was
// spread over two.
TEST_P(ChartLinesPixels, HairlineGridLinesAreOnePixelInFullColour) {
    const double scale = GetParam();
    Scene scene;
    scene.chart->dataLabel()->setPosition(KivoDataLabelPositionNone);
    const Color grid(0, 0.5, 0);
    scene.chart->axisY()->setMajorGridColor(grid);
    const auto rec = scene.recording(scale);
    const auto image = scene.window->renderImage(scale);
    ASSERT_TRUE(image);
    const auto lines = boundsOf(rec->strokes(), grid);
    ASSERT_GT(lines.size(), 2u);
    // Down the plot's left part, clear of the columns, above the lowest line (the X axis runs there).
    const int x = static_cast<int>(lines.front().x()) + 2;
    double top = lines.front().y(), bottom = top;
    for (const auto& l : lines) top = std::min(top, l.y()), bottom = std::max(bottom, l.y());
    const auto runs = inkRuns(*image, false, x, static_cast<int>(top) - 3, static_cast<int>(bottom) - 3,
                              {paintedPixel(PlotFill, Backdrop), paintedPixel(Backdrop, Backdrop)});
    const std::vector<std::uint32_t> inks(lines.size() - 1, paintedPixel(grid, Backdrop));
    EXPECT_EQ(plat::testing::lineProfileProblem(runs, inks, linePixels(0.35, scale)), "");
}

INSTANTIATE_TEST_SUITE_P(Scales, ChartLinesPixels, ::testing::Values(1.0, 2.0, 3.0));

}  // namespace chart_lines_pixels_test
