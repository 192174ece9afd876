#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "Platform/graphics/cairo_context.h"
#include "Platform/graphics/image.h"

using namespace plat;

namespace {

constexpr int SnapW = 40, SnapH = 30;

std::uint32_t alphaAt(const Image& img, int x, int y) { return img.rawPixel(x, y) >> 24; }

// The runs of painted pixels along a row (or a column): start and length of each, whether any
// pixel of them is only partly painted, and the coverages painted.
struct Runs {
    std::vector<std::pair<int, int>> runs;
    bool partial = false;
    std::set<std::uint32_t> levels;
};

Runs runsAlong(const Image& img, bool row, int at) {
    Runs r;
    const int n = row ? img.pixelWidth() : img.pixelHeight();
    for (int k = 0; k < n; ++k) {
        const std::uint32_t a = row ? alphaAt(img, k, at) : alphaAt(img, at, k);
        if (a == 0) continue;
        if (a != 255) r.partial = true;
        r.levels.insert(a);
        if (!r.runs.empty() && r.runs.back().first + r.runs.back().second == k)
            ++r.runs.back().second;
        else
            r.runs.emplace_back(k, 1);
    }
    return r;
}

// The ink on an image: the sum of its pixels' coverage, and the distinct coverages painted.
struct Ink {
    double total = 0;
    std::set<std::uint32_t> levels;
    std::set<int> rows, columns;
};

Ink inkOn(const Image& img) {
    Ink ink;
    for (int y = 0; y < img.pixelHeight(); ++y)
        for (int x = 0; x < img.pixelWidth(); ++x) {
            const std::uint32_t a = alphaAt(img, x, y);
            if (a == 0) continue;
            ink.total += a / 255.0;
            ink.levels.insert(a);
            ink.rows.insert(y);
            ink.columns.insert(x);
        }
    return ink;
}

}  // namespace

// Thin lines along the axes at fractional positions each cover whole pixels, one as dark as the next,
// at every screen scale; a line narrower than its pixels is painted evenly across them.
TEST(StrokeSnap, ThinAxisLinesCoverWholePixelsAtEveryScale) {
    struct Case {
        double scale;
        int pixels;           // a one-point line's width on the device
        std::uint32_t alpha;  // and the coverage of each of its pixels
    };
    for (const Case k : {Case{1, 1, 255}, Case{2, 2, 255}, Case{1.5, 2, 191}}) {
        SCOPED_TRACE(k.scale);
        Image img(SnapW, SnapH, k.scale);
        CairoContext c(img);
        c.setStrokeColor(Color::black());
        c.setLineWidth(1);
        const double w = SnapW / k.scale, h = SnapH / k.scale;
        for (double f : {0.2, 0.35, 0.5, 0.65}) c.strokeLine({w * f + 0.13, 1.2}, {w * f + 0.13, h - 1.2});
        c.strokeLine({0.4, 1.35}, {w - 0.4, 1.35});
        c.strokeRect({2.2, 3.1, w - 4.4, h - 5.3});

        const Runs across = runsAlong(img, true, SnapH / 2);
        EXPECT_EQ(across.levels, std::set<std::uint32_t>{k.alpha});
        ASSERT_EQ(across.runs.size(), 6u);  // four lines and the frame's two sides
        for (const auto& run : across.runs) EXPECT_EQ(run.second, k.pixels);

        const Runs down = runsAlong(img, false, SnapW * 4 / 5);
        EXPECT_EQ(down.levels, std::set<std::uint32_t>{k.alpha});
        ASSERT_EQ(down.runs.size(), 3u);  // the long line and the frame's top and bottom
        for (const auto& run : down.runs) EXPECT_EQ(run.second, k.pixels);
    }
}

