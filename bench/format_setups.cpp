// Formatting through many setups of formatters on one thread, against ICU's formatters used directly
// (no memo). A grid whose columns each have a format of their own changes setup at every cell: the
// memos must cost no more than they save whatever the number of setups, the texts' lengths or the
// order of use.
// - roundRobin/N: N number formatters of distinct settings, used in turn, each on values that come
//   back (a screen's worth); around the number of setups a thread keeps memos of (64) and beyond.
// - longLiteral: eight date formatters whose patterns hold a 256 KB literal, on dates that come back;
//   `heldMB` is the heap a fresh thread holds once it has formatted each date three times with each
//   (the formatters' own included).
// - firstRoundRobin/N: the first pass of roundRobin/N in a fresh process.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unicode/numberformatter.h>
#include <unicode/smpdtfmt.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Platform/foundation/locale/date_formatter.h"
#include "Platform/foundation/locale/locale.h"
#include "Platform/foundation/locale/number_formatter.h"
#include "Platform/foundation/locale/timezone.h"
#include "first_visit.h"

namespace {

constexpr int ScreenValues = 200;

double valueAt(long k) { return static_cast<double>(k % ScreenValues) * 1234.25 - 50000.0; }

// Setup k: its own fraction digits and least integer digits.
std::vector<plat::NumberFormatter> numberSetups(long n) {
    std::vector<plat::NumberFormatter> setups;
    for (long k = 0; k < n; ++k) {
        plat::NumberFormatter f(plat::NumberFormatter::Style::Decimal, plat::Locale::withIdentifier("en_US"));
        f.setMinimumFractionDigits(static_cast<int>(k % 10));
        f.setMaximumFractionDigits(static_cast<int>(k % 10));
        f.setMinimumIntegerDigits(static_cast<int>(1 + k / 10));
        setups.push_back(f);
    }
    return setups;
}

std::vector<icu::number::LocalizedNumberFormatter> icuSetups(long n) {
    std::vector<icu::number::LocalizedNumberFormatter> setups;
    for (long k = 0; k < n; ++k) {
        const int digits = static_cast<int>(k % 10);
        setups.push_back(icu::number::NumberFormatter::with()
                             .roundingMode(UNUM_ROUND_HALFEVEN)
                             .precision(icu::number::Precision::minMaxFraction(digits, digits))
                             .integerWidth(icu::number::IntegerWidth::zeroFillTo(static_cast<int>(1 + k / 10)))
                             .locale(icu::Locale("en_US")));
    }
    return setups;
}

// One format an iteration: `format(k)` makes the k-th text and answers its length.
template <class Format>
void eachFormat(benchmark::State& state, Format&& format) {
    std::size_t bytes = 0;
    long k = 0;
    for (auto _ : state) bytes += format(k++);
    benchmark::DoNotOptimize(bytes);
}

// Setup k % n, on the value of its visit.
void roundRobin(benchmark::State& state) {
    const long n = state.range(0);
    const auto setups = numberSetups(n);
    eachFormat(state, [&](long k) { return setups[static_cast<std::size_t>(k % n)].format(valueAt(k / n)).size(); });
}

void roundRobinIcu(benchmark::State& state) {
    const long n = state.range(0);
    const auto setups = icuSetups(n);
    eachFormat(state, [&](long k) {
        UErrorCode status = U_ZERO_ERROR;
        std::string text;
        setups[static_cast<std::size_t>(k % n)].formatDouble(valueAt(k / n), status).toTempString(status).toUTF8String(text);
        return text.size();
    });
}

const std::string& longLiteralPattern() {
    static const std::string pattern = "yyyy-MM-dd '" + std::string(256 * 1024, 'x') + "'";
    return pattern;
}

constexpr int DateFormatters = 8, Dates = 150;

double dateAt(long k) { return 1.6e9 + static_cast<double>(k % Dates) * 86400.0; }

std::vector<plat::DateFormatter> longLiteralFormatters() {
    std::vector<plat::DateFormatter> formatters;
    for (int k = 0; k < DateFormatters; ++k) {
        formatters.emplace_back(plat::Locale::withIdentifier("en_US"), plat::TimeZone::utc());
        // Each its own pattern: settings of their own.
        formatters.back().setDateFormat(longLiteralPattern() + std::string(static_cast<std::size_t>(k), 'y'));
    }
    return formatters;
}

std::vector<std::unique_ptr<icu::SimpleDateFormat>> longLiteralIcuFormatters() {
    std::vector<std::unique_ptr<icu::SimpleDateFormat>> formatters;
    for (int k = 0; k < DateFormatters; ++k) {
        UErrorCode status = U_ZERO_ERROR;
        const std::string pattern = longLiteralPattern() + std::string(static_cast<std::size_t>(k), 'y');
        formatters.push_back(std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern), icu::Locale("en_US"), status));
        formatters.back()->setTimeZone(*icu::TimeZone::getGMT());
    }
    return formatters;
}

