// The data-map picker's cost must not grow with the number of lookup entries:
// - Grid_DataMapEditorOpen/<entries>/<shape>: opening the editor of a mapped cell (the picker loaded
//   and placed on the cell's entry), then cancelling it.
// - Grid_DataMapPickerFrame/<entries>/<shape>: one frame of the picker scrolled to the middle of its list.
// 1,000,000 entries should stay within 2× of 1,000. Shape 0: keys in order, each once; shape 1: keys
// scattered, each about ten times. The map's source does not change between iterations, as while a
// user scrolls the picker.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "GridInternals.h"
#include "KivoCore/KivoCollectionView.h"
#include "OmbriGrid/GridColumn.h"
#include "OmbriGrid/GridDataMap.h"
#include "Platform/graphics/image_context.h"
#include "Platform/ui/picker_view.h"
#include "editing/EditSession.h"
#include "grid_scene.h"

namespace {

constexpr std::int32_t EditedRow = 5;

// `count` entries mapping an amount of the scene (k × 1.25) to a text.
std::shared_ptr<GridDataMap> amountMap(long count, bool scattered) {
    auto entries = std::make_shared<plat::Array>();
    entries->reserve(static_cast<std::size_t>(count));
    const long keys = scattered ? count / 10 : count;
    for (long k = 0; k < count; ++k) {
        const long key = scattered ? (k * 7919 + 13) % keys : k;
        auto entry = std::make_shared<plat::Dictionary>();
        (*entry)["key"] = plat::Value(static_cast<double>(key) * 1.25);
        (*entry)["text"] = plat::Value(GridScene::labelled("entry ", key));
        entries->push_back(plat::Value(entry));
    }
    return std::make_shared<GridDataMap>(KivoCollectionView::create(entries), "key", "text");
}

struct PickerScene {
    explicit PickerScene(benchmark::State& state) : scene(100) {
        const auto column = scene.grid->columns()->objectForKeyedSubscript("amount");
        if (!column) {
            state.SkipWithError("no amount column");
            return;
        }
        col = static_cast<std::int32_t>(column->index());
        column->setDataMap(amountMap(state.range(0), state.range(1) != 0));
        // The first edit reads the map's values once, as a user's first edit would.
        if (!scene.grid->startEditing(true, EditedRow, col)) state.SkipWithError("no editor");
        picker = kivo::detail::GridInternals::edit(*scene.grid).picker;
        if (picker->bounds().width() < 1) picker->setFrame({0, 0, 320, 216});
        if (picker->selectedRow(0) < 0) state.SkipWithError("the cell's text is in no entry");
    }
    GridScene scene;
    std::int32_t col = -1;
    std::shared_ptr<plat::PickerView> picker;
};

void Grid_DataMapEditorOpen(benchmark::State& state) {
    PickerScene s(state);
    s.scene.grid->finishEditing(true);
    for (auto _ : state) {
        s.scene.grid->startEditing(true, EditedRow, s.col);
        s.scene.grid->finishEditing(true);
    }
}
BENCHMARK(Grid_DataMapEditorOpen)->ArgsProduct({{1'000, 1'000'000}, {0, 1}})->Unit(benchmark::kMicrosecond);

void Grid_DataMapPickerFrame(benchmark::State& state) {
    PickerScene s(state);
    s.picker->selectRow(s.picker->numberOfRowsInComponent(0) / 2, 0, false);
    plat::ImageContext image{s.picker->bounds().size, 1, true};
    for (auto _ : state) s.picker->drawRect(image.context(), s.picker->bounds());
}
BENCHMARK(Grid_DataMapPickerFrame)->ArgsProduct({{1'000, 1'000'000}, {0, 1}})->Unit(benchmark::kMicrosecond);

}  // namespace
