// The Cairo context: Cairo's road for every drawing, and the dispatch that sends a drawing down one
// of the roads that write the target's pixels themselves where those give Cairo's very pixels
// (boxes and copies, stamps, glyphs: the cairo_direct_*.cpp files, each write through a PixelGate).

#include "Platform/graphics/cairo_context.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "Platform/graphics/image.h"
#include "graphics/cairo_context_impl.h"
#include "graphics/font_lock.h"
#include "graphics/glyph_runs.h"
#include "graphics/image_sampling.h"
#include "graphics/layout_cache.h"
#include "graphics/lazy_clips.h"
#include "graphics/pango_text.h"
#include "graphics/path_memo.h"
#include "graphics/pixel_boxes.h"
#include "graphics/proven_versions.h"
#include "graphics/stroke_snap.h"
#include "graphics/text_outlines.h"

namespace plat {

namespace {

// Text whose em would cover more device pixels than this is not drawn: no surface shows more than
// a sliver of one of its glyphs, and Pango's sizes overflow not far beyond (about 2 million).
constexpr double MaxTextPixels = 1e6;

cairo_fill_rule_t cairoFillRule(FillRule rule) {
    return rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
}

// How much the transform stretches a length at most: its largest singular value.
double largestStretch(const AffineTransform& t) {
    const double sum = t.a * t.a + t.b * t.b + t.c * t.c + t.d * t.d;
    const double det = t.a * t.d - t.b * t.c;
    return std::sqrt((sum + std::sqrt(std::max(0.0, sum * sum - 4 * det * det))) / 2);
}

// A colour as Cairo is given it.
std::array<double, 4> rgbaOf(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// Whether every pixel's alpha is full (a whole pass: no early way out to mispredict).
bool everyPixelOpaque(const Image& image) {
    const std::uint32_t* p = image.data();
    const std::size_t n = static_cast<std::size_t>(image.strideBytes() / 4) * static_cast<std::size_t>(image.pixelHeight());
    std::uint32_t all = 0xffffffffu;
    for (std::size_t i = 0; i < n; ++i) all &= p[i];
    return n > 0 && (all >> 24) == 0xffu;
}

}  // namespace

CairoContext::Impl::Impl(Image& target) : pixels(target), cr(cairo_create(pixels.surface())) {}

CairoContext::Impl::~Impl() {
    if (stampSurface) cairo_surface_destroy(stampSurface);
    if (pango) {
        detail::FontLock lock;
        g_object_unref(pango);
    }
    if (cr) cairo_destroy(cr);
}

void CairoContext::Impl::setMatrix(const AffineTransform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_set_matrix(cr, &m);
}

void CairoContext::Impl::emit(const Path& path) {
    cairo_new_path(cr);
    const auto& pts = path.points();
    std::size_t i = 0;
    Point last, start;
    for (Path::Verb v : path.verbs()) {
        switch (v) {
            case Path::Verb::Move:
                last = start = pts[i++];
                cairo_move_to(cr, last.x, last.y);
                break;
            case Path::Verb::Line:
                last = pts[i++];
                cairo_line_to(cr, last.x, last.y);
                break;
            case Path::Verb::Quad: {
                Point q = pts[i], e = pts[i + 1];
                i += 2;
                double c1x = last.x + 2.0 / 3.0 * (q.x - last.x), c1y = last.y + 2.0 / 3.0 * (q.y - last.y);
                double c2x = e.x + 2.0 / 3.0 * (q.x - e.x), c2y = e.y + 2.0 / 3.0 * (q.y - e.y);
                cairo_curve_to(cr, c1x, c1y, c2x, c2y, e.x, e.y);
                last = e;
                break;
            }
            case Path::Verb::Cubic:
                cairo_curve_to(cr, pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, pts[i + 2].x, pts[i + 2].y);
                last = pts[i + 2];
                i += 3;
                break;
            case Path::Verb::Close:
                cairo_close_path(cr);
                last = start;
                break;
        }
    }
}

void CairoContext::Impl::emitDevice(const detail::DeviceGeometry& g) {
    cairo_new_path(cr);
    const auto& pts = g.points;
    std::size_t i = 0;
    for (Path::Verb v : g.verbs) {
        if (v == Path::Verb::Move) {
            cairo_move_to(cr, pts[i].x, pts[i].y);
            ++i;
        } else if (v == Path::Verb::Line) {
            cairo_line_to(cr, pts[i].x, pts[i].y);
            ++i;
        } else if (v == Path::Verb::Cubic) {
            cairo_curve_to(cr, pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, pts[i + 2].x, pts[i + 2].y);
            i += 3;
        } else {
            cairo_close_path(cr);
        }
    }
}

void CairoContext::Impl::setSource(const Color& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void CairoContext::Impl::applyClip(const ClipEntry& clip) {
    cairo_identity_matrix(cr);
    // A box along the axes clips on the pixel boundaries nearest its edges, as it would be filled: a
    // box drawn inside a clip of its own shape keeps whole-pixel edges.
    if (const auto box = clip.wholePixels ? std::nullopt : detail::snappedFillRect(clip.devicePath, AffineTransform{})) {
        Path whole;
        whole.addRect(*box);
        emit(whole);
    } else {
        emit(clip.devicePath);
    }
    cairo_set_fill_rule(cr, cairoFillRule(clip.rule));
    cairo_clip(cr);
}

void CairoContext::Impl::reapplyClips(const ClipList& clips) {
    cairo_reset_clip(cr);
    // A whole-pixel rectangle that holds all the target and the rectangles given to Cairo before it
    // leave changes no pixel, and Cairo is not asked to clip to it: a cell clipped to itself again,
    // or to the whole of its own image.
    const Image& target = pixels.image();
    std::array<int, 4> area{0, 0, target.pixelWidth(), target.pixelHeight()};
    for (const auto& c : clips) {
        const auto& r = c.wholePixels;
        if (r && (*r)[0] <= area[0] && (*r)[1] <= area[1] && (*r)[2] >= area[2] && (*r)[3] >= area[3]) continue;
        applyClip(c);
        if (r)
            area = {std::max(area[0], (*r)[0]), std::max(area[1], (*r)[1]), std::min(area[2], (*r)[2]),
                    std::min(area[3], (*r)[3])};
    }
    cairoClips = clips;
}

bool CairoContext::Impl::syncClips(const ClipList& clips) {
    if (cairoClips.sharesStorageWith(clips)) return false;
    reapplyClips(clips);
    return true;
}

void CairoContext::Impl::pushGroup(const ClipList& clips) {
    syncClips(clips);
    cairo_identity_matrix(cr);
    cairo_push_group(cr);
    groupClips.push_back(cairoClips);
}

cairo_pattern_t* CairoContext::Impl::popGroup() {
    cairo_pattern_t* pattern = cairo_pop_group(cr);
    cairoClips = groupClips.back();
    groupClips.pop_back();
    return pattern;
}

void CairoContext::Impl::recoverIfBroken(const GraphicsState& state) {
    if (cairo_status(cr) == CAIRO_STATUS_SUCCESS) return;
    cairo_destroy(cr);
    cr = cairo_create(pixels.surface());
    cairoClips = ClipList{};
    groupClips.clear();
    for (bool masked : groups) {
        pushGroup(cairoClips);
        if (masked) pushGroup(cairoClips);
    }
    reapplyClips(state.clips);
}

CairoContext::CairoContext(Image& target)
    : Context(AffineTransform::scale(target.scale(), target.scale())), _impl(std::make_unique<Impl>(target)) {}

CairoContext::~CairoContext() {
    while (transparencyGroupDepth() > 0) endTransparencyGroup();
    _impl->pixels.settle();
}

Image& CairoContext::target() { return _impl->pixels.handOver(); }

void CairoContext::flush() { _impl->pixels.read(); }

void CairoContext::clearTo(const Color& colour) {
    const Image& target = _impl->pixels.image();
    _impl->pixels.owe({{0, 0, target.pixelWidth(), target.pixelHeight()}, premultipliedARGB(colour)});
}

void CairoContext::deferOpaqueFills(Passkey<ImageContext>) { _impl->pixels.defersFills = true; }

void CairoContext::onDrawPath(const Path& userPath, DrawingMode mode) {
    const auto& s = state();
    // A shape filled and framed in one call is framed as its stroke alone would be: a frame along the
    // axes lands on whole pixels. Snapping moves a frame's side by at most half a pixel and always onto
    // pixels that hold the path's edge, so the fill's edge (on the nearest pixel boundary, itself
    // inside those pixels) lies under the frame, with no gap between them and none of the fill beyond
    // the frame.
    const auto snapped = modeFills(mode) && modeStrokes(mode) ? detail::snapAxisStroke(userPath, s.ctm, s.lineWidth) : std::nullopt;
    // A rectangle that a frame of its own drawn later lines from inside is filled out to where that
    // frame lands: snapped inwards, the frame would leave a sliver of the fill outside it. Any other
    // box along the axes is filled out to the nearest pixel boundaries.
    std::optional<Rect> box = modeFills(mode) ? detail::fillMeetingSnappedFrame(userPath, s.ctm, s.fillFrameWidth) : std::nullopt;
    if (!box && modeFills(mode)) box = detail::snappedFillRect(userPath, s.ctm);
    if (!snapped && !box) {
        drawPathThroughCairo(userPath, s.ctm, mode, nullptr);
        return;
    }
    const auto fill = modeFillRule(mode) == FillRule::EvenOdd ? DrawingMode::EvenOddFill : DrawingMode::Fill;
    if (box) {
        Path device;
        device.addRect(*box);
        drawPathThroughCairo(device, AffineTransform{}, fill, nullptr);
    } else {
        drawPathThroughCairo(userPath, s.ctm, fill, nullptr);
    }
    if (modeStrokes(mode)) drawPathThroughCairo(userPath, s.ctm, DrawingMode::Stroke, snapped ? &*snapped : nullptr);
}

void CairoContext::drawPathThroughCairo(const Path& userPath, const AffineTransform& ctm, DrawingMode mode,
                                        const detail::SnappedStroke* knownSnap) {
    cairo_t* cr = _impl->cr;
    const auto& s = state();
    // A rectangle on whole pixels, filled or framed, is written straight into them.
    if (mode == DrawingMode::Fill || mode == DrawingMode::EvenOddFill) {
        const auto rect = detail::deviceRectangle(userPath, ctm);
        if (rect && paintPixelBoxes(detail::filledPixels(*rect), effectiveFillColor())) return;
    }
    // Mitred corners of a right angle are square (a bevelled or rounded one leaves part pixels).
    const bool squareCorners = s.lineJoin == LineJoin::Miter && s.miterLimit * s.miterLimit >= 2;
    if (mode == DrawingMode::Stroke && squareCorners && s.dash.empty()) {
        // A frame is snapped as every stroke along the axes is: each corner, on a side across each
        // axis, moves to the nearest line centre both ways.
        const auto rect = detail::deviceRectangle(userPath, ctm);
        const auto whole = rect ? detail::wholeStrokeWidth(ctm, s.lineWidth) : std::nullopt;
        if (whole) {
            const double width = *whole;
            const double left = detail::snapCentre(rect->x(), width), top = detail::snapCentre(rect->y(), width);
            const Rect snappedRect{left, top, detail::snapCentre(rect->maxX(), width) - left,
                                   detail::snapCentre(rect->maxY(), width) - top};
            if (paintPixelBoxes(detail::strokedPixels(snappedRect, width), effectiveStrokeColor())) return;
        }
    }
    std::optional<detail::SnappedStroke> ownSnap;
    if (!knownSnap && mode == DrawingMode::Stroke)
        ownSnap = detail::snapAxisStroke(userPath, ctm, s.lineWidth);
    const detail::SnappedStroke* snapped = knownSnap ? knownSnap : ownSnap ? &*ownSnap : nullptr;
    const Color strokeColour = effectiveStrokeColor();
    _impl->pixels.settle();
    const bool stroke = modeStrokes(mode);
    const cairo_line_cap_t cap = s.lineCap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                                 : s.lineCap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                                : CAIRO_LINE_CAP_BUTT;
    const cairo_line_join_t join = s.lineJoin == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                                   : s.lineJoin == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                                   : CAIRO_LINE_JOIN_MITER;
    std::vector<double> scaledDash;
    if (snapped && !s.dash.empty()) {
        scaledDash = s.dash;
        for (double& d : scaledDash) d *= snapped->dashScale;
    }
    const std::span<const double> dash = scaledDash.empty() ? std::span<const double>(s.dash) : scaledDash;
    const double dashPhase = scaledDash.empty() ? s.dashPhase : s.dashPhase * snapped->dashScale;
    // What Cairo strokes along: a snapped stroke's device path at its whole-pixel width, or the path as given.
    const AffineTransform strokeCTM = snapped ? AffineTransform{} : ctm;
    const double lineWidth = snapped ? snapped->deviceWidth : s.lineWidth;

    // A small shape drawn before at the same sub-pixel position over the same pixels is written from
    // the memo. Whatever reaches Cairo then goes in device space, exactly the geometry the key holds.
    detail::PathMemo* memo = nullptr;
    if (detail::pathMemoEnabled() && detail::shortcutsProven() && cairo_status(cr) == CAIRO_STATUS_SUCCESS) {
        // Whole-pixel rectangles clip nothing of a box inside them; one clip of another shape is part
        // of the key. Several such (their order counts to Cairo) and groups are left to Cairo.
        const std::array<int, 4>* rect = stampClip();
        const ClipEntry* clip = !rect && transparencyGroupDepth() == 0 ? _impl->onlyOtherClip : nullptr;
        if ((rect || clip) && detail::PathMemo::forThread().worthLooking()) {
            memo = &detail::PathMemo::forThread();
            detail::MemoStyle style;
            style.mode = static_cast<int>(mode);
            if (modeFills(mode)) style.fill = rgbaOf(effectiveFillColor());
            if (stroke) {
                style.stroke = rgbaOf(strokeColour);
                style.linear = {strokeCTM.a, strokeCTM.b, strokeCTM.c, strokeCTM.d};
                style.stretch = largestStretch(strokeCTM);
                style.lineWidth = lineWidth;
                style.miterLimit = s.miterLimit;
                style.dashPhase = dashPhase;
                style.cap = cap;
                style.join = join;
                style.squareCap = cap == CAIRO_LINE_CAP_SQUARE;
                style.miterJoin = join == CAIRO_LINE_JOIN_MITER;
                style.dash = dash;
            }
            style.antialias = cairo_get_antialias(cr);
            style.op = cairo_get_operator(cr);
            style.format = cairo_image_surface_get_format(_impl->pixels.surface());
            style.tolerance = cairo_get_tolerance(cr);
            const bool small = detail::deviceGeometry(snapped ? snapped->devicePath : userPath, strokeCTM, memo->geometry()) &&
                               memo->prepare(style, _impl->wholeClipArea, clip, _impl->wholeClipsToo);
            if (!small) memo = nullptr;
        }
    }
    auto outcome = detail::PathMemo::Outcome::Draw;
    if (memo) {
        outcome = _impl->replayFromMemo(*memo);
        if (outcome == detail::PathMemo::Outcome::Replayed) return;
        _impl->syncClips(s.clips);
        cairo_identity_matrix(cr);
        _impl->emitDevice(memo->geometry());
    } else {
        _impl->syncClips(s.clips);
        _impl->setMatrix(ctm);
        _impl->emit(userPath);
    }
    if (modeFills(mode)) {
        cairo_set_fill_rule(cr, cairoFillRule(modeFillRule(mode)));
        _impl->setSource(effectiveFillColor());
        if (stroke)
            cairo_fill_preserve(cr);
        else
            cairo_fill(cr);
    }
    if (stroke) {
        _impl->setSource(strokeColour);
        // A path of axis-parallel lines is stroked on whole device pixels (a filled one reaches
        // here only where it is not snapped). The pen follows the transform's linear part only.
        if (memo) {
            _impl->setMatrix({strokeCTM.a, strokeCTM.b, strokeCTM.c, strokeCTM.d, 0, 0});
        } else if (snapped) {
            cairo_identity_matrix(cr);
            _impl->emit(snapped->devicePath);
        }
        cairo_set_line_width(cr, lineWidth);
        cairo_set_line_cap(cr, cap);
        cairo_set_line_join(cr, join);
        cairo_set_miter_limit(cr, s.miterLimit);
        cairo_set_dash(cr, dash.data(), static_cast<int>(dash.size()), dashPhase);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    if (outcome == detail::PathMemo::Outcome::Record && cairo_status(cr) == CAIRO_STATUS_SUCCESS) {
        memo->record(_impl->pixels.read());
    }
    _impl->recoverIfBroken(s);
}

void CairoContext::onDrawImage(const Image& original, const Rect& userRect) {
    _impl->pixels.settle();
    cairo_t* cr = _impl->cr;
    // A source too large for Cairo to sample is drawn from a reduced copy rather than not at all.
    std::shared_ptr<Image> reduced;
    if (const int factor = detail::sourceReduction(original, userRect, state().ctm); factor > 1)
        reduced = detail::boxReduced(original, factor);
    const Image& image = reduced ? *reduced : original;
    const bool opaque = image.knownOpaque(Passkey<CairoContext>{}) || everyPixelOpaque(image);
    if (opaque && effectiveAlpha() >= 1 && copyOntoDevicePixels(image, userRect)) return;
    _impl->syncClips(state().clips);
    // Cairo only reads the source pixels. Opaque ones are handed over as such: the same pixels come
    // out, and Pixman copies them rather than blending each (a grid's cell images, every frame).
    const cairo_format_t format = opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
    cairo_surface_t* src =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image.data())), format,
                                            image.pixelWidth(), image.pixelHeight(), image.strideBytes());
    cairo_save(cr);
    _impl->setMatrix(state().ctm);
    cairo_translate(cr, userRect.x(), userRect.y());
    cairo_scale(cr, userRect.width() / image.pixelWidth(), userRect.height() / image.pixelHeight());
    cairo_rectangle(cr, 0, 0, image.pixelWidth(), image.pixelHeight());
    cairo_clip(cr);
    cairo_set_source_surface(cr, src, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(cr, effectiveAlpha());
    cairo_restore(cr);
    cairo_surface_destroy(src);
    _impl->recoverIfBroken(state());
}

const std::array<int, 4>* CairoContext::stampClip() {
    // Inside a group Cairo draws into the group's own surface; a clip of another shape needs Cairo.
    if (transparencyGroupDepth() > 0) return nullptr;
    readClips();
    return _impl->stampClipRect ? &*_impl->stampClipRect : nullptr;
}

void CairoContext::readClips() {
    Impl& impl = *_impl;
    if (impl.stampClips && impl.stampClips->sharesStorageWith(state().clips)) return;
    const Image& target = impl.pixels.image();
    std::array<int, 4> area{0, 0, target.pixelWidth(), target.pixelHeight()};
    int others = 0, wholes = 0;
    const ClipEntry* other = nullptr;
    impl.stampClips = state().clips;
    for (const ClipEntry& clip : *impl.stampClips) {
        const auto& r = clip.wholePixels;
        if (!r) {
            ++others;
            other = &clip;
            continue;
        }
        ++wholes;
        area = {std::max(area[0], (*r)[0]), std::max(area[1], (*r)[1]), std::min(area[2], (*r)[2]), std::min(area[3], (*r)[3])};
    }
    impl.stampClipRect = others == 0 ? std::optional(area) : std::nullopt;
    impl.wholeClipArea = area;
    impl.onlyOtherClip = others == 1 ? other : nullptr;
    impl.wholeClipsToo = wholes > 0;
}

void CairoContext::onStampImages(std::span<const StampPlacement> stamps) {
    _impl->pixels.settle();
    // One by one where they cannot be laid together straight into the target's pixels.
    if (!stampBatchIntoTarget(stamps)) Context::onStampImages(stamps);
}

void CairoContext::onStampImage(const Image& image, int deviceX, int deviceY) {
    _impl->pixels.settle();
    // Straight into the pixels where nothing but whole-pixel rectangles clip: Cairo's own painting
    // costs several times the copying of a small stamp.
    if (stampIntoTarget(image, deviceX, deviceY)) return;
    cairo_t* cr = _impl->cr;
    Impl& impl = *_impl;
    impl.syncClips(state().clips);
    if (!impl.stampSurface || impl.stampPixels != image.data() || impl.stampWidth != image.pixelWidth() ||
        impl.stampHeight != image.pixelHeight()) {
        if (impl.stampSurface) cairo_surface_destroy(impl.stampSurface);
        // Cairo only reads the source pixels.
        impl.stampSurface = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image.data())), CAIRO_FORMAT_ARGB32, image.pixelWidth(),
            image.pixelHeight(), image.strideBytes());
        impl.stampPixels = image.data();
        impl.stampWidth = image.pixelWidth();
        impl.stampHeight = image.pixelHeight();
    }
    // Device space: at a whole-pixel offset the pixels are copied as they are, with no filtering.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, impl.stampSurface, deviceX, deviceY);
    cairo_rectangle(cr, deviceX, deviceY, image.pixelWidth(), image.pixelHeight());
    const double alpha = effectiveAlpha();
    if (alpha >= 1) {
        cairo_fill(cr);
    } else {
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
    _impl->recoverIfBroken(state());
}

