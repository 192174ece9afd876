// Reading a chart's values held as text: 100,000 texts through the reading the chart and the grid
// share, as machines write them ("-1234.5"), as the locale groups them ("-1,234.5"), and misgrouped
// ("2,50", refused), against from_chars and one ICU formatter set up once as baselines. Plain texts
// should stay within a few times from_chars; grouped ones within ICU's own cost.

#include <benchmark/benchmark.h>

#include <charconv>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Platform/foundation/locale/locale.h"
#include "Platform/foundation/locale/number_formatter.h"
#include "series/DecimalText.h"

#include <unicode/numfmt.h>

namespace {

constexpr std::size_t TextCount = 100'000;

// The order matters: BM_ChartTextValues and BM_ChartTextValuesICU cast state.range(0) to Shape, so
// arguments 0, 1 and 2 pick Plain, Grouped and Misgrouped.
enum class Shape { Plain, Grouped, Misgrouped };

const std::vector<std::string>& texts(Shape shape) {
    // Each shape's list restarts the generator at seed 7, so every run parses the same texts.
    static const auto make = [](Shape s) {
        std::mt19937_64 random(7);
        std::uniform_real_distribution<double> values(-1e7, 1e7);
        plat::NumberFormatter grouped(plat::NumberFormatter::Style::Decimal, plat::Locale::withIdentifier("en_US"));
        std::vector<std::string> out;
        out.reserve(TextCount);
        for (std::size_t i = 0; i < TextCount; ++i) {
            // Values are cut toward zero to whole eighths so that their decimals stay short:
            // -1234.56 × 8 = -9876.48, cut to -9876, gives -1234.5.
            const double v = static_cast<double>(static_cast<long long>(values(random) * 8)) / 8;
            if (s == Shape::Plain) {
                char buffer[64];
                // to_chars writes the shortest text that reads back to v, with no grouping, such
                // as "-1234.5".
                const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
                out.emplace_back(buffer, end);
            } else if (s == Shape::Grouped) {
                out.push_back(grouped.format(v));
            } else {
                // One to three digits, a comma, then one or two digits, such as "17,5"; the drawn
                // value v is not used for this shape.
                out.push_back(std::to_string(random() % 1000) + "," + std::to_string(random() % 100));
            }
        }
        return out;
    };
    // All three lists are built on the first call for any shape, before that benchmark's timed
    // loop starts.
    static const std::vector<std::string> plain = make(Shape::Plain), groupedTexts = make(Shape::Grouped),
                                          misgrouped = make(Shape::Misgrouped);
    return shape == Shape::Plain ? plain : shape == Shape::Grouped ? groupedTexts : misgrouped;
}

void BM_ChartTextValues(benchmark::State& state) {
    const auto& list = texts(static_cast<Shape>(state.range(0)));
    const plat::Locale locale = plat::Locale::withIdentifier("en_US");
    for (auto _ : state) {
        double sum = 0;
        // A text that yields no value adds 0, so the misgrouped run times the refusal itself.
        for (const auto& t : list) sum += kivo::detail::parseDecimal(t, locale).value_or(0);
        benchmark::DoNotOptimize(sum);
    }
    // Items count texts, not iterations: 3 iterations over 100,000 texts report 300,000.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * list.size()));
}
BENCHMARK(BM_ChartTextValues)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"plain0_grouped1_misgrouped2"})->Unit(benchmark::kMillisecond);

void BM_ChartTextValuesFromChars(benchmark::State& state) {
    const auto& list = texts(Shape::Plain);
    for (auto _ : state) {
        double sum = 0;
        for (const auto& t : list) {
            double v = 0;
            // The result is ignored; on failure from_chars leaves v at 0.
            std::from_chars(t.data(), t.data() + t.size(), v);
            sum += v;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * list.size()));
}
BENCHMARK(BM_ChartTextValuesFromChars)->Unit(benchmark::kMillisecond);

void BM_ChartTextValuesICU(benchmark::State& state) {
    const auto& list = texts(static_cast<Shape>(state.range(0)));
    UErrorCode status = U_ZERO_ERROR;
    // The formatter is made once, outside the loop, so only the parsing is timed; non-lenient
    // parsing keeps it strict.
    std::unique_ptr<icu::NumberFormat> f(icu::NumberFormat::createInstance(icu::Locale("en_US"), status));
    f->setLenient(false);
    for (auto _ : state) {
        double sum = 0;
        for (const auto& t : list) {
            icu::Formattable result;
            icu::ParsePosition pos(0);
            // The UTF-8 to UTF-16 conversion of each text is inside the timed loop.
            f->parse(icu::UnicodeString::fromUTF8(t), result, pos);
            UErrorCode s = U_ZERO_ERROR;
            sum += result.getDouble(s);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * list.size()));
}
// Only plain and grouped texts are parsed here.
BENCHMARK(BM_ChartTextValuesICU)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
