// A plugin that a program loads when it runs (plugin_host.cpp), the platform library coming in with it:
// it makes model objects inline, as an application's code does, on several threads at once, and checks
// their serial numbers against what Platform/foundation/object.h promises:
// - no two objects share a number, not even one made where another was let go;
// - a mark lies above the number of every object made before it was taken, on any thread, and at or
//   below the number of every object made after.
// The threads run freely: they hand marks and numbers to one another through atomics alone, so each
// check rests on the order those establish and nothing else.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/foundation/object.h"

namespace {

class Reading : public plat::Object {
public:
    explicit Reading(double value) : value(value) {}
    double value;
};

constexpr int Threads = 4;
constexpr int ObjectsPerThread = 20'000;
constexpr int MarkEvery = 500;
// Every fourth object is kept to the end; the others go at once, so later ones are made in their memory.
constexpr int KeepEvery = 4;

struct Run {
    // The highest number each thread has made so far, published after the object was made.
    std::atomic<std::uint64_t> highest[Threads] = {};
    // The highest mark taken so far, published after it was taken.
    std::atomic<std::uint64_t> latestMark{0};
    std::mutex failureLock;
    std::string failure;

    void fail(std::string what) {
        std::lock_guard hold(failureLock);
        if (failure.empty()) failure = std::move(what);
    }

    void publishMark(std::uint64_t mark) {
        std::uint64_t seen = latestMark.load(std::memory_order_relaxed);
        while (seen < mark && !latestMark.compare_exchange_weak(seen, mark, std::memory_order_release, std::memory_order_relaxed)) {
        }
    }

    std::vector<std::uint64_t> makeObjects(int thread) {
        std::vector<std::uint64_t> numbers;
        std::vector<std::shared_ptr<Reading>> kept;
        numbers.reserve(ObjectsPerThread);
        for (int i = 0; i < ObjectsPerThread; ++i) {
            // A mark read here was taken before this object is made.
            const std::uint64_t markBefore = latestMark.load(std::memory_order_acquire);
            auto reading = std::make_shared<Reading>(i);
            const std::uint64_t number = reading->serialNumber();
            numbers.push_back(number);
            if (number < markBefore)
                fail("object " + std::to_string(number) + " made after mark " + std::to_string(markBefore) + " lies below it");
            highest[thread].store(std::max(highest[thread].load(std::memory_order_relaxed), number), std::memory_order_release);
            if (i % KeepEvery == 0) kept.push_back(std::move(reading));
            if (i % MarkEvery == MarkEvery - 1) takeMark();
        }
        return numbers;
    }

    void takeMark() {
        // Every object these numbers belong to was made before the mark is taken.
        std::uint64_t madeBefore[Threads];
        for (int t = 0; t < Threads; ++t) madeBefore[t] = highest[t].load(std::memory_order_acquire);
        const std::uint64_t mark = plat::Object::serialNumberMark();
        for (int t = 0; t < Threads; ++t) {
            if (madeBefore[t] >= mark)
                fail("object " + std::to_string(madeBefore[t]) + " made before mark " + std::to_string(mark) + " lies at or above it");
        }
        publishMark(mark);
    }
};

}  // namespace

// Null when every check passed, else what failed (valid until the next call).
extern "C" __attribute__((visibility("default"))) const char* kivo_object_plugin_run() {
    static std::string failure;
    Run run;
    std::vector<std::vector<std::uint64_t>> numbers(Threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) threads.emplace_back([&run, &numbers, t] { numbers[t] = run.makeObjects(t); });
    for (std::thread& thread : threads) thread.join();

    std::vector<std::uint64_t> all;
    for (const auto& some : numbers) all.insert(all.end(), some.begin(), some.end());
    std::sort(all.begin(), all.end());
    if (auto twice = std::adjacent_find(all.begin(), all.end()); twice != all.end())
        run.fail("two objects numbered " + std::to_string(*twice));
    if (run.failure.empty()) return nullptr;
    failure = run.failure;
    return failure.c_str();
}
