/*
 * Captures a Pango layout's drawing as glyph runs and replays them through cairo_show_glyphs. A
 * renderer that draws nothing is walked over the layout; its draw_glyphs hook appends each run's
 * glyphs, with places in points from the run's start, and one Run holding its own font reference
 * and colour. Any other drawing request clears the capture's plain flag, and walk then reports
 * failure. capture builds a new GlyphRuns, captureInto refills one and reuses its storage, and
 * releaseFonts drops the font references, whose count over all threads is kept in heldFonts.
 * Walking and drawing both happen under the font lock.
 */
#include "graphics/glyph_runs.h"

#include <pango/pangocairo.h>

#include <atomic>
#include <climits>
#include <cstdint>

#include "foundation/per_thread.h"
#include "graphics/font_lock.h"
#include "graphics/proven_versions.h"
#include "graphics/thread_scratch.h"

namespace plat::detail {

namespace {

// A per-thread switch; glyphRunsEnabled also requires shortcutsProven().
thread_local bool runsEnabled = true;
// Atomic because GlyphRuns on any thread add to it and release from it.
std::atomic<std::size_t> heldFonts{0};

}  // namespace

// A renderer that draws nothing: it notes the runs Pango's walk over a layout hands it, and whether
// the walk asked for anything but glyphs.
class GlyphRunCapture {
public:
    // The PangoRenderer comes first, so the renderer Pango passes back can be reinterpreted as an
    // Instance by of().
    struct Instance {
        PangoRenderer parent;
        GlyphRuns* into;
        bool plain;
    };
    struct Class {
        PangoRendererClass parent;
    };

    // Registered once: the function-local static is initialised by the first call only.
    static GType type() {
        static const GType registered = g_type_register_static_simple(PANGO_TYPE_RENDERER, "PlatGlyphRunCapture", sizeof(Class),
                                                                      reinterpret_cast<GClassInitFunc>(+classInit),
                                                                      sizeof(Instance), nullptr, static_cast<GTypeFlags>(0));
        return registered;
    }

private:
    static void classInit(Class* klass, gpointer) {
        PangoRendererClass* r = &klass->parent;
        r->draw_glyphs = drawGlyphs;
        // Every hook but draw_glyphs only refuses, so backgrounds, underlines, shapes, trapezoids
        // and single glyphs leave the layout to Pango.
        r->draw_rectangle = [](PangoRenderer* self, PangoRenderPart, int, int, int, int) { refuse(self); };
        r->draw_error_underline = [](PangoRenderer* self, int, int, int, int) { refuse(self); };
        r->draw_shape = [](PangoRenderer* self, PangoAttrShape*, int, int) { refuse(self); };
        r->draw_trapezoid = [](PangoRenderer* self, PangoRenderPart, double, double, double, double, double, double) {
            refuse(self);
        };
        r->draw_glyph = [](PangoRenderer* self, PangoFont*, PangoGlyph, double, double) { refuse(self); };
    }

    static Instance* of(PangoRenderer* self) { return reinterpret_cast<Instance*>(self); }
    static void refuse(PangoRenderer* self) { of(self)->plain = false; }

    // As Pango's Cairo renderer places a run: its start converted once, each glyph's place within it
    // summed in Pango units and converted on its own, a glyph that draws nothing skipped.
    static void drawGlyphs(PangoRenderer* self, PangoFont* font, PangoGlyphString* glyphs, int x, int y) {
        Instance* capture = of(self);
        // Once refused, later runs are skipped, because walk discards the whole capture anyway.
        if (!capture->plain) return;
        const PangoColor* colour = pango_renderer_get_color(self, PANGO_RENDER_PART_FOREGROUND);
        const guint16 alpha = pango_renderer_get_alpha(self, PANGO_RENDER_PART_FOREGROUND);
        cairo_scaled_font_t* scaled =
            PANGO_IS_CAIRO_FONT(font) ? pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font)) : nullptr;
        // A run with no explicit colour, zero alpha, or a font that is not a working Cairo font
        // cannot be replayed with set_source_rgba and a scaled font, so it is refused.
        if (!colour || alpha == 0 || !scaled || cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) {
            capture->plain = false;
            return;
        }
        GlyphRuns& runs = *capture->into;
        const std::size_t first = runs._glyphs.size();
        // Advances are summed in 64 bits in Pango units; widths 1024 and 1024 put the third glyph
        // at 2048, which is 2.0 points.
        std::int64_t position = 0;
        for (int i = 0; i < glyphs->num_glyphs; ++i) {
            const PangoGlyphInfo& g = glyphs->glyphs[i];
            const std::int64_t at = position + g.geometry.x_offset;
            // An empty glyph is not kept but still advances the position.
            if (g.glyph != PANGO_GLYPH_EMPTY) {
                if ((g.glyph & PANGO_GLYPH_UNKNOWN_FLAG) || at < INT_MIN || at > INT_MAX) {
                    capture->plain = false;  // a box for a missing glyph, or past what Pango sums right
                    return;
                }
                runs._glyphs.push_back(
                    {g.glyph, static_cast<double>(at) / PANGO_SCALE, static_cast<double>(g.geometry.y_offset) / PANGO_SCALE});
            }
            position += g.geometry.width;
        }
        // A run of empty glyphs only adds no Run and takes no font reference.
        if (runs._glyphs.size() == first) return;  // Cairo draws nothing for no glyphs
        ++heldFonts;
        // Colour channels go from 16 bits to 0..1, so 65535 becomes 1.0; the run's start is
        // converted from Pango units once.
        runs._runs.push_back({cairo_scaled_font_reference(scaled), colour->red / 65535., colour->green / 65535.,
                              colour->blue / 65535., alpha / 65535., static_cast<double>(x) / PANGO_SCALE,
                              static_cast<double>(y) / PANGO_SCALE, first, runs._glyphs.size() - first});
    }

    friend class GlyphRuns;
};

