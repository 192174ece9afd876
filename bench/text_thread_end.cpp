// What a thread that used text costs at its end, with a small heap and with a few hundred megabytes
// of fragmented memory held elsewhere in the process (small blocks, every other one freed: what a
// long-running server's heap looks like):
// - Text_ThreadEnd: a thread measures one word and ends, 400 times in a row, so that the run takes in
//   any give-back that the ends of many such threads share. The time (the mean) is from the end of a
//   thread's work to the moment it has ended (its stores gone, what it held given back). Counters:
//   the median and the worst single end, and the main thread's small allocations, made all the while
//   the threads end: their worst stall of a thread's end, median over the ends and worst of all.
#include <benchmark/benchmark.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "Platform/graphics/text.h"

namespace {

using Clock = std::chrono::steady_clock;

// Small blocks of `megabytes` in all, every other one freed, held until the benchmark ends.
class FragmentedHeap {
public:
    explicit FragmentedHeap(std::size_t megabytes) {
        constexpr std::size_t Block = 200;
        const std::size_t count = (megabytes << 20) / Block;
        _blocks.reserve(count);
        for (std::size_t i = 0; i < count; ++i) _blocks.push_back(std::malloc(Block));
        for (std::size_t i = 0; i < count; i += 2) {
            std::free(_blocks[i]);
            _blocks[i] = nullptr;
        }
    }
    ~FragmentedHeap() {
        for (void* block : _blocks) std::free(block);
    }
    FragmentedHeap(const FragmentedHeap&) = delete;
    FragmentedHeap& operator=(const FragmentedHeap&) = delete;

private:
    std::vector<void*> _blocks;
};

struct Ending {
    std::atomic<Clock::time_point::rep> workDone{0};
};

void* measureOneWord(void* arg) {
    (void)plat::measureText("Thread", plat::Font("Helvetica", 13));
    static_cast<Ending*>(arg)->workDone.store(Clock::now().time_since_epoch().count(), std::memory_order_release);
    return nullptr;
}

void Text_ThreadEnd(benchmark::State& state) {
    const auto megabytes = static_cast<std::size_t>(state.range(0));
    FragmentedHeap heap(megabytes);
    (void)plat::measureText("warm", plat::Font("Helvetica", 13));  // the process's own text set up once
    double worstStall = 0;
    std::vector<double> ends, stalls;
    for (auto _ : state) {
        Ending ending;
        pthread_t thread;
        if (pthread_create(&thread, nullptr, measureOneWord, &ending) != 0) {
            state.SkipWithError("no thread");
            return;
        }
        double stall = 0;
        Clock::time_point ended;
        for (;;) {
            const auto before = Clock::now();
            void* block = std::malloc(48);
            benchmark::DoNotOptimize(block);
            std::free(block);
            const auto after = Clock::now();
            if (ending.workDone.load(std::memory_order_acquire) != 0)
                stall = std::max(stall, std::chrono::duration<double, std::milli>(after - before).count());
            if (pthread_tryjoin_np(thread, nullptr) == 0) {
                ended = Clock::now();
                break;
            }
        }
        const Clock::time_point done{Clock::duration{ending.workDone.load()}};
        const double end = std::chrono::duration<double>(ended - done).count();
        state.SetIterationTime(end);
        ends.push_back(end * 1e3);
        stalls.push_back(stall);
        worstStall = std::max(worstStall, stall);
    }
    std::sort(ends.begin(), ends.end());
    state.counters["end_median_ms"] = ends[ends.size() / 2];
    state.counters["end_worst_ms"] = ends.back();
    std::sort(stalls.begin(), stalls.end());
    state.counters["alloc_stall_median_ms"] = stalls[stalls.size() / 2];
    state.counters["worst_alloc_stall_ms"] = worstStall;
}
BENCHMARK(Text_ThreadEnd)->Arg(0)->Arg(300)->ArgName("fragmented_MB")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(400);

}  // namespace
