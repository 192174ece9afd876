#pragma once
// Internal: laid-out texts kept for measuring and drawing again. Controls draw the same short strings
// frame after frame (cell values, axis labels, day numbers), and shaping them is most of a frame;
// a text laid out once is drawn again from its layout. One cache a thread (Pango is not thread-safe),
// shared by every control on it, bounded by count and by an estimate of the bytes the layouts hold
// (their fonts with them), the least recently used dropped first.
// What asks Pango anything runs under the font lock (font_lock.h); a request answered from what the
// cache already has (a size measured, glyph runs taken) takes no lock.
//
// An entry is found only by everything that shapes its layout: the Pango context it was made in (for
// drawing, one context per device transform and surface font options, so scale is part of the key),
// the text with its fonts, colours and runs, the width, alignment, wrapping and limits, and the alpha
// folded into its colours. Two requests that could lay out differently never share an entry.
//
// A request is kept from its second sight on: the first lays its text out for that use only and
// notes its key in a small table of sightings. Most texts a screen shows once (a row visited once,
// a value that changes every frame) would otherwise fill the cache with layouts never used again,
// and growing into fresh memory costs more than the layout.
//
// Drawing untransformed on an image lays out as measuring does (the measuring context has the font
// options such drawing ends up with), so both share one context, and a text measured and then drawn
// on one line that fits is drawn from the layout measured: shaped once, not twice. Where Pango would
// not start the line at the left (centred or from the right, whatever the line's direction), the
// measured line is moved by the offset Pango would give it, on the library versions where that
// offset has been compared with Pango's own.

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Platform/graphics/text.h"
#include "graphics/hash_index.h"
#include "graphics/thread_scratch.h"

// Pango's and Cairo's types, declared as they do, so that tests reach the cache without their headers.
typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;
typedef struct _cairo cairo_t;
typedef struct _cairo_font_options cairo_font_options_t;

namespace plat::detail {

class GlyphRuns;

class LayoutCache {
public:
    static constexpr std::size_t DefaultMaxEntries = 16384;
    static constexpr std::size_t DefaultMaxBytes = 32u << 20;
    // Drawing contexts kept, one per device transform and surface font options; a new one past
    // these takes the place of the least recently used, whose entries go with it (a zoom that
    // changes every frame then costs only its own entries).
    static constexpr std::size_t MaxDrawingContexts = 8;
    // What a font costs while an entry holds it: its fontset with every face it falls back to for the
    // text's other scripts (a serif or italic face lacks Hebrew, Arabic or Georgian), each a Pango
    // font with the Cairo and HarfBuzz fonts behind it, and what Pango's font map keeps to find them
    // again. The allocator counts 34 KB for a Latin text's font and 48 to 58 KB for one of a text in
    // eight scripts, in bold and italic faces. Counted once for every entry that holds it.
    static constexpr std::size_t HeldFontBytes = 64u << 10;
    // Fonts that no entry holds any longer which the thread's font map may keep before it retires for
    // a new one (font_maps.h): it keeps every font size it has been asked for, so a size that
    // animates through continuous values would otherwise grow the process without end. 64 of them
    // are under 4 MB; the few sizes an interface uses never reach it.
    static constexpr std::size_t MaxUnheldFonts = 64;
    // What one thread's text may hold with the cache bounded to `maxBytes`, measuring and drawing under
    // any mix of fonts, sizes and scripts: the cache's layouts and the fonts they hold, the fonts that
    // none holds in its current font map and in the retired ones still waiting for Pango's helpers
    // (font_maps.h), the thread's own tables, and its scratch between texts (45 MB with the default
    // bound). Drawing adds the glyph store's own bound (glyph_compositor.h); the glyph images Cairo
    // keeps for every font are the process's, bounded by Cairo. Beyond it for a moment: the text being
    // laid out, and the runs of the latest text drawn once (in proportion to that text).
    static constexpr std::size_t FontMapsAtOnce = 3;  // MaxRetiredFontMaps and the current one
    static constexpr std::size_t threadBudget(std::size_t maxBytes = DefaultMaxBytes) {
        return maxBytes + FontMapsAtOnce * MaxUnheldFonts * HeldFontBytes + ThreadTableBytes + ThreadScratchBytes;
    }
    // Keys seen once, by hash, one to a slot: a text whose slot another took since is seen anew.
    static constexpr std::size_t SightingSlots = 1u << 14;
    // The sightings, the index and the contexts' own memory, whatever the entries.
    static constexpr std::size_t ThreadTableBytes = 512u << 10;
    // Storage a thread keeps from one text to the next, each store bounded (thread_scratch.h): the
    // glyphs the glyph store placed, their boxes, the glyphs drawn through Cairo, the runs of a text
    // drawn once (runs, glyphs and their memo), and the three keys (a request's, a draw's measuring
    // key, the latest text measured for a draw).
    static constexpr std::size_t ScratchStores = 10;
    static constexpr std::size_t ThreadScratchBytes = ScratchStores * MaxKeptScratchBytes;