TEST(StrokeSnap, DashedThinLinesKeepTheirPatternOnWholePixels) {
    Image img(SnapW, SnapH, 2);
    CairoContext c(img);
    c.setStrokeColor(Color::black());
    c.setLineWidth(0.5);
    const double dash[] = {2, 2};
    c.setLineDash(0, dash);
    c.strokeLine({0, 7.3}, {20, 7.3});
    // Two-point dashes and gaps at scale 2: runs of four pixels, every one whole.
    const Runs r = runsAlong(img, true, 14);
    EXPECT_FALSE(r.partial);
    ASSERT_EQ(r.runs.size(), 5u);
    for (const auto& run : r.runs) EXPECT_EQ(run.second, 4);
}

// Slanted lines, thick lines and the outlines of filled shapes are drawn where they are.
TEST(StrokeSnap, OtherStrokesAreLeftWhereTheyAre) {
    const auto drawn = [](const std::function<void(Context&)>& draw) {
        auto img = std::make_unique<Image>(SnapW, SnapH);
        CairoContext c(*img);
        c.setStrokeColor(Color::black());
        c.setFillColor(Color::white());
        c.setLineWidth(1);
        draw(c);
        return img;
    };
    const auto slanted = drawn([](Context& c) { c.strokeLine({2, 2}, {30, 25}); });
    EXPECT_TRUE(runsAlong(*slanted, true, 12).partial);
    const auto thick = drawn([](Context& c) {
        c.setLineWidth(3);
        c.strokeLine({20.3, 0}, {20.3, 30});
    });
    EXPECT_TRUE(runsAlong(*thick, true, 12).partial);
    const auto shape = drawn([](Context& c) {
        Path p;
        p.addRect({10.2, 10.2, 15, 8});
        c.drawPath(p, DrawingMode::FillStroke);
    });
    EXPECT_TRUE(runsAlong(*shape, true, 14).partial);
}

// Moving a thin line onto whole pixels neither adds ink nor takes it away: a line narrower than its
// pixels is drawn across them at the coverage its width gives, evenly, so its edges stay on pixel
// boundaries. The lines run between whole pixels and lie at fractional positions across.
TEST(StrokeSnap, SnappedLinesKeepTheirInkOnWholePixels) {
    enum Shape { Horizontal, Vertical, Frame };
    const char* const names[] = {"horizontal", "vertical", "frame"};
    struct Case {
        double scale, points;
        int pixels;  // the device pixels across the line
    };
    const Case cases[] = {
        {1, 0.35, 1}, {2, 0.35, 1},  // below one pixel
        {1, 1, 1},    {2, 0.5, 1},   // exactly one
        {1, 1.2, 2},  {2, 0.8, 2},   // between one and two
        {2, 1.2, 3},                 // the widest thin line on a 2x screen
    };
    for (const Case k : cases)
        for (Shape shape : {Horizontal, Vertical, Frame}) {
            SCOPED_TRACE(::testing::Message() << "scale " << k.scale << ", " << k.points << " pt, " << names[shape]);
            Image img(SnapW, SnapH, k.scale);
            CairoContext c(img);
            c.setStrokeColor(Color::black());
            c.setLineWidth(k.points);
            const double s = k.scale, width = k.points * s;
            double expected = 0;  // the unsnapped stroke's ink, in pixels
            if (shape == Horizontal) {
                c.strokeLine({5 / s, 12.3 / s}, {35 / s, 12.3 / s});
                expected = 30 * width;
            } else if (shape == Vertical) {
                c.strokeLine({17.6 / s, 4 / s}, {17.6 / s, 26 / s});
                expected = 22 * width;
            } else {
                c.strokeRect({5.3 / s, 4.3 / s, 30 / s, 20 / s});
                expected = 2 * (30 + 20) * width;
            }
            const Ink ink = inkOn(img);
            EXPECT_NEAR(ink.total, expected, expected * 0.03);
            EXPECT_EQ(ink.levels.size(), 1u) << "a line's pixels are painted unevenly";
            if (shape != Frame) {
                const auto& across = shape == Horizontal ? ink.rows : ink.columns;
                EXPECT_EQ(across.size(), static_cast<std::size_t>(k.pixels));
            }
        }
}
