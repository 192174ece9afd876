// A collection view's reads of many rows, in a Release build.
// - Visit_ForEachItem/1M, Visit_ForEachItemSorted/1M: one forEachItem over a million rows of a view in
//   source order and sorted by a number, nothing held back: the pass the visit's item road must keep.
// - Visit_ForEachItemHeldBack/1M: the same while a batch is open and a tenth of the records are out.
// Below, a batch is open and the application replaced one entry in `share` (10: a tenth, 1000: 0.1 %)
// with a new record behind the view's back; the view is grouped in 2,000 groups.
// - Groups_ItemsOneAtATime/N/share: the items of every group, made for the first time, outside readRows
//   (each group's look is a pass over the source for its own rows that are out).
// - Groups_ItemsOneAtATimeSorted/1M/share: the same with the view sorted by the grouped number, each
//   group a run of consecutive rows.
// - Groups_ItemsAndAggregatesInOneRead/N/share: every group's items twice and its sum, inside one
//   readRows block (one pass for the whole block).
// - Items_AskedAgain/N: items() asked for again with the source untouched, a tenth out, outside readRows.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "KivoCore/KivoAggregate.h"
#include "KivoCore/KivoCollectionView.h"
#include "KivoCore/KivoCollectionViewGroup.h"
#include "KivoCore/KivoPropertyGroupDescription.h"
#include "KivoCore/KivoSortDescription.h"
#include "Platform/foundation/reflect.h"

namespace {

class VisitRecord : public plat::Object {
public:
    PLAT_CLASS()
    double amount = 0;
    int team = 0;
};
PLAT_DEFINE_CLASS(VisitRecord, plat::Object, plat::property("amount", &VisitRecord::amount),
                  plat::property("team", &VisitRecord::team))

constexpr int Teams = 2000;

plat::Value record(std::int64_t i) {
    auto r = std::make_shared<VisitRecord>();
    r->amount = static_cast<double>((i * 7919) % 100'003);
    r->team = static_cast<int>(i % Teams);
    return plat::Value(std::move(r));
}

enum class Shape { Plain, Sorted, Grouped, SortedGrouped };

// A view of n records; `share` > 0: in a batch, one entry in `share` since replaced behind its back.
struct Viewed {
    plat::ArrayPtr source = std::make_shared<plat::Array>();
    std::shared_ptr<KivoCollectionView> view;

    Viewed(std::int64_t n, Shape shape, std::int64_t share) {
        source->reserve(static_cast<std::size_t>(n));
        for (std::int64_t i = 0; i < n; ++i) source->push_back(record(i));
        view = KivoCollectionView::create(source);
        if (shape == Shape::Sorted) view->sortDescriptions()->addObject(std::make_shared<KivoSortDescription>("amount", true));
        if (shape == Shape::SortedGrouped) {
            // Groups of consecutive rows: sorted by the team, each team's records together.
            view->sortDescriptions()->addObject(std::make_shared<KivoSortDescription>("team", true));
            view->groupDescriptions()->addObject(std::make_shared<KivoPropertyGroupDescription>("team"));
        }
        if (shape == Shape::Grouped) view->groupDescriptions()->addObject(std::make_shared<KivoPropertyGroupDescription>("team"));
        if (share <= 0) return;
        view->beginUpdate();
        for (std::int64_t i = share / 2; i < n; i += share) (*source)[static_cast<std::size_t>(i)] = record(n + i);
    }
};

void forEachItem(benchmark::State& state, Shape shape, std::int64_t share) {
    Viewed viewed(state.range(0), shape, share);
    for (auto _ : state) {
        double sum = 0;
        viewed.view->forEachItem([&](std::int32_t, const plat::Value& item) {
            if (const plat::Object* o = item.asObject().get()) sum += static_cast<const VisitRecord*>(o)->amount;
        });
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Visit_ForEachItem(benchmark::State& state) { forEachItem(state, Shape::Plain, 0); }
BENCHMARK(Visit_ForEachItem)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
void Visit_ForEachItemSorted(benchmark::State& state) { forEachItem(state, Shape::Sorted, 0); }
BENCHMARK(Visit_ForEachItemSorted)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
void Visit_ForEachItemHeldBack(benchmark::State& state) { forEachItem(state, Shape::Plain, 10); }
BENCHMARK(Visit_ForEachItemHeldBack)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

std::size_t readGroups(const KivoCollectionView& view) {
    std::size_t n = 0;
    for (const auto& group : view.groups()) n += group->items()->size();
    return n;
}

void groupsOneAtATime(benchmark::State& state, Shape shape) {
    for (auto _ : state) {
        state.PauseTiming();
        auto viewed = std::make_unique<Viewed>(state.range(0), shape, state.range(1));
        state.ResumeTiming();
        benchmark::DoNotOptimize(readGroups(*viewed->view));
        state.PauseTiming();
        viewed.reset();
        state.ResumeTiming();
    }
}

void Groups_ItemsOneAtATime(benchmark::State& state) { groupsOneAtATime(state, Shape::Grouped); }
BENCHMARK(Groups_ItemsOneAtATime)->ArgsProduct({{10'000, 40'000, 160'000}, {10, 1000}})->Unit(benchmark::kMillisecond);
BENCHMARK(Groups_ItemsOneAtATime)->Args({1'000'000, 1000})->Iterations(1)->Unit(benchmark::kMillisecond);

void Groups_ItemsOneAtATimeSorted(benchmark::State& state) { groupsOneAtATime(state, Shape::SortedGrouped); }
BENCHMARK(Groups_ItemsOneAtATimeSorted)
    ->Args({1'000'000, 1000})
    ->Args({1'000'000, 10})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void Groups_ItemsAndAggregatesInOneRead(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto viewed = std::make_unique<Viewed>(state.range(0), Shape::Grouped, state.range(1));
        state.ResumeTiming();
        const KivoCollectionView& view = *viewed->view;
        double sum = 0;
        view.readRows([&] {
            for (int twice = 0; twice < 2; ++twice)
                for (const auto& group : view.groups()) {
                    sum += static_cast<double>(group->items()->size());
                    sum += group->getAggregate(KivoAggregateSum, std::string("amount"));
                }
        });
        benchmark::DoNotOptimize(sum);
        state.PauseTiming();
        viewed.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(Groups_ItemsAndAggregatesInOneRead)
    ->ArgsProduct({{10'000, 40'000, 160'000}, {10, 1000}})
    ->Unit(benchmark::kMillisecond);

void Items_AskedAgain(benchmark::State& state) {
    Viewed viewed(state.range(0), Shape::Plain, 10);
    benchmark::DoNotOptimize(viewed.view->items());
    for (auto _ : state) benchmark::DoNotOptimize(viewed.view->items()->size());
}
BENCHMARK(Items_AskedAgain)->Arg(10'000)->Arg(40'000)->Arg(160'000)->Unit(benchmark::kMillisecond);

}  // namespace
