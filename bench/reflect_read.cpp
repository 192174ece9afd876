// Reading one property of a million model objects: through the reflector, through a binding, through
// a prepared reader (numbers, a stretch of member numbers at a time, and strings), and as plain member
// loops (the baselines: the prepared reads should stay within twice their loop). Writing one through
// key-value access, which also notes the write for the readers that keep what they read (data maps):
// KeyValueWrite.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "KivoCore/KivoBinding.h"
#include "KivoCore/KivoPropertyReader.h"
#include "KivoCore/KivoReflector.h"
#include "Platform/foundation/reflect.h"

namespace {

// The model read by every benchmark here; items() fills only country and sales, so expenses stays
// 0 until KeyValueWrite writes it, and the reads of expenses measure the path, not the value.
class BenchSale : public plat::Object {
public:
    PLAT_CLASS()
    std::string country;
    double sales = 0;
    double expenses = 0;
};
// The names given here are the keys that the reflector, the binding and the prepared readers look
// up below.
PLAT_DEFINE_CLASS(BenchSale, plat::Object, plat::property("country", &BenchSale::country),
                  plat::property("sales", &BenchSale::sales), plat::property("expenses", &BenchSale::expenses))

const plat::Array& items() {
    // Built on the first call to items(), before any timed loop, and then shared by every
    // benchmark in this file, so making the million objects is never part of a measured figure.
    static const plat::Array all = [] {
        plat::Array a;
        a.reserve(1'000'000);
        for (int i = 0; i < 1'000'000; ++i) {
            auto s = std::make_shared<BenchSale>();
            s->sales = i * 0.5;
            // Items where i % 3 is 0 (0, 3, 6, ...) get the 31-character country and the rest get
            // the 6-character one, so string reads meet both lengths.
            s->country = i % 3 ? "Norway" : "United Kingdom of Great Britain";
            a.push_back(s);
        }
        return a;
    }();
    return all;
}

void PlainMemberLoop(benchmark::State& state) {
    const auto& a = items();
    for (auto _ : state) {
        double sum = 0;
        // The unchecked cast holds only because items() puts nothing but BenchSale objects in the
        // array; this direct member access is the baseline the prepared reads are held to.
        for (const auto& v : a) sum += static_cast<const BenchSale&>(*v.asObject()).sales;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(a.size()));
}
BENCHMARK(PlainMemberLoop)->Unit(benchmark::kMillisecond);

void ReflectorGetValue(benchmark::State& state) {
    const auto& a = items();
    // The key is made once outside the loop, so each item pays only for the lookup by name.
    const std::string key = "expenses";
    for (auto _ : state) {
        double sum = 0;
        for (const auto& v : a) sum += KivoReflector::getValue(v, key).asDouble();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(a.size()));
}
BENCHMARK(ReflectorGetValue)->Unit(benchmark::kMillisecond);

void BindingGetValue(benchmark::State& state) {
    const auto& a = items();
    KivoBinding binding("expenses");
    for (auto _ : state) {
        double sum = 0;
        for (const auto& v : a) sum += binding.getValueForTarget(v).asDouble();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(a.size()));
}
BENCHMARK(BindingGetValue)->Unit(benchmark::kMillisecond);

void PreparedReadNumber(benchmark::State& state) {
    const auto& a = items();
    const auto reader = KivoPropertyReader::forKey("sales");
    for (auto _ : state) {
        double sum = 0;
        for (const auto& v : a) {
            double d;
            // An item the reader cannot give as a number returns false and is left out of the sum
            // rather than adding an unset d.
            if (reader.readNumber(v, d)) sum += d;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(a.size()));
}
BENCHMARK(PreparedReadNumber)->Unit(benchmark::kMillisecond);

// The bulk read the chart's columns go through: a stretch of items at a time.
void PreparedReadMemberNumbers(benchmark::State& state) {
    const auto& a = items();
    const auto reader = KivoPropertyReader::forKey("sales");
    double numbers[256];
    for (auto _ : state) {
        double sum = 0;
        // The loop advances by what the reader reports. For 1,000,000 items that is 3,906 full
        // stretches of 256 and a last stretch of 64. The break on zero keeps a reader that reads
        // nothing from looping forever.
        for (std::size_t k = 0; k < a.size();) {
            // The count asked for is capped at 256, the size of numbers, and at the items left.
            const std::size_t got = reader.readMemberNumbers(a.data() + k, std::min<std::size_t>(256, a.size() - k), numbers);
            for (std::size_t i = 0; i < got; ++i) sum += numbers[i];
            k += got;
            if (got == 0) break;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(a.size()));
}
BENCHMARK(PreparedReadMemberNumbers)->Unit(benchmark::kMillisecond);

void PlainStringMemberLoop(benchmark::State& state) {
    const auto& a = items();
    for (auto _ : state) {
        size_t length = 0;
        // This is the baseline for PreparedReadString: the member's own size with no lookup.
        for (const auto& v : a) length += static_cast<const BenchSale&>(*v.asObject()).country.size();
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(a.size()));
}
BENCHMARK(PlainStringMemberLoop)->Unit(benchmark::kMillisecond);

void PreparedReadString(benchmark::State& state) {
    const auto& a = items();
    const auto reader = KivoPropertyReader::forKey("country");
    for (auto _ : state) {
        size_t length = 0;
        for (const auto& v : a) {
            std::string_view text;
            // The text arrives as a view into the item, so its length can be summed without
            // copying the string.
            if (reader.readString(v, text)) length += text.size();
        }
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(a.size()));
}
BENCHMARK(PreparedReadString)->Unit(benchmark::kMillisecond);

// The general read, which builds a value (a number's inline, a string's copied).
void PreparedReadValue(benchmark::State& state) {
    const auto& a = items();
    const auto reader = KivoPropertyReader::forKey("sales");
    for (auto _ : state) {
        double sum = 0;
        // This is the same property as PreparedReadNumber, read through a built value, so the gap
        // between the two is what building the value costs.
        for (const auto& v : a) sum += reader.read(v).asDouble();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(a.size()));
}
BENCHMARK(PreparedReadValue)->Unit(benchmark::kMillisecond);

void KeyValueWrite(benchmark::State& state) {
    const auto& all = items();
    double n = 0;
    for (auto _ : state) {
        // Each iteration stores a value different from the one before it, so every write changes
        // the property and is noted for the readers that keep what they read.
        n += 1;
        // The write goes through key-value access rather than the member, so the noting described
        // above is part of the measured cost.
        for (const auto& item : all) plat::setValueForKey(item, "expenses", plat::Value(n));
    }
}
BENCHMARK(KeyValueWrite)->Unit(benchmark::kMillisecond);

}  // namespace
