/*
 * Builds the two loading covers as paths about (cx, cy): a ring open inside the inner radius, and
 * a disc less one slice.
 */
#include "motion/PieMaskPaths.h"

#include <cmath>
#include <numbers>

namespace kivo::pie {

namespace {

constexpr auto Clockwise = plat::ArcDirection::IncreasingAngle;
constexpr auto CounterClockwise = plat::ArcDirection::DecreasingAngle;

}  // namespace

plat::Path ringMaskPath(double cx, double cy, double inner, double outer) {
    plat::Path path;
    // A NaN radius also fails this test, so the path stays empty.
    if (!(inner < outer)) return path;
    const plat::Point c{cx, cy}, left{cx - outer, cy};
    path.addArc(c, inner, 0, std::numbers::pi, CounterClockwise);
    path.lineTo(left);
    path.addArc(c, outer, std::numbers::pi, 0, Clockwise);
    path.addArc(c, inner, 0, -std::numbers::pi, Clockwise);
    path.lineTo(left);
    path.addArc(c, outer, -std::numbers::pi, 0, CounterClockwise);
    return path;
}

plat::Path sectorMaskPath(double cx, double cy, double radius, double startAngle, double sweep) {
    plat::Path path;
    if (sweep >= 2 * std::numbers::pi) {
        path.addEllipse({cx - radius, cy - radius, 2 * radius, 2 * radius});
        return path;
    }
    // The platform's angles start on the right, the pie's on the left: half a turn apart.
    const plat::Point start{cx - radius * std::cos(startAngle), cy - radius * std::sin(startAngle)};
    // The arc runs with decreasing angle, the long way round: for startAngle 0 and sweep π/2 it
    // goes from -π down to -π/2, three quarters of a turn, then closes through the centre back to
    // the start point.
    path.addArc({cx, cy}, radius, startAngle - std::numbers::pi, startAngle + sweep - std::numbers::pi, CounterClockwise);
    path.lineTo({cx, cy});
    path.lineTo(start);
    return path;
}

}  // namespace kivo::pie
