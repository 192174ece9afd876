#include "graphics/layout_cache.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <type_traits>

#include "foundation/per_thread.h"
#include "graphics/font_lock.h"
#include "graphics/font_maps.h"
#include "graphics/glyph_runs.h"
#include "graphics/pango_text.h"
#include "graphics/proven_versions.h"
#include "graphics/text_give_back.h"
#include "graphics/thread_scratch.h"

namespace plat::detail {

namespace {

// What a layout holds beyond its text, and per byte of text (items, glyphs, log attributes, lines),
// as measured on short and long texts.
constexpr std::size_t LayoutBaseBytes = 1536;
constexpr std::size_t LayoutBytesPerTextByte = 80;

// The key is the exact bytes of everything that shapes a layout: equal keys, equal layouts.
class KeyWriter {
public:
    template <typename T>
    void raw(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        key.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    void text(std::string_view s) {
        raw(s.size());
        key.append(s);
    }
    void font(const Font& f) {
        text(f.family);
        raw(f.size);
        raw(f.weight);
        raw(f.traits);
    }
    void color(const Color& c) {
        raw(c.r);
        raw(c.g);
        raw(c.b);
        raw(c.a);
    }
    template <typename T, typename Write>
    void optional(const std::optional<T>& v, Write write) {
        raw(v.has_value());
        if (v) (this->*write)(*v);
    }
    std::string key;
};

// Written into `into` (its storage kept from one request to the next).
void writeKey(std::string& into, PangoContext* pctx, const AttributedString& text, double width, const TextOptions& options,
              double alphaScale) {
    KeyWriter w;
    w.key.swap(into);
    boundScratch(w.key);  // the key of a long text before: no more than the bound is kept
    w.key.clear();
    w.key.reserve(64 + text.text.size() + text.attributes.font.family.size());
    w.raw(static_cast<const void*>(pctx));
    w.text(text.text);
    w.font(text.attributes.font);
    w.color(text.attributes.color);
    w.optional(text.attributes.background, &KeyWriter::color);
    w.raw(text.runs.size());
    for (const auto& run : text.runs) {
        w.raw(run.start);
        w.raw(run.length);
        w.optional(run.font, &KeyWriter::font);
        w.optional(run.color, &KeyWriter::color);
        w.optional(run.background, &KeyWriter::color);
    }
    w.raw(width);
    // Natural alignment follows the current locale: the side it resolves to is what shapes the layout.
    w.raw(resolvedTextAlignment(options.alignment));
    w.raw(options.lineBreak);
    w.raw(options.maxLines);
    w.raw(options.maxHeight);
    w.raw(alphaScale);
    into.swap(w.key);
}

// The distinct fonts a request lays out with, each named by its context and what picks the font.
void writeFontKeys(std::vector<std::string>& into, PangoContext* pctx, const AttributedString& text) {
    into.clear();
    const auto add = [&](const Font& f) {
        KeyWriter w;
        w.raw(static_cast<const void*>(pctx));
        w.text(f.family);
        w.raw(layoutFontSize(f));
        w.raw(f.weight);
        w.raw(f.traits);
        for (const auto& known : into)
            if (known == w.key) return;
        into.push_back(std::move(w.key));
    };
    add(text.attributes.font);
    for (const auto& run : text.runs)
        if (run.font) add(*run.font);
}

}  // namespace

static_assert(LayoutCache::FontMapsAtOnce == MaxRetiredFontMaps + 1);

LayoutCache::~LayoutCache() {
    noteThreadTextReleased(_bytes + _unheldFontsMade * HeldFontBytes);
    FontLock lock;
    clear();
    dropContexts();
}

namespace {
// A transform that leaves lengths as they are: the measuring context lays out for it.
bool untransformed(const cairo_matrix_t& m) { return m.xx == 1 && m.yx == 0 && m.xy == 0 && m.yy == 1; }
// Longer texts may be cut into items when they wrap (see newLayout): not laid out alike then.
constexpr std::size_t LongestAlikeText = 256;
}  // namespace

namespace {
// Made after the thread's font maps, so that it lets go of its layouts and contexts before they go.
struct AfterFontMaps {
    AfterFontMaps() { threadFontMap(); }
};
struct ThreadLayoutCache {
    AfterFontMaps first;
    LayoutCache cache;
};
}  // namespace

LayoutCache& LayoutCache::forThread() { return PerThread<ThreadLayoutCache>::get().cache; }

PangoContext* LayoutCache::drawingContext(cairo_t* cr) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const bool onImage = cairo_surface_get_type(cairo_get_target(cr)) == CAIRO_SURFACE_TYPE_IMAGE;
    // Every image surface has the font options the measuring context was given.
    if (onImage && untransformed(m)) return threadMeasureContext();
    const auto sameTransform = [&](const DrawingContext& known) {
        return known.xx == m.xx && known.yx == m.yx && known.xy == m.xy && known.yy == m.yy;
    };
    if (onImage && _lastOnImage && sameTransform(_contexts[*_lastOnImage])) {
        _contexts[*_lastOnImage].lastUsed = ++_contextUses;
        return _contexts[*_lastOnImage].context;
    }
    cairo_font_options_t* surfaceOptions = cairo_font_options_create();
    cairo_surface_get_font_options(cairo_get_target(cr), surfaceOptions);
    for (std::size_t k = 0; k < _contexts.size(); ++k) {
        const auto& known = _contexts[k];
        if (sameTransform(known) && cairo_font_options_equal(known.surfaceOptions, surfaceOptions)) {
            cairo_font_options_destroy(surfaceOptions);
            _contexts[k].lastUsed = ++_contextUses;
            if (onImage) _lastOnImage = k;
            return known.context;
        }
    }
    FontLock lock;  // an old context goes with its layouts
    PangoContext* context = newPangoContext();
    // Once, as it is made: the context's transform and font options are then those of its key, so
    // its layouts stay valid (Pango lays a layout out again whenever its context changes).
    pango_cairo_update_context(cr, context);
    const DrawingContext made{m.xx, m.yx, m.xy, m.yy, surfaceOptions, context, ++_contextUses};
    std::size_t slot = _contexts.size();
    if (_contexts.size() < MaxDrawingContexts) {
        _contexts.push_back(made);
    } else {
        // The least recently used context goes, and its layouts with it: entries name their context
        // by address, which a context made later may have again.
        slot = static_cast<std::size_t>(
            std::min_element(_contexts.begin(), _contexts.end(),
                             [](const DrawingContext& a, const DrawingContext& b) { return a.lastUsed < b.lastUsed; }) -
            _contexts.begin());
        DrawingContext& old = _contexts[slot];
        for (auto it = _entries.begin(); it != _entries.end();) {
            const auto at = it++;
            if (at->context == old.context) drop(at);
        }
        cairo_font_options_destroy(old.surfaceOptions);
        g_object_unref(old.context);
        old = made;
        if (_lastOnImage == slot) _lastOnImage.reset();
    }
    if (onImage) _lastOnImage = slot;
    return context;
}

LayoutCache::Entry* LayoutCache::entry(PangoContext* pctx, const AttributedString& text, double width, const TextOptions& options,
                                       double alphaScale, PangoLayout*& uncached) {
    writeKey(_key, pctx, text, width, options, alphaScale);
    const std::uint64_t hash = _keyHash = std::hash<std::string>{}(_key);
    if (Entry* found = _index.find(hash, [&](const Entry& e) { return e.key == _key; })) {
        ++_hits;
        _entries.splice(_entries.begin(), _entries, found->self);
        return found;
    }
    return missed(hash, pctx, text, width, options, alphaScale, uncached);
}

LayoutCache::Entry* LayoutCache::missed(std::uint64_t hash, PangoContext* pctx, const AttributedString& text, double width,
                                        const TextOptions& options, double alphaScale, PangoLayout*& uncached) {
    FontLock lock;
    ++_misses;
    writeFontKeys(_requestFonts, pctx, text);
    noteFontsMade(_requestFonts);
    PangoLayout* made = newLayout(pctx, text, width, options, alphaScale);
    const std::size_t bytes = _key.size() * 2 + LayoutBaseBytes + text.text.size() * LayoutBytesPerTextByte;
    if (!_keepFromFirstSight && !seenBefore(hash)) {
        ++_firstSights;
        uncached = made;
        return nullptr;
    }
    if (!fitsWithFonts(_requestFonts, bytes) || _maxEntries == 0) {
        uncached = made;  // too large to keep: laid out for this use only
        return nullptr;
    }
    _entries.push_front({_key, hash, {}, made, pctx, _requestFonts, bytes, std::nullopt, nullptr, false});
    _entries.front().self = _entries.begin();
    _index.insert(hash, &_entries.front());
    _bytes += bytes;
    holdFonts(_requestFonts);
    trim();
    return &_entries.front();
}

bool LayoutCache::seenBefore(std::uint64_t hash) {
    if (_sightings.empty()) _sightings.assign(SightingSlots, 0);
    std::uint64_t& slot = _sightings[hash & (SightingSlots - 1)];
    // A hash of 0 would read as an empty slot: it stands for 1 here.
    const std::uint64_t mark = hash == 0 ? 1 : hash;
    const bool seen = slot == mark;
    slot = mark;
    return seen;
}

PangoLayout* LayoutCache::layout(PangoContext* pctx, const AttributedString& text, double width, const TextOptions& options,
                                 double alphaScale) {
    PangoLayout* uncached = nullptr;
    Entry* kept = entry(pctx, text, width, options, alphaScale, uncached);
    return kept ? static_cast<PangoLayout*>(g_object_ref(kept->layout)) : uncached;
}

namespace {
// Where Pango starts a single line of `lineWidth` in a layout of `layoutWidth` (Pango units), as its
// layout code aligns lines: the leftover on the right, or half of it, kept on whole pixels when both
// widths are. Used only on the versions the shortcuts are proven on.
int alignedLineOffset(TextAlignment alignment, int layoutWidth, int lineWidth) {
    if (alignment == TextAlignment::Right) return layoutWidth - lineWidth;
    int offset = (layoutWidth - lineWidth) / 2;
    if (((layoutWidth | lineWidth) & (PANGO_SCALE - 1)) == 0) offset = PANGO_UNITS_ROUND(offset);
    return offset;
}

}  // namespace

LayoutCache::Entry* LayoutCache::measuredAlike(PangoContext* pctx, const AttributedString& text, double width,
                                               const TextOptions& options, double alphaScale, PangoLayout*& transient,
                                               double& shift) {
    transient = nullptr;
    shift = 0;
    const TextAlignment alignment = resolvedTextAlignment(options.alignment);
    if (pctx != threadMeasureContext() || alphaScale != 1.0 || text.text.size() > LongestAlikeText ||
        alignment == TextAlignment::Justified)
        return nullptr;
    // Pango aligns a line only within a width it is given (none for a clipped line).
    const bool limited = std::isfinite(width) && width > 0 && options.lineBreak != LineBreakMode::Clip;
    writeKey(_measureKey, pctx, text, std::numeric_limits<double>::infinity(), TextOptions{}, 1.0);
    const std::uint64_t hash = std::hash<std::string>{}(_measureKey);
    Entry* kept = _index.find(hash, [&](const Entry& e) { return e.key == _measureKey; });
    PangoLayout* measured =
        kept ? kept->layout
             : (_lastMeasured && _lastMeasuredHash == hash && _lastMeasuredKey == _measureKey ? _lastMeasured : nullptr);
    if (!measured) return nullptr;
    FontLock lock;
    if (pango_layout_get_line_count(measured) != 1) return nullptr;
    // Pango breaks or ellipsizes a line only past the width it is given.
    if (limited) {
        PangoRectangle logical;
        pango_layout_get_extents(measured, nullptr, &logical);
        const int layoutWidth = static_cast<int>(std::min(width, 1e6) * PANGO_SCALE);
        if (logical.x != 0 || logical.width > layoutWidth) return nullptr;
        // Our contexts have no base direction, so Pango trades Left and Right for no line: the
        // offset is the alignment's whatever the line's direction.
        if (alignment != TextAlignment::Left) {
            if (!shortcutsProven()) return nullptr;
            shift = static_cast<double>(alignedLineOffset(alignment, layoutWidth, logical.width)) / PANGO_SCALE;
        }
    }
    ++_measuredDraws;
    if (kept) {
        _entries.splice(_entries.begin(), _entries, kept->self);
        return kept;
    }
    transient = static_cast<PangoLayout*>(g_object_ref(measured));
    return nullptr;
}

void LayoutCache::keepLastMeasured(std::uint64_t hash, PangoLayout* layout) {
    forgetLastMeasured();
    _lastMeasured = layout;
    _lastMeasuredHash = hash;
    _lastMeasuredKey = _key;
}

void LayoutCache::forgetLastMeasured() {
    FontLock lock;
    if (_lastMeasured) g_object_unref(_lastMeasured);
    _lastMeasured = nullptr;
}

const GlyphRuns* LayoutCache::keptRuns(Entry& kept) {
    if (!glyphRunsEnabled()) return nullptr;
    if (!kept.runsTaken) {
        FontLock lock;
        kept.runsTaken = true;
        kept.runs = GlyphRuns::capture(kept.layout);
        // Counted from now on; older entries make room for them, this one stays for this draw.
        if (kept.runs) {
            kept.bytes += kept.runs->bytes();
            _bytes += kept.runs->bytes();
            trim(1);
        }
    }
    return kept.runs.get();
}

const GlyphRuns* LayoutCache::transientRuns(PangoLayout* layout) {
    FontLock lock;
    if (!glyphRunsEnabled() || !GlyphRuns::captureInto(_transientRuns, layout)) return nullptr;
    return _transientRuns.get();
}

const GlyphRuns* LayoutCache::glyphRuns(PangoContext* pctx, const AttributedString& text, double width,
                                        const TextOptions& options, double alphaScale, PangoLayout*& layout, double& shift) {
    layout = nullptr;
    shift = 0;
    writeKey(_key, pctx, text, width, options, alphaScale);
    const std::uint64_t hash = std::hash<std::string>{}(_key);
    Entry* kept = _index.find(hash, [&](const Entry& e) { return e.key == _key; });
    if (kept) {
        ++_hits;
        _entries.splice(_entries.begin(), _entries, kept->self);
        if (kept->runsTaken && kept->runs && glyphRunsEnabled()) {
            ++_runDraws;
            return kept->runs.get();
        }
    }
    FontLock lock;  // the rest lays out, takes runs or hands out a layout to draw
    if (!kept) {
        kept = measuredAlike(pctx, text, width, options, alphaScale, layout, shift);
        if (shift != 0) {
            // A moved line is drawn from its runs only: Pango would start the layout at a point that
            // Cairo rounds, which a line offset finer than that cannot be added to.
            const GlyphRuns* runs = kept ? keptRuns(*kept) : transientRuns(layout);
            if (layout) g_object_unref(layout);
            layout = nullptr;
            if (runs) {
                ++_runDraws;
                return runs;
            }
            shift = 0;
            kept = nullptr;
        }
        // `_key` is still this draw's: measuredAlike writes a key of its own.
        if (!kept && !layout) kept = missed(hash, pctx, text, width, options, alphaScale, layout);
    }
    if (!kept) {
        // Laid out for this draw only, and drawn from its runs all the same where it is plain glyphs.
        const GlyphRuns* runs = transientRuns(layout);
        if (!runs) return nullptr;
        g_object_unref(layout);
        layout = nullptr;
        ++_runDraws;
        return runs;
    }
    if (const GlyphRuns* runs = keptRuns(*kept)) {
        ++_runDraws;
        return runs;
    }
    layout = static_cast<PangoLayout*>(g_object_ref(kept->layout));
    return nullptr;
}

Size LayoutCache::size(PangoContext* pctx, const AttributedString& text, double width, const TextOptions& options) {
    PangoLayout* uncached = nullptr;
    const std::size_t firstSights = _firstSights;
    Entry* kept = entry(pctx, text, width, options, 1.0, uncached);
    if (kept && kept->size) return *kept->size;
    FontLock lock;
    if (!kept) {
        const Size measured = layoutSize(uncached);
        // A text measured is most often drawn next: seen once, its layout waits for that draw.
        // Only a text a draw may take the measured layout of (measuredAlike): a longer one would be
        // held for nothing.
        if (_firstSights != firstSights && pctx == threadMeasureContext() && text.text.size() <= LongestAlikeText)
            keepLastMeasured(_keyHash, uncached);
        else
            g_object_unref(uncached);
        return measured;
    }
    kept->size = layoutSize(kept->layout);
    return *kept->size;
}

void LayoutCache::clear() {
    FontLock lock;
    forgetLastMeasured();
    _transientRuns.reset();
    for (auto& entry : _entries) g_object_unref(entry.layout);
    _entries.clear();
    _index.clear();
    _sightings.clear();
    for (const auto& [font, entries] : _heldFonts)
        if (_fontsMade.contains(font)) ++_unheldFontsMade;
    _heldFonts.clear();
    _bytes = 0;
}

void LayoutCache::setLimits(std::size_t maxEntries, std::size_t maxBytes) {
    _maxEntries = maxEntries;
    _maxBytes = maxBytes;
    FontLock lock;
    trim();
}

void LayoutCache::trim(std::size_t keep) {
    while (_entries.size() > keep && (_entries.size() > _maxEntries || _bytes > _maxBytes)) drop(std::prev(_entries.end()));
}

void LayoutCache::drop(Entries::iterator it) {
    _bytes -= it->bytes;
    for (const auto& font : it->fonts) {
        const auto held = _heldFonts.find(font);
        if (held == _heldFonts.end() || --held->second > 0) continue;
        _heldFonts.erase(held);
        _bytes -= HeldFontBytes;
        if (_fontsMade.contains(font)) ++_unheldFontsMade;
    }
    _index.erase(it->hash, &*it);
    g_object_unref(it->layout);
    _entries.erase(it);
}

bool LayoutCache::fitsWithFonts(const std::vector<std::string>& fonts, std::size_t bytes) const {
    for (const auto& font : fonts)
        if (!_heldFonts.contains(font)) bytes += HeldFontBytes;
    return bytes <= _maxBytes;
}

void LayoutCache::holdFonts(const std::vector<std::string>& fonts) {
    for (const auto& font : fonts)
        if (++_heldFonts[font] == 1) {
            _bytes += HeldFontBytes;
            if (_fontsMade.contains(font)) --_unheldFontsMade;
        }
}

void LayoutCache::noteFontsMade(const std::vector<std::string>& fonts) {
    for (const auto& font : fonts)
        if (_fontsMade.insert(font).second && !_heldFonts.contains(font)) ++_unheldFontsMade;
    if (_unheldFontsMade <= MaxUnheldFonts) return;
    // Fonts that entries hold live on with their layouts; the font map only forgets that it made them.
    retireThreadFontMap();
    ++_fontReleases;
    _fontsMade.clear();
    _unheldFontsMade = 0;
    for (const auto& font : fonts)
        if (_fontsMade.insert(font).second && !_heldFonts.contains(font)) ++_unheldFontsMade;
}

void LayoutCache::dropContexts() {
    for (auto& known : _contexts) {
        cairo_font_options_destroy(known.surfaceOptions);
        g_object_unref(known.context);
    }
    _contexts.clear();
    _lastOnImage.reset();
}

}  // namespace plat::detail