void CairoContext::onDrawText(const TextDraw& draw) {
    _impl->pixels.settle();
    const AffineTransform& ctm = state().ctm;
    // The em of the largest font on the device. Past MaxTextPixels Pango's sizes overflow (it
    // complains and draws nothing); past MaxGlyphPixels the fonts cannot be made, so the text is
    // drawn from outlines taken at a smaller scale.
    const double em = largestStretch(ctm) * detail::largestFontSize(*draw.text);
    if (!(em <= MaxTextPixels)) return;
    const double reduction = em > detail::MaxGlyphPixels ? em / detail::MaxGlyphPixels : 1;
    cairo_t* cr = _impl->cr;
    _impl->setMatrix(ctm);
    double width = draw.rect ? draw.rect->width() : std::numeric_limits<double>::infinity();
    // Measured before the cache hands out runs, which its next use may drop.
    const Point origin{draw.origin.x + detail::clippedLineOffset(*draw.text, width, draw.options), draw.origin.y};
    PangoLayout* layout = nullptr;
    const detail::GlyphRuns* runs = nullptr;
    double shift = 0;  // of a measured line standing for an aligned one
    if (reduction > 1) {
        // Outlines at a reduced scale: rare, and laid out afresh.
        if (!_impl->pango) _impl->pango = detail::newPangoContext();
        cairo_scale(cr, 1 / reduction, 1 / reduction);
        // The transform decides the font scale Pango rasterises at.
        pango_cairo_update_context(cr, _impl->pango);
        _impl->setMatrix(ctm);
        layout = detail::newLayout(_impl->pango, *draw.text, width, draw.options, effectiveAlpha());
    } else {
        // The cache's context for this transform: the font scale Pango rasterises at is part of it.
        auto& cache = detail::LayoutCache::forThread();
        PangoContext* pctx = cache.drawingContext(cr);
        if (detail::GlyphRuns::drawsPlainGlyphs(cr))
            runs = cache.glyphRuns(pctx, *draw.text, width, draw.options, effectiveAlpha(), layout, shift);
        else
            layout = cache.layout(pctx, *draw.text, width, draw.options, effectiveAlpha());
    }
    bool clip = draw.rect && draw.options.clipToRect;
    double x = 0, y = 0;
    if (runs) {
        // Where Pango would start: the origin as it comes back through Cairo's fixed point.
        cairo_move_to(cr, origin.x, origin.y);
        cairo_get_current_point(cr, &x, &y);
        x += shift;
    }
    // Glyphs wholly inside the clips are drawn with none: the clips would take nothing from them, and
    // cell after cell would hand Cairo a clip of its own.
    const bool unclipped = runs && inkInsideClips(runs->ink(), {x, y}, clip ? &*draw.rect : nullptr);
    if (unclipped && compositeGlyphs(*runs, x, y)) return;  // runs come with no layout
    detail::FontLock lock;  // Cairo draws the glyphs
    if (_impl->syncClips(unclipped ? ClipList{} : state().clips)) _impl->setMatrix(ctm);
    if (unclipped) clip = false;
    if (clip) {
        cairo_save(cr);
        cairo_rectangle(cr, draw.rect->x(), draw.rect->y(), draw.rect->width(), draw.rect->height());
        cairo_clip(cr);
    }
    if (reduction > 1) {
        detail::fillLayoutOutlines(cr, layout, origin, ctm, reduction);
    } else if (runs) {
        runs->draw(cr, x, y);
    } else {
        cairo_move_to(cr, origin.x, origin.y);
        pango_cairo_show_layout(cr, layout);
    }
    if (clip) cairo_restore(cr);
    cairo_new_path(cr);
    if (layout) g_object_unref(layout);
    _impl->recoverIfBroken(state());
}

