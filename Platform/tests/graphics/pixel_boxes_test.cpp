// Rectangles filled or framed on whole pixels are written straight into the target: every pixel must
// be the one Cairo paints for the same drawing, whatever the placement, width, scale, clip, colour and
// alpha, and shapes that do not cover whole pixels must still reach Cairo.
#include <cairo/cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Platform/graphics/cairo_context.h"
#include "Platform/graphics/image.h"
#include "graphics/pixel_boxes.h"

using namespace plat;

namespace {

constexpr int BoxesW = 48, BoxesH = 36;

// A target with something under the drawing: a different pixel every few, some of them translucent.
Image background(double scale) {
    Image img(BoxesW, BoxesH, scale);
    for (int y = 0; y < BoxesH; ++y)
        for (int x = 0; x < BoxesW; ++x)
            img.setPixel(x, y,
                         Color((x * 37 % 256) / 255.0, (y * 53 % 256) / 255.0, ((x + y) * 19 % 256) / 255.0,
                               (x + 2 * y) % 3 == 0 ? 0.5 : 1));
    return img;
}

Image drawn(double scale, bool direct, const std::function<void(Context&)>& scene) {
    Image img = background(scale);
    const bool was = detail::pixelBoxesEnabled();
    detail::pixelBoxesEnabled() = direct;
    {
        CairoContext c(img);
        scene(c);
    }
    detail::pixelBoxesEnabled() = was;
    return img;
}

// The first pixel at which the two ways differ, or empty when every pixel agrees.
std::string firstBoxDifference(double scale, const std::function<void(Context&)>& scene) {
    const Image viaCairo = drawn(scale, false, scene), direct = drawn(scale, true, scene);
    for (int y = 0; y < BoxesH; ++y)
        for (int x = 0; x < BoxesW; ++x)
            if (viaCairo.rawPixel(x, y) != direct.rawPixel(x, y))
                return "(" + std::to_string(x) + ", " + std::to_string(y) + "): Cairo " +
                       std::to_string(viaCairo.rawPixel(x, y)) + ", direct " + std::to_string(direct.rawPixel(x, y));
    return {};
}

struct Look {
    const char* name;
    Color colour;
    double alpha;
};

const Look Looks[] = {
    {"opaque", Color(0.2, 0.4, 0.6), 1},
    {"translucent colour", Color(0.9, 0.1, 0.35, 0.5), 1},
    {"faint colour", Color(0.3, 0.7, 0.1, 0.01), 1},
    {"context alpha", Color(0.8, 0.8, 0.8), 0.7},
    {"clear", Color::clear(), 1},
    {"out of range channels", Color(1.5, -0.2, 0.5, 2), 1},
};

struct Placement {
    const char* name;
    double scale;
    Rect rect;
    std::function<void(Context&)> setUp;
};

const Placement Placements[] = {
    {"whole pixels", 1, {4, 5, 30, 20}, [](Context&) {}},
    {"half pixels", 1, {4.5, 5.5, 30, 20}, [](Context&) {}},
    {"fractions", 1, {4.3, 5.7, 30.2, 19.9}, [](Context&) {}},
    {"scale 2", 2, {2.5, 3, 15, 10}, [](Context&) {}},
    {"scale 1.5", 1.5, {2, 3, 20, 12}, [](Context&) {}},
    {"translated", 1, {0, 0, 12, 9}, [](Context& c) { c.translate(7, 3); }},
    {"translated by a part pixel", 1, {0, 0, 12, 9}, [](Context& c) { c.translate(7.5, 3.25); }},
    {"flipped", 1, {-30, -20, 12, 9}, [](Context& c) { c.scale(-1, -1); }},
    {"rotated", 1, {10, 2, 12, 9}, [](Context& c) { c.rotate(0.3); }},
    {"past the edges", 1, {-5, -6, 70, 50}, [](Context&) {}},
    {"whole clip",
     1,
     {4, 5, 30, 20},
     [](Context& c) {
         c.clipToRect({10, 8, 12, 30});
     }},
    {"part-pixel clip",
     1,
     {4, 5, 30, 20},
     [](Context& c) {
         c.clipToRect({10.5, 8, 12, 30});
     }},
    {"round clip",
     1,
     {4, 5, 30, 20},
     [](Context& c) {
         Path p;
         p.addEllipse({6, 4, 30, 24});
         c.clipToPath(p);
     }},
};

}  // namespace

