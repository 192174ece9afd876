#pragma once
// Thin strokes along the device axes (axes, grid lines, ticks, cell and frame lines) land on
// fractional device positions wherever layout puts them; rasterised as they are, one line comes out as
// a crisp pixel and its neighbour as two half-grey ones. The backend moves such strokes by less than
// a pixel so that each covers whole device pixels. Any other stroke (curves, slanted segments, thick
// lines) is left as it is, and so is the recorded geometry.
// Snapping keeps a line's ink: one narrower than the whole pixels it is drawn across is painted over
// them at the part of each it would cover (a 0.35-pixel black line is one pixel of 35 % black), so a
// hairline stays as light as it was meant to be while its edges stay on pixel boundaries.

#include <optional>
#include <vector>

#include "Platform/foundation/geometry.h"
#include "Platform/graphics/path.h"

namespace plat::detail {

// A stroke of at most this many points wide (in the image's points) counts as thin: axes, grid and
// cell lines are one point or less; data lines (1.5 and more) are left alone.
inline constexpr double ThinStrokePoints = 1.25;

// How a thin stroke is drawn on whole pixels.
struct ThinWidth {
    double pixels;    // a whole number of device pixels across, at least one
    double coverage;  // the part of each of them the stroke's own width covers, in (0, 1]
};

struct SnappedStroke {
    Path devicePath;     // in device pixels
    double deviceWidth;  // a whole number of pixels, at least one
    double dashScale;    // user lengths (dash pattern, phase) to device pixels
    double coverage;     // the stroke colour's alpha is multiplied by this
};

// The whole device pixels a stroke `lineWidth` wide through `ctm` is drawn across, and at what
// coverage, when the transform neither rotates nor skews nor stretches one axis more than the other
// and the stroke is thin on an image of `imageScale` pixels per point; nullopt otherwise.
std::optional<ThinWidth> thinStrokeWidth(const AffineTransform& ctm, double lineWidth, double imageScale);

// The centre of a line `width` whole pixels wide nearest to `v`: on a pixel's middle for an odd
// width, on a pixel edge for an even one.
double snapCentre(double v, double width);

// The snapped stroke of `userPath` drawn through `ctm` at `lineWidth`, when the path is made only of
// straight segments along the device axes and the stroke is thin on an image of `imageScale` pixels
// per point; nullopt otherwise.
std::optional<SnappedStroke> snapThinStroke(const Path& userPath, const AffineTransform& ctm, double lineWidth,
                                            double imageScale);

// The device rectangle a fill of `userPath` takes when a thin stroke `frameWidth` wide, drawn on its
// own half its width in from the path's edges, frames it (a background under its border): out to
// where that frame's outer edge lands once snapped, on whole pixels. nullopt where the path is no
// rectangle along the device axes or such a frame is not snapped (not thin, or wider than the
// rectangle): the fill is then drawn where it is.
std::optional<Rect> fillMeetingSnappedFrame(const Path& userPath, const AffineTransform& ctm, double frameWidth,
                                            double imageScale);

}  // namespace plat::detail
