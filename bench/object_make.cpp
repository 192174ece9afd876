// What making model objects costs: a million items of a small model class (two doubles), each made
// through make_shared as an application makes them. Built into kivo_bench and into kivo_bench_shared,
// which makes them through the shared libraries, as an application linked with them does.
// - MakeItems/N: into a plat::Array, the list an application hands a view or a chart.
// - MakeShared<T>/N: into a vector of shared pointers, for the model class and for two classes that are
//   no platform objects, of 40 and 48 bytes (a vtable pointer, a weak reference to the object itself and
//   the two doubles, with and without 8 bytes more): what the bytes cost without the platform object's
//   constructor.
// Each runs in a process of its own (first_visit.h) that makes the set again and again in one container,
// the heap told to keep what is freed: every page is in place, and the figure is what making the objects
// costs. The process's own heap is left as it is, for the benchmarks after these.
// - *_FirstVisit/N: the same set made once in a fresh process, where the heap grows for it and each page
//   is touched for the first time.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "Platform/foundation/reflect.h"
#include "first_visit.h"

namespace {

class MadePoint : public plat::Object {
public:
    PLAT_CLASS()
    MadePoint(double x, double y) : x(x), y(y) {}
    double x = 0;
    double y = 0;
};

}  // namespace

PLAT_DEFINE_CLASS(MadePoint, plat::Object, plat::property("x", &MadePoint::x), plat::property("y", &MadePoint::y))

namespace {

// Laid out as a platform object with two doubles, without its constructor: a vtable pointer, a weak
// reference to the object itself, the doubles and `Extra` more words.
template <int Extra>
class PlainPoint : public std::enable_shared_from_this<PlainPoint<Extra>> {
public:
    PlainPoint(double x, double y) : x(x), y(y) {}
    virtual ~PlainPoint() = default;
    double x = 0;
    double y = 0;
    std::uint64_t extra[Extra] = {};
};
template <>
class PlainPoint<0> : public std::enable_shared_from_this<PlainPoint<0>> {
public:
    PlainPoint(double x, double y) : x(x), y(y) {}
    virtual ~PlainPoint() = default;
    double x = 0;
    double y = 0;
};
using Plain40 = PlainPoint<0>;
using Plain48 = PlainPoint<1>;
static_assert(sizeof(Plain40) == 40 && sizeof(Plain48) == 48);

using Clock = std::chrono::steady_clock;

// The model's items in the list an application hands the controls.
struct Items {
    plat::Array list;
    void make(std::size_t n) {
        list.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            const double d = static_cast<double>(i);
            list.push_back(plat::Value(std::make_shared<MadePoint>(d, 0.5 * d)));
        }
    }
};

template <class T>
struct Shared {
    std::vector<std::shared_ptr<T>> list;
    void make(std::size_t n) {
        list.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            const double d = static_cast<double>(i);
            list.push_back(std::make_shared<T>(d, 0.5 * d));
        }
    }
};

template <class Set>
double timedMake(Set& set, std::size_t n) {
    const auto start = Clock::now();
    set.make(n);
    benchmark::DoNotOptimize(set.list.data());
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Arguments: the count and the rounds. Two rounds first, untimed: the heap grows to the set.
template <class Set>
std::vector<double> warm(const std::vector<std::string>& arguments) {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    const std::size_t n = std::stoul(arguments.at(0));
    const int rounds = std::stoi(arguments.at(1));
    Set set;
    std::vector<double> figures;
    for (int r = -2; r < rounds; ++r) {
        set.list.clear();
        const double seconds = timedMake(set, n);
        if (r >= 0) figures.push_back(seconds);
    }
    return figures;
}

template <class Set>
std::vector<double> once(const std::vector<std::string>& arguments) {
    Set set;
    return {timedMake(set, std::stoul(arguments.at(0)))};
}

const bool jobs = first_visit::add("make-items", warm<Items>) && first_visit::add("make-model", warm<Shared<MadePoint>>) &&
                  first_visit::add("make-plain40", warm<Shared<Plain40>>) &&
                  first_visit::add("make-plain48", warm<Shared<Plain48>>) && first_visit::add("make-items-first", once<Items>) &&
                  first_visit::add("make-model-first", once<Shared<MadePoint>>) &&
                  first_visit::add("make-plain40-first", once<Shared<Plain40>>) &&
                  first_visit::add("make-plain48-first", once<Shared<Plain48>>);

constexpr int Rounds = 10;

// One process gives the figures of all the iterations.
void warmRounds(benchmark::State& state, const char* job) {
    const auto figures = first_visit::run(job, {std::to_string(state.range(0)), std::to_string(Rounds)});
    std::size_t k = 0;
    for (auto _ : state) state.SetIterationTime(figures.at(k++ % figures.size()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// A fresh process per iteration.
void firstVisit(benchmark::State& state, const char* job) {
    for (auto _ : state) state.SetIterationTime(first_visit::run(job, {std::to_string(state.range(0))}).front());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void MakeItems(benchmark::State& state) { warmRounds(state, "make-items"); }
template <class T>
void MakeShared(benchmark::State& state) {
    warmRounds(state, std::is_same_v<T, MadePoint> ? "make-model" : sizeof(T) == 40 ? "make-plain40" : "make-plain48");
    state.counters["bytes"] = static_cast<double>(sizeof(T));
}
void MakeItems_FirstVisit(benchmark::State& state) { firstVisit(state, "make-items-first"); }
template <class T>
void MakeShared_FirstVisit(benchmark::State& state) {
    firstVisit(state, std::is_same_v<T, MadePoint> ? "make-model-first"
                      : sizeof(T) == 40            ? "make-plain40-first"
                                                   : "make-plain48-first");
    state.counters["bytes"] = static_cast<double>(sizeof(T));
}

}  // namespace

BENCHMARK(MakeItems)->Arg(1'000'000)->Iterations(Rounds)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(MakeShared, MadePoint)->Arg(1'000'000)->Iterations(Rounds)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(MakeShared, Plain40)->Arg(1'000'000)->Iterations(Rounds)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(MakeShared, Plain48)->Arg(1'000'000)->Iterations(Rounds)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(MakeItems_FirstVisit)->Arg(1'000'000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(MakeShared_FirstVisit, MadePoint)
    ->Arg(1'000'000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(MakeShared_FirstVisit, Plain40)->Arg(1'000'000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(MakeShared_FirstVisit, Plain48)->Arg(1'000'000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