// Clips reach Cairo when it next draws (Impl::syncClips).
void CairoContext::onClip(const ClipEntry&) {
    if (detail::lazyClipsEnabled()) return;
    _impl->syncClips(state().clips);
    _impl->recoverIfBroken(state());
}

void CairoContext::onRestore(std::size_t) {
    if (detail::lazyClipsEnabled()) return;
    _impl->syncClips(state().clips);
    _impl->recoverIfBroken(state());
}

void CairoContext::onBeginTransparencyGroup(double) {
    _impl->pixels.settle();
    _impl->pushGroup(state().clips);
    _impl->groups.push_back(false);
    _impl->recoverIfBroken(state());
}

void CairoContext::onBeginTransparencyGroupMask() {
    _impl->pixels.settle();
    _impl->pushGroup(state().clips);
    _impl->groups.back() = true;
    _impl->recoverIfBroken(state());
}

void CairoContext::onEndTransparencyGroup(double alpha, bool masked) {
    _impl->pixels.settle();
    cairo_t* cr = _impl->cr;
    _impl->groups.pop_back();
    cairo_pattern_t* mask = masked ? _impl->popGroup() : nullptr;
    cairo_pattern_t* content = _impl->popGroup();
    cairo_identity_matrix(cr);
    if (!mask) {
        cairo_set_source(cr, content);
        cairo_paint_with_alpha(cr, alpha);
    } else if (alpha >= 1) {
        cairo_set_source(cr, content);
        cairo_mask(cr, mask);
    } else {
        // Cairo masks at full strength: the masked content is made first, then painted at the alpha.
        cairo_push_group(cr);
        cairo_set_source(cr, content);
        cairo_mask(cr, mask);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_set_source_rgba(cr, 0, 0, 0, 1);  // let go of the group's pattern
    cairo_pattern_destroy(content);
    if (mask) cairo_pattern_destroy(mask);
    _impl->recoverIfBroken(state());
}

namespace detail {

bool& lazyClipsEnabled() {
    thread_local bool enabled = true;
    return enabled;
}

}  // namespace detail

}  // namespace plat
