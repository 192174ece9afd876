#include "graphics/font_maps.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "foundation/per_thread.h"
#include "graphics/font_lock.h"
#include "graphics/request_fontsets.h"
#include "graphics/text_give_back.h"

namespace plat::detail {

namespace {

constexpr const char* FontDir = "/usr/share/fonts/truetype/dejavu";

// Every family name resolves to one of the DejaVu faces the project installs, so text measures the
// same on every machine whatever other fonts it has.
std::string configXml() {
    static const char* serif[] = {"serif", "Times",  "Times New Roman", "Georgia", "Palatino", "Baskerville",
                                  "Didot", "Cochin", "Hoefler Text",    "Charter", "New York"};
    static const char* mono[] = {"monospace", "mono",    "Courier",     "Courier New", "Menlo",
                                 "Monaco",    "SF Mono", "Andale Mono", "Consolas",    "DejaVu Sans Mono"};
    std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n";
    xml += std::string("<dir>") + FontDir + "</dir>\n";
    // The usual caches: the user's (written when stale) and the system's (read).
    xml += "<cachedir prefix=\"xdg\">fontconfig</cachedir>\n<cachedir>/var/cache/fontconfig</cachedir>\n";
    auto rule = [&](const char* from, const char* to) {
        xml += "<match target=\"pattern\"><test name=\"family\" compare=\"eq\"><string>";
        xml += from;
        xml += "</string></test><edit name=\"family\" mode=\"assign_replace\" binding=\"strong\"><string>";
        xml += to;
        xml += "</string></edit></match>\n";
    };
    for (const char* s : serif) rule(s, "DejaVu Serif");
    for (const char* m : mono) rule(m, "DejaVu Sans Mono");
    xml +=
        "<match target=\"pattern\">"
        "<test qual=\"all\" name=\"family\" compare=\"not_eq\"><string>DejaVu Serif</string></test>"
        "<test qual=\"all\" name=\"family\" compare=\"not_eq\"><string>DejaVu Sans Mono</string></test>"
        "<edit name=\"family\" mode=\"assign_replace\" binding=\"strong\"><string>DejaVu Sans</string></edit>"
        "</match>\n";
    xml += "</fontconfig>\n";
    return xml;
}

FcConfig* sharedConfig() {
    static FcConfig* config = [] {
        FcConfig* c = FcConfigCreate();
        std::string xml = configXml();
        FcConfigParseAndLoadFromMemory(c, reinterpret_cast<const FcChar8*>(xml.c_str()), FcTrue);
        FcConfigBuildFonts(c);
        return c;
    }();
    return config;
}

// A font map and every fontset it has handed out.
struct HeldMap {
    PangoFontMap* map = nullptr;
    std::unordered_set<PangoFontset*> fontsets;

