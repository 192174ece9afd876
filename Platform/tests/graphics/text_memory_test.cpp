// What a thread's text holds, as the allocator counts it (not as the stores estimate it): whatever
// fonts, sizes and scripts a thread measures, the bytes its text adds stay within the budget the layout
// cache states for a thread, and the thread gives them back when it ends.

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <thread>

#include "Platform/graphics/image_context.h"
#include "Platform/graphics/text.h"
#include "graphics/glyph_compositor.h"
#include "graphics/layout_cache.h"

#if defined(__SANITIZE_ADDRESS__)
#define KIVO_TEXT_MEMORY_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIVO_TEXT_MEMORY_ASAN 1
#endif
#endif
#ifdef KIVO_TEXT_MEMORY_ASAN
// The sanitizer's count of the bytes its allocator has handed out and not had back.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace plat::text_memory {
namespace {

// The allocator's bytes in use: the sanitizer's allocator replaces malloc's (whose own figure is then
// empty) and counts what is asked of it. malloc's own counts the blocks in its arenas and, apart, those
// large enough to be mapped on their own.
std::size_t inUse() {
#ifdef KIVO_TEXT_MEMORY_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
}

// A text of eight scripts, as an interface in several languages shows, in the fonts of the reported
// stress: eight families, bold and italic, sizes from 4 to 64 points.
AttributedString manyScripts(int i) {
    static const char* families[] = {"Helvetica", "Times", "Courier", "Georgia", "serif", "monospace", "Menlo", "Verdana"};
    const Font font(families[i % std::size(families)], 4 + (i * 37 % 601) / 10.0, (i / 8) % 2 ? FontWeight::Bold : FontWeight::Regular,
                    (i / 16) % 2 ? FontTraitItalic : FontTraitNone);
    return AttributedString("Quick fox Съешь Ξεσκεπάζω שלום مرحبا ქართული 😀🎉👍🏽", font, Color::black());
}

// A long text drawn once: its glyphs pass through every store of scratch a draw has.
AttributedString longText(int i) {
    std::string words;
    while (words.size() < 24000) words += "Quick brown fox, Съешь ещё ";
    return AttributedString(std::move(words), Font("Helvetica", 9 + i % 3), Color::black());
}

void draw(const AttributedString& text) {
    ImageContext image(Size{200, 60}, 1, true);
    image.context().drawText(text, Rect(2, 2, 196, 56), TextOptions{});
}

// The reproduction in small: a thread whose cache keeps texts in ever new fonts. Each is measured
// twice, so that it is kept, and drawn; now and then a long text is drawn once. What the thread holds
// is taken after every text.
// The allocator's count is the whole process's, so the case measures in a process of its own (started
// afresh, not forked): in a run of many tests in one process, threads that other tests left behind
// take and let go of blocks meanwhile. The process ends with the figures on its error output and a
// code saying whether they held.
TEST(TextMemory, AThreadMeasuringAndDrawingManyFontsHoldsNoMoreThanItsBudget) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            constexpr std::size_t CacheBytes = 2u << 20;
            const std::size_t budget = detail::LayoutCache::threadBudget(CacheBytes) + detail::GlyphCompositor::MaxBytes;
            std::size_t most = 0;
            std::thread([&] {
                detail::LayoutCache::forThread().setLimits(detail::LayoutCache::DefaultMaxEntries, CacheBytes);
                (void)measureText("warm", Font("Helvetica", 12));
                draw(AttributedString("warm", Font("Helvetica", 12), Color::black()));
                const std::size_t start = inUse();
                const auto sample = [&] {
                    const std::size_t now = inUse();
                    most = std::max(most, now - std::min(now, start));
                };
                for (int i = 0; i < 110; ++i) {
                    const AttributedString text = manyScripts(i);
                    (void)measureText(text);
                    sample();
                    (void)measureText(text);
                    sample();
                    draw(text);
                    sample();
                    if (i % 10 == 5) {
                        draw(longText(i));
                        sample();
                    }
                }
            }).join();
            const bool withinBudget = most <= budget;
            const bool fontsKept = most > CacheBytes / 4;
            std::fprintf(stderr, "the thread's text held %zu KB against a budget of %zu KB\n", most / 1024, budget / 1024);
            std::fflush(stderr);
            std::_Exit(withinBudget && fontsKept ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace plat::text_memory
