/*
 * Shares an image's pixels between Cairo, through a surface made over them, and direct writes. A
 * PixelTarget may hold one owed opaque fill instead of writing it, and settle, read and handOver
 * write it by opening a PixelGate. Each gate flushes Cairo's pending work, writes any owed fill
 * and marks it dirty, and on closing marks its own box dirty so Cairo reads it again.
 */
#include "graphics/pixel_gate.h"

#include <cairo.h>

#include "Platform/graphics/image.h"
#include "graphics/pixel_boxes.h"

namespace plat::detail {

PixelTarget::PixelTarget(Image& image) : _image(&image) {
    _surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image.data()), CAIRO_FORMAT_ARGB32,
                                                   image.pixelWidth(), image.pixelHeight(), image.strideBytes());
}

PixelTarget::~PixelTarget() {
    cairo_surface_flush(_surface);
    cairo_surface_destroy(_surface);
}

void PixelTarget::owe(const OwedFill& fill) {
    cairo_surface_flush(_surface);
    _owed = fill;
}

void PixelTarget::settleUnless(const std::array<int, 4>& box) {
    if (!_owed) return;
    const auto& owed = _owed->box;
    // An owed {0,0,10,10} under box {0,0,20,20} is dropped unwritten, while under {5,0,20,20} it
    // is written first.
    if (box[0] <= owed[0] && box[1] <= owed[1] && box[2] >= owed[2] && box[3] >= owed[3])
        _owed.reset();
    else
        settle();
}

void PixelTarget::settle() {
    if (!_owed) return;
    // The gate writes what is owed as it opens.
    PixelGate gate(*this, {0, 0, 0, 0});
}

const Image& PixelTarget::read() {
    settle();
    cairo_surface_flush(_surface);
    return *_image;
}

Image& PixelTarget::handOver() {
    settle();
    return *_image;
}

PixelGate::PixelGate(PixelTarget& target, const std::array<int, 4>& box)
    : _target(target), _pixels(target._image->data()), _stride(static_cast<std::size_t>(target._image->pixelWidth())), _box(box) {
    cairo_surface_flush(target._surface);
    if (!target._owed) return;
    const auto [owed, pixel] = *target._owed;
    target._owed.reset();
    const auto width = static_cast<std::size_t>(owed[2] - owed[0]);
    std::uint32_t* corner = row(owed[1]) + owed[0];
    // A fill as wide as the stride covers whole consecutive rows, so a single run sets them all.
    if (width == _stride)
        setPixels(corner, width * static_cast<std::size_t>(owed[3] - owed[1]), pixel);
    else
        for (int y = owed[1]; y < owed[3]; ++y, corner += _stride) setPixels(corner, width, pixel);
    cairo_surface_mark_dirty_rectangle(target._surface, owed[0], owed[1], owed[2] - owed[0], owed[3] - owed[1]);
}

PixelGate::~PixelGate() {
    if (_box[0] < _box[2] && _box[1] < _box[3])
        cairo_surface_mark_dirty_rectangle(_target._surface, _box[0], _box[1], _box[2] - _box[0], _box[3] - _box[1]);
}

}  // namespace plat::detail