TEST(PixelBoxes, FillsMatchCairoPixelForPixel) {
    for (const auto& place : Placements)
        for (const auto& look : Looks) {
            const auto diff = firstBoxDifference(place.scale, [&](Context& c) {
                place.setUp(c);
                c.setAlpha(look.alpha);
                c.setFillColor(look.colour);
                c.fillRect(place.rect);
                // And inside a group, which Cairo draws on a surface of its own.
                c.beginTransparencyGroup(0.6);
                c.fillRect({place.rect.x() + 2, place.rect.y() + 2, 5, 4});
                c.endTransparencyGroup();
            });
            EXPECT_EQ(diff, "") << place.name << ", " << look.name;
        }
}

TEST(PixelBoxes, FramesMatchCairosStrokerPixelForPixel) {
    struct Line {
        const char* name;
        double width;
        std::function<void(Context&)> style;
    };
    const Line lines[] = {
        {"one", 1, [](Context&) {}},
        {"half", 0.5, [](Context&) {}},
        {"two", 2, [](Context&) {}},
        {"three (not thin)", 3, [](Context&) {}},
        {"bevelled", 1, [](Context& c) { c.setLineJoin(LineJoin::Bevel); }},
        {"rounded", 1, [](Context& c) { c.setLineJoin(LineJoin::Round); }},
        {"short mitre limit", 1, [](Context& c) { c.setMiterLimit(1.2); }},
        {"dashed", 1,
         [](Context& c) {
             c.setLineDash(0, {3, 2});
         }},
    };
    for (const auto& place : Placements)
        for (const auto& look : Looks)
            for (const auto& line : lines) {
                const auto diff = firstBoxDifference(place.scale, [&](Context& c) {
                    place.setUp(c);
                    line.style(c);
                    c.setAlpha(look.alpha);
                    c.setStrokeColor(look.colour);
                    c.setLineWidth(line.width);
                    c.strokeRect(place.rect);
                    // A rectangle as narrow as the line, and one narrower than it.
                    c.strokeRect({place.rect.x() + 3, place.rect.y() + 3, 1, 6});
                    c.strokeRect({place.rect.x() + 6, place.rect.y() + 3, 0.5, 6});
                });
                EXPECT_EQ(diff, "") << place.name << ", " << look.name << ", " << line.name;
            }
}

TEST(PixelBoxes, ShapesThatAreNoRectangleReachCairo) {
    const std::function<void(Context&)> scenes[] = {
        // Out along an edge and back: no area at all.
        [](Context& c) {
            Path p;
            p.moveTo({4, 4});
            p.lineTo({20, 4});
            p.lineTo({20, 16});
            p.lineTo({20, 4});
            p.close();
            c.fillPath(p);
            c.strokePath(p);
        },
        // A rectangle left open, stroked: its last side is not drawn.
        [](Context& c) {
            Path p;
            p.moveTo({4, 4});
            p.lineTo({20, 4});
            p.lineTo({20, 16});
            p.lineTo({4, 16});
            c.strokePath(p);
        },
        // Filled and stroked at once, and with the even-odd rule.
        [](Context& c) {
            Path p;
            p.addRect({4, 4, 20, 12});
            c.setFillColor(Color(0.1, 0.5, 0.9, 0.5));
            c.drawPath(p, DrawingMode::FillStroke);
            c.fillPath(p, FillRule::EvenOdd);
        },
        // Two rectangles in one path.
        [](Context& c) {
            Path p;
            p.addRect({4, 4, 10, 8});
            p.addRect({20, 10, 10, 8});
            c.fillPath(p);
            c.strokePath(p);
        },
    };
    for (std::size_t k = 0; k < std::size(scenes); ++k) EXPECT_EQ(firstBoxDifference(1, scenes[k]), "") << "scene " << k;
}

