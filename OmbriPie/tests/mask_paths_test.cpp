/*
 * Checks the mask paths kept in motion/PieMaskPaths: a ring between two radii, a sector mask
 * covering what the growing slice has not reached, and the drawing view's ring out to its
 * animation radius. Points come from at(), which steps back from (100, 100) along a pie angle, and
 * Path::contains decides whether each point is inside.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "OmbriPie/OmbriPie.h"
#include "Platform/testing/special_values.h"
#include "motion/PieMaskPaths.h"
#include "pie_access.h"

namespace {

using plat::testing::Pi;

// The point at distance `d` along the pie angle `a` from (100, 100).
plat::Point at(double d, double a) { return {100 - d * std::cos(a), 100 - d * std::sin(a)}; }

}  // namespace

TEST(PieMaskPaths, TheRingCoversFromTheInnerRadiusToTheOuterOneAllRound) {
    struct Case {
        double inner, outer;
    };
    for (const Case c : {Case{0, 50}, Case{20, 50}, Case{49, 50}}) {
        const plat::Path ring = kivo::pie::ringMaskPath(100, 100, c.inner, c.outer);
        const double between = (c.inner + c.outer) / 2;
        for (const double a : {0.3, Pi / 2, 2.0, 3 * Pi / 2, 5.5}) {
            // The hole must hold under NonZero as well as EvenOdd, which needs the inner circle to
            // wind against the outer one.
            for (const auto rule : {plat::FillRule::NonZero, plat::FillRule::EvenOdd}) {
                EXPECT_TRUE(ring.contains(at(between, a), rule)) << c.inner << " " << a;
                EXPECT_FALSE(ring.contains(at(c.outer + 1, a), rule)) << c.inner << " " << a;
                // With inner 0 there is no hole to probe; for 20 and 49, a point 1 inside the
                // inner radius must fall outside the path.
                if (c.inner > 1) {
                    EXPECT_FALSE(ring.contains(at(c.inner - 1, a), rule)) << c.inner << " " << a;
                }
            }
        }
    }
    // Equal or inverted radii give an empty path, not a disc.
    EXPECT_TRUE(kivo::pie::ringMaskPath(100, 100, 50, 50).isEmpty());
    EXPECT_TRUE(kivo::pie::ringMaskPath(100, 100, 60, 50).isEmpty());
}

TEST(PieMaskPaths, TheSectorCoversWhatTheGrowingSliceHasNotReachedAndAFullTurnTheDisc) {
    struct Case {
        double start, sweep;
    };
    // Case{-1, 4} starts below zero, and Case{Pi / 2, 1.5 * Pi} sweeps past a full half turn.
    for (const Case c : {Case{Pi / 2, Pi / 2}, Case{0, 0.5}, Case{Pi / 2, 1.5 * Pi}, Case{-1, 4}}) {
        const plat::Path cover = kivo::pie::sectorMaskPath(100, 100, 50, c.start, c.sweep);
        // The middle of the sweep is uncovered, the middle of the remaining 2π − sweep is covered,
        // and nothing past the radius is covered.
        EXPECT_FALSE(cover.contains(at(25, c.start + c.sweep / 2))) << c.start << " " << c.sweep;
        EXPECT_TRUE(cover.contains(at(25, c.start + c.sweep + (2 * Pi - c.sweep) / 2))) << c.start << " " << c.sweep;
        EXPECT_FALSE(cover.contains(at(51, c.start - 0.1))) << c.start << " " << c.sweep;
    }
    // A sweep of 2π or more, here 7, gives the whole disc of radius 40.
    for (const double sweep : {2 * Pi, 7.0}) {
        const plat::Path disc = kivo::pie::sectorMaskPath(100, 100, 40, 1, sweep);
        for (const double a : {0.0, 1.0, 4.0}) EXPECT_TRUE(disc.contains(at(39, a))) << sweep << " " << a;
        EXPECT_FALSE(disc.contains(at(41, 2)));
    }
}

TEST(PieMaskPaths, TheViewsRingReachesTheAnimationRadius) {
    auto pie = OmbriPie::create({0, 0, 200, 200});
    const auto& view = pie->pieControl();
    view->setAnimationRadius(80);
    // With animation radius 80 and radius 30, the ring runs from 30 to 80: inside at 79, outside
    // at 81 and at 29.
    const plat::Path ring = kivo::detail::PieTestAccess::piePath(*view, 100, 100, 30);
    EXPECT_TRUE(ring.contains(at(79, 1)));
    EXPECT_FALSE(ring.contains(at(81, 1)));
    EXPECT_FALSE(ring.contains(at(29, 1)));
    // Given a start and a sweep, the view's path equals the sector mask exactly.
    EXPECT_EQ(kivo::detail::PieTestAccess::piePath(*view, 100, 100, 30, 0.5, 1), kivo::pie::sectorMaskPath(100, 100, 30, 0.5, 1));
}
