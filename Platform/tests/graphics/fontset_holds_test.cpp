// The font map matches a new fontset's fonts on threads of its own, which hold part of it until they
// end; the thread that owns the font map must hold the rest at least as long, or one of those threads
// frees it while the owner writes beside it. Each fontset the map hands out therefore outlives the
// map's own release of it (a full cache, a cleared cache) for a while.

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <cstddef>
#include <string>
#include <vector>

#include "graphics/pango_text.h"

namespace {

// Fontsets of `count` sizes never asked for before, each let go by the caller at once; their weak
// pointers.
std::vector<gpointer> newFontsets(int count, double firstSize) {
    static int family = 0;
    std::vector<gpointer> weak;
    weak.reserve(static_cast<std::size_t>(count));  // the font map writes to each weak pointer where it lies
    PangoFontMap* map = plat::detail::threadFontMap();
    PangoContext* context = plat::detail::threadMeasureContext();
    const std::string name = "Fontset Holds " + std::to_string(++family);
    for (int i = 0; i < count; ++i) {
        PangoFontDescription* desc = pango_font_description_from_string(name.c_str());
        pango_font_description_set_size(desc, static_cast<int>((firstSize + i * 0.25) * PANGO_SCALE));
        PangoFontset* fontset = pango_font_map_load_fontset(map, context, desc, pango_language_from_string("en"));
        pango_font_description_free(desc);
        weak.push_back(fontset);
        g_object_add_weak_pointer(G_OBJECT(fontset), &weak.back());
        g_object_unref(fontset);
    }
    return weak;
}

int alive(const std::vector<gpointer>& weak) {
    int n = 0;
    for (gpointer p : weak) n += p != nullptr;
    return n;
}

void forget(std::vector<gpointer>& weak) {
    for (gpointer& p : weak)
        if (p) g_object_remove_weak_pointer(G_OBJECT(p), &p);
}

}  // namespace

TEST(FontsetHolds, FontsetsOutliveTheFontMapsReleaseOfThem) {
    struct Case {
        const char* how;
        bool clearCache;
    };
    for (const Case& c : {Case{"the map's cache overflows", false}, Case{"the map's cache is cleared", true}}) {
        SCOPED_TRACE(c.how);
        // The map keeps 256 fontsets: 300 new ones push the first ones out.
        auto weak = newFontsets(c.clearCache ? 20 : 300, 6);
        if (c.clearCache) plat::detail::releaseCachedFonts();
        EXPECT_EQ(alive(weak), static_cast<int>(weak.size()));
        EXPECT_GE(plat::detail::heldFontsetCount(), weak.size());
        forget(weak);
    }
}
