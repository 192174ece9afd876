#pragma once
// Internal: the Cairo context's state, shared by the files its drawing is split into: Cairo's road
// and the dispatch (cairo_context.cpp), and the roads that write the target's pixels themselves,
// each through a PixelGate (cairo_direct_boxes.cpp: boxes and copies; cairo_direct_stamps.cpp:
// stamps; cairo_direct_text.cpp: glyphs).

#include <cairo.h>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "Platform/graphics/cairo_context.h"
#include "graphics/path_memo.h"
#include "graphics/pixel_gate.h"

typedef struct _PangoContext PangoContext;

namespace plat {

namespace detail {

// The span of pixels that are not clear in each row of a stamp: left, right (past the last).
struct StampRows {
    const Image* image = nullptr;
    std::vector<std::pair<int, int>> rows;
};

}  // namespace detail

struct PLAT_NO_EXPORT CairoContext::Impl {
    explicit Impl(Image& target);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Declared first, so the surface outlives the Cairo context drawing on it.
    detail::PixelTarget pixels;
    cairo_t* cr = nullptr;
    PangoContext* pango = nullptr;
    // One entry per open transparency group: whether its mask group has been pushed too.
    std::vector<bool> groups;
    // The Cairo surface over the pixels stamped last: a stamp is painted over and over, and a surface
    // made for each of them would cost more than the painting. Kept by the pixels' address and shape,
    // so an image made anew elsewhere never finds another's surface.
    cairo_surface_t* stampSurface = nullptr;
    const std::uint32_t* stampPixels = nullptr;
    int stampWidth = 0, stampHeight = 0;
    // The clips the last stamp was painted through (held, so their storage is not reused) and the
    // whole-pixel rectangle they make: left, top, right, bottom; none when they make no such rectangle.
    std::optional<ClipList> stampClips;
    std::optional<std::array<int, 4>> stampClipRect;
    // The same clips seen as the whole-pixel rectangles among them, intersected, and the one clip of
    // another shape when there is exactly one (held by `stampClips`).
    std::array<int, 4> wholeClipArea{};
    const ClipEntry* onlyOtherClip = nullptr;
    bool wholeClipsToo = false;
    // A batch of stamps as laid so far, which of its pixels they cover opaquely (a bit each, by row),
    // and the clear-free spans of the stamps' rows; kept for the memory.
    std::vector<std::uint32_t> batchPixels;
    std::vector<std::uint8_t> batchCovered;
    std::vector<detail::StampRows> batchRows;
    // The clips Cairo has (held, so their storage is not reused), and those it had at each group
    // pushed, which popping the group gives back. Clips reach Cairo only when Cairo next draws: a cell
    // clipped, filled with whole-pixel boxes and restored never asks it.
    ClipList cairoClips;
    std::vector<ClipList> groupClips;

    void setMatrix(const AffineTransform& t);
    // Replays a path; quadratic curves become the equivalent cubics (Cairo has none).
    void emit(const Path& path);
    // Replays a path already in device space (the transform must be the identity).
    void emitDevice(const detail::DeviceGeometry& g);
    void setSource(const Color& c);
    void applyClip(const ClipEntry& clip);
    void reapplyClips(const ClipList& clips);
    // Gives Cairo the clips in force before it draws (it takes the current path and the transform).
    // Answers whether Cairo's clip changed (its transform is then the identity).
    bool syncClips(const ClipList& clips);
    // Groups are pushed in device space, so the patterns they pop into line up whatever the user
    // transform was at each push.
    void pushGroup(const ClipList& clips);
    cairo_pattern_t* popGroup();
    // Cairo's errors are sticky: once in one, every later call draws nothing. Start afresh on the
    // same surface and put the clips back; the rest of the state is applied per draw anyway. Open
    // groups are pushed again, empty (what they held went with the broken context), so their ends
    // still match.
    void recoverIfBroken(const GraphicsState& state);

    // Looks the prepared draw up in `memo` over the target's pixels, writing them when it was drawn
    // there before.
    detail::PathMemo::Outcome replayFromMemo(detail::PathMemo& memo);
};

}  // namespace plat
