// The grid's reads of many rows while its view holds refreshes back and a tenth of the records are out
// of the source (the application replaced every tenth entry without telling the view). N = 10,000 /
// 40,000 / 160,000 rows. Each user action or frame should look for the records that are out once, and
// grow as N does. One iteration each (the slow road takes minutes at 160,000): run with repetitions.
// - HeldGrid_CopyEveryRow/N: every row of two text columns selected, then copy.
// - HeldGrid_GroupedBindAndFrame/N: a new grid bound to the view grouped in groups of 20 rows (a summed
//   column on the group rows), plus its first frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "KivoCore/KivoAggregate.h"
#include "KivoCore/KivoCollectionView.h"
#include "KivoCore/KivoPropertyGroupDescription.h"
#include "OmbriGrid/GridCellRange.h"
#include "OmbriGrid/GridColumn.h"
#include "OmbriGrid/GridRowColCollection.h"
#include "OmbriGrid/OmbriGrid.h"
#include "Platform/foundation/reflect.h"
#include "Platform/graphics/image_context.h"
#include "Platform/runtime/run_loop.h"
#include "Platform/ui/window.h"

namespace {

class HeldGridRecord : public plat::Object {
public:
    PLAT_CLASS()
    double amount = 0;
    std::string code, city;
    long team = 0;
};
PLAT_DEFINE_CLASS(HeldGridRecord, plat::Object, plat::property("amount", &HeldGridRecord::amount),
                  plat::property("code", &HeldGridRecord::code), plat::property("city", &HeldGridRecord::city),
                  plat::property("team", &HeldGridRecord::team))

plat::Value record(long i) {
    auto r = std::make_shared<HeldGridRecord>();
    r->amount = static_cast<double>(i % 1000) * 1.25;
    r->code = "C" + std::to_string(i);
    r->city = "City " + std::to_string(i % 50);
    r->team = i / 20;
    return plat::Value(std::move(r));
}

std::shared_ptr<OmbriGrid> makeGrid(const plat::Rect& frame) {
    auto grid = OmbriGrid::create(frame);
    grid->setAutoGenerateColumns(false);
    for (const char* path : {"code", "city", "amount"}) {
        auto column = std::make_shared<GridColumn>();
        column->setBinding(std::string(path));
        column->setDataType(std::string(path) == "amount" ? 3 : 2);
        if (std::string(path) == "amount") column->setAggregate(KivoAggregateSum);
        grid->columns()->push(column);
    }
    grid->setSelectionMode(GridSelectionModeCellRange);
    return grid;
}

// A view of n records, grouped or not, in a batch with every tenth entry since replaced.
struct HeldGridView {
    plat::ArrayPtr source = std::make_shared<plat::Array>();
    std::shared_ptr<KivoCollectionView> view;
    HeldGridView(long n, bool grouped) {
        source->reserve(static_cast<std::size_t>(n));
        for (long i = 0; i < n; ++i) source->push_back(record(i));
        view = KivoCollectionView::create(source);
        if (grouped) view->groupDescriptions()->addObject(std::make_shared<KivoPropertyGroupDescription>("team"));
    }
    void holdBackAndReplace() {
        view->beginUpdate();
        const auto n = static_cast<long>(source->size());
        for (long i = 0; i < n; i += 10) (*source)[static_cast<std::size_t>(i)] = record(n + i);
    }
};

const plat::Rect Screen{0, 0, 800, 600};

void HeldGrid_CopyEveryRow(benchmark::State& state) {
    HeldGridView held(state.range(0), false);
    auto window = plat::Window::create(Screen);
    auto grid = makeGrid(Screen);
    window->addSubview(grid);
    grid->setCollectionView(held.view);
    plat::ImageContext image{Screen.size, 1, true};
    window->display(image.context());
    held.holdBackAndReplace();
    grid->setSelection(std::make_shared<GridCellRange>(0, 0, static_cast<int>(state.range(0)) - 1, 1));
    for (auto _ : state) grid->copy(nullptr);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    plat::RunLoop::main().discardPendingWork();
}
BENCHMARK(HeldGrid_CopyEveryRow)->Arg(10'000)->Arg(40'000)->Arg(160'000)->Iterations(1)->Unit(benchmark::kMillisecond);

void HeldGrid_GroupedBindAndFrame(benchmark::State& state) {
    HeldGridView held(state.range(0), true);
    held.holdBackAndReplace();
    auto window = plat::Window::create(Screen);
    plat::ImageContext image{Screen.size, 1, true};
    for (auto _ : state) {
        auto grid = makeGrid(Screen);
        window->addSubview(grid);
        grid->setCollectionView(held.view);
        window->display(image.context());
        state.PauseTiming();
        grid->removeFromSuperview();
        grid.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    plat::RunLoop::main().discardPendingWork();
}
BENCHMARK(HeldGrid_GroupedBindAndFrame)->Arg(10'000)->Arg(40'000)->Arg(160'000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
