// Aggregates over a million items read through a dictionary key: a sum and a standard deviation,
// which carry the compensated sum and the scaled spread, beside a count, which reads the values only.

#include <benchmark/benchmark.h>

#include <random>

#include "KivoCore/KivoAggregate.h"

namespace {

const plat::Array& millionItems() {
    static const plat::Array items = [] {
        plat::Array list;
        list.reserve(1'000'000);
        std::mt19937_64 rng(7);
        std::uniform_real_distribution<double> price(0.5, 5000);
        for (int i = 0; i < 1'000'000; ++i) list.push_back(plat::Dictionary{{"v", price(rng)}});
        return list;
    }();
    return items;
}

void BM_Aggregate(benchmark::State& state) {
    const plat::Array& items = millionItems();
    for (auto _ : state) benchmark::DoNotOptimize(KivoGetAggregate(state.range(0), items, std::string("v")));
}
BENCHMARK(BM_Aggregate)->Arg(KivoAggregateCount)->Arg(KivoAggregateSum)->Arg(KivoAggregateSampleStandardDeviation)->Unit(benchmark::kMillisecond);

}  // namespace
