// Reading a user's number or date text: NumberFormatter::parse, DateFormatter::parse and
// DateDetector::firstDate, each on a normal text beside texts of the shape that used to cost time
// growing with the square of their length (100,000 and 300,000 digits; for the detector also digits
// and letters spaced apart, where every one starts a word). A reader should refuse an overlong text at once and
// find a date in time growing with the text's length, so the long shapes stay within a few
// milliseconds and the spaced digits grow linearly.
#include <benchmark/benchmark.h>

#include <string>

#include "Platform/foundation/locale/date_detector.h"
#include "Platform/foundation/locale/date_formatter.h"
#include "Platform/foundation/locale/number_formatter.h"

namespace {

std::string digits(long n) { return std::string(static_cast<std::size_t>(n), '7'); }

// Every other character a space: each digit or letter starts a word.
std::string spaced(long n, char first) {
    std::string s;
    for (long i = 0; i < n; ++i) s += i % 2 ? ' ' : static_cast<char>(first + i % 10);
    return s;
}

const plat::Locale& english() {
    static const plat::Locale l = plat::Locale::withIdentifier("en_US");
    return l;
}

void NumberParse(benchmark::State& state, std::string text) {
    const plat::NumberFormatter f(plat::NumberFormatter::Style::Decimal, english());
    for (auto _ : state) benchmark::DoNotOptimize(f.parse(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK_CAPTURE(NumberParse, normal, std::string("-1,234,567.89"));
BENCHMARK_CAPTURE(NumberParse, digits_100k, digits(100'000))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(NumberParse, digits_300k, digits(300'000))->Unit(benchmark::kMillisecond);

void DateParse(benchmark::State& state, std::string text) {
    plat::DateFormatter f(english(), plat::TimeZone::utc());
    f.setDateStyle(plat::DateFormatter::Style::Short);
    for (auto _ : state) benchmark::DoNotOptimize(f.parse(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK_CAPTURE(DateParse, normal, std::string("3/1/24"));
BENCHMARK_CAPTURE(DateParse, digits_100k, digits(100'000))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DateParse, digits_300k, digits(300'000))->Unit(benchmark::kMillisecond);

void DetectDate(benchmark::State& state, std::string text) {
    const plat::DateDetector detector(english(), plat::TimeZone::utc());
    for (auto _ : state) benchmark::DoNotOptimize(detector.firstDate(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK_CAPTURE(DetectDate, normal, std::string("Delivered on March 1, 2024 at the gate"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DetectDate, digits_100k, digits(100'000))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DetectDate, digits_300k, digits(300'000))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DetectDate, spaced_digits_100k, spaced(100'000, '0'))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DetectDate, spaced_digits_300k, spaced(300'000, '0'))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DetectDate, spaced_letters_100k, spaced(100'000, 'a'))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DetectDate, spaced_letters_300k, spaced(300'000, 'a'))->Unit(benchmark::kMillisecond);

// The first call in a process: a detector made and asked once, as a paste does.
void DetectDateFirstCall(benchmark::State& state) {
    for (auto _ : state) {
        const plat::DateDetector detector(english(), plat::TimeZone::utc());
        benchmark::DoNotOptimize(detector.firstDate("Delivered on March 1, 2024"));
    }
}
BENCHMARK(DetectDateFirstCall)->Unit(benchmark::kMillisecond);

}  // namespace
