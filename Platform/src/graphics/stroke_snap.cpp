#include "graphics/stroke_snap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/pixel_boxes.h"

namespace plat::detail {

namespace {

// How a coordinate of a point is placed: along a segment (its end), or across one (the line's centre).
enum Role : std::uint8_t { None = 0, AcrossX = 1, AcrossY = 2 };

}  // namespace

double snapCentre(double v, double width) {
    return static_cast<std::int64_t>(width) % 2 == 1 ? std::floor(v) + 0.5 : std::round(v);
}

std::optional<ThinWidth> thinStrokeWidth(const AffineTransform& ctm, double lineWidth, double imageScale) {
    if (ctm.b != 0 || ctm.c != 0) return std::nullopt;
    const double scale = std::fabs(ctm.a);
    if (!(scale > 0) || std::fabs(ctm.d) != scale) return std::nullopt;
    const double width = lineWidth * scale;
    if (!(width > 0) || !(width <= ThinStrokePoints * imageScale)) return std::nullopt;
    // Enough whole pixels to hold the line; a width a rounding error above a whole number (a one-point
    // line through a scale of 1/3 and back) stays on that number of pixels.
    constexpr double Slack = 1e-6;
    const double pixels = std::max(1.0, std::ceil(width - Slack));
    return ThinWidth{pixels, std::min(1.0, width / pixels)};
}

std::optional<SnappedStroke> snapThinStroke(const Path& userPath, const AffineTransform& ctm, double lineWidth,
                                            double imageScale) {
    const auto thin = thinStrokeWidth(ctm, lineWidth, imageScale);
    if (!thin) return std::nullopt;
    const double scale = std::fabs(ctm.a);

    const auto& verbs = userPath.verbs();
    std::vector<Point> pts;
    pts.reserve(userPath.points().size());
    for (Point p : userPath.points()) {
        const Point d = ctm.apply(p);
        if (!std::isfinite(d.x) || !std::isfinite(d.y)) return std::nullopt;
        pts.push_back(d);
    }
    std::vector<std::uint8_t> roles(pts.size(), None);
    // Marks the segment from point `from` to point `to`; false when it runs along neither axis.
    auto mark = [&](std::size_t from, std::size_t to) {
        const Point a = pts[from], b = pts[to];
        if (a.x == b.x && a.y == b.y) return true;
        if (a.x == b.x) {
            roles[from] |= AcrossX;
            roles[to] |= AcrossX;
            return true;
        }
        if (a.y == b.y) {
            roles[from] |= AcrossY;
            roles[to] |= AcrossY;
            return true;
        }
        return false;
    };
    std::size_t i = 0, start = 0;
    bool anySegment = false;
    for (Path::Verb v : verbs) {
        switch (v) {
            case Path::Verb::Move:
                start = i++;
                break;
            case Path::Verb::Line:
                if (i == 0 || !mark(i - 1, i)) return std::nullopt;
                anySegment = true;
                ++i;
                break;
            case Path::Verb::Close:
                if (i == 0 || !mark(i - 1, start)) return std::nullopt;
                break;
            case Path::Verb::Quad:
            case Path::Verb::Cubic:
                return std::nullopt;
        }
    }
    if (!anySegment) return std::nullopt;

    const double whole = thin->pixels;
    SnappedStroke out{Path(), whole, scale, thin->coverage};
    i = 0;
    auto snapped = [&](std::size_t k) {
        const Point p = pts[k];
        return Point{roles[k] & AcrossX ? snapCentre(p.x, whole) : std::round(p.x),
                     roles[k] & AcrossY ? snapCentre(p.y, whole) : std::round(p.y)};
    };
    for (Path::Verb v : verbs) {
        if (v == Path::Verb::Move)
            out.devicePath.moveTo(snapped(i++));
        else if (v == Path::Verb::Line)
            out.devicePath.lineTo(snapped(i++));
        else
            out.devicePath.close();
    }
    return out;
}

std::optional<Rect> fillMeetingSnappedFrame(const Path& userPath, const AffineTransform& ctm, double frameWidth,
                                            double imageScale) {
    if (!(frameWidth > 0) || !deviceRectangle(userPath, ctm)) return std::nullopt;
    const auto thin = thinStrokeWidth(ctm, frameWidth, imageScale);
    if (!thin) return std::nullopt;
    // The frame as its caller draws it: the rectangle inset by half the frame's width, in user space.
    const auto& pts = userPath.points();
    const double left = std::min(pts[0].x, pts[2].x), right = std::max(pts[0].x, pts[2].x);
    const double top = std::min(pts[0].y, pts[2].y), bottom = std::max(pts[0].y, pts[2].y);
    const double half = frameWidth / 2;
    if (!(right - left > frameWidth) || !(bottom - top > frameWidth)) return std::nullopt;
    Path frame;
    frame.addRect({left + half, top + half, right - left - frameWidth, bottom - top - frameWidth});
    const auto line = deviceRectangle(frame, ctm);
    if (!line) return std::nullopt;
    // Each side's centre goes where the stroke's own snapping puts it, its outer edge half the whole
    // width out. A centre a rounding error off a pixel boundary (the caller's sum and this one need
    // not agree in the last bit) is taken on the inner side: the fill may then stop a pixel inside
    // the frame's outer edge, still under the frame, but never shows beyond it.
    const double whole = thin->pixels, edge = whole / 2;
    constexpr double Nudge = 1e-7;
    const double l = snapCentre(line->x() + Nudge, whole) - edge, r = snapCentre(line->maxX() - Nudge, whole) + edge;
    const double t = snapCentre(line->y() + Nudge, whole) - edge, b = snapCentre(line->maxY() - Nudge, whole) + edge;
    if (!(r > l) || !(b > t)) return std::nullopt;
    return Rect{l, t, r - l, b - t};
}

}  // namespace plat::detail