// The heap a fresh thread holds once it has made its formatters and formatted each date three times
// with each (the thread's caches and memos are its own, and go with it), in MB.
template <class Make, class Format>
double heldByAThread(Make make, Format format) {
    double held = 0;
    std::thread([&] {
        const std::size_t before = mallinfo2().uordblks;
        auto formatters = make();
        for (long k = 0; k < 3L * DateFormatters * Dates; ++k) format(formatters, k);
        held = static_cast<double>(mallinfo2().uordblks - before) / (1024.0 * 1024.0);
    }).join();
    return held;
}

std::size_t formatLongLiteral(const std::vector<plat::DateFormatter>& formatters, long k) {
    return formatters[static_cast<std::size_t>(k % DateFormatters)].format(plat::Date(dateAt(k / DateFormatters))).size();
}

std::size_t formatLongLiteralIcu(const std::vector<std::unique_ptr<icu::SimpleDateFormat>>& formatters, long k) {
    icu::UnicodeString text;
    formatters[static_cast<std::size_t>(k % DateFormatters)]->format(dateAt(k / DateFormatters) * 1000.0, text);
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8.size();
}

void longLiteral(benchmark::State& state) {
    const auto formatters = longLiteralFormatters();
    eachFormat(state, [&](long k) { return formatLongLiteral(formatters, k); });
    state.counters["heldMB"] = heldByAThread(longLiteralFormatters, formatLongLiteral);
}

void longLiteralIcu(benchmark::State& state) {
    const auto formatters = longLiteralIcuFormatters();
    eachFormat(state, [&](long k) { return formatLongLiteralIcu(formatters, k); });
    state.counters["heldMB"] = heldByAThread(longLiteralIcuFormatters, formatLongLiteralIcu);
}

// The first pass over every setup and a screen's values, in a fresh process: seconds a format.
const bool firstRoundRobinJob = first_visit::add("format-setups-first", [](const std::vector<std::string>& a) {
    const long n = std::stol(a.at(0));
    const auto setups = numberSetups(n);
    const auto start = std::chrono::steady_clock::now();
    std::size_t bytes = 0;
    for (long k = 0; k < n * ScreenValues; ++k) bytes += setups[static_cast<std::size_t>(k % n)].format(valueAt(k / n)).size();
    benchmark::DoNotOptimize(bytes);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return std::vector<double>{took.count() / static_cast<double>(n * ScreenValues)};
});

void firstRoundRobin(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(first_visit::run("format-setups-first", {std::to_string(state.range(0))}).front());
}

}  // namespace

BENCHMARK(roundRobin)->Arg(8)->Arg(64)->Arg(65)->Arg(100)->Unit(benchmark::kNanosecond);
BENCHMARK(roundRobinIcu)->Arg(8)->Arg(64)->Arg(65)->Arg(100)->Unit(benchmark::kNanosecond);
BENCHMARK(longLiteral)->Unit(benchmark::kMicrosecond);
BENCHMARK(longLiteralIcu)->Unit(benchmark::kMicrosecond);
BENCHMARK(firstRoundRobin)->Arg(65)->UseManualTime()->Iterations(3)->Unit(benchmark::kNanosecond);
