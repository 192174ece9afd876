#pragma once
// Internal: the one way into the pixels of a Cairo context's target besides Cairo itself. Where a
// shape is whole-pixel boxes, a copy, a stamp or glyphs, the Cairo context writes the pixels itself,
// and every such write keeps Cairo's view of them true in the same three steps: Cairo's pending work
// on the surface is done first, so nothing of it lands afterwards over what is written; a fill still
// owed (see PixelTarget) is written first, so what is written goes over it; and the box written is
// marked dirty afterwards, so Cairo reads it again. A PixelGate takes those steps around one write;
// nothing writes the target's pixels but through one.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

typedef struct _cairo_surface cairo_surface_t;

namespace plat {
class Image;
}

namespace plat::detail {

// A target's pixels, shared by Cairo (through the surface made over them here) and the direct writes.
class PixelTarget {
public:
    explicit PixelTarget(Image& image);
    // Cairo's work is done before the surface goes: the pixels are then all in the image.
    ~PixelTarget();
    PixelTarget(const PixelTarget&) = delete;
    PixelTarget& operator=(const PixelTarget&) = delete;

    cairo_surface_t* surface() const { return _surface; }
    // The image drawn into, for its size and scale; its pixels are read through read() and written
    // through a gate.
    const Image& image() const { return *_image; }

    // A box (left, top, right, bottom, inside the target) that is to be `pixel` before anything else
    // is drawn over it or reads it, not yet written: a clear of the whole target, or the last opaque
    // fill of a box. It is written when something other than a fill covering it comes next, so a
    // background filled and at once covered by another opaque fill costs nothing.
    struct OwedFill {
        std::array<int, 4> box;
        std::uint32_t pixel;
    };
    // Owes `fill` instead of whatever was owed before (which the caller knows it covers); what Cairo
    // drew so far lies under it.
    void owe(const OwedFill& fill);
    // Lets go of the fill owed when `box` covers it wholly; otherwise writes it. Before an opaque box.
    void settleUnless(const std::array<int, 4>& box);
    // Writes the fill owed, if any.
    void settle();
    // The pixels as drawn so far (the fill owed written, Cairo's work done), for reading.
    const Image& read();
    // The owner's image, the fill owed written: what it does with the pixels is its own affair.
    Image& handOver();

    // Whether an opaque fill of a box may be owed rather than written (the owner reads the pixels
    // only through read() or after the context is gone).
    bool defersFills = false;

private:
    friend class PixelGate;

    Image* _image;
    cairo_surface_t* _surface;
    std::optional<OwedFill> _owed;
};

// One direct write into a box of the target. Opening it does Cairo's pending work and writes the fill
// owed; closing it marks the box written dirty for Cairo. A gate a write, never a pixel: a write opens
// one and then goes row by row.
class PixelGate {
public:
    // `box` (left, top, right, bottom, inside the target) is what may be written.
    PixelGate(PixelTarget& target, const std::array<int, 4>& box);
    ~PixelGate();
    PixelGate(const PixelGate&) = delete;
    PixelGate& operator=(const PixelGate&) = delete;

    // Row `y` from its first pixel: a column is added within the row, so no pointer is ever made
    // before a row's start.
    std::uint32_t* row(int y) const { return _pixels + static_cast<std::size_t>(y) * _stride; }
    // Pixels a row.
    std::size_t stride() const { return _stride; }
    // The whole target, for helpers that take it whole and write only inside the box.
    Image& image() const { return *_target._image; }
    // The box written turned out to be `box` only (an empty one when nothing was written).
    void wrote(const std::array<int, 4>& box) { _box = box; }

private:
    PixelTarget& _target;
    std::uint32_t* _pixels;
    std::size_t _stride;
    std::array<int, 4> _box;
};

}  // namespace plat::detail