bool GlyphRuns::walk(PangoLayout* layout) {
    FontLock lock;
    auto* renderer = static_cast<GlyphRunCapture::Instance*>(g_object_new(GlyphRunCapture::type(), nullptr));
    renderer->into = this;
    renderer->plain = true;
    // Drawn at (0, 0), so each run's start is measured from the layout's top-left corner.
    pango_renderer_draw_layout(&renderer->parent, layout, 0, 0);
    const bool plain = renderer->plain;
    g_object_unref(renderer);
    // Runs appended before a refusal stay here; capture's destructor or captureInto's release
    // drops their fonts.
    if (!plain) return false;
    PangoRectangle ink;
    // The first rectangle is the ink one; it is stored as left, top, right, bottom in points.
    pango_layout_get_extents(layout, &ink, nullptr);
    _ink = {pango_units_to_double(ink.x), pango_units_to_double(ink.y), pango_units_to_double(ink.x + ink.width),
            pango_units_to_double(ink.y + ink.height)};
    return true;
}

void GlyphRuns::releaseFonts() {
    // An empty capture takes no lock.
    if (_runs.empty()) return;
    FontLock lock;
    for (const Run& run : _runs) cairo_scaled_font_destroy(run.font);
    heldFonts -= _runs.size();
    _runs.clear();
}

std::unique_ptr<GlyphRuns> GlyphRuns::capture(PangoLayout* layout) {
    std::unique_ptr<GlyphRuns> runs(new GlyphRuns);
    // On failure the unique_ptr deletes the runs, and the destructor releases fonts taken before
    // the refusal.
    if (!runs->walk(layout)) return nullptr;
    // Trims the spare capacity the walk left, for a capture that is kept.
    runs->_glyphs.shrink_to_fit();
    runs->_runs.shrink_to_fit();
    // Made now, so the cache's bound counts it.
    runs->_composited.assign(runs->_glyphs.size(), nullptr);
    return runs;
}

bool GlyphRuns::captureInto(std::unique_ptr<GlyphRuns>& into, PangoLayout* layout) {
    if (!into) into.reset(new GlyphRuns);
    GlyphRuns& runs = *into;
    // Old font references go first, since the walk appends new runs after whatever _runs holds.
    runs.releaseFonts();
    // Storage kept from the text drawn once before: no more than the bound, whatever its length.
    boundScratch(runs._runs);
    boundScratch(runs._glyphs);
    boundScratch(runs._composited);
    runs._glyphs.clear();
    // Clears the compositor's generation mark, so lookups remembered for the previous text are not
    // used for this one.
    runs._compositedIn = 0;
    runs._pastCompositorBound = false;
    if (!runs.walk(layout)) {
        // Releases fonts taken by runs captured before the refusal.
        runs.releaseFonts();
        return false;
    }
    runs._composited.assign(runs._glyphs.size(), nullptr);
    return true;
}

bool GlyphRuns::drawsPlainGlyphs(cairo_t* cr) { return !cairo_surface_has_show_text_glyphs(cairo_get_target(cr)); }

GlyphRuns::~GlyphRuns() { releaseFonts(); }

std::size_t GlyphRuns::fontsHeld() { return heldFonts; }

void GlyphRuns::draw(cairo_t* cr, double x, double y) const {
    struct Placed : std::vector<cairo_glyph_t> {};
    struct BoundedAfterDrawing {
        Placed& placed;
        ~BoundedAfterDrawing() { boundScratch(placed); }
    };
    // One scratch vector a thread, reused for every run; the guard trims its storage after the
    // draw, even when a call throws.
    auto& placed = PerThread<Placed>::get();
    const BoundedAfterDrawing bounded{placed};
    FontLock lock;
    for (const Run& run : _runs) {
        const double baseX = x + run.x, baseY = y + run.y;
        placed.resize(run.count);
        const Glyph* from = _glyphs.data() + run.first;
        for (std::size_t i = 0; i < run.count; ++i) {
            placed[i].index = from[i].index;
            placed[i].x = baseX + from[i].x;
            // A glyph with no vertical offset is placed at exactly the run's own y.
            placed[i].y = from[i].y == 0 ? baseY : baseY + from[i].y;
        }
        // save and restore keep the run's source and font from changing the caller's cr state.
        cairo_save(cr);
        cairo_set_source_rgba(cr, run.red, run.green, run.blue, run.alpha);
        cairo_set_scaled_font(cr, run.font);
        cairo_show_glyphs(cr, placed.data(), static_cast<int>(run.count));
        cairo_restore(cr);
    }
}

std::size_t GlyphRuns::bytes() const {
    // Counts sizes, not capacities.
    return sizeof(GlyphRuns) + _runs.size() * sizeof(Run) + _glyphs.size() * sizeof(Glyph) + _composited.size() * sizeof(void*);
}

bool glyphRunsEnabled() { return runsEnabled && shortcutsProven(); }
void setGlyphRunsEnabled(bool enabled) { runsEnabled = enabled; }

}  // namespace plat::detail
