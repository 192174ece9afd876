#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Platform/graphics/cairo_context.h"
#include "Platform/graphics/image.h"
#include "Platform/graphics/recording_context.h"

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

}  // namespace

// Thin lines along the axes at fractional positions each cover whole pixels, one as dark as the next,
// at every screen scale.
TEST(StrokeSnap, ThinAxisLinesCoverWholePixelsAtEveryScale) {
    struct Case {
        double scale;
        int pixels;           // a one-point line's width on the device
        std::uint32_t alpha;  // and the coverage of each of its pixels
    };
    for (const Case k : {Case{1, 1, 255}, Case{2, 2, 255}, Case{1.5, 2, 255}}) {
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

// Slanted lines are drawn where they are.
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
}

// A line along an axis w points wide at a scale s covers max(1, round(w·s)) whole pixels in its full
// colour, with nothing of it beside them, wherever it lies: widths from a quarter point to three
// points, at fractional places, alone, in a frame and dashed (each dash as its solid twin across).
TEST(StrokeSnap, AxisLinesCoverTheirRoundedWidthInFullColour) {
    enum Shape { Horizontal, Vertical, Frame, Dashed };
    const char* const names[] = {"horizontal", "vertical", "frame", "dashed"};
    std::mt19937 rng(88);
    const auto frac = [&] { return static_cast<double>(rng() % 1000) / 1000; };
    for (int i = 0; i < 240; ++i) {
        const double scale = std::array{1.0, 1.5, 2.0, 3.0}[rng() % 4];
        const double points = 0.25 + 0.05 * (rng() % 56);  // 0.25 … 3
        const auto shape = static_cast<Shape>(rng() % 4);
        const int width = std::max(1, static_cast<int>(std::lround(points * scale)));
        SCOPED_TRACE(::testing::Message() << "case " << i << ": scale " << scale << ", " << points << " pt, " << names[shape]);
        Image img(60, 60, scale);
        CairoContext c(img);
        c.setStrokeColor(Color::black());
        c.setLineWidth(points);
        const double s = scale;
        const double at = 30 + frac() * 3;  // device pixels
        // Dashes of whole pixels along the line, so that only the placement across is at stake.
        const double dash[] = {4 / s, 2 / s};
        if (shape == Dashed) c.setLineDash(0, dash);
        if (shape == Horizontal || shape == Dashed)
            c.strokeLine({(5 + frac()) / s, at / s}, {(55 - frac()) / s, at / s});
        else if (shape == Vertical)
            c.strokeLine({at / s, (5 + frac()) / s}, {at / s, (55 - frac()) / s});
        else
            c.strokeRect({(8 + frac()) / s, (9 + frac()) / s, (40 + frac()) / s, (38 + frac()) / s});
        // Across the line (a frame: across two of its sides), no pixel is partly painted, and each run is the width.
        const bool acrossRows = shape == Vertical || shape == Frame;
        for (int k : {20, 40}) {
            const Runs r = runsAlong(img, acrossRows, k);
            const bool inGap = shape == Dashed && r.runs.empty();
            if (inGap) continue;
            EXPECT_FALSE(r.partial) << (acrossRows ? "row " : "column ") << k;
            ASSERT_EQ(r.runs.size(), shape == Frame ? 2u : 1u) << (acrossRows ? "row " : "column ") << k;
            for (const auto& run : r.runs) EXPECT_EQ(run.second, width);
        }
    }
}

namespace {

// A shape to fill and frame: its path, and whether a thin stroke of it lies along the axes.
struct FramedShape {
    std::string name;
    Path path;
    DrawingMode mode = DrawingMode::FillStroke;
    bool closed = true;  // every edge of the fill framed
};

// Rectangles both ways round, an L, a U left open (a polygon whose fill closes it) and a frame in a
// frame filled even-odd, at fractional places and sizes.
FramedShape framedShape(std::mt19937& rng) {
    const auto frac = [&](double from, double span) { return from + static_cast<double>(rng() % 1000) / 1000 * span; };
    const double x0 = frac(2, 8), y0 = frac(2, 8), x1 = x0 + frac(6, 14), y1 = y0 + frac(6, 12);
    const double xm = (x0 + x1) / 2 + 0.17, ym = (y0 + y1) / 2 - 0.31;
    FramedShape shape;
    switch (rng() % 5) {
        case 0:
            shape.name = "rectangle";
            shape.path.addRect({x0, y0, x1 - x0, y1 - y0});
            break;
        case 1:
            shape.name = "rectangle the other way round";
            shape.path.moveTo({x0, y0});
            shape.path.lineTo({x0, y1});
            shape.path.lineTo({x1, y1});
            shape.path.lineTo({x1, y0});
            shape.path.close();
            break;
        case 2:
            shape.name = "L";
            shape.path.addLines(std::vector<Point>{{x0, y0}, {x1, y0}, {x1, ym}, {xm, ym}, {xm, y1}, {x0, y1}}.data(), 6);
            shape.path.close();
            break;
        case 3:
            shape.name = "open U";
            shape.path.addLines(std::vector<Point>{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}.data(), 4);
            shape.closed = false;
            break;
        default:
            shape.name = "frame in a frame, even-odd";
            shape.path.addRect({x0, y0, x1 - x0, y1 - y0});
            shape.path.addRect({x0 + 2.3, y0 + 2.1, x1 - x0 - 4.6, y1 - y0 - 4.2});
            shape.mode = DrawingMode::EvenOddFillStroke;
            break;
    }
    return shape;
}

struct FrameLook {
    std::string name;
    std::function<void(Context&)> transform;
    // How much the transform scales lengths, when it neither rotates nor skews nor stretches one
    // axis more than the other (0 otherwise).
    double scale = 1;
};

// Line widths from hairlines to thick, the scales of the images, and their size in points.
constexpr double FrameWidths[] = {0.25, 0.5, 0.8, 1, 1.2, 2.5};
constexpr double FrameScales[] = {1, 2, 3};
constexpr double CanvasWidth = 50, CanvasHeight = 36;

// Transforms that keep the axes (moved, scaled both ways alike, mirrored) and some that do not.
std::vector<FrameLook> frameLooks() {
    return {
        {"untransformed", [](Context&) {}},
        {"translated", [](Context& c) { c.translate(0.37, 1.81); }},
        {"scaled",
         [](Context& c) {
             c.translate(1.2, 0.45);
             c.scale(1.5, 1.5);
         },
         1.5},
        {"scaled down", [](Context& c) { c.scale(2.0 / 3, 2.0 / 3); }, 2.0 / 3},
        {"mirrored",
         [](Context& c) {
             c.translate(48.3, 0);
             c.scale(-1, 1);
         }},
        {"stretched", [](Context& c) { c.scale(1.5, 1); }, 0},
        {"rotated",
         [](Context& c) {
             c.translate(4, 2);
             c.rotate(0.2);
         },
         0},
    };
}

}  // namespace

// A shape filled and framed in one call is framed as its stroke drawn alone is: a thin frame along
// the axes on whole pixels with the same ink, anything else where it is. The stroke is blue and the
// fill red with no blue in it, so the blue channel is the frame's ink alone. The fill meets the
// frame: beside a snapped frame no pixel is partly filled (no gap, no edge of the fill outside it).
TEST(StrokeSnap, AShapeFilledAndFramedInOneCallIsFramedAsItsStrokeAlone) {
    const std::vector<FrameLook> looks = frameLooks();
    std::mt19937 rng(61);
    for (int i = 0; i < 160; ++i) {
        const FramedShape shape = framedShape(rng);
        const FrameLook& look = looks[rng() % looks.size()];
        const double width = FrameWidths[rng() % std::size(FrameWidths)], scale = FrameScales[rng() % std::size(FrameScales)];
        const bool dashed = rng() % 5 == 0, bevelled = rng() % 4 == 0;
        const double alpha = rng() % 3 == 0 ? 0.6 : 1;
        // A box the engine only frames (a chart's border) fills with a clear colour.
        const bool unfilled = rng() % 4 == 0;
        const Color stroke(0, 0, 1, rng() % 3 == 0 ? 0.5 : 1), fill = unfilled ? Color::clear() : Color(1, 0, 0, 1);
        SCOPED_TRACE(::testing::Message() << "case " << i << ": " << shape.name << ", " << look.name << ", width " << width
                                          << ", scale " << scale << (dashed ? ", dashed" : "") << (bevelled ? ", bevelled" : "")
                                          << ", alpha " << alpha << ", stroke alpha " << stroke.a
                                          << (unfilled ? ", unfilled" : ""));
        const auto style = [&](Context& c) {
            look.transform(c);
            c.setAlpha(alpha);
            c.setFillColor(fill);
            c.setStrokeColor(stroke);
            c.setLineWidth(width);
            if (bevelled) c.setLineJoin(LineJoin::Bevel);
            const double dash[] = {2, 1};
            if (dashed) c.setLineDash(0.5, dash);
        };
        const auto render = [&](DrawingMode mode, bool frameShows = true) {
            Image img(static_cast<int>(CanvasWidth * scale), static_cast<int>(CanvasHeight * scale), scale);
            CairoContext c(img);
            style(c);
            if (!frameShows) c.setStrokeColor(Color::clear());
            c.drawPath(shape.path, mode);
            return img;
        };
        const Image both = render(shape.mode), alone = render(DrawingMode::Stroke);
        const int n = both.pixelWidth() * both.pixelHeight();
        int differing = 0, partlyFilled = 0;
        for (int k = 0; k < n; ++k) {
            const int x = k % both.pixelWidth(), y = k / both.pixelWidth();
            const std::uint32_t b = both.rawPixel(x, y), a = alone.rawPixel(x, y);
            if ((b & 0xff) != (a & 0xff)) ++differing;
            // Beside the frame's ink the fill is all there or not at all.
            const std::uint32_t red = b >> 16 & 0xff, full = static_cast<std::uint32_t>(alpha * 255 + 0.5);
            if (a == 0 && red != 0 && red != full) ++partlyFilled;
        }
        EXPECT_EQ(differing, 0) << "pixels whose frame ink differs from the stroke's alone";
        if (unfilled) {
            int unlikeAlone = 0;
            for (int k = 0; k < n; ++k)
                unlikeAlone += both.rawPixel(k % both.pixelWidth(), k / both.pixelWidth()) !=
                               alone.rawPixel(k % both.pixelWidth(), k / both.pixelWidth());
            EXPECT_EQ(unlikeAlone, 0) << "pixels of a box with a clear fill unlike its stroke alone";
        }
        // Under a frame that does not show, the fill is the plain fill.
        const Image unframed = render(shape.mode, false);
        const Image plain = render(shape.mode == DrawingMode::EvenOddFillStroke ? DrawingMode::EvenOddFill : DrawingMode::Fill);
        int unlike = 0;
        for (int k = 0; k < n; ++k) unlike += unframed.rawPixel(k % both.pixelWidth(), k / both.pixelWidth()) !=
                                              plain.rawPixel(k % both.pixelWidth(), k / both.pixelWidth());
        EXPECT_EQ(unlike, 0) << "pixels of a fill under a clear frame unlike the plain fill";
        // Where a thin solid frame lies along the axes (a dashed one lets the fill's edge show between its dashes).
        const bool thinAlongAxes = look.scale > 0 && !dashed && shape.closed;
        if (thinAlongAxes) {
            EXPECT_EQ(partlyFilled, 0) << "pixels beside the frame partly filled";
        }

        // The recording holds the same stroke for both.
        RecordingContext recBoth(AffineTransform::scale(scale, scale)), recAlone(AffineTransform::scale(scale, scale));
        for (auto* rec : {&recBoth, &recAlone}) style(*rec);
        recBoth.drawPath(shape.path, shape.mode);
        recAlone.drawPath(shape.path, DrawingMode::Stroke);
        const auto strokesBoth = recBoth.ofKind(DrawOp::Kind::Stroke), strokesAlone = recAlone.ofKind(DrawOp::Kind::Stroke);
        ASSERT_EQ(strokesBoth.size(), 1u);
        ASSERT_EQ(strokesAlone.size(), 1u);
        EXPECT_EQ(strokesBoth[0]->path, strokesAlone[0]->path);
        EXPECT_EQ(strokesBoth[0]->lineWidth, strokesAlone[0]->lineWidth);
        EXPECT_EQ(strokesBoth[0]->color, strokesAlone[0]->color);
        EXPECT_EQ(strokesBoth[0]->dash, strokesAlone[0]->dash);
    }
}

// The reproduction: a frame at fractional places filled and framed in one call is crisp.
TEST(StrokeSnap, ABoxFilledAndFramedAtFractionalPlacesHasCrispEdges) {
    Image img(SnapW, SnapH);
    CairoContext c(img);
    c.setFillColor(Color::white());
    c.setStrokeColor(Color::black());
    c.setLineWidth(1);
    Path p;
    p.addRect({5.3, 4.6, 27.4, 19.2});
    c.drawPath(p, DrawingMode::FillStroke);
    const Runs across = runsAlong(img, true, 15), down = runsAlong(img, false, 20);
    EXPECT_FALSE(across.partial);
    EXPECT_FALSE(down.partial);
}

namespace {

// The raw pixel a colour (or a fill of one over another) paints.
std::uint32_t paintedPixel(const Color& under, std::optional<Color> over = std::nullopt) {
    Image img(1, 1);
    CairoContext c(img);
    c.clearTo(under);
    if (over) {
        c.setFillColor(*over);
        c.fillRect({0, 0, 1, 1});
    }
    c.flush();
    return img.rawPixel(0, 0);
}

// The pixels outside the frame's outer box that are not the background, and the pixels inside it,
// away from the frame's ink, that are not wholly the fill.
struct FillMeeting {
    int beyond = 0, gaps = 0;
};

// The frame's pixels are found from the frame drawn alone: its outer box is the bounds of its ink.
FillMeeting fillMeetingOf(const Image& framed, const Image& frameAlone, std::uint32_t background, std::uint32_t fill) {
    int left = framed.pixelWidth(), top = framed.pixelHeight(), right = -1, bottom = -1;
    for (int y = 0; y < framed.pixelHeight(); ++y)
        for (int x = 0; x < framed.pixelWidth(); ++x)
            if (frameAlone.rawPixel(x, y) >> 24) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    FillMeeting m;
    for (int y = 0; y < framed.pixelHeight(); ++y)
        for (int x = 0; x < framed.pixelWidth(); ++x) {
            const bool inside = x >= left && x <= right && y >= top && y <= bottom;
            const std::uint32_t p = framed.rawPixel(x, y);
            if (!inside)
                m.beyond += p != background;
            else if (frameAlone.rawPixel(x, y) >> 24 == 0)
                m.gaps += p != fill;
        }
    return m;
}

}  // namespace

// Generated rectangles at fractional places and sizes, frames of thin widths, scales 1 to 3 and
// transforms that keep the axes or not: the background filled with the frame's width said, then the frame
// drawn on its own. Beyond the frame's ink (as the frame alone paints it) there is only the
// background; within it, away from the ink, only the whole fill; the frame's ink (the blue channel:
// the fill and the background hold none) is the frame's alone. Where a frame is not snapped
// (stretched, turned), the fill is the plain fill. The recording keeps the rectangle as given either way.
TEST(FramedFill, AFillFramedFromInsideInACallOfItsOwnEndsWhereTheFrameLands) {
    const std::vector<FrameLook> looks = frameLooks();
    const Color background(0, 1, 0, 1), fill(1, 0, 0, 1);
    std::mt19937 rng(2718);
    const auto frac = [&](double from, double span) { return from + static_cast<double>(rng() % 1000) / 1000 * span; };
    for (int i = 0; i < 150; ++i) {
        const FrameLook& look = looks[rng() % looks.size()];
        const double width = FrameWidths[rng() % std::size(FrameWidths)], scale = FrameScales[rng() % std::size(FrameScales)];
        const Rect r{frac(2, 8), frac(2, 8), frac(6, 20), frac(6, 14)};
        // The engine's boxes fill and frame in one call with a clear frame; a view's background is a plain fill.
        const bool throughBox = rng() % 2 == 0;
        const Color frame(0, 0, 1, rng() % 3 == 0 ? 0.5 : 1);
        SCOPED_TRACE(::testing::Message() << "case " << i << ": " << look.name << ", " << r.x() << ", " << r.y() << ", "
                                          << r.width() << " x " << r.height() << ", width " << width << ", scale " << scale
                                          << (throughBox ? ", as a box" : ", as a fill") << ", frame alpha " << frame.a);
        const auto fillRect = [&](Context& c, double frameWidth) {
            look.transform(c);
            c.setFillColor(fill);
            c.setFillFrameWidth(frameWidth);
            if (throughBox) {
                c.setStrokeColor(Color::clear());
                Path p;
                p.addRect(r);
                c.drawPath(p, DrawingMode::FillStroke);
            } else {
                c.fillRect(r);
            }
            c.setFillFrameWidth(0);
        };
        const auto drawFrame = [&](Context& c) {
            c.setStrokeColor(frame);
            c.setLineWidth(width);
            c.strokeRect(r.insetBy(width / 2, width / 2));
        };
        const auto image = [&] {
            return Image(static_cast<int>(CanvasWidth * scale), static_cast<int>(CanvasHeight * scale), scale);
        };
        Image framed = image(), frameAlone = image(), plain = image(), unsaid = image();
        {
            CairoContext c(framed);
            c.clearTo(background);
            fillRect(c, width);
            drawFrame(c);
        }
        {
            CairoContext c(frameAlone);
            look.transform(c);
            drawFrame(c);
        }
        for (auto [target, frameWidth] : {std::pair{&plain, 0.0}, std::pair{&unsaid, width}}) {
            CairoContext c(*target);
            c.clearTo(background);
            fillRect(c, frameWidth);
        }
        const int n = framed.pixelWidth() * framed.pixelHeight();
        const auto at = [&](const Image& img, int k) { return img.rawPixel(k % img.pixelWidth(), k / img.pixelWidth()); };
        int inkDiffers = 0;
        for (int k = 0; k < n; ++k) inkDiffers += (at(framed, k) & 0xff) != (at(frameAlone, k) & 0xff);
        EXPECT_EQ(inkDiffers, 0) << "pixels whose frame ink differs from the frame drawn alone";

        if (look.scale > 0 && r.width() > width && r.height() > width) {
            const FillMeeting m = fillMeetingOf(framed, frameAlone, paintedPixel(background), paintedPixel(background, fill));
            EXPECT_EQ(m.beyond, 0) << "pixels of the fill beyond the frame";
            EXPECT_EQ(m.gaps, 0) << "pixels inside the frame not wholly filled";
        } else {
            int unlike = 0;
            for (int k = 0; k < n; ++k) unlike += at(unsaid, k) != at(plain, k);
            EXPECT_EQ(unlike, 0) << "pixels of a fill under a frame that is not snapped unlike the plain fill";
        }

        RecordingContext said(AffineTransform::scale(scale, scale)), notSaid(AffineTransform::scale(scale, scale));
        fillRect(said, width);
        fillRect(notSaid, 0);
        ASSERT_EQ(said.ops().size(), notSaid.ops().size());
        for (std::size_t k = 0; k < said.ops().size(); ++k) {
            EXPECT_EQ(said.ops()[k].path, notSaid.ops()[k].path);
            EXPECT_EQ(said.ops()[k].color, notSaid.ops()[k].color);
        }
    }
}
