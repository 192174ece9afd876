/*
 * Measures drawn lines pixel by pixel. inkRuns scans one row or column for runs of pixels that are
 * not background. paintedPixel predicts the exact pixel a colour gives over a background, and
 * linePixels gives the expected width. lineProfileProblem matches the runs against the expected
 * inks and width and, when they differ, describes the runs with describeRuns.
 */
#include "Platform/testing/line_profile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Platform/graphics/cairo_context.h"
#include "Platform/graphics/image.h"

namespace plat::testing {

// Rounds the width in device pixels to the nearest whole number and never goes below one: 0.25 pt
// at scale 1 gives 1, and 1.5 pt at scale 2 gives 3.
int linePixels(double points, double scale) { return std::max(1, static_cast<int>(std::lround(points * scale))); }

// Paints through the same rasteriser the tests measure, so the expected value carries the same
// rounding and premultiplication. The context's scope ends before the pixel is read.
std::uint32_t paintedPixel(const Color& colour, const Color& under) {
    Image pixel(1, 1, 1, under);
    {
        CairoContext c(pixel);
        c.setFillColor(colour);
        c.fillRect({0, 0, 1, 1});
    }
    return pixel.rawPixel(0, 0);
}

std::vector<InkRun> inkRuns(const Image& image, bool alongRow, int at, int from, int to,
                            const std::vector<std::uint32_t>& backgrounds) {
    std::vector<InkRun> runs;
    // The scan is clamped to the image's extent: from never goes below 0 and to never passes the
    // width or height.
    const int end = std::min(to, alongRow ? image.pixelWidth() : image.pixelHeight());
    for (int k = std::max(0, from); k < end; ++k) {
        const std::uint32_t p = alongRow ? image.rawPixel(k, at) : image.rawPixel(at, k);
        if (std::find(backgrounds.begin(), backgrounds.end(), p) != backgrounds.end()) continue;
        // A pixel that does not directly follow the last run starts a new one. Ink at 3, 4, 5 and
        // 8 gives runs 3+3 and 8+1.
        if (runs.empty() || runs.back().start + runs.back().length() != k) runs.push_back({k, {}});
        runs.back().pixels.push_back(p);
    }
    return runs;
}

std::string describeRuns(const std::vector<InkRun>& runs) {
    std::string text;
    char buffer[32];
    for (const InkRun& run : runs) {
        std::snprintf(buffer, sizeof buffer, "%d+%d[", run.start, run.length());
        text += buffer;
        for (std::size_t k = 0; k < run.pixels.size(); ++k) {
            std::snprintf(buffer, sizeof buffer, k ? " %08x" : "%08x", static_cast<unsigned>(run.pixels[k]));
            text += buffer;
        }
        text += "] ";
    }
    // Each run is printed as start+length followed by its pixels in hex, for example "3+2[ff000000
    // ff000000] ".
    return text.empty() ? "no ink" : text;
}

std::string lineProfileProblem(const std::vector<InkRun>& runs, const std::vector<std::uint32_t>& inks, int width) {
    // Runs and inks pair up in order, so a missing, extra or merged line already fails on the
    // count.
    bool holds = runs.size() == inks.size();
    for (std::size_t k = 0; holds && k < runs.size(); ++k)
        holds = runs[k].length() == width &&
                std::all_of(runs[k].pixels.begin(), runs[k].pixels.end(), [&](std::uint32_t p) { return p == inks[k]; });
    if (holds) return {};
    return "expected " + std::to_string(inks.size()) + " line(s) " + std::to_string(width) + " px wide, found " +
           describeRuns(runs);
}

}  // namespace plat::testing
