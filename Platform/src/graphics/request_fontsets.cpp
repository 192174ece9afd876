#include "graphics/request_fontsets.h"

#include <cstring>

namespace plat::detail {

namespace {

// The family Pango gives the description it derives for a text's emoji.
constexpr const char* SharedEmojiFamily = "emoji";

// A fontset that answers as the one it holds, but is an object of its own: Pango's notes on it go
// with it when the request lets go of it.
struct RequestFontset {
    PangoFontset parent;
    PangoFontset* held;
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
    g_object_unref(asRequest(PANGO_FONTSET(object))->held);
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

}  // namespace

PangoFontset* fontsetForRequest(PangoFontset* fontset, const PangoFontDescription* desc) {
    const char* family = pango_font_description_get_family(desc);
    if (!fontset || !family || std::strcmp(family, SharedEmojiFamily) != 0) return fontset;
    auto* request = asRequest(PANGO_FONTSET(g_object_new(requestFontsetType(), nullptr)));
    request->held = fontset;
    return &request->parent;
}

}  // namespace plat::detail
