/*
 * Keeps the drawing state of every backend: a stack of states (transform, clips, alpha, colours,
 * line settings) that save() copies and restore() pops, with clips in a linked list whose older
 * nodes a copied state can share. Transparency groups record the stack depth and the state at
 * their start, so a mask or the group's end can return to it. Each public drawing call first
 * rejects non-finite input and a transform that is not finite and invertible, then hands over to
 * an on* hook for the backend. A per-thread stack of pointers names the current context.
 */
#include "Platform/graphics/context.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "Platform/graphics/image.h"
#include "foundation/per_thread.h"
#include "graphics/pixel_boxes.h"
#include "graphics/stroke_snap.h"

namespace plat {

namespace {

// One of the two tests in canDraw(), which every drawing call below passes through.
bool finiteTransform(const AffineTransform& t) {
    return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) && std::isfinite(t.tx) &&
           std::isfinite(t.ty);
}

Path rectPath(const Rect& r) {
    Path p;
    p.addRect(r);
    return p;
}

Path ellipsePath(const Rect& r) {
    Path p;
    p.addEllipse(r);
    return p;
}

bool finiteRect(const Rect& r) {
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

}  // namespace

// ---- clip list ----

struct ClipList::Node {
    ClipEntry entry;
    std::shared_ptr<Node> next;  // older clips, shared with other lists
    std::size_t size = 1;        // clips from here to the oldest
};

// Stops at the first node another list still holds, leaving the rest of the chain to that list.
ClipList::~ClipList() {
    // Free a long unshared chain node by node, not by a recursion as deep as the chain.
    while (_head && _head.use_count() == 1) _head = std::move(_head->next);
}

// Each node stores the count from itself to the oldest, so size needs no walk.
std::size_t ClipList::size() const { return _head ? _head->size : 0; }

// Needs a non-empty list: it reads the head without a check.
const ClipEntry& ClipList::back() const { return _head->entry; }

// Prepends, so the head is the newest clip and iteration runs from newest to oldest. The
// whole-pixel rectangle is worked out once here, for holdsNewestClip and fillHidesWhatIsUnder.
// Pushing onto a list of 2 gives a head of size 3.
void ClipList::push_back(ClipEntry entry) {
    auto node = std::make_shared<Node>();
    entry.wholePixels = detail::wholePixelRect(entry.devicePath);
    node->entry = std::move(entry);
    node->size = size() + 1;
    // The new node links to the old head and leaves it as it was, so nodes already in a chain
    // never change.
    node->next = std::move(_head);
    _head = std::move(node);
}

const ClipEntry& ClipList::const_iterator::operator*() const { return _node->entry; }

ClipList::const_iterator& ClipList::const_iterator::operator++() {
    _node = _node->next.get();
    return *this;
}

// ---- context ----

Context::Context(const AffineTransform& baseTransform) : _base(baseTransform) {
    // The stack always keeps at least this bottom entry, because restore() never pops below size
    // 1.
    _stack.emplace_back();
    _stack.back().ctm = baseTransform;
}

Context::~Context() = default;

void Context::save() { _stack.push_back(_stack.back()); }

void Context::restore() {
    // Inside a group, restore() stops at the group's own save. With a group at depth 3 and a stack
    // of 3, a stray restore does nothing.
    const std::size_t floor = _groups.empty() ? 1 : _groups.back().depth;
    if (_stack.size() <= floor) return;
    // The popped state's clip count goes to onRestore so the backend can compare it with the state
    // now on top.
    std::size_t clips = _stack.back().clips.size();
    _stack.pop_back();
    onRestore(clips);
}

// Unlike restore(), ignores the group floor; the group calls below use it to unwind to an exact
// depth.
void Context::popTo(std::size_t size) {
    while (_stack.size() > size) {
        std::size_t clips = _stack.back().clips.size();
        _stack.pop_back();
        onRestore(clips);
    }
}

// ---- transparency groups ----

void Context::beginTransparencyGroup(double alpha) {
    Group group;
    // NaN counts as 1, and the group's alpha multiplies the alpha already in force: 0.5 under 0.4
    // gives 0.2. The state inside is set back to 1 so content is not faded a second time.
    group.alpha = (std::isnan(alpha) ? 1.0 : std::clamp(alpha, 0.0, 1.0)) * effectiveAlpha();
    save();
    _stack.back().alpha = 1;
    // Depth and state are taken after the save, so the mask and the end return to exactly this
    // entry.
    group.depth = _stack.size();
    group.begin = _stack.back();
    const double composite = group.alpha;
    _groups.push_back(std::move(group));
    onBeginTransparencyGroup(composite);
}

void Context::beginTransparencyGroupMask() {
    // Ignored outside a group and on a second mask call for the same group.
    if (_groups.empty() || _groups.back().masked) return;
    Group& group = _groups.back();
    popTo(group.depth);
    // The content may have changed the group's own entry without a save: the mask starts afresh.
    const std::size_t clips = _stack.back().clips.size();
    _stack.back() = group.begin;
    onRestore(clips);
    group.masked = true;
    onBeginTransparencyGroupMask();
}

void Context::endTransparencyGroup() {
    if (_groups.empty()) return;
    // Removed from _groups before popping, so the popTo calls below are not held by this group's
    // floor.
    const Group group = std::move(_groups.back());
    _groups.pop_back();
    popTo(group.depth);
    onEndTransparencyGroup(group.alpha, group.masked);
    // The content is composited first, then the group's own save at depth - 1 is undone.
    popTo(group.depth - 1);
}

void Context::concatCTM(const AffineTransform& t) { _stack.back().ctm = t.concat(_stack.back().ctm); }
void Context::translate(double x, double y) { concatCTM(AffineTransform::translation(x, y)); }
void Context::scale(double sx, double sy) { concatCTM(AffineTransform::scale(sx, sy)); }
void Context::rotate(double radians) { concatCTM(AffineTransform::rotation(radians)); }

// An invertible transform is needed: onStampImage concatenates the inverse.
bool Context::canDraw() const {
    const auto& t = ctm();
    return finiteTransform(t) && t.isInvertible();
}

void Context::clipToRect(const Rect& r) {
    // If the newest clip is a whole-pixel rectangle inside r, clipping again would not change the
    // intersection. For a clip of {10,10,50,50} and r mapped to 0..100, nothing is pushed.
    if (holdsNewestClip(r)) return;
    Path p;
    // A non-finite rectangle leaves the path empty, which clips everything away.
    if (finiteRect(r)) p.addRect(r);
    clipToPath(p, FillRule::NonZero);
}

bool Context::holdsNewestClip(const Rect& r) const {
    const ClipList& clips = state().clips;
    const AffineTransform& t = ctm();
    // Only for axis-aligned transforms; min and max below handle negative scales that flip the
    // edges.
    if (clips.empty() || t.b != 0 || t.c != 0 || !finiteRect(r) || !canDraw()) return false;
    const auto& inForce = clips.back().wholePixels;
    if (!inForce) return false;
    const double x0 = t.a * r.x() + t.tx, x1 = t.a * r.maxX() + t.tx, y0 = t.d * r.y() + t.ty, y1 = t.d * r.maxY() + t.ty;
    return std::min(x0, x1) <= (*inForce)[0] && std::min(y0, y1) <= (*inForce)[1] && std::max(x0, x1) >= (*inForce)[2] &&
           std::max(y0, y1) >= (*inForce)[3];
}

void Context::clipToPath(const Path& path, FillRule rule) {
    ClipEntry entry;
    // Under a transform that cannot draw, the clip collapses to nothing.
    if (canDraw()) entry.devicePath = path.transformed(ctm());
    entry.rule = rule;
    _stack.back().clips.push_back(std::move(entry));
    onClip(_stack.back().clips.back());
}

std::optional<Rect> Context::clipBoundingBox() const {
    const auto& clips = state().clips;
    if (clips.empty()) return std::nullopt;
    auto it = clips.begin();
    // An intersection of bounding boxes, not of shapes. It gives an empty Rect once the boxes miss
    // each other, and nullopt when there is no clip at all.
    Rect box = it->devicePath.bounds();
    for (++it; it != clips.end(); ++it) {
        box = box.intersection(it->devicePath.bounds());
        if (box.isNull()) return Rect{};
    }
    return box;
}

void Context::setAlpha(double alpha) {
    // Out-of-range values are stored as given and clamped only when effectiveAlpha reads them.
    if (!std::isnan(alpha)) _stack.back().alpha = alpha;
}

void Context::setFillColor(const Color& c) { _stack.back().fillColor = c; }
void Context::setStrokeColor(const Color& c) { _stack.back().strokeColor = c; }

void Context::setLineWidth(double width) {
    if (std::isfinite(width)) _stack.back().lineWidth = width;
}

// Zero, negative or non-finite widths all store 0.
void Context::setFillFrameWidth(double width) { _stack.back().fillFrameWidth = std::isfinite(width) && width > 0 ? width : 0; }

void Context::setMiterLimit(double limit) {
    if (std::isfinite(limit)) _stack.back().miterLimit = limit;
}

void Context::setLineDash(double phase, std::span<const double> lengths) {
    auto& s = _stack.back();
    bool anyPositive = false, valid = true;
    for (double v : lengths) {
        if (!std::isfinite(v) || v < 0)
            valid = false;
        else if (v > 0)
            anyPositive = true;
    }
    // Any negative or non-finite length, or lengths all zero, give a solid line: {0,0} clears the
    // dash, {3,0} keeps it.
    if (lengths.empty() || !valid || !anyPositive) {
        s.dash.clear();
        s.dashPhase = 0;
        return;
    }
    s.dash.assign(lengths.begin(), lengths.end());
    s.dashPhase = std::isfinite(phase) ? phase : 0;
}

double Context::effectiveAlpha() const {
    double a = state().alpha;
    return std::isnan(a) ? 1.0 : std::clamp(a, 0.0, 1.0);
}

Color Context::effectiveFillColor() const {
    Color c = state().fillColor.clamped();
    c.a *= effectiveAlpha();
    return c;
}

Color Context::effectiveStrokeColor() const {
    Color c = state().strokeColor.clamped();
    c.a *= effectiveAlpha();
    return c;
}

void Context::drawPath(const Path& path, DrawingMode mode) {
    int code = static_cast<int>(mode);
    // Codes 0 to 4 are the DrawingMode values this accepts; any other value draws nothing.
    if (code < 0 || code > 4 || path.isEmpty() || !canDraw()) return;
    onDrawPath(path, mode);
}

void Context::fillPath(const Path& path, FillRule rule) {
    drawPath(path, rule == FillRule::EvenOdd ? DrawingMode::EvenOddFill : DrawingMode::Fill);
}

void Context::strokePath(const Path& path) { drawPath(path, DrawingMode::Stroke); }

void Context::fillRect(const Rect& r) { fillPath(rectPath(r)); }
void Context::fillRectOverBackdrop(const Rect& r, const Color& backdrop) {
    // Where the fill lets part of a pixel or some colour through, the backdrop is painted first.
    // Only the fill colour is saved and put back, not the whole state.
    if (!fillHidesWhatIsUnder(r)) {
        const Color fill = state().fillColor;
        setFillColor(backdrop);
        fillRect(r);
        setFillColor(fill);
    }
    fillRect(r);
}

bool Context::fillHidesWhatIsUnder(const Rect& r) const {
    // Needs a fully opaque fill, edges on whole device pixels, and every clip in force a
    // whole-pixel rectangle.
    if (effectiveFillColor().a < 1 || !detail::wholePixelEdges(r, ctm())) return false;
    // A clip of any other shape lets part of a pixel through, where the backdrop would show.
    return std::all_of(state().clips.begin(), state().clips.end(),
                       [](const ClipEntry& clip) { return clip.wholePixels.has_value(); });
}

void Context::strokeRect(const Rect& r) { strokePath(rectPath(r)); }
void Context::fillEllipse(const Rect& r) { fillPath(ellipsePath(r)); }
void Context::strokeEllipse(const Rect& r) { strokePath(ellipsePath(r)); }

void Context::strokeLine(Point from, Point to) {
    Path p;
    p.moveTo(from);
    p.lineTo(to);
    strokePath(p);
}

void Context::drawImage(const Image& image, const Rect& rect) {
    if (image.isEmpty() || !finiteRect(rect) || rect.width() == 0 || rect.height() == 0 || !canDraw()) return;
    onDrawImage(image, rect);
}

bool Context::canCopyPixels(const Rect& rect, double scale) {
    return finiteRect(rect) && rect.width() > 0 && rect.height() > 0 && canDraw() && onCanCopyPixels(rect, scale);
}

std::shared_ptr<Image> Context::copyOpaquePixels(const Rect& rect, double scale) {
    return canCopyPixels(rect, scale) ? onCopyOpaquePixels(rect, scale) : nullptr;
}

std::optional<std::array<int, 4>> Context::pixelFootprint(const Rect& rect) const {
    const AffineTransform& m = ctm();
    if (!finiteRect(rect) || !canDraw() || m.b != 0 || m.c != 0) return std::nullopt;
    // Two corners are enough because the b == 0, c == 0 check above rules out rotation and shear.
    const Point a = m.apply(rect.origin), b = m.apply({rect.maxX(), rect.maxY()});
    const auto box = detail::snappedBox({a, Size{b.x - a.x, b.y - a.y}});
    if (!box) return std::nullopt;
    return std::array<int, 4>{static_cast<int>(box->x()), static_cast<int>(box->y()), static_cast<int>(box->maxX()),
                              static_cast<int>(box->maxY())};
}

bool Context::landsOnWholePixels(const Rect& rect, double scale) {
    return finiteRect(rect) && rect.width() > 0 && rect.height() > 0 && canDraw() && onLandsOnWholePixels(rect, scale);
}

void Context::stampImage(const Image& image, int deviceX, int deviceY) {
    if (image.isEmpty() || !canDraw()) return;
    onStampImage(image, deviceX, deviceY);
}

void Context::stampImages(std::span<const StampPlacement> stamps) {
    if (stamps.empty() || !canDraw()) return;
    onStampImages(stamps);
}

// Fallback for backends without a batch path: stamps in order, skipping null or empty images.
void Context::onStampImages(std::span<const StampPlacement> stamps) {
    for (const auto& s : stamps)
        if (s.image && !s.image->isEmpty()) onStampImage(*s.image, s.deviceX, s.deviceY);
}

void Context::onStampImage(const Image& image, int deviceX, int deviceY) {
    save();
    // Cancels the transform, so the rectangle below is in device pixels.
    concatCTM(ctm().inverted());
    onDrawImage(image, {double(deviceX), double(deviceY), double(image.pixelWidth()), double(image.pixelHeight())});
    restore();
}

namespace {
// Text in a font of no usable size draws nothing, in every backend alike.
bool drawableText(const AttributedString& text) { return !text.text.empty() && text.attributes.font.hasUsableSize(); }
}  // namespace

void Context::drawText(const AttributedString& text, Point origin) {
    if (!drawableText(text) || !std::isfinite(origin.x) || !std::isfinite(origin.y) || !canDraw()) return;
    TextDraw d;
    d.text = &text;
    d.origin = origin;
    onDrawText(d);
}

void Context::drawText(const AttributedString& text, const Rect& rect, const TextOptions& options) {
    if (!drawableText(text) || !finiteRect(rect) || !(rect.width() > 0) || !canDraw()) return;
    TextDraw d;
    d.text = &text;
    d.origin = rect.origin;
    d.rect = rect;
    d.options = options;
    // With fitHeight, maxHeight is capped at the rectangle's height: 40 in a 30-high rectangle
    // becomes 30.
    if (options.fitHeight) d.options.maxHeight = std::min(options.maxHeight, rect.height());
    onDrawText(d);
}

// ---- current context stack ----

namespace {
// A type of its own, so PerThread keeps a stack for this use and no other.
struct CurrentStack : std::vector<Context*> {};
}

Context* currentContext() {
    // ifMade does not create a stack only to read it; with none, there is no current context.
    const CurrentStack* stack = detail::PerThread<CurrentStack>::ifMade();
    return stack && !stack->empty() ? stack->back() : nullptr;
}
void pushContext(Context& context) { detail::PerThread<CurrentStack>::get().push_back(&context); }
void popContext() {
    if (CurrentStack* stack = detail::PerThread<CurrentStack>::ifMade(); stack && !stack->empty()) stack->pop_back();
}
void removeContext(Context& context) {
    CurrentStack* currentStack = detail::PerThread<CurrentStack>::ifMade();
    if (!currentStack) return;
    // Searches from the newest entry and removes one occurrence only; next(it).base() is the
    // forward iterator to the same element.
    for (auto it = currentStack->rbegin(); it != currentStack->rend(); ++it) {
        if (*it == &context) {
            currentStack->erase(std::next(it).base());
            return;
        }
    }
}

}  // namespace plat