    LayoutCache() = default;
    ~LayoutCache();
    LayoutCache(const LayoutCache&) = delete;
    LayoutCache& operator=(const LayoutCache&) = delete;

    // This thread's cache.
    static LayoutCache& forThread();

    // The Pango context to lay out and draw text in on `cr` as it is transformed now (the cache's).
    PangoContext* drawingContext(cairo_t* cr);
    // A layout of the text in `pctx` (made as newLayout makes it, or found): a new reference, which
    // the caller unrefs. `pctx` is the measuring context or one of drawingContext's.
    PangoLayout* layout(PangoContext* pctx, const AttributedString& text, double width, const TextOptions& options,
                        double alphaScale = 1.0);
    // What to draw the request with: its glyph runs (valid until the cache is next used), those of a
    // kept layout taken on its first draw; or null, and then `layout` is a layout to draw (a new
    // reference, which the caller unrefs): when it is more than plain glyphs, or runs are turned off.
    // Either is drawn `shift` to the right of the request's origin (nonzero when a measured line
    // stands for an aligned one).
    const GlyphRuns* glyphRuns(PangoContext* pctx, const AttributedString& text, double width, const TextOptions& options,
                               double alphaScale, PangoLayout*& layout, double& shift);
    // The size of that layout (as layoutSize measures it), measured once an entry.
    Size size(PangoContext* pctx, const AttributedString& text, double width, const TextOptions& options);

    void clear();
    // Whether a request is kept from its first sight (off: from its second), for tests of what kept
    // layouts and their glyph runs draw.
    void setKeepFromFirstSight(bool keep) { _keepFromFirstSight = keep; }
    // Bounds, for tests and tuning: entries past either are dropped, least recently used first.
    void setLimits(std::size_t maxEntries, std::size_t maxBytes);
    std::size_t count() const { return _entries.size(); }
    std::size_t bytes() const { return _bytes; }
    std::size_t hits() const { return _hits; }
    std::size_t misses() const { return _misses; }
    std::size_t runDraws() const { return _runDraws; }            // requests answered with glyph runs
    std::size_t firstSights() const { return _firstSights; }      // misses laid out for their use only
    std::size_t measuredDraws() const { return _measuredDraws; }  // draws answered by a measured layout
    std::size_t drawingContexts() const { return _contexts.size(); }
    // Distinct fonts the entries hold, and how often the font map retired to forget the others.
    std::size_t fontsHeld() const { return _heldFonts.size(); }
    std::size_t fontReleases() const { return _fontReleases; }

private:
    struct Entry {
        std::string key;
        std::uint64_t hash = 0;           // of the key
        std::list<Entry>::iterator self;  // where it is in the list
        PangoLayout* layout = nullptr;
        PangoContext* context = nullptr;  // the one the layout was made in
        std::vector<std::string> fonts;   // the fonts it holds, as fontKeys names them
        std::size_t bytes = 0;            // its own, its fonts apart
        std::optional<Size> size;         // measured when first asked for
        std::unique_ptr<GlyphRuns> runs;  // taken when first drawn, if it is plain glyphs
        bool runsTaken = false;
    };
    struct DrawingContext {
        double xx, yx, xy, yy;
        cairo_font_options_t* surfaceOptions;
        PangoContext* context;
        std::uint64_t lastUsed;
    };
    using Entries = std::list<Entry>;

