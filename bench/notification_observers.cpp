// Registering, posting to and removing many observers, as a screen of many controls does when it is
// made and released: a removal and a post must cost what the registrations they concern cost, so that
// 8,000 of them take about eight times what 1,000 take (the reported complexity should be O(N)).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/runtime/notification_center.h"

namespace {

// Every observer on one name, from one sender each, removed by observer and name as a view does; one
// post reaches them all.
void ObserversOnOneName(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<int> observers(n);
    std::size_t heard = 0;
    for (auto _ : state) {
        plat::NotificationCenter center;
        for (auto& o : observers)
            center.addObserver(
                &o, "Changed", [&heard](const plat::Notification&) { ++heard; }, &o);
        center.post("Changed");
        for (const auto& o : observers) center.removeObserver(&o, "Changed");
    }
    benchmark::DoNotOptimize(heard);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(ObserversOnOneName)->Arg(1'000)->Arg(8'000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Every observer on a name of its own, each name posted once, then every registration removed by its
// token: a post must not walk the observers of other names.
void ObserversOnManyNames(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<std::string> names;
    for (std::size_t i = 0; i < n; ++i) names.push_back("Changed." + std::to_string(i));
    std::vector<plat::NotificationCenter::Token> tokens(n);
    std::size_t heard = 0;
    for (auto _ : state) {
        plat::NotificationCenter center;
        for (std::size_t i = 0; i < n; ++i)
            tokens[i] = center.addObserver(nullptr, names[i], [&heard](const plat::Notification&) { ++heard; });
        for (const auto& name : names) center.post(name);
        for (const auto token : tokens) center.removeObserver(token);
    }
    benchmark::DoNotOptimize(heard);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(ObserversOnManyNames)->Arg(1'000)->Arg(8'000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
