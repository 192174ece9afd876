// Pasting text of any length into a grid of 10 rows, which a paste never grows: what lies past the
// last row or column it can write must cost nothing.
// - Grid_PasteLines/<lines>: that many lines of ten cells at the first row; 1,000,000 lines should
//   stay within 2× of 10.
// - Grid_PasteOneWideLine/<cells>: one line of that many cells at the first cell; 1,000,000 cells
//   should stay within 2× of 10.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "OmbriGrid/GridCellRange.h"
#include "Platform/ui/pasteboard.h"
#include "grid_scene.h"

namespace {

constexpr long GridRows = 10;

// `lines` lines of `cells` numbers, cells joined by tabs and lines by CR LF.
std::string block(long lines, long cells) {
    std::string line;
    for (long c = 0; c < cells; ++c) {
        if (c) line += '\t';
        line += std::to_string(c % 10);
    }
    std::string text;
    text.reserve(static_cast<std::size_t>(lines) * (line.size() + 2));
    for (long r = 0; r < lines; ++r) (text += line) += r + 1 < lines ? "\r\n" : "";
    return text;
}

void pasteAtTopLeft(benchmark::State& state, const std::string& text) {
    GridScene scene(GridRows);
    scene.grid->setSelectionMode(GridSelectionModeCellRange);
    scene.grid->setSelection(std::make_shared<GridCellRange>(0, 0));
    plat::Pasteboard::general().setString(text);
    for (auto _ : state) scene.grid->paste(nullptr);
    if (scene.grid->rows()->count() != GridRows) state.SkipWithError("the paste added rows");
}

void Grid_PasteLines(benchmark::State& state) { pasteAtTopLeft(state, block(state.range(0), 10)); }
BENCHMARK(Grid_PasteLines)->Arg(10)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

void Grid_PasteOneWideLine(benchmark::State& state) { pasteAtTopLeft(state, block(1, state.range(0))); }
BENCHMARK(Grid_PasteOneWideLine)->Arg(10)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

}  // namespace
