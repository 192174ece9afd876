// A text field holding a long line that mixes directions (Latin words, Hebrew words, digits in
// them): setting the text and placing the caret (the line laid out once), a tap anywhere in it, and
// the caret's place for a position.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/foundation/utf16.h"
#include "Platform/graphics/text.h"
#include "Platform/runtime/clock.h"
#include "Platform/runtime/run_loop.h"
#include "Platform/ui/text_field.h"
#include "Platform/ui/window.h"

namespace {

std::string mixedLine(std::size_t bytes) {
    std::string text;
    text.reserve(bytes + 64);
    while (text.size() < bytes) text += "Hello שלום 42 world مرحبا 7 ";
    return text;
}

struct MixedScene {
    explicit MixedScene(std::size_t bytes) : text(mixedLine(bytes)) {
        plat::Clock::useVirtual(plat::Date(0));
        window->addSubview(field);
    }
    ~MixedScene() {
        plat::RunLoop::main().discardPendingWork();
        plat::Clock::useSystem();
    }
    std::string text;
    std::shared_ptr<plat::Window> window = plat::Window::create({0, 0, 320, 60});
    std::shared_ptr<plat::TextField> field = plat::TextField::create({10, 10, 300, 40});
};

void BM_TextFieldMixedSetText(benchmark::State& state) {
    MixedScene scene(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        scene.field->setText(scene.text);
        benchmark::DoNotOptimize(scene.field->caretRectForPosition(0));
        scene.field->setText("");
    }
}
BENCHMARK(BM_TextFieldMixedSetText)->Arg(256)->Arg(16 << 10)->Unit(benchmark::kMicrosecond);

// Taps across the whole width of the laid-out line (the field scrolled along it), one at a time.
void BM_TextFieldMixedTap(benchmark::State& state) {
    MixedScene scene(static_cast<std::size_t>(state.range(0)));
    scene.field->setText(scene.text);
    const double width = plat::measureText(scene.text, scene.field->font()).width;
    double x = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.field->closestPositionToPoint({x, 20}));
        x += 7.3;
        if (x > width) x -= width;
    }
}
BENCHMARK(BM_TextFieldMixedTap)->Arg(256)->Arg(64 << 10);

void BM_TextFieldMixedCaretRect(benchmark::State& state) {
    MixedScene scene(static_cast<std::size_t>(state.range(0)));
    scene.field->setText(scene.text);
    const std::int64_t length = plat::utf16Length(scene.text);
    std::int64_t p = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.field->caretRectForPosition(p));
        p = (p + 7919) % (length + 1);
    }
}
BENCHMARK(BM_TextFieldMixedCaretRect)->Arg(256)->Arg(64 << 10);

}  // namespace
