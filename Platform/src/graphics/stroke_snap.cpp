#include "graphics/stroke_snap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/pixel_boxes.h"

namespace plat::detail {

namespace {

// How a coordinate of a point is placed: along a segment (its end), or across one (the line's centre);
// and whether the point belongs to a curve (an end or a control point), which moves with the lines
// it joins and is not rounded on its own.
enum Role : std::uint8_t { None = 0, AcrossX = 1, AcrossY = 2, OnCurve = 4 };

// Beyond this many device pixels nothing is moved: no image is that large, and Cairo takes such
// geometry as it comes.
constexpr double MaxSnappedPixels = 1 << 24;

}  // namespace

double atCairoPrecision(double v) {
    // Finer than Cairo's own fixed point (a 256th of a pixel), coarser than any sum's rounding error.
    constexpr double Steps = 65536;
    return std::nearbyint(v * Steps) / Steps;
}

double nearestBoundary(double v) { return std::floor(atCairoPrecision(v) + 0.5); }

double snapCentre(double v, double width) {
    return static_cast<std::int64_t>(width) % 2 == 1 ? std::floor(atCairoPrecision(v)) + 0.5 : nearestBoundary(v);
}

std::optional<double> wholeStrokeWidth(const AffineTransform& ctm, double lineWidth) {
    if (ctm.b != 0 || ctm.c != 0) return std::nullopt;
    const double scale = std::fabs(ctm.a);
    if (!(scale > 0) || std::fabs(ctm.d) != scale) return std::nullopt;
    const double width = lineWidth * scale;
    // Strokes wider than any image are left to Cairo as they are.
    if (!(width > 0) || !(width < MaxSnappedPixels)) return std::nullopt;
    // The nearest whole number of pixels; a width a rounding error below a half (half a point through
    // a scale of 3, summed) goes as the half does.
    constexpr double Slack = 1e-6;
    return std::max(1.0, std::floor(width + 0.5 + Slack));
}

std::optional<SnappedStroke> snapAxisStroke(const Path& userPath, const AffineTransform& ctm, double lineWidth) {
    const auto whole = wholeStrokeWidth(ctm, lineWidth);
    if (!whole) return std::nullopt;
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
    // A curve's control point moves with the end it leaves from or arrives at: its index, else its own.
    std::vector<std::size_t> follows(pts.size());
    for (std::size_t k = 0; k < follows.size(); ++k) follows[k] = k;
    // Marks the segment from point `from` to point `to`; false when it runs along neither axis.
    // Along an axis to within the precision snapping takes positions at: a side built from an angle
    // (the cosine of a right angle is not quite 0) runs along it as much as one built from a box.
    auto mark = [&](std::size_t from, std::size_t to) {
        const Point a{atCairoPrecision(pts[from].x), atCairoPrecision(pts[from].y)};
        const Point b{atCairoPrecision(pts[to].x), atCairoPrecision(pts[to].y)};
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
            case Path::Verb::Cubic:
                // The rounded corner of a frame: its lines are snapped, and it goes with them.
                if (i == 0) return std::nullopt;
                roles[i - 1] |= OnCurve;
                roles[i] |= OnCurve;
                roles[i + 1] |= OnCurve;
                roles[i + 2] |= OnCurve;
                follows[i] = i - 1;
                follows[i + 1] = i + 2;
                i += 3;
                break;
            case Path::Verb::Quad:
                return std::nullopt;
        }
    }
    if (!anySegment) return std::nullopt;

    SnappedStroke out{Path(), *whole, scale};
    i = 0;
    // A line's end along it lies on a pixel boundary; a curve's end stays where it is along the line
    // it joins, and its control point keeps its place beside that end.
    auto placed = [&](std::size_t k) {
        const Point p = pts[k];
        const bool curve = (roles[k] & OnCurve) != 0;
        return Point{roles[k] & AcrossX ? snapCentre(p.x, *whole)
                     : curve            ? p.x
                                        : nearestBoundary(p.x),
                     roles[k] & AcrossY ? snapCentre(p.y, *whole)
                     : curve            ? p.y
                                        : nearestBoundary(p.y)};
    };
    auto snapped = [&](std::size_t k) {
        const std::size_t end = follows[k];
        if (end == k) return placed(k);
        const Point moved = placed(end);
        return Point{pts[k].x + moved.x - pts[end].x, pts[k].y + moved.y - pts[end].y};
    };
    for (Path::Verb v : verbs) {
        if (v == Path::Verb::Move) {
            out.devicePath.moveTo(snapped(i++));
        } else if (v == Path::Verb::Line) {
            out.devicePath.lineTo(snapped(i++));
        } else if (v == Path::Verb::Cubic) {
            out.devicePath.cubicTo(snapped(i), snapped(i + 1), snapped(i + 2));
            i += 3;
        } else {
            out.devicePath.close();
        }
    }
    return out;
}

std::optional<Rect> snappedFillRect(const Path& userPath, const AffineTransform& ctm) {
    const auto r = deviceRectangle(userPath, ctm);
    if (!r) return std::nullopt;
    return snappedBox(*r);
}

std::optional<Rect> snappedBox(const Rect& deviceRect) {
    const Rect* r = &deviceRect;
    const double left = std::min(r->x(), r->maxX()), right = std::max(r->x(), r->maxX());
    const double top = std::min(r->y(), r->maxY()), bottom = std::max(r->y(), r->maxY());
    if (!(std::fabs(left) < MaxSnappedPixels) || !(std::fabs(right) < MaxSnappedPixels) || !(std::fabs(top) < MaxSnappedPixels) ||
        !(std::fabs(bottom) < MaxSnappedPixels))
        return std::nullopt;
    // Each edge on the nearest pixel boundary, so two boxes that meet still meet; a box that would
    // shrink to nothing keeps the pixel its middle lies on.
    auto span = [](double lo, double hi) {
        double a = nearestBoundary(lo), b = nearestBoundary(hi);
        if (a == b) {
            a = std::floor((lo + hi) / 2);
            b = a + 1;
        }
        return std::pair{a, b};
    };
    const auto [l, rr] = span(left, right);
    const auto [t, b] = span(top, bottom);
    return Rect{l, t, rr - l, b - t};
}

std::optional<Rect> fillMeetingSnappedFrame(const Path& userPath, const AffineTransform& ctm, double frameWidth) {
    if (!(frameWidth > 0) || !deviceRectangle(userPath, ctm)) return std::nullopt;
    const auto whole = wholeStrokeWidth(ctm, frameWidth);
    if (!whole) return std::nullopt;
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
    // width out (the caller's sum and this one need not agree in the last bit: snapping takes both at
    // a precision where they do).
    const double edge = *whole / 2;
    const double l = snapCentre(line->x(), *whole) - edge, r = snapCentre(line->maxX(), *whole) + edge;
    const double t = snapCentre(line->y(), *whole) - edge, b = snapCentre(line->maxY(), *whole) + edge;
    if (!(r > l) || !(b > t)) return std::nullopt;
    return Rect{l, t, r - l, b - t};
}

}  // namespace plat::detail
