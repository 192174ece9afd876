// The engine's filled primitives drawn through Cairo agree with what the recording context holds of
// them, pixel by pixel: the engine's geometry tests (on the recording) then speak for the pixels too.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "KivoCore/KivoRenderEngine.h"
#include "Platform/graphics/cairo_context.h"
#include "Platform/graphics/context.h"
#include "Platform/graphics/image.h"
#include "Platform/testing/cairo_differential.h"

using plat::Color;
using std::numbers::pi;

namespace {

constexpr plat::Size Surface{60, 40};

// The engine drawing into whichever context the check hands it, fills only (a clear stroke).
std::function<void(plat::Context&)> engineScene(std::function<void(KivoRenderEngine&)> draw) {
    return [draw = std::move(draw)](plat::Context& c) {
        plat::CurrentContextScope scope(c);
        KivoRenderEngine e;
        e.setFill(Color::rgb255(240, 140, 30));
        e.setStroke(Color::clear());
        draw(e);
    };
}

std::vector<std::shared_ptr<KivoPoint>> star(double cx, double cy, double r) {
    std::vector<std::shared_ptr<KivoPoint>> points;
    for (int k = 0; k < 5; ++k) {
        double a = -pi / 2 + k * 4 * pi / 5;
        points.push_back(KivoPoint::create(cx + r * std::cos(a), cy + r * std::sin(a)));
    }
    return points;
}

}  // namespace

TEST(RenderEngineDifferential, FilledPrimitivesAgreeWithTheRecording) {
    struct Case {
        const char* what;
        std::function<void(KivoRenderEngine&)> draw;
    };
    const Case cases[] = {
        {"rectangle", [](KivoRenderEngine& e) { e.drawRect(6, 5, 30, 22); }},
        {"ellipse about its centre", [](KivoRenderEngine& e) { e.drawEllipse(30, 20, 40, 26); }},
        {"polygon",
         [](KivoRenderEngine& e) {
             e.drawPolygon(std::vector<double>{4, 56, 30}, std::vector<double>{36, 36, 3});
         }},
        {"star, nonzero", [](KivoRenderEngine& e) { e.drawPolygonWithMode(star(30, 21, 18), 0); }},
        {"star, even-odd (open centre)", [](KivoRenderEngine& e) { e.drawPolygonWithMode(star(30, 21, 18), 1); }},
        {"spline area",
         [](KivoRenderEngine& e) {
             e.drawSplineAreas(std::vector<double>{4, 18, 32, 50, 50, 4}, std::vector<double>{20, 6, 24, 10, 36, 36}, false,
                               false);
         }},
        {"spline area, rotated",
         [](KivoRenderEngine& e) {
             e.drawSplineAreas(std::vector<double>{10, 30, 14, 40, 54, 54}, std::vector<double>{2, 12, 24, 36, 36, 2}, false,
                               true);
         }},
        {"pie segment, selected", [](KivoRenderEngine& e) { e.drawPieSegment(30, 20, 16, 0.3, 2 * pi / 3, true); }},
        {"doughnut segment", [](KivoRenderEngine& e) { e.drawDonutSegment(30, 20, 18, 9, pi / 4, pi, false); }},
        {"full ring", [](KivoRenderEngine& e) { e.drawDonutSegment(30, 20, 18, 9, 0, 2 * pi, false); }},
        {"opacity and a clip",
         [](KivoRenderEngine& e) {
             e.setOpacity(0.4);
             e.setClipRect(20, 4, 24, 30);
             e.drawEllipse(30, 20, 44, 30);
             e.clearClipRect();
         }},
        {"scale and pan",
         [](KivoRenderEngine& e) {
             e.setPan(10, 5);
             e.setScale(2, 1);
             e.drawRect(0, 0, 18, 24);
         }},
    };
    for (const auto& c : cases) EXPECT_TRUE(plat::testing::cairoMatchesRecording(engineScene(c.draw), Surface)) << c.what;
}

// An outline that turns back on itself (a point being inserted with no width yet, then the data
// falling away) is bevelled at the turn, not drawn as a spike standing above the corner.
TEST(RenderEngineDifferential, AnOutlineTurningBackLeavesNoSpike) {
    plat::Image img(40, 30);
    plat::CairoContext c(img);
    {
        plat::CurrentContextScope scope(c);
        KivoRenderEngine e;
        e.setFill(Color::clear());
        e.setStroke(Color::black());
        e.setStrokeThickness(3);
        // Up a short vertical step at x 20 to y 12, then steeply down to the right.
        e.drawPolygon(std::vector<double>{4, 20, 20, 27}, std::vector<double>{20, 20, 12, 29});
    }
    // Half the line width above the corner and no further; a miter at this angle reaches about 8
    // pixels above it.
    int highest = img.pixelHeight();
    for (int y = 0; y < img.pixelHeight() && highest == img.pixelHeight(); ++y)
        for (int x = 0; x < img.pixelWidth(); ++x)
            if ((img.rawPixel(x, y) >> 24) != 0) {
                highest = y;
                break;
            }
    EXPECT_GE(highest, 12 - 2);
}

