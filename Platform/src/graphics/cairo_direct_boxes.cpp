// The Cairo context's roads for boxes and copies, which write the target's pixels themselves where
// that gives Cairo's very pixels: solid whole-pixel boxes, opaque images copied one pixel to one, and
// small shapes written back from the path memo; and the copy of drawn pixels out of the target.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "Platform/graphics/image.h"
#include "Platform/graphics/image_context.h"
#include "graphics/cairo_context_impl.h"
#include "graphics/pixel_boxes.h"

namespace plat {

bool CairoContext::paintPixelBoxes(const std::optional<detail::PixelBoxes>& boxes, const Color& colour) {
    const std::array<int, 4>* area = boxes && detail::pixelBoxesEnabled() ? stampClip() : nullptr;
    if (!area) return false;
    const std::uint32_t pixel = detail::solidPixel(colour);
    detail::PixelTarget& pixels = _impl->pixels;
    const auto& clip = *area;
    // One opaque box is the same whatever was under it: what is owed and covered by it is never
    // written, and it may itself be owed rather than written.
    if (boxes->count == 1 && (pixel >> 24) == 0xffu) {
        const auto& only = boxes->boxes[0];
        const Image& target = pixels.image();
        const std::array<int, 4> box{std::max({only.left, clip[0], 0}), std::max({only.top, clip[1], 0}),
                                     std::min({only.right, clip[2], target.pixelWidth()}),
                                     std::min({only.bottom, clip[3], target.pixelHeight()})};
        if (box[0] >= box[2] || box[1] >= box[3]) return true;
        pixels.settleUnless(box);
        if (pixels.defersFills) {
            pixels.owe({box, pixel});
            return true;
        }
    }
    // The boxes' extent inside the clip.
    std::array<int, 4> written{clip[2], clip[3], clip[0], clip[1]};
    for (int k = 0; k < boxes->count; ++k) {
        const detail::PixelBox& b = boxes->boxes[static_cast<std::size_t>(k)];
        written = {std::min(written[0], std::max(b.left, clip[0])), std::min(written[1], std::max(b.top, clip[1])),
                   std::max(written[2], std::min(b.right, clip[2])), std::max(written[3], std::min(b.bottom, clip[3]))};
    }
    detail::PixelGate gate(pixels, written);
    detail::paintBoxes(gate.image(), *boxes, clip, pixel);
    return true;
}

bool CairoContext::copyOntoDevicePixels(const Image& image, const Rect& userRect) {
    // Only where each image pixel lands on one device pixel, and only whole-pixel rectangles clip:
    // there an opaque image over anything is its own pixels, which Cairo would paint at several times
    // the cost of copying them.
    const AffineTransform& m = state().ctm;
    if (m.b != 0 || m.c != 0 || m.a * userRect.width() != image.pixelWidth() || m.d * userRect.height() != image.pixelHeight())
        return false;
    const auto x = detail::wholePixel(m.a * userRect.x() + m.tx), y = detail::wholePixel(m.d * userRect.y() + m.ty);
    const std::array<int, 4>* area = x && y ? stampClip() : nullptr;
    if (!area) return false;
    const auto& clip = *area;
    const int left = std::max(*x, clip[0]), top = std::max(*y, clip[1]);
    const int right = static_cast<int>(std::min<std::int64_t>(std::int64_t{*x} + image.pixelWidth(), clip[2]));
    const int bottom = static_cast<int>(std::min<std::int64_t>(std::int64_t{*y} + image.pixelHeight(), clip[3]));
    if (left >= right || top >= bottom) return true;
    detail::PixelGate gate(_impl->pixels, {left, top, right, bottom});
    detail::copyPixelRows(
        gate.row(top) + left, gate.stride(),
        image.data() + static_cast<std::size_t>(top - *y) * static_cast<std::size_t>(image.pixelWidth()) + (left - *x),
        static_cast<std::size_t>(image.pixelWidth()), static_cast<std::size_t>(right - left),
        static_cast<std::size_t>(bottom - top));
    return true;
}

detail::PathMemo::Outcome CairoContext::Impl::replayFromMemo(detail::PathMemo& memo) {
    const detail::MemoBox& box = memo.box();
    detail::PixelGate gate(pixels, {box.left, box.top, box.left + box.width, box.top + box.height});
    const auto outcome = memo.lookUp(gate.image());
    // Only a replay writes: a draw not found there has read the pixels, for Cairo to draw over.
    if (outcome != detail::PathMemo::Outcome::Replayed) gate.wrote({0, 0, 0, 0});
    return outcome;
}

std::optional<std::array<int, 4>> CairoContext::wholePixelBox(const Rect& userRect, double scale) const {
    const AffineTransform& m = state().ctm;
    if (m.a != scale || m.d != scale) return std::nullopt;
    const auto box = detail::wholePixelEdges(userRect, m);
    if (!box) return std::nullopt;
    const auto [left, top, right, bottom] = *box;
    // As many pixels as an image of the rectangle's size at this scale has.
    if (right - left != m.a * userRect.width() || bottom - top != m.d * userRect.height() || left >= right || top >= bottom)
        return std::nullopt;
    return box;
}

std::optional<std::array<int, 4>> CairoContext::copyablePixels(const Rect& userRect, double scale) {
    const auto box = wholePixelBox(userRect, scale);
    if (!box) return std::nullopt;
    const auto [left, top, right, bottom] = *box;
    // Every pixel copied is one drawn through the clip: none is left as it was before.
    const std::array<int, 4>* clip = stampClip();
    if (!clip || left < (*clip)[0] || top < (*clip)[1] || right > (*clip)[2] || bottom > (*clip)[3]) return std::nullopt;
    return box;
}

bool CairoContext::onCanCopyPixels(const Rect& rect, double scale) { return copyablePixels(rect, scale).has_value(); }

double CairoContext::onTargetScale() const { return _impl->pixels.image().scale(); }

bool CairoContext::onLandsOnWholePixels(const Rect& rect, double scale) {
    return transparencyGroupDepth() == 0 && wholePixelBox(rect, scale).has_value();
}

std::shared_ptr<Image> CairoContext::onCopyOpaquePixels(const Rect& rect, double scale) {
    const auto box = copyablePixels(rect, scale);
    if (!box) return nullptr;
    const auto [left, top, right, bottom] = *box;
    const Image& target = _impl->pixels.read();
    return ImageContext::opaqueCopy(
        Passkey<CairoContext>{},
        target.data() + static_cast<std::size_t>(top) * static_cast<std::size_t>(target.pixelWidth()) + left,
        static_cast<std::size_t>(target.pixelWidth()), right - left, bottom - top, scale);
}

}  // namespace plat
