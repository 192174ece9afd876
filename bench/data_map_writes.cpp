// What key-value writes cost data maps, and what data maps cost key-value writes:
// - DataMap_LookupAfterWrites/<writes>: one lookup of a data map of 100,000 entries, read afresh
//   before, after <writes> key-value writes to dictionaries the map does not hold (the lookup timed
//   alone). A write the map does not hold must cost it nothing: after 1 and after 5,000 writes a lookup
//   should stay within twice a lookup after none.
// - DataMap_LookupAfterHeldWrite: the same lookup after one write to an entry the map holds (that entry
//   is read again).
// - KeyValueWrite_Threads/<map>/threads:<n>: each of n threads writes a number to objects of its own
//   through key-value access; <map> 1 keeps a data map of 100,000 entries alive and read. The total
//   rate (items per second, wall time) should grow with the threads.
// - WriteJournal_Hold/<n>: what a data map's whole read adds for following writes: a reader holding n
//   identities, then letting go of them.
// - DataMap_RenameFirstHalf/<n>: a map of n entries whose texts each stand twice, half the list apart;
//   the first half renamed one by one through key-value access, each rename followed by a lookup of the
//   new text (the total timed). Each written entry was the first with its text: the write costs that
//   entry, so the total should grow with n, not with its square.
// - WriteJournal_UnheldWrites/<held>/threads:3: 2,000,000 writes by each of three threads to objects no
//   reader holds, while one reader holds <held> other identities. The filter turns them away before any
//   lock however many are held: the time should stay near that with none held.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "KivoCore/KivoCollectionView.h"
#include "OmbriGrid/GridDataMap.h"
#include "Platform/foundation/reflect.h"
#include "Platform/foundation/write_journal.h"