    // Whether anyone but its owner (a helper, a context kept elsewhere) still holds the map.
    bool heldByOthers() const {
        return __atomic_load_n(&G_OBJECT(map)->ref_count, __ATOMIC_ACQUIRE) > 1;
    }
    // The fontsets go first: a fontset's end writes to its map's tables.
    void release();
};

// Our maps are of a class of our own, derived from the class of Pango's fontconfig maps for Cairo,
// whose load_fontset holds what it hands out; maps others make of Pango's class are left as they are.
// The instance has one field more: the map's HeldMap.
struct MapType {
    GType type = G_TYPE_INVALID;
    std::size_t heldAt = 0;  // the field's offset in the instance
};

using LoadFontset = PangoFontset* (*)(PangoFontMap*, PangoContext*, const PangoFontDescription*, PangoLanguage*);
LoadFontset pangoLoadFontset = nullptr;

const MapType& mapType();

HeldMap*& heldOf(PangoFontMap* map) {
    return *reinterpret_cast<HeldMap**>(reinterpret_cast<char*>(map) + mapType().heldAt);
}

PangoFontset* loadAndHoldFontset(PangoFontMap* map, PangoContext* context, const PangoFontDescription* desc,
                                 PangoLanguage* language) {
    PangoFontset* fontset = pangoLoadFontset(map, context, desc, language);
    HeldMap* held = heldOf(map);
    if (fontset && held && held->fontsets.insert(fontset).second) g_object_ref(fontset);
    return fontsetForRequest(fontset, desc);
}

void mapClassInit(gpointer klass, gpointer) {
    PangoFontMapClass* fontMapClass = PANGO_FONT_MAP_CLASS(klass);
    pangoLoadFontset = fontMapClass->load_fontset;  // as the parent class has it
    fontMapClass->load_fontset = loadAndHoldFontset;
}

const MapType& mapType() {
    static const MapType made = [] {
        MapType t;
        PangoFontMap* probe = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        if (!probe) return t;
        const GType parent = G_OBJECT_TYPE(probe);
        const bool fontconfig = PANGO_IS_FC_FONT_MAP(probe);
        g_object_unref(probe);
        if (!fontconfig) return t;
        GTypeQuery query;
        g_type_query(parent, &query);
        constexpr std::size_t Align = alignof(HeldMap*);
        t.heldAt = (query.instance_size + Align - 1) / Align * Align;
        GTypeInfo info{};
        info.class_size = static_cast<guint16>(query.class_size);
        info.class_init = mapClassInit;
        info.instance_size = static_cast<guint16>(t.heldAt + sizeof(HeldMap*));
        t.type = g_type_register_static(parent, "PlatThreadFontMap", &info, static_cast<GTypeFlags>(0));
        return t;
    }();
    return made;
}

void HeldMap::release() {
    if (mapType().type && G_TYPE_CHECK_INSTANCE_TYPE(map, mapType().type)) heldOf(map) = nullptr;
    for (PangoFontset* fontset : fontsets) g_object_unref(fontset);
    fontsets.clear();
    g_object_unref(map);
    map = nullptr;
}

std::unique_ptr<HeldMap> newHeldMap() {
    auto held = std::make_unique<HeldMap>();
    const MapType& type = mapType();
    if (type.type) {
        held->map = PANGO_FONT_MAP(g_object_new(type.type, nullptr));
        heldOf(held->map) = held.get();
    } else {
        held->map = pango_cairo_font_map_new();
    }
    if (PANGO_IS_FC_FONT_MAP(held->map)) pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(held->map), sharedConfig());
    return held;
}

// Releases the maps no one else holds any longer; holding the font lock.
void releaseFree(std::vector<std::unique_ptr<HeldMap>>& maps) {
    std::erase_if(maps, [](const std::unique_ptr<HeldMap>& held) {
        if (held->heldByOthers()) return false;
        held->release();
        return true;
    });
}

// Maps that threads left at their end, still held then.
struct LeftMaps {
    std::mutex mutex;
    std::vector<std::unique_ptr<HeldMap>> maps;
    std::atomic<std::size_t> count{0};
};

LeftMaps& leftMaps() {
    static auto* left = new LeftMaps;  // never destroyed: threads may end after the program's statics
    return *left;
}

void leave(std::unique_ptr<HeldMap> held) {
    LeftMaps& left = leftMaps();
    std::lock_guard guard(left.mutex);
    left.maps.push_back(std::move(held));
    left.count.store(left.maps.size(), std::memory_order_release);
}

void releaseLeftMaps() {
    LeftMaps& left = leftMaps();
    if (left.count.load(std::memory_order_acquire) == 0) return;
    std::lock_guard guard(left.mutex);
    releaseFree(left.maps);
    left.count.store(left.maps.size(), std::memory_order_release);
}

std::atomic<long> endWaitMilliseconds{DefaultFontMapEndWait.count()};

// Polls until `done`, at most `limit`; whether it is.
template <typename Done>
bool waitFor(Done done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    std::chrono::microseconds pause{50};
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds{2000});
    }
    return true;
}

// Waits (without the font lock) until helpers hold no more than `keep` of `maps`, at most as long as
// a thread's end waits; those still held then beyond `keep` are left to other threads. Holding the
// font lock or not, as the caller is.
void waitForHelpers(std::vector<std::unique_ptr<HeldMap>>& maps, std::size_t keep) {
    const auto stillHeld = [&] {
        return static_cast<std::size_t>(
            std::count_if(maps.begin(), maps.end(), [](const auto& held) { return held->heldByOthers(); }));
    };
    {
        FontLock::Released released;
        waitFor([&] { return stillHeld() <= keep; }, std::chrono::milliseconds(endWaitMilliseconds.load()));
    }
    FontLock lock;
    releaseFree(maps);
    while (maps.size() > keep) {
        leave(std::move(maps.front()));
        maps.erase(maps.begin());
    }
}

