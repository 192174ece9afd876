/*
 * Maps class names read from interface archives to factories that build views, and loads a view
 * tree from data or from a file. A process-wide registry guarded by one mutex starts with "View"
 * and grows through registerClass. makeView reads the "class" key, copies the matching factory out
 * under the lock, then calls it with the lock released. That release matters because building a
 * view decodes its subviews through makeView again, and a std::mutex cannot be locked twice by one
 * thread. Loading first counts every view in the archive against the limit, then builds the tree
 * from the root.
 */
#include "Platform/ui/view_coding.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <mutex>
#include <string_view>

#include "Platform/foundation/text_excerpt.h"
#include "Platform/ui/view.h"

namespace plat {
namespace {

// Holds the factories, keyed by class name. std::less<> allows lookups by any type comparable with
// std::string. "View" is present from the start, so plain views resolve before anything registers.
struct ClassRegistry {
    std::mutex mutex;
    std::map<std::string, CodedViewRegistry::Factory, std::less<>> factories{
        {"View", [](const Coder& coder) -> std::shared_ptr<View> { return View::create(coder); }}};
};

// A function-local static is built on first use, with thread-safe initialisation, so a
// registration from another file's static initialiser finds the table ready whatever the
// initialisation order.
ClassRegistry& classRegistry() {
    static ClassRegistry r;
    return r;
}

// The control libraries' registration calls, by the class names they register. A program that names
// a library's classes only in its interface files calls nothing of that library, and a linker that
// drops unused libraries (--as-needed) drops it, and its classes with it: the call brings it back.
struct ClassLibrary {
    std::string_view className;
    std::string_view registration;
};
// Used only to word the refusal of an unknown class. Lookups are by exact name, and several class
// names share one registration call.
constexpr ClassLibrary ClassLibraries[] = {
    {"KivoView", "KivoCoreDynamicKitRegisterViews"},
    {"KivoCheckBox", "KivoCoreDynamicKitRegisterViews"},
    {"OmbriChartBase", "KivoChartCoreDynamicKitRegisterViews"},
    {"OmbriChart", "KivoOmbriChartDynamicKitRegisterViews"},
    {"OmbriGrid", "KivoOmbriGridDynamicKitRegisterViews"},
    {"OmbriPie", "KivoOmbriPieDynamicKitRegisterViews"},
    {"OmbriPieControl", "KivoOmbriPieDynamicKitRegisterViews"},
    {"KivoLinearGauge", "KivoGaugeDynamicKitRegisterViews"},
    {"KivoRadialGauge", "KivoGaugeDynamicKitRegisterViews"},
    {"KivoBulletGraph", "KivoGaugeDynamicKitRegisterViews"},
    {"KivoCalendar", "KivoCalendarDynamicKitRegisterViews"},
    {"KivoDropDown", "KivoInputDynamicKitRegisterViews"},
    {"KivoDropDownButton", "KivoInputDynamicKitRegisterViews"},
    {"KivoDropDownView", "KivoInputDynamicKitRegisterViews"},
    {"KivoComboBox", "KivoInputDynamicKitRegisterViews"},
    {"KivoAutoComplete", "KivoInputDynamicKitRegisterViews"},
    {"KivoMaskedTextField", "KivoInputDynamicKitRegisterViews"},
};

// The refusal of a class nobody registered, with its cure.
std::string unregistered(const std::string& name) {
    std::string message = "no view class is registered as " + quotedExcerpt(name) + ": ";
    // A linear search. For example, "KivoComboBox" yields "call KivoInputDynamicKitRegisterViews()
    // once before loading…", while a name not in the table gets the generic advice.
    const auto known = std::find_if(std::begin(ClassLibraries), std::end(ClassLibraries),
                                    [&](const ClassLibrary& entry) { return entry.className == name; });
    if (known != std::end(ClassLibraries))
        message += "call " + std::string(known->registration) + "() once before loading, which loads its library";
    else
        message += "check the name, or call the <Library>RegisterViews() of the library that has the class once before loading";
    return message + " (README: \"Controls from an interface file\")";
}

}  // namespace

void CodedViewRegistry::registerClass(const std::string& name, Factory factory) {
    // An empty name or an empty factory is ignored without notice. A repeated name replaces the
    // earlier factory, so the last registration wins.
    if (name.empty() || !factory) return;
    auto& r = classRegistry();
    std::lock_guard lock(r.mutex);
    r.factories[name] = std::move(factory);
}

bool CodedViewRegistry::isRegistered(const std::string& name) {
    auto& r = classRegistry();
    std::lock_guard lock(r.mutex);
    return r.factories.count(name) != 0;
}

// A snapshot taken under the lock, with names in the map's sorted std::string order.
std::vector<std::string> CodedViewRegistry::registeredNames() {
    auto& r = classRegistry();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> names;
    for (const auto& entry : r.factories) names.push_back(entry.first);
    return names;
}

// Each check comes before the value it guards is used: the name before the lookup, and the factory
// before the call.
std::shared_ptr<View> CodedViewRegistry::makeView(const Coder& coder) {
    const auto name = coder.decodeStringForKey("class");
    if (!name) coder.fail("class", "a view needs the name of its class");
    Factory factory;
    {
        auto& r = classRegistry();
        std::lock_guard lock(r.mutex);
        const auto it = r.factories.find(*name);
        if (it != r.factories.end()) factory = it->second;
    }
    if (!factory) coder.fail("class", unregistered(*name));
    auto view = factory(coder);
    // A factory that returns null is refused under the "class" key, like an unknown class.
    if (!view) coder.fail("class", "the class " + quotedExcerpt(*name) + " made no view");
    return view;
}

// ---- View's own keys ----

std::shared_ptr<View> View::create(const Coder& coder) {
    // The frame is decoded first because the constructor takes it.
    return initializedFromCoder(std::shared_ptr<View>(new View(decodedFrame(coder))), coder);
}

Rect View::decodedFrame(const Coder& coder) { return coder.decodeRectForKey("frame"); }

// Each key is applied only when present, so absent keys keep the view's current values.
void View::decodeViewKeys(const Coder& coder) {
    if (coder.containsValueForKey("hidden")) setHidden(coder.decodeBoolForKey("hidden"));
    if (coder.containsValueForKey("alpha")) {
        const double alpha = coder.decodeDoubleForKey("alpha");
        // Values outside 0…1 are refused; for example, 1.5 fails under "alpha".
        if (alpha < 0 || alpha > 1) coder.fail("alpha", "expected a number in 0...1");
        setAlpha(alpha);
    }
    if (coder.containsValueForKey("backgroundColor")) setBackgroundColor(coder.decodeColorForKey("backgroundColor"));
    if (coder.containsValueForKey("tag")) setTag(coder.decodeIntegerForKey("tag"));
    if (coder.containsValueForKey("userInteractionEnabled"))
        setUserInteractionEnabled(coder.decodeBoolForKey("userInteractionEnabled"));
    if (coder.containsValueForKey("clipsToBounds")) setClipsToBounds(coder.decodeBoolForKey("clipsToBounds"));
    // Each child goes through the registry, so a subview may be of any registered class. Children
    // are added in archive order.
    for (const Coder& child : coder.decodeObjectsForKey("subviews")) addSubview(CodedViewRegistry::makeView(child));
}

// ---- The loader ----

namespace {

// Counts the views an archive would make, the root and its subviews all the way down, before any is
// made: a file past the limit is refused without building a single control. The walk's depth is the
// nesting the reader already bounded.
void countViews(const Coder& coder, std::size_t& views, std::size_t maxViews) {
    // The count is incremented before the comparison, so the root counts as one. With maxViews 10,
    // the eleventh view throws. The path is appended only when it is non-empty.
    if (++views > maxViews)
        throw CoderException(excerpt(coder.source()) + ": more than the limit of " + std::to_string(maxViews) + " views" +
                             (coder.path().empty() ? std::string() : " (at " + coder.path() + ")"));
    for (const Coder& child : coder.decodeObjectsForKey("subviews")) countViews(child, views, maxViews);
}

// Counting walks the whole tree before makeView builds anything, so each node's subviews are
// decoded twice: once to count them and once to build them.
std::shared_ptr<View> makeRootView(const Coder& coder, const CoderLimits& limits) {
    std::size_t views = 0;
    countViews(coder, views, limits.maxViews);
    return CodedViewRegistry::makeView(coder);
}

}  // namespace

// Parses in-memory data. The source string names the data in coder messages.
std::shared_ptr<View> loadInterface(std::string_view data, const std::string& source, const CoderLimits& limits) {
    return makeRootView(Coder::fromData(data, source, limits), limits);
}

// The same as loadInterface, but the archive is read from the file at path.
std::shared_ptr<View> loadInterfaceFile(const std::string& path, const CoderLimits& limits) {
    return makeRootView(Coder::fromFile(path, limits), limits);
}

}  // namespace plat
