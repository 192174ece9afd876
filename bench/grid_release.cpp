// Releasing many grids: each takes its keyboard registrations out of the default notification centre,
// which must cost the same however many other controls are registered, so that releasing 8,000 takes
// about eight times what 1,000 take (the reported complexity should be O(N)).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "OmbriGrid/OmbriGrid.h"

namespace {

// N grids made (not timed), then released in the order they were made.
void ReleaseGrids(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::shared_ptr<OmbriGrid>> grids;
        grids.reserve(n);
        for (std::size_t i = 0; i < n; ++i) grids.push_back(OmbriGrid::create({0, 0, 320, 200}));
        state.ResumeTiming();
        for (auto& grid : grids) grid.reset();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(ReleaseGrids)->Arg(1'000)->Arg(8'000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
