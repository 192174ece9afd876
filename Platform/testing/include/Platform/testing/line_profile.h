#pragma once
// Profiles across lines and box edges of a drawn picture, for tests that hold pictures to the rule of
// lines: a line along an axis w points wide at a scale s covers max(1, round(w·s)) whole device
// pixels in its own colour, with no partly painted pixel beside it; a filled box's edges lie on pixel
// boundaries.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/graphics/color.h"

namespace plat {
class Image;
}

namespace plat::testing {

// The pixels a line `points` wide covers across itself at `scale`, by the rule.
int linePixels(double points, double scale);

// The premultiplied pixel `colour` painted over an opaque `under` leaves, as a whole pixel filled by
// the backend: what every pixel of a line or box in that colour holds.
std::uint32_t paintedPixel(const Color& colour, const Color& under);

// A run of pixels, none of them a background, next to one another along a profile.
struct InkRun {
    int start = 0;  // device pixel
    std::vector<std::uint32_t> pixels;
    int length() const { return static_cast<int>(pixels.size()); }
};

// The runs along row `at` (a profile across vertical lines) or column `at` (across horizontal ones),
// from pixel `from` up to, not including, `to`: every pixel that is none of `backgrounds` (the fills
// the lines lie on) belongs to one.
std::vector<InkRun> inkRuns(const Image& image, bool alongRow, int at, int from, int to,
                            const std::vector<std::uint32_t>& backgrounds);

// What is wrong with a profile that should cross exactly the lines given by their ink (each a pixel
// value, in order) and `width` pixels each, and nothing else: empty when it holds, else a description
// of the runs found.
std::string lineProfileProblem(const std::vector<InkRun>& runs, const std::vector<std::uint32_t>& inks, int width);

// The runs as text: "start+length[pixel values]" each.
std::string describeRuns(const std::vector<InkRun>& runs);

}  // namespace plat::testing
