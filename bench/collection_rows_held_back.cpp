// Reading the rows of a collection view while refreshes are held back (a batch is open) and a tenth of
// the records are out of the source: the application replaced every tenth entry with a new record
// without telling the view. N = 10,000 / 40,000 / 160,000 rows. One read of every row (a forEachItem, a
// readRows block) looks for the records that are out once, and should grow as N does; a group's items
// outside a block look once a group, and itemAt outside one once a row that reads nil.
// - Held_ForEachItem/N: one forEachItem over every row of the view in source order.
// - Held_ForEachItemSorted/N: the same over a view sorted by a number.
// - Held_GroupItems/N: the items of each of 2,000 groups, made for the first time.
// - Held_GroupItemsAgain/N: the items of each group asked for again, the lists made before.
// - Held_ItemAtEachRow/N: itemAt of every row, one call at a time (10,000 and 40,000 only).
// - Held_ItemAtInOneRead/N: itemAt of every row inside one readRows block.
// - Held_GroupItemsInOneRead/N: Held_GroupItems inside one readRows block.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "KivoCore/KivoCollectionView.h"
#include "KivoCore/KivoCollectionViewGroup.h"
#include "KivoCore/KivoPropertyGroupDescription.h"
#include "KivoCore/KivoSortDescription.h"
#include "Platform/foundation/reflect.h"

namespace {

class HeldRecord : public plat::Object {
public:
    PLAT_CLASS()
    double amount = 0;
    int team = 0;
};
PLAT_DEFINE_CLASS(HeldRecord, plat::Object, plat::property("amount", &HeldRecord::amount), plat::property("team", &HeldRecord::team))

constexpr int Groups = 2000;

plat::Value record(std::int64_t i) {
    auto r = std::make_shared<HeldRecord>();
    r->amount = static_cast<double>((i * 7919) % 100'003);
    r->team = static_cast<int>(i % Groups);
    return plat::Value(std::move(r));
}

enum class Shape { Plain, Sorted, Grouped };

// A view of n records in a batch, every tenth entry of its source since replaced behind its back.
struct HeldView {
    plat::ArrayPtr source = std::make_shared<plat::Array>();
    std::shared_ptr<KivoCollectionView> view;

    HeldView(std::int64_t n, Shape shape) {
        source->reserve(static_cast<std::size_t>(n));
        for (std::int64_t i = 0; i < n; ++i) source->push_back(record(i));
        view = KivoCollectionView::create(source);
        if (shape == Shape::Sorted) view->sortDescriptions()->addObject(std::make_shared<KivoSortDescription>("amount", true));
        if (shape == Shape::Grouped) view->groupDescriptions()->addObject(std::make_shared<KivoPropertyGroupDescription>("team"));
        view->beginUpdate();
        for (std::int64_t i = 0; i < n; i += 10) (*source)[static_cast<std::size_t>(i)] = record(n + i);
    }
};

void forEachItem(benchmark::State& state, Shape shape) {
    HeldView held(state.range(0), shape);
    for (auto _ : state) {
        std::int64_t nils = 0;
        held.view->forEachItem([&](std::int32_t, const plat::Value& item) { nils += item.isNil() ? 1 : 0; });
        benchmark::DoNotOptimize(nils);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

std::size_t readGroups(const KivoCollectionView& view) {
    std::size_t read = 0;
    for (const auto& group : view.groups()) read += group->items()->size();
    return read;
}

void Held_ForEachItem(benchmark::State& state) { forEachItem(state, Shape::Plain); }
BENCHMARK(Held_ForEachItem)->Arg(10'000)->Arg(40'000)->Arg(160'000)->Unit(benchmark::kMillisecond);

void Held_ForEachItemSorted(benchmark::State& state) { forEachItem(state, Shape::Sorted); }
BENCHMARK(Held_ForEachItemSorted)->Arg(10'000)->Arg(40'000)->Arg(160'000)->Unit(benchmark::kMillisecond);

// Each iteration reads the groups of a view made for it (untimed), through `read`.
void firstGroupReads(benchmark::State& state, const std::function<void(const KivoCollectionView&)>& read) {
    for (auto _ : state) {
        state.PauseTiming();
        auto held = std::make_unique<HeldView>(state.range(0), Shape::Grouped);
        state.ResumeTiming();
        read(*held->view);
        state.PauseTiming();
        held.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Held_GroupItems(benchmark::State& state) {
    firstGroupReads(state, [](const KivoCollectionView& view) { benchmark::DoNotOptimize(readGroups(view)); });
}
BENCHMARK(Held_GroupItems)->Arg(10'000)->Arg(40'000)->Arg(160'000)->Unit(benchmark::kMillisecond);

void Held_GroupItemsAgain(benchmark::State& state) {
    HeldView held(state.range(0), Shape::Grouped);
    readGroups(*held.view);
    for (auto _ : state) benchmark::DoNotOptimize(readGroups(*held.view));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Held_GroupItemsAgain)->Arg(10'000)->Arg(40'000)->Arg(160'000)->Unit(benchmark::kMillisecond);

// itemAt of every row, each read a call of its own: the application may put a record back between two
// calls, so each read of a row whose record is out looks for it (a pass). 160,000 is left out.
void Held_ItemAtEachRow(benchmark::State& state) {
    HeldView held(state.range(0), Shape::Plain);
    const KivoCollectionView& view = *held.view;
    for (auto _ : state) {
        std::int64_t nils = 0;
        for (std::int32_t k = 0, n = view.itemCount(); k < n; ++k) nils += view.itemAt(k).isNil() ? 1 : 0;
        benchmark::DoNotOptimize(nils);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Held_ItemAtEachRow)->Arg(10'000)->Arg(40'000)->Unit(benchmark::kMillisecond);

// ---- inside one read ----

void Held_ItemAtInOneRead(benchmark::State& state) {
    HeldView held(state.range(0), Shape::Plain);
    const KivoCollectionView& view = *held.view;
    for (auto _ : state) {
        std::int64_t nils = 0;
        view.readRows([&] {
            for (std::int32_t k = 0, n = view.itemCount(); k < n; ++k) nils += view.itemAt(k).isNil() ? 1 : 0;
        });
        benchmark::DoNotOptimize(nils);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Held_ItemAtInOneRead)->Arg(10'000)->Arg(40'000)->Arg(160'000)->Unit(benchmark::kMillisecond);

void Held_GroupItemsInOneRead(benchmark::State& state) {
    firstGroupReads(state, [](const KivoCollectionView& view) {
        view.readRows([&] { benchmark::DoNotOptimize(readGroups(view)); });
    });
}
BENCHMARK(Held_GroupItemsInOneRead)->Arg(10'000)->Arg(40'000)->Arg(160'000)->Unit(benchmark::kMillisecond);

}  // namespace
