// The Cairo context's text road that writes the target's pixels itself: glyph runs composited as
// Cairo would, where no clip cuts them.

#include <algorithm>
#include <cmath>

#include "Platform/graphics/image.h"
#include "graphics/cairo_context_impl.h"
#include "graphics/glyph_compositor.h"
#include "graphics/lazy_clips.h"

namespace plat {

bool CairoContext::compositeGlyphs(const detail::GlyphRuns& runs, double x, double y) {
    // The box written is known once the glyphs are placed.
    detail::PixelGate gate(_impl->pixels, {0, 0, 0, 0});
    const Image& target = gate.image();
    std::array<int, 4> drawn{};
    if (!detail::GlyphCompositor::forThread().draw(
            runs, x, y, state().ctm, {gate.row(0), target.pixelWidth(), target.pixelHeight(), target.strideBytes()}, drawn))
        return false;
    gate.wrote(drawn);
    return true;
}

bool CairoContext::inkInsideClips(const std::array<double, 4>& ink, Point origin, const Rect* rect) {
    if (!detail::lazyClipsEnabled()) return false;
    const AffineTransform& m = state().ctm;
    const std::array<int, 4>* area = m.b == 0 && m.c == 0 ? stampClip() : nullptr;
    if (!area) return false;
    // Antialiasing and hinting reach past Pango's ink by less than this, in device pixels.
    constexpr double Margin = 2;
    const auto deviceBox = [&](double left, double top, double right, double bottom) {
        const double x0 = m.a * left + m.tx, x1 = m.a * right + m.tx, y0 = m.d * top + m.ty, y1 = m.d * bottom + m.ty;
        return std::array<double, 4>{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    };
    const auto box = deviceBox(origin.x + ink[0], origin.y + ink[1], origin.x + ink[2], origin.y + ink[3]);
    const double left = std::floor(box[0] - Margin), top = std::floor(box[1] - Margin);
    const double right = std::ceil(box[2] + Margin), bottom = std::ceil(box[3] + Margin);
    if (!(left >= (*area)[0] && top >= (*area)[1] && right <= (*area)[2] && bottom <= (*area)[3])) return false;
    if (!rect) return true;
    const auto within = deviceBox(rect->x(), rect->y(), rect->maxX(), rect->maxY());
    return left >= within[0] && top >= within[1] && right <= within[2] && bottom <= within[3];
}

}  // namespace plat
