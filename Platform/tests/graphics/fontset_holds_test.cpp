// What a thread's font maps share with Pango's helper threads. Pango matches each new font pattern on
// two threads of its own, each holding the map and the pattern's matching record until it ends. Here the
// helpers run late, as on a loaded machine: each sleeps after it has handed over its result, before it
// lets go of what it holds. No helper may then free a matching record or a map (which the map's own
// thread may be using), at any moment of that thread's life, its end included; and the fontsets a
// thread holds stay bounded however many sizes it asks for.
//
// The helpers are watched through fontconfig's calls they make, which this program takes over and
// passes on: where a helper starts (its match or sort), where it has handed over its result and lets go
// of the configuration (it sleeps there), and every font set destroyed on it after that, which only a
// record or a map torn down on the helper destroys.

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "Platform/graphics/text.h"
#include "graphics/font_maps.h"
#include "graphics/layout_cache.h"

namespace {

std::atomic<bool> watching{false};
std::atomic<long> helperDelayMicroseconds{0};
std::atomic<int> helpersRunning{0};
std::atomic<int> setsDestroyedOnHelpers{0};
thread_local bool onHelper = false;
thread_local bool helperPastItsResult = false;

struct HelperEnd {
    ~HelperEnd() { --helpersRunning; }
};

// Pango calls fontconfig's match and sort on its helpers alone: a helper is counted from there until
// its thread ends.
void noteHelper() {
    if (!watching || onHelper) return;
    onHelper = true;
    ++helpersRunning;
    thread_local HelperEnd end;
    (void)end;
}

template <typename Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Helpers made late for the length of a scope.
class LateHelpers {
public:
    explicit LateHelpers(std::chrono::microseconds delay) {
        setsDestroyedOnHelpers = 0;
        helperDelayMicroseconds = static_cast<long>(delay.count());
        watching = true;
    }
    ~LateHelpers() {
        waitForHelpers();
        watching = false;
    }
    LateHelpers(const LateHelpers&) = delete;
    LateHelpers& operator=(const LateHelpers&) = delete;

    // Until every helper that started has ended (and none starts for a while).
    static void waitForHelpers() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        int quiet = 0;
        while (quiet < 3 && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            quiet = helpersRunning == 0 ? quiet + 1 : 0;
        }
    }
    // Font sets destroyed on helpers after they handed over their result: records or maps they freed.
    int freedOnHelpers() const {
        waitForHelpers();
        return setsDestroyedOnHelpers;
    }
};

}  // namespace

// Defined here, and seen by the font libraries in place of fontconfig's own.
#define PASSED_ON extern "C" __attribute__((visibility("default")))

PASSED_ON FcPattern* FcFontSetMatch(FcConfig* config, FcFontSet** sets, int nsets, FcPattern* p, FcResult* result) {
    static const auto pass = next<FcPattern* (*)(FcConfig*, FcFontSet**, int, FcPattern*, FcResult*)>("FcFontSetMatch");
    noteHelper();
    return pass(config, sets, nsets, p, result);
}

PASSED_ON FcFontSet* FcFontSetSort(FcConfig* config, FcFontSet** sets, int nsets, FcPattern* p, FcBool trim, FcCharSet** csp,
                         FcResult* result) {
    static const auto pass =
        next<FcFontSet* (*)(FcConfig*, FcFontSet**, int, FcPattern*, FcBool, FcCharSet**, FcResult*)>("FcFontSetSort");
    noteHelper();
    return pass(config, sets, nsets, p, trim, csp, result);
}

// A helper's last steps: the configuration, then the record and the map.
PASSED_ON void FcConfigDestroy(FcConfig* config) {
    static const auto pass = next<void (*)(FcConfig*)>("FcConfigDestroy");
    if (watching && onHelper) {
        helperPastItsResult = true;
        std::this_thread::sleep_for(std::chrono::microseconds(helperDelayMicroseconds.load()));
    }
    pass(config);
}

PASSED_ON void FcFontSetDestroy(FcFontSet* set) {
    static const auto pass = next<void (*)(FcFontSet*)>("FcFontSetDestroy");
    if (helperPastItsResult) ++setsDestroyedOnHelpers;
    pass(set);
}

#undef PASSED_ON

namespace plat {

using namespace std::chrono_literals;

// The reproduction: threads that end while the helpers of their last fonts are still running.
TEST(FontHolds, AThreadEndsWithoutLeavingItsMapToPangosHelpers) {
    LateHelpers late(30ms);
    for (int t = 0; t < 6; ++t)
        std::thread([t] {
            for (int i = 0; i < 3; ++i) measureText("Held", Font("DejaVu Sans", 9 + t + i * 0.25));
        }).join();
    EXPECT_EQ(late.freedOnHelpers(), 0);
}

// A thread measuring ever new sizes: its maps retire one after another while their helpers still run.
TEST(FontHolds, FontsetsStayBoundedAndHelpersFreeNothingWhileAThreadMeasuresManySizes) {
    LateHelpers late(2ms);
    // Each map retires once it has made LayoutCache::MaxUnheldFonts fonts that no layout holds, and
    // at most MaxRetiredFontMaps retired maps wait for their helpers (one more after a request).
    const std::size_t bound = (detail::MaxRetiredFontMaps + 2) * detail::LayoutCache::MaxUnheldFonts;
    std::size_t most = 0;
    std::thread([&] {
        for (int i = 0; i < 300; ++i) {
            measureText("Sizes", Font(i % 2 ? "DejaVu Serif" : "DejaVu Sans", 6 + i * 0.05));
            most = std::max(most, detail::heldFontsetCount());
        }
    }).join();
    EXPECT_LE(most, bound);
    EXPECT_GT(most, 0u);
    EXPECT_EQ(late.freedOnHelpers(), 0);
}

// A map its helpers still hold when the thread's wait at its end runs out is left to other threads,
// which release it once the helpers are done, and not before.
TEST(FontHolds, AMapLeftAtAThreadsEndIsReleasedByAnotherThread) {
    struct NoWaitAtEnd {
        NoWaitAtEnd() { detail::setFontMapEndWaitForTesting(0ms); }
        ~NoWaitAtEnd() { detail::setFontMapEndWaitForTesting(detail::DefaultFontMapEndWait); }
    } noWait;
    LateHelpers late(40ms);
    const std::size_t leftBefore = detail::leftFontMapCount();
    std::thread([] { measureText("Left", Font("DejaVu Sans Mono", 13.125)); }).join();
    EXPECT_GT(detail::leftFontMapCount(), leftBefore) << "its helpers sleep: the map is left";
    measureText("Still held", Font("DejaVu Sans", 13.375));  // a new text takes the font lock
    EXPECT_EQ(late.freedOnHelpers(), 0);
    measureText("Released", Font("DejaVu Sans", 13.625));
    EXPECT_EQ(detail::leftFontMapCount(), 0u);
}

}  // namespace plat
