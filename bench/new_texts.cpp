// Texts laid out for the first time, one after another on one thread: each is new (a number of its
// own at its end), so the layout cache never answers and every one is laid out, in three families
// in turn at one size. With emoji that no installed font has (drawn as boxes in the text's own
// font) and without, the same length otherwise.
#include <benchmark/benchmark.h>

#include <atomic>
#include <string>

#include "Platform/graphics/text.h"

namespace {

std::atomic<long> textsMade{0};  // across runs, so that no run meets a text an earlier one laid out

void Text_NewTexts(benchmark::State& state, const char* body) {
    static const char* families[] = {"Helvetica", "Times", "Courier"};
    for (auto _ : state) {
        const long n = textsMade.fetch_add(1, std::memory_order_relaxed);
        const plat::AttributedString text(body + std::to_string(n), plat::Font(families[n % 3], 12), plat::Color::black());
        benchmark::DoNotOptimize(plat::measureText(text));
    }
}

BENCHMARK_CAPTURE(Text_NewTexts, plain, "Plain \xE2\x80\x94 text ok ")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Text_NewTexts, emoji, "Emoji \xF0\x9F\x98\x80\xF0\x9F\x8E\x89\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD ok ")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
