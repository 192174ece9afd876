#pragma once
// Strokes along the device axes (axes, grid lines, ticks, cell and frame lines, box borders) land on
// fractional device positions wherever layout puts them; rasterised as they are, one line comes out as
// a crisp pixel and its neighbour as two half-grey ones. The backend moves such strokes by less than
// a pixel so that each covers whole device pixels: a line w points wide through a scale s covers
// max(1, round(w·s)) pixels, each in the line's full colour, wherever it is drawn and by whichever
// call, so that a line looks the same at every place and scale. Any other stroke (curves, slanted
// segments) is left as it is, and so is the recorded geometry.

#include <optional>
#include <vector>

#include "Platform/foundation/geometry.h"
#include "Platform/graphics/path.h"

namespace plat::detail {

struct SnappedStroke {
    Path devicePath;     // in device pixels
    double deviceWidth;  // a whole number of pixels, at least one
    double dashScale;    // user lengths (dash pattern, phase) to device pixels
};

// The whole device pixels a stroke `lineWidth` wide through `ctm` is drawn across (the nearest whole
// number, at least one), when the transform neither rotates nor skews nor stretches one axis more
// than the other; nullopt otherwise, or for a width that is not positive and finite.
std::optional<double> wholeStrokeWidth(const AffineTransform& ctm, double lineWidth);

// A device coordinate taken at a precision finer than Cairo's, so that one edge reached by two roads
// (a cell drawn into the picture, and into an image of its own placed a whole number of pixels away)
// snaps alike, whichever way the last bit of each sum went.
double atCairoPrecision(double v);

// The pixel boundary nearest to `v`, a half going up (so that a shift by whole pixels moves it alike).
double nearestBoundary(double v);

// The centre of a line `width` whole pixels wide nearest to `v`: on a pixel's middle for an odd
// width, on a pixel edge for an even one.
double snapCentre(double v, double width);

// The snapped stroke of `userPath` drawn through `ctm` at `lineWidth`, when the path is made of
// straight segments along the device axes and, between them, cubic curves (a frame's rounded corners,
// each moved with the lines it joins); nullopt otherwise.
std::optional<SnappedStroke> snapAxisStroke(const Path& userPath, const AffineTransform& ctm, double lineWidth);

// The device rectangle a fill of `userPath` takes when it is a rectangle along the device axes: its
// edges moved to the nearest pixel boundaries, so that boxes meet edge to edge and none shows a
// partial row or column; one no wider than a pixel keeps the pixel its middle lies on. nullopt for any
// other shape.
std::optional<Rect> snappedFillRect(const Path& userPath, const AffineTransform& ctm);

// The same for a rectangle in device space: nullopt where it is not finite or beyond any image.
std::optional<Rect> snappedBox(const Rect& deviceRect);

// The device rectangle a fill of `userPath` takes when a stroke `frameWidth` wide, drawn on its own
// half its width in from the path's edges, frames it (a background under its border): out to where
// that frame's outer edge lands once snapped, on whole pixels. nullopt where the path is no rectangle
// along the device axes or such a frame is not snapped (wider than the rectangle): the fill is then
// drawn as any other.
std::optional<Rect> fillMeetingSnappedFrame(const Path& userPath, const AffineTransform& ctm, double frameWidth);

}  // namespace plat::detail