    // The entry for the request, found or made; null when it is too large to keep, the layout then
    // made for this use only in `uncached` (a reference the caller owns).
    Entry* entry(PangoContext* pctx, const AttributedString& text, double width, const TextOptions& options, double alphaScale,
                 PangoLayout*& uncached);
    // The same for a request whose key (in `_key`, hashing to `hash`) was looked up and not found.
    Entry* missed(std::uint64_t hash, PangoContext* pctx, const AttributedString& text, double width, const TextOptions& options,
                  double alphaScale, PangoLayout*& uncached);
    // Whether the key of `hash` was seen before (and notes it as seen).
    bool seenBefore(std::uint64_t hash);
    // For a draw: the layout measuring the same text made, when drawing would lay it out alike but
    // for the line's offset `shift` (the measuring context, full alpha, one line that fits the width,
    // not justified); its kept entry, or else `transient` (a new reference) when it was the last text
    // measured for its use only.
    Entry* measuredAlike(PangoContext* pctx, const AttributedString& text, double width, const TextOptions& options,
                         double alphaScale, PangoLayout*& transient, double& shift);
    // The kept entry's glyph runs, taken on its first draw; null when it is more than plain glyphs or
    // runs are off.
    const GlyphRuns* keptRuns(Entry& kept);
    // The runs of a layout drawn once, taken into storage kept for the next such draw.
    const GlyphRuns* transientRuns(PangoLayout* layout);
    // Keeps the layout of the latest first-sight measure for a draw of it that may follow.
    void keepLastMeasured(std::uint64_t hash, PangoLayout* layout);
    void forgetLastMeasured();
    // Drops the least recently used past the bounds, keeping at least `keep` entries.
    void trim(std::size_t keep = 0);
    // Drops one entry, letting go of its fonts.
    void drop(Entries::iterator it);
    // Notes the fonts a new entry holds; false when holding them and `bytes` more would pass the bound.
    bool fitsWithFonts(const std::vector<std::string>& fonts, std::size_t bytes) const;
    void holdFonts(const std::vector<std::string>& fonts);
    // Before a request's fonts are made: the font map retires, forgetting what it keeps of fonts no
    // entry holds, once there are more of them than MaxUnheldFonts.
    void noteFontsMade(const std::vector<std::string>& fonts);
    void dropContexts();

    Entries _entries;  // most recently used first
    HashIndex<Entry> _index;
    std::string _key;            // the request's key, its storage kept between requests
    std::uint64_t _keyHash = 0;  // what `_key` hashes to, after a look-up
    std::vector<DrawingContext> _contexts;
    std::uint64_t _contextUses = 0;
    std::unordered_map<std::string, std::size_t> _heldFonts;  // entries holding each font
    std::unordered_set<std::string> _fontsMade;               // asked of the font map since it last forgot
    std::size_t _unheldFontsMade = 0;                         // of those, the ones no entry holds
    std::vector<std::string> _requestFonts;                   // the request's, storage kept
    std::size_t _fontReleases = 0;
    // The one drawingContext answered last for an image surface: every image surface has the same
    // font options, so the next on one under the same transform is answered without asking Cairo.
    std::optional<std::size_t> _lastOnImage;
    std::size_t _bytes = 0;
    std::size_t _maxEntries = DefaultMaxEntries;
    std::size_t _maxBytes = DefaultMaxBytes;
    std::size_t _hits = 0, _misses = 0, _runDraws = 0, _firstSights = 0, _measuredDraws = 0;
    // The latest text measured for its use only: its key, the key's hash and its layout.
    std::string _lastMeasuredKey;
    std::uint64_t _lastMeasuredHash = 0;
    PangoLayout* _lastMeasured = nullptr;
    std::string _measureKey;                    // a draw's measuring key, its storage kept
    std::vector<std::uint64_t> _sightings;      // SightingSlots hashes once a request missed
    std::unique_ptr<GlyphRuns> _transientRuns;  // of the latest text drawn once
    bool _keepFromFirstSight = false;
};

}  // namespace plat::detail