// A box the engine fills and frames in one call (a legend swatch, a data label's box, a bar's border,
// the plot frame) is framed as the same rectangle stroked alone: a thin frame at fractional places
// on whole pixels, with the same ink. The frame is blue and the fill red, so the blue channel is the
// frame's ink alone.
TEST(RenderEngineDifferential, ABoxFilledAndFramedIsFramedAsTheSameRectangleStrokedAlone) {
    std::mt19937 rng(214);
    const auto frac = [&](double from, double span) { return from + static_cast<double>(rng() % 1000) / 1000 * span; };
    for (int i = 0; i < 40; ++i) {
        const double x = frac(1, 10), y = frac(1, 8), w = frac(4, 30), h = frac(4, 20);
        const double thickness = rng() % 2 == 0 ? 1 : 0.5, scale = 1 + static_cast<double>(rng() % 2), opacity = rng() % 3 == 0 ? 0.7 : 1;
        const auto pan = static_cast<float>(frac(0, 3));
        SCOPED_TRACE("case " + std::to_string(i) + ": " + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(w) +
                     " x " + std::to_string(h) + ", thickness " + std::to_string(thickness) + ", scale " + std::to_string(scale));
        const auto pixels = static_cast<int>(Surface.width * scale), rows = static_cast<int>(Surface.height * scale);
        plat::Image both(pixels, rows, scale), alone(pixels, rows, scale);
        {
            plat::CairoContext c(both);
            plat::CurrentContextScope scope(c);
            KivoRenderEngine e;
            e.setFill(Color(1, 0, 0, 1));
            e.setStroke(Color(0, 0, 1, 1));
            e.setStrokeThickness(thickness);
            e.setOpacity(opacity);
            e.setPan(pan, pan);
            e.drawRect(x, y, w, h);
        }
        {
            plat::CairoContext c(alone);
            c.translate(pan, pan);
            c.setAlpha(opacity);
            c.setStrokeColor(Color(0, 0, 1, 1));
            c.setLineWidth(thickness);
            c.strokeRect({x, y, w, h});
        }
        int differing = 0;
        std::set<std::uint32_t> levels;
        for (int py = 0; py < rows; ++py)
            for (int px = 0; px < pixels; ++px) {
                const std::uint32_t b = both.rawPixel(px, py) & 0xff, a = alone.rawPixel(px, py) & 0xff;
                differing += b != a;
                if (b != 0) levels.insert(b);
            }
        EXPECT_EQ(differing, 0) << "pixels whose frame ink differs from the rectangle stroked alone";
        EXPECT_EQ(levels.size(), 1u) << "the frame's pixels are each as blue as the next";
    }
}

// The reproduction: the plot frame of the gallery's data-label page, a box filled and framed in one
// call whose top edge lies at 48.625 points in a chart at (12, 12), drawn at scale 2. Its top was
// spread over three pixel rows (grey 214, 200, 234); it lies on the two rows of its one point, in
// the frame's own colour, with the fill right under it.
TEST(RenderEngineDifferential, TheDataLabelPagesPlotFrameLiesOnWholePixelRows) {
    const Color plotFill = Color::rgb255(246, 248, 252), plotEdge = Color::rgb255(200, 206, 216);
    plat::Image image(600, 160, 2);
    {
        plat::CairoContext c(image);
        c.clearTo(Color::white());
        c.translate(12, 12);
        plat::CurrentContextScope scope(c);
        KivoRenderEngine e;
        e.setFill(plotFill);
        e.setStroke(plotEdge);
        e.setStrokeThickness(1);
        e.drawRect(14, 48.625, 242, 271.40625);
    }
    // Device rows 120 and 121 hold the edge (its centre at 121.25 goes to the pixel boundary 121).
    const int column = 300;
    EXPECT_EQ(image.pixel(column, 119), Color::white());
    EXPECT_EQ(image.pixel(column, 120), plotEdge);
    EXPECT_EQ(image.pixel(column, 121), plotEdge);
    EXPECT_EQ(image.pixel(column, 122), plotFill);
}
