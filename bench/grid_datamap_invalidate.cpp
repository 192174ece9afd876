// What an application's invalidate costs a grid whose mapped column shows a key the map lacks:
// - Grid_DataMapInvalidateFrame/<entries>/<missing>: invalidate() and one frame of a grid of ten rows
//   whose "amount" column has a data map of <entries> entries; with <missing> 1 one row's amount is in
//   no entry, with 0 every row's amount is. Both shapes should cost alike, and neither should grow with
//   the number of entries: nothing changed the map's entries.
// - Grid_DataMapLookChangeFrame/<entries>: a look setter (the text colour, toggled) and one frame, with
//   the missing key: a look change redraws the cells and reads the map no more than an invalidate.
// The first frame (the map read once) is measured apart by Grid_DataMapFirstFrame/<entries>.
#include <benchmark/benchmark.h>

#include <memory>

#include "KivoCore/KivoCollectionView.h"
#include "OmbriGrid/GridColumn.h"
#include "OmbriGrid/GridDataMap.h"
#include "grid_scene.h"

namespace {

constexpr long Rows = 10;

// `count` entries mapping amounts k × 1.25 to texts; the scene's row k shows amount k × 1.25. With
// `missing`, row 3's amount is in no entry.
std::shared_ptr<GridDataMap> amountMap(long count, bool missing) {
    auto entries = std::make_shared<plat::Array>();
    entries->reserve(static_cast<std::size_t>(count));
    for (long k = 0; k < count; ++k) {
        auto entry = std::make_shared<plat::Dictionary>();
        const long key = missing && k == 3 ? -1 : k;
        (*entry)["key"] = plat::Value(static_cast<double>(key) * 1.25);
        (*entry)["text"] = plat::Value(GridScene::labelled("entry ", k));
        entries->push_back(plat::Value(entry));
    }
    return std::make_shared<GridDataMap>(KivoCollectionView::create(entries), "key", "text");
}

struct MappedScene {
    MappedScene(benchmark::State& state, bool missing) : scene(Rows) {
        const auto column = scene.grid->columns()->objectForKeyedSubscript("amount");
        if (!column) {
            state.SkipWithError("no amount column");
            return;
        }
        column->setDataMap(amountMap(state.range(0), missing));
        scene.grid->setScrollPosition({0, 0});
    }
    GridScene scene;
};

void Grid_DataMapFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<MappedScene>(state, true);
        state.ResumeTiming();
        s->scene.fullPass();
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(Grid_DataMapFirstFrame)->Arg(100'000)->Arg(1'000'000)->Iterations(3)->Unit(benchmark::kMillisecond);

void Grid_DataMapInvalidateFrame(benchmark::State& state) {
    MappedScene s(state, state.range(1) != 0);
    s.scene.fullPass();
    for (auto _ : state) s.scene.fullPass();
}
BENCHMARK(Grid_DataMapInvalidateFrame)->ArgsProduct({{100'000, 1'000'000}, {0, 1}})->Unit(benchmark::kMillisecond);

void Grid_DataMapLookChangeFrame(benchmark::State& state) {
    MappedScene s(state, true);
    s.scene.fullPass();
    bool dark = false;
    for (auto _ : state) {
        dark = !dark;
        s.scene.grid->setTextColor(dark ? plat::Color(0, 0, 0, 1) : plat::Color(0.2, 0.2, 0.2, 1));
        s.scene.window->display(s.scene.image.context());
    }
}
BENCHMARK(Grid_DataMapLookChangeFrame)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