// A clip taken for a rectangle on whole pixels is painted through without Cairo (boxes, copies,
// stamps) and is left out of what Cairo is told where it holds the whole target: the decision must
// hold only for paths that enclose exactly that rectangle. Generated paths along the axes (points
// repeated, sides folding back, no area, either winding, several subpaths) clip a fill and an image,
// and every pixel must be what Cairo's own fill of the clip path lets through.
namespace {

constexpr int ClipSide = 16;

// A closed path along the axes: each point shares x or y with the one before, the last with the first.
Path axisPath(std::mt19937& rng, int subpaths) {
    const auto coordinate = [&] { return static_cast<double>(static_cast<int>(rng() % 15) - 1) + (rng() % 6 == 0 ? 0.5 : 0); };
    Path p;
    for (int s = 0; s < subpaths; ++s) {
        const int count = rng() % 2 == 0 ? 4 : 3 + static_cast<int>(rng() % 4);
        std::vector<Point> pts{{coordinate(), coordinate()}};
        for (int k = 1; k < count - 1; ++k) {
            const Point last = pts.back();
            switch (rng() % 6) {
                case 0:
                    pts.push_back(last);  // repeated
                    break;
                case 1:
                    pts.push_back(pts.size() >= 2 ? pts[pts.size() - 2] : last);  // back where it came from
                    break;
                default:
                    pts.push_back(k % 2 == 1 ? Point{coordinate(), last.y} : Point{last.x, coordinate()});
                    break;
            }
        }
        // The last point turns back to the first along an axis.
        const Point last = pts.back(), first = pts.front();
        pts.push_back(rng() % 2 == 0 ? Point{first.x, last.y} : Point{last.x, first.y});
        p.moveTo(pts[0]);
        for (std::size_t k = 1; k < pts.size(); ++k) p.lineTo(pts[k]);
        p.close();
    }
    return p;
}

std::string describeAxisPath(const Path& p) {
    std::string out;
    std::size_t i = 0;
    for (Path::Verb v : p.verbs()) {
        if (v == Path::Verb::Close) {
            out += " close";
            continue;
        }
        const Point q = p.points()[i++];
        out += (v == Path::Verb::Move ? " M(" : " L(") + std::to_string(q.x) + "," + std::to_string(q.y) + ")";
    }
    return out;
}

// What Cairo itself paints (a colour or an image) through the clip of `devicePath`, over a clear target.
// A box along the axes clips on the pixel boundaries nearest its edges (one that would close up keeps
// the pixel its middle lies on), as the context fills such a box; any other path where it is.
Path clipAsDrawn(const Path& devicePath) {
    const auto& v = devicePath.verbs();
    const auto& p = devicePath.points();
    const bool box = v.size() == 5 && p.size() == 4 && v[0] == Path::Verb::Move && v[4] == Path::Verb::Close &&
                     ((p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x) ||
                      (p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y)) &&
                     p[0].x != p[2].x && p[0].y != p[2].y;
    if (!box) return devicePath;
    auto span = [](double a, double b) {
        const double lo = std::min(a, b), hi = std::max(a, b);
        double l = std::round(lo), h = std::round(hi);
        if (l == h) l = std::floor((lo + hi) / 2), h = l + 1;
        return std::pair{l, h};
    };
    const auto [l, r] = span(p[0].x, p[2].x);
    const auto [t, b] = span(p[0].y, p[2].y);
    Path whole;
    whole.addRect({l, t, r - l, b - t});
    return whole;
}

Image cairoReference(const Path& path, FillRule rule, double scale, const Color* colour, const Image* picture) {
    const Path devicePath = clipAsDrawn(path);
    Image out(static_cast<int>(ClipSide * scale), static_cast<int>(ClipSide * scale), scale);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(out.data()),
                                                                   CAIRO_FORMAT_ARGB32, out.pixelWidth(), out.pixelHeight(),
                                                                   out.strideBytes());
    cairo_t* cr = cairo_create(surface);
    std::size_t i = 0;
    for (Path::Verb v : devicePath.verbs()) {
        if (v == Path::Verb::Close) {
            cairo_close_path(cr);
            continue;
        }
        const Point q = devicePath.points()[i++];
        if (v == Path::Verb::Move)
            cairo_move_to(cr, q.x, q.y);
        else
            cairo_line_to(cr, q.x, q.y);
    }
    cairo_set_fill_rule(cr, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr);
    cairo_surface_t* source = nullptr;
    if (colour) {
        // A rectangle past every edge of the target, as the fill under test is.
        cairo_set_source_rgba(cr, colour->r, colour->g, colour->b, colour->a);
        cairo_rectangle(cr, -scale, -scale, (ClipSide + 2) * scale, (ClipSide + 2) * scale);
        cairo_fill(cr);
    } else {
        source = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(picture->data())), CAIRO_FORMAT_ARGB32,
            picture->pixelWidth(), picture->pixelHeight(), picture->strideBytes());
        cairo_set_source_surface(cr, source, 0, 0);
        cairo_paint(cr);
    }
    cairo_destroy(cr);
    if (source) cairo_surface_destroy(source);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return out;
}