// A thread's maps at its end. Its end comes after every store of the thread that was made again over
// them (a layout cache made again for a `thread_local` that drew text in its destructor): those hold
// the maps through their contexts until they go, and waiting for them here would be waiting for
// ourselves. What still holds a map then is another thread (a helper of Pango's).
struct EndingMaps {
    std::vector<std::unique_ptr<HeldMap>> maps;
};

void endMaps(void* ending) {
    const std::unique_ptr<EndingMaps> end(static_cast<EndingMaps*>(ending));
    waitForHelpers(end->maps, 0);
    giveBackAfterThreadText();
}

class ThreadFontMaps;
constinit thread_local ThreadFontMaps* live = nullptr;

class ThreadFontMaps {
public:
    static ThreadFontMaps& forThread() { return PerThread<ThreadFontMaps>::get(); }

    ThreadFontMaps() { live = this; }

    ~ThreadFontMaps() {
        _ending = true;
        auto ending = std::make_unique<EndingMaps>();
        {
            FontLock lock;
            for (PangoContext* context : _contexts) g_object_weak_unref(G_OBJECT(context), forgetContext, this);
            _contexts.clear();
            if (_current) _retired.push_back(std::move(_current));
            releaseFree(_retired);
            ending->maps = std::move(_retired);
        }
        live = nullptr;
        releaseAfterThreadEnd(&endMaps, ending.release());
    }

    ThreadFontMaps(const ThreadFontMaps&) = delete;
    ThreadFontMaps& operator=(const ThreadFontMaps&) = delete;

    PangoFontMap* current() {
        if (!_current) _current = newHeldMap();
        return _current->map;
    }

    PangoContext* newContext() {
        FontLock lock;
        PangoContext* context = pango_font_map_create_context(current());
        _contexts.push_back(context);
        g_object_weak_ref(G_OBJECT(context), forgetContext, this);
        return context;
    }

    void retire() {
        if (!_current) return;
        _retired.push_back(std::move(_current));
        _current = newHeldMap();
        for (PangoContext* context : _contexts) pango_context_set_font_map(context, _current->map);
        releaseFree(_retired);
    }

    void settle() {
        if (_settling || _ending) return;
        _settling = true;
        if (_current && _current->fontsets.size() >= MaxHeldFontsets) retire();
        releaseFree(_retired);
        if (_retired.size() > MaxRetiredFontMaps) waitForHelpers(_retired, MaxRetiredFontMaps);
        _settling = false;
    }

    std::size_t fontsets() const {
        std::size_t n = _current ? _current->fontsets.size() : 0;
        for (const auto& held : _retired) n += held->fontsets.size();
        return n;
    }
    std::size_t maps() const { return (_current ? 1 : 0) + _retired.size(); }

private:
    static void forgetContext(gpointer self, GObject* context) {
        std::erase(static_cast<ThreadFontMaps*>(self)->_contexts, reinterpret_cast<PangoContext*>(context));
    }

    std::unique_ptr<HeldMap> _current;
    std::vector<std::unique_ptr<HeldMap>> _retired;  // oldest first
    std::vector<PangoContext*> _contexts;            // this thread's, on the current map
    bool _settling = false;
    bool _ending = false;
};

}  // namespace

PangoFontMap* threadFontMap() { return ThreadFontMaps::forThread().current(); }

PangoContext* newThreadFontContext() { return ThreadFontMaps::forThread().newContext(); }

void retireThreadFontMap() { ThreadFontMaps::forThread().retire(); }

void settleThreadFontMaps() {
    if (live) live->settle();
    releaseLeftMaps();
}

std::size_t heldFontsetCount() { return live ? live->fontsets() : 0; }
std::size_t heldFontMapCount() { return live ? live->maps() : 0; }

std::size_t leftFontMapCount() { return leftMaps().count.load(std::memory_order_acquire); }

void setFontMapEndWaitForTesting(std::chrono::milliseconds wait) { endWaitMilliseconds = static_cast<long>(wait.count()); }

}  // namespace plat::detail