namespace {

constexpr long Entries = 100'000;

class BenchTally : public plat::Object {
public:
    PLAT_CLASS()
    double amount = 0;
};
PLAT_DEFINE_CLASS(BenchTally, plat::Object, plat::property("amount", &BenchTally::amount))

std::shared_ptr<GridDataMap> entryMap(plat::ArrayPtr& entries) {
    entries = std::make_shared<plat::Array>();
    entries->reserve(Entries);
    for (long k = 0; k < Entries; ++k) {
        auto entry = std::make_shared<plat::Dictionary>();
        (*entry)["key"] = plat::Value(static_cast<std::int64_t>(k));
        (*entry)["text"] = plat::Value("entry " + std::to_string(k));
        entries->push_back(plat::Value(entry));
    }
    auto map = std::make_shared<GridDataMap>(KivoCollectionView::create(entries), "key", "text");
    map->getDisplayValue(plat::Value(std::int64_t{1}));  // read once
    return map;
}

std::vector<plat::Value> unrelated(std::size_t n) {
    std::vector<plat::Value> out;
    for (std::size_t i = 0; i < n; ++i) {
        auto d = std::make_shared<plat::Dictionary>();
        (*d)["n"] = plat::Value(0.0);
        out.emplace_back(d);
    }
    return out;
}

template <class F>
double seconds(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void DataMap_LookupAfterWrites(benchmark::State& state) {
    plat::ArrayPtr entries;
    const auto map = entryMap(entries);
    const auto others = unrelated(64);
    const auto writes = static_cast<std::size_t>(state.range(0));
    std::int64_t key = 0;
    double n = 0;
    for (auto _ : state) {
        // A map read afresh (untimed), as after any change the view announces.
        map->collectionView()->refresh();
        benchmark::DoNotOptimize(map->getDisplayValue(plat::Value(std::int64_t{0})));
        for (std::size_t w = 0; w < writes; ++w) plat::setValueForKey(others[w % others.size()], "n", plat::Value(n += 1));
        key = (key + 7919) % Entries;
        state.SetIterationTime(seconds([&] { benchmark::DoNotOptimize(map->getDisplayValue(plat::Value(key))); }));
    }
}
BENCHMARK(DataMap_LookupAfterWrites)->Arg(0)->Arg(1)->Arg(5'000)->Iterations(20)->UseManualTime()->Unit(benchmark::kMicrosecond);

void DataMap_LookupAfterHeldWrite(benchmark::State& state) {
    plat::ArrayPtr entries;
    const auto map = entryMap(entries);
    std::int64_t key = 0;
    for (auto _ : state) {
        key = (key + 7919) % Entries;
        // The entry's own text, written again as it was: the lookup reads it again.
        const plat::Value& entry = (*entries)[static_cast<std::size_t>(key)];
        plat::setValueForKey(entry, "text", plat::valueForKey(entry, "text"));
        state.SetIterationTime(seconds([&] { benchmark::DoNotOptimize(map->getDisplayValue(plat::Value(key))); }));
    }
}
BENCHMARK(DataMap_LookupAfterHeldWrite)->UseManualTime()->Unit(benchmark::kMicrosecond);

std::shared_ptr<GridDataMap> aliveMap;
plat::ArrayPtr aliveEntries;

void KeyValueWrite_Threads(benchmark::State& state) {
    if (state.thread_index() == 0 && state.range(0) != 0 && !aliveMap) aliveMap = entryMap(aliveEntries);
    std::vector<plat::Value> own;
    for (int i = 0; i < 1'000; ++i) own.emplace_back(std::make_shared<BenchTally>());
    double n = 0;
    for (auto _ : state) {
        n += 1;
        for (const auto& item : own) plat::setValueForKey(item, "amount", plat::Value(n));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(own.size()));
    if (state.thread_index() == 0) {
        aliveMap.reset();
        aliveEntries.reset();
    }
}
BENCHMARK(KeyValueWrite_Threads)
    ->Arg(0)
    ->Arg(1)
    ->Threads(1)
    ->Threads(2)
    ->Threads(4)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

void WriteJournal_Hold(benchmark::State& state) {
    std::vector<plat::Value> targets;
    std::vector<const void*> ids;
    for (long i = 0; i < state.range(0); ++i) {
        targets.emplace_back(std::make_shared<plat::Dictionary>());
        ids.push_back(plat::write_journal::identity(targets.back()));
    }
    for (auto _ : state) {
        plat::write_journal::Reader reader;
        reader.hold(ids);
        benchmark::DoNotOptimize(reader.heldCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(WriteJournal_Hold)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void DataMap_RenameFirstHalf(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        auto entries = std::make_shared<plat::Array>();
        entries->reserve(n);
        for (std::size_t k = 0; k < n; ++k) {
            auto entry = std::make_shared<plat::Dictionary>();
            (*entry)["key"] = plat::Value(static_cast<std::int64_t>(k));
            (*entry)["text"] = plat::Value("name " + std::to_string(k % (n / 2)));
            entries->push_back(plat::Value(entry));
        }
        GridDataMap map(KivoCollectionView::create(entries), "key", "text");
        benchmark::DoNotOptimize(map.getKeyValue(plat::Value("name 0")));  // read once
        state.SetIterationTime(seconds([&] {
            for (std::size_t k = 0; k < n / 2; ++k) {
                const plat::Value renamed("renamed " + std::to_string(k));
                plat::setValueForKey((*entries)[k], "text", renamed);
                benchmark::DoNotOptimize(map.getKeyValue(renamed));
            }
        }));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) / 2);
}
BENCHMARK(DataMap_RenameFirstHalf)
    ->Arg(20'000)
    ->Arg(40'000)
    ->Arg(80'000)
    ->Arg(160'000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The reader shared by the threads of one run, and what it holds.
std::unique_ptr<plat::write_journal::Reader> heldBy;
std::vector<std::int64_t> heldThings;

void WriteJournal_UnheldWrites(benchmark::State& state) {
    if (state.thread_index() == 0) {
        heldThings.assign(static_cast<std::size_t>(state.range(0)), 0);
        std::vector<const void*> ids;
        for (const auto& thing : heldThings) ids.push_back(&thing);
        heldBy = std::make_unique<plat::write_journal::Reader>();
        heldBy->hold(ids);
    }
    std::vector<std::int64_t> own(1'000);
    for (auto _ : state)
        for (int round = 0; round < 2'000; ++round)
            for (const auto& thing : own) plat::write_journal::noteChange(&thing);
    state.SetItemsProcessed(state.iterations() * 2'000'000);
    if (state.thread_index() == 0) {
        benchmark::DoNotOptimize(heldBy->anyWritten());
        heldBy.reset();
        heldThings.clear();
    }
}
BENCHMARK(WriteJournal_UnheldWrites)
    ->Arg(0)
    ->Arg(250'000)
    ->Arg(1'000'000)
    ->Threads(3)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