// An opaque picture of the target's size, a different pixel every few.
Image clipTestPattern(double scale) {
    const int side = static_cast<int>(ClipSide * scale);
    Image img(side, side, scale);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) img.setPixel(x, y, Color((x * 37 % 256) / 255.0, (y * 53 % 256) / 255.0, 0.4, 1));
    return img;
}

int pixelsDifferingUnderClip(const Image& a, const Image& b) {
    int n = 0;
    for (int y = 0; y < a.pixelHeight(); ++y)
        for (int x = 0; x < a.pixelWidth(); ++x) n += a.rawPixel(x, y) != b.rawPixel(x, y);
    return n;
}

}  // namespace

// The reproduction: out along an edge and back encloses nothing, though its corners span 10 × 10.
TEST(WholePixelClips, APathThatFoldsBackIsNoRectangle) {
    Path folded;
    folded.moveTo({0, 0});
    folded.lineTo({10, 0});
    folded.lineTo({10, 10});
    folded.lineTo({10, 0});
    folded.close();
    EXPECT_FALSE(detail::wholePixelRect(folded));
    Image img(ClipSide, ClipSide);
    {
        CairoContext c(img);
        c.clipToPath(folded);
        c.setFillColor(Color::black());
        c.fillRect({0, 0, ClipSide, ClipSide});
        const Image picture = clipTestPattern(1);
        c.drawImage(picture, {0, 0, ClipSide, ClipSide});
    }
    EXPECT_EQ(pixelsDifferingUnderClip(img, Image(ClipSide, ClipSide)), 0) << "pixels painted through a clip of no area";

    Path rect;
    rect.addRect({2, 3, 8, 5});
    EXPECT_EQ(detail::wholePixelRect(rect), (std::array<int, 4>{2, 3, 10, 8}));
}

TEST(WholePixelClips, EveryAxisPathClipsAsCairosOwnFillOfItABoxOnWholePixels) {
    std::mt19937 rng(3);
    const Color ink(0.1, 0.3, 0.8, 1), glaze(0.9, 0.2, 0.1, 0.5);
    int rectangles = 0;
    for (int i = 0; i < 600; ++i) {
        const Path path = axisPath(rng, rng() % 5 == 0 ? 2 : 1);
        const FillRule rule = rng() % 3 == 0 ? FillRule::EvenOdd : FillRule::NonZero;
        const double scale = rng() % 4 == 0 ? 2 : 1;
        const bool underWholeTarget = rng() % 3 == 0;
        const Path device = path.transformed(AffineTransform::scale(scale, scale));
        rectangles += detail::wholePixelRect(device).has_value();
        SCOPED_TRACE("case " + std::to_string(i) + ":" + describeAxisPath(path) + (rule == FillRule::EvenOdd ? ", even-odd" : "") +
                     ", scale " + std::to_string(scale) + (underWholeTarget ? ", under a clip to the whole target" : ""));
        const Image picture = clipTestPattern(scale);
        enum Paint { Fill, Glaze, Picture, Stamp };
        for (const Paint paint : {Fill, Glaze, Picture, Stamp}) {
            Image img(static_cast<int>(ClipSide * scale), static_cast<int>(ClipSide * scale), scale);
            {
                CairoContext c(img);
                if (underWholeTarget) c.clipToRect({0, 0, ClipSide, ClipSide});
                c.clipToPath(path, rule);
                c.setFillColor(paint == Glaze ? glaze : ink);
                if (paint == Fill || paint == Glaze)
                    c.fillRect({-1, -1, ClipSide + 2, ClipSide + 2});
                else if (paint == Picture)
                    c.drawImage(picture, {0, 0, ClipSide, ClipSide});
                else
                    c.stampImage(picture, 0, 0);
            }
            const Image reference = paint == Fill    ? cairoReference(device, rule, scale, &ink, nullptr)
                                    : paint == Glaze ? cairoReference(device, rule, scale, &glaze, nullptr)
                                                     : cairoReference(device, rule, scale, nullptr, &picture);
            ASSERT_EQ(pixelsDifferingUnderClip(img, reference), 0) << "paint " << paint;
        }
    }
    EXPECT_GT(rectangles, 20) << "the generated paths include rectangles on whole pixels";
}
