#include "graphics/request_fontsets.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace plat::detail {

namespace {

// The family Pango gives the description it derives for a text's emoji.
constexpr const char* SharedEmojiFamily = "emoji";

// The family of the text being laid out on this thread, while a RequestingFamily names one.
constinit thread_local const std::string* requesting = nullptr;

// A fontset that answers as the one it holds, but is an object of its own: Pango's notes on it go
// with it. One made for a request holds a reference to the fontset; one kept for a family lives no
// longer than the fontset (which keeps it) and so borrows it.
struct RequestFontset {
    PangoFontset parent;
    PangoFontset* held;
    bool ownsHeld;
};

RequestFontset* asRequest(PangoFontset* fontset) { return reinterpret_cast<RequestFontset*>(fontset); }

PangoFont* heldFont(PangoFontset* fontset, guint wc) { return pango_fontset_get_font(asRequest(fontset)->held, wc); }

PangoFontMetrics* heldMetrics(PangoFontset* fontset) { return pango_fontset_get_metrics(asRequest(fontset)->held); }

PangoLanguage* heldLanguage(PangoFontset* fontset) {
    PangoFontset* held = asRequest(fontset)->held;
    PangoFontsetClass* heldClass = PANGO_FONTSET_GET_CLASS(held);
    return heldClass->get_language ? heldClass->get_language(held) : nullptr;
}

void heldForeach(PangoFontset* fontset, PangoFontsetForeachFunc func, gpointer data) {
    pango_fontset_foreach(asRequest(fontset)->held, func, data);
}

GObjectClass* parentClass = nullptr;

void finalize(GObject* object) {
    RequestFontset* request = asRequest(PANGO_FONTSET(object));
    if (request->ownsHeld) g_object_unref(request->held);
    parentClass->finalize(object);
}

void classInit(gpointer klass, gpointer) {
    parentClass = G_OBJECT_CLASS(g_type_class_peek_parent(klass));
    G_OBJECT_CLASS(klass)->finalize = finalize;
    PangoFontsetClass* fontsetClass = PANGO_FONTSET_CLASS(klass);
    fontsetClass->get_font = heldFont;
    fontsetClass->get_metrics = heldMetrics;
    fontsetClass->get_language = heldLanguage;
    fontsetClass->foreach = heldForeach;
}

GType requestFontsetType() {
    static const GType type = [] {
        GTypeInfo info{};
        info.class_size = sizeof(PangoFontsetClass);
        info.class_init = classInit;
        info.instance_size = sizeof(RequestFontset);
        return g_type_register_static(PANGO_TYPE_FONTSET, "PlatRequestFontset", &info, static_cast<GTypeFlags>(0));
    }();
    return type;
}

PangoFontset* newWrapper(PangoFontset* held, bool ownsHeld) {
    auto* request = asRequest(PANGO_FONTSET(g_object_new(requestFontsetType(), nullptr)));
    request->held = held;
    request->ownsHeld = ownsHeld;
    return &request->parent;
}

// The wrappers a shared fontset keeps for the families that asked it, least recently asked first.
// Kept on the fontset itself, they go when it goes, with its map: released with the thread's fonts,
// and bounded as the map's fontsets are.
struct FamilyWrappers {
    struct Kept {
        std::string family;
        PangoFontset* wrapper;
    };
    std::vector<Kept> kept;

    ~FamilyWrappers() {
        for (const Kept& k : kept) g_object_unref(k.wrapper);
    }

    PangoFontset* forFamily(const std::string& family, PangoFontset* held) {
        const auto found = std::find_if(kept.begin(), kept.end(), [&](const Kept& k) { return k.family == family; });
        if (found != kept.end()) {
            std::rotate(found, found + 1, kept.end());
            return kept.back().wrapper;
        }
        if (kept.size() >= MaxFamiliesPerFontset) {
            g_object_unref(kept.front().wrapper);  // a request still laying out with it keeps it
            kept.erase(kept.begin());
        }
        kept.push_back({family, newWrapper(held, false)});
        return kept.back().wrapper;
    }
};

GQuark familyWrappersQuark() {
    static const GQuark quark = g_quark_from_static_string("plat-family-wrappers");
    return quark;
}

void dropFamilyWrappers(gpointer wrappers) { delete static_cast<FamilyWrappers*>(wrappers); }

}  // namespace

PangoFontset* fontsetForRequest(PangoFontset* fontset, const PangoFontDescription* desc) {
    const char* family = pango_font_description_get_family(desc);
    if (!fontset || !family || std::strcmp(family, SharedEmojiFamily) != 0) return fontset;
    const std::string* asking = requesting;
    // A kept wrapper borrows the fontset, so only one that someone (its map) holds beyond this request.
    const bool heldBeyond = __atomic_load_n(&G_OBJECT(fontset)->ref_count, __ATOMIC_ACQUIRE) > 1;
    if (!asking || asking->empty() || !heldBeyond) return newWrapper(fontset, true);
    auto* wrappers = static_cast<FamilyWrappers*>(g_object_get_qdata(G_OBJECT(fontset), familyWrappersQuark()));
    if (!wrappers) {
        wrappers = new FamilyWrappers;
        g_object_set_qdata_full(G_OBJECT(fontset), familyWrappersQuark(), wrappers, dropFamilyWrappers);
    }
    PangoFontset* wrapper = PANGO_FONTSET(g_object_ref(wrappers->forFamily(*asking, fontset)));
    g_object_unref(fontset);  // the request's reference: the map holds the fontset
    return wrapper;
}

RequestingFamily::RequestingFamily(std::string family) : _family(std::move(family)), _outer(requesting) {
    requesting = &_family;
}

RequestingFamily::~RequestingFamily() { requesting = _outer; }

}  // namespace plat::detail
