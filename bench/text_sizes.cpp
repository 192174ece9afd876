// Text whose size animates through continuous values, against the same text drawn again and again.
// - Text_AnimatedSize: 100,000 draws, each at a size of its own, into one image at three scales in
//   turn. The counters show the memory flat: what the layout cache and the glyph store hold, the
//   heap in use and the resident set, after 1,000, 25,000, 50,000 and 100,000 draws.
// - Text_SameText: one short text drawn again into an image (the warm path: its layout and glyphs
//   kept).
// - Text_SameTextBesideNewSizes: the same, while another thread measures text in a new size over and
//   over (laying out and making fonts all the time): the warm path takes no lock the other thread's
//   text holds.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "Platform/graphics/cairo_context.h"
#include "Platform/graphics/image.h"
#include "Platform/graphics/text.h"
#include "graphics/glyph_compositor.h"
#include "graphics/layout_cache.h"

namespace {

double residentMegabytes() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

double heapMegabytes() { return static_cast<double>(mallinfo2().uordblks) / (1 << 20); }

void Text_AnimatedSize(benchmark::State& state) {
    const int draws = static_cast<int>(state.range(0));
    plat::Image image(320, 80, 1, plat::Color::white());
    plat::CairoContext c(image);
    for (auto _ : state) {
        for (int i = 1; i <= draws; ++i) {
            // 10 to 30 points and back, never the same size twice in a row.
            const double size = 10 + 20 * (i % 20000 < 10000 ? i % 10000 : 10000 - i % 10000) / 10000.0 + i * 1e-7;
            c.save();
            c.scale(1 + i % 3 * 0.5, 1 + i % 3 * 0.5);
            c.drawText(plat::AttributedString("Total 1,234.50", plat::Font("DejaVu Sans", size), plat::Color::black()), {4, 4});
            c.restore();
            if (i == 1000 || i == draws / 4 || i == draws / 2 || i == draws) {
                std::string at = "@";
                at += std::to_string(i / 1000);
                at += 'k';
                state.counters["layouts_MB" + at] = plat::detail::LayoutCache::forThread().bytes() / double(1 << 20);
                state.counters["glyphs_MB" + at] = plat::detail::GlyphCompositor::forThread().bytes() / double(1 << 20);
                state.counters["heap_MB" + at] = heapMegabytes();
                state.counters["rss_MB" + at] = residentMegabytes();
            }
        }
    }
}
BENCHMARK(Text_AnimatedSize)->Arg(100'000)->Iterations(1)->Unit(benchmark::kMillisecond);

void Text_SameText(benchmark::State& state) {
    plat::Image image(320, 80, 2, plat::Color::white());
    plat::CairoContext c(image);
    const plat::AttributedString text("Total 1,234.50", plat::Font("DejaVu Sans", 12), plat::Color::black());
    c.drawText(text, {4, 4});
    for (auto _ : state) c.drawText(text, {4, 4});
}
BENCHMARK(Text_SameText)->Unit(benchmark::kMicrosecond);

void Text_SameTextBesideNewSizes(benchmark::State& state) {
    std::atomic<bool> stop{false};
    std::atomic<long> measured{0};
    std::thread other([&] {
        for (long i = 0; !stop.load(std::memory_order_relaxed); ++i) {
            plat::measureText("Total 1,234.50", plat::Font("DejaVu Sans", 10 + static_cast<double>(i % 100000) / 1000));
            measured.fetch_add(1, std::memory_order_relaxed);
        }
    });
    plat::Image image(320, 80, 2, plat::Color::white());
    plat::CairoContext c(image);
    const plat::AttributedString text("Total 1,234.50", plat::Font("DejaVu Sans", 12), plat::Color::black());
    c.drawText(text, {4, 4});
    for (auto _ : state) c.drawText(text, {4, 4});
    stop = true;
    other.join();
    state.counters["other_thread_texts"] = static_cast<double>(measured.load());
}
BENCHMARK(Text_SameTextBesideNewSizes)->Unit(benchmark::kMicrosecond);

}  // namespace
