// Text measured and drawn at the end of a thread's life: from a `thread_local` object's destructor,
// whether the object was made before the thread's first text or after it, and from a static's
// destructor on the main thread during exit. The answers are those the same texts get in the thread's
// ordinary life, and nothing the thread held is leaked (the sanitizer's leak check runs as each child
// exits). Each case runs in a child process, so that a crash fails the case and not the run.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Platform/foundation/locale/date_formatter.h"
#include "Platform/foundation/locale/number_formatter.h"
#include "Platform/graphics/image.h"
#include "Platform/graphics/text.h"
#include "graphics/font_maps.h"
#include "graphics/text_draws.h"

namespace plat::text_at_thread_end {
namespace {

struct Sample {
    AttributedString text;
    double width;
    TextOptions options;
};

// Texts of several scripts in fonts of several families, sizes, weights and slants, wrapped, clipped
// or truncated at widths or on free lines.
std::vector<Sample> samples() {
    static const char* texts[] = {"Hello, World", "Grüße aus Köln, naïve café", "Ελληνικά γράμματα", "Кириллица и латиница",
                                  "שלום עולם ירושלים", "مرحبا بالعالم", "Emoji 😀🎉👍🏽 ok", "A longer line of words that wraps"};
    static const char* families[] = {"Helvetica", "Times", "Courier", "Georgia"};
    static const LineBreakMode modes[] = {LineBreakMode::WordWrap, LineBreakMode::CharWrap, LineBreakMode::Clip,
                                          LineBreakMode::TruncateTail};
    std::mt19937 rng(4107);
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    std::vector<Sample> out;
    for (int i = 0; i < 12; ++i) {
        const Font font(families[pick(std::size(families))], 6.0 + static_cast<double>(pick(40)),
                        pick(2) ? FontWeight::Bold : FontWeight::Regular, pick(2) ? FontTraitItalic : FontTraitNone);
        Sample s{AttributedString(texts[pick(std::size(texts))], font, Color::black()), 0, {}};
        s.options.lineBreak = modes[pick(std::size(modes))];
        s.width = pick(3) == 0 ? std::numeric_limits<double>::infinity() : static_cast<double>(40 + pick(200));
        out.push_back(std::move(s));
    }
    return out;
}

constexpr Size Canvas{160, 48};

std::vector<std::uint32_t> drawn(const Sample& s) {
    return plat::testing::textPixels({"", s.text, Rect(2, 2, Canvas.width - 4, Canvas.height - 4), s.options}, Canvas);
}

struct Answer {
    Size size;
    FontMetrics metrics;
    std::vector<std::uint32_t> pixels;
    std::string formatted;  // the values a text shows, written and read by the locale's formatters
    bool operator==(const Answer& o) const {
        return size == o.size && metrics.ascent == o.metrics.ascent && metrics.descent == o.metrics.descent &&
               metrics.lineHeight == o.metrics.lineHeight && pixels == o.pixels && formatted == o.formatted;
    }
};

std::string formattedValues(std::size_t i) {
    const DateFormatter dates(Locale::withIdentifier(i % 2 ? "de_DE" : "en_US"), TimeZone::utc());
    const NumberFormatter numbers(NumberFormatter::Style::Decimal, Locale::withIdentifier("en_US"));
    const auto read = numbers.parse(std::to_string(i) + ".5e3");
    return dates.format(Date(1704469530.25 + 86400.0 * static_cast<double>(i))) + " " + std::to_string(read.value_or(-1));
}

std::vector<Answer> answers() {
    std::vector<Answer> out;
    for (const Sample& s : samples())
        out.push_back({measureText(s.text, s.width, s.options), fontMetrics(s.text.attributes.font), drawn(s),
                       formattedValues(out.size())});
    return out;
}

// What the thread's ordinary life answered, set before any case's late text.
const std::vector<Answer>* expected = nullptr;

// Measures and draws every sample again; the child ends with a code of its own when an answer differs.
void answerAgain(const char* where) {
    const std::vector<Answer> late = answers();
    for (std::size_t i = 0; i < late.size(); ++i) {
        const Answer& e = (*expected)[i];
        const Answer& a = late[i];
        if (!(a == e)) {
            std::fprintf(stderr, "%s: sample %zu answered otherwise (%g x %g against %g x %g)\n", where, i, a.size.width,
                         a.size.height, e.size.width, e.size.height);
            std::_Exit(3);
        }
    }
}

struct AnswersAtItsEnd {
    const char* where;
    ~AnswersAtItsEnd() { answerAgain(where); }
};

// Made on first use, so a thread makes it where the case asks.
AnswersAtItsEnd& threadLocalAnswering() {
    thread_local AnswersAtItsEnd late{"thread_local destructor"};
    return late;
}

void measureSome() {
    for (const Sample& s : samples()) (void)measureText(s.text, s.width, s.options);
    (void)drawn(samples().front());
}

void onThread(void (*body)()) {
    std::thread thread(body);
    thread.join();
}

class TextAtThreadEnd : public ::testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // On a thread of its own: the main thread's first text is then the case's.
        static std::vector<Answer> ordinary;
        if (ordinary.empty()) std::thread([] { ordinary = answers(); }).join();
        expected = &ordinary;
    }
};

// The reproduction: a thread's `thread_local` made before its first text, which measures and draws in
// its destructor, after the thread's own text stores are gone.
TEST_F(TextAtThreadEnd, AThreadLocalMadeBeforeTheFirstTextMeasuresAndDrawsInItsDestructor) {
    EXPECT_EXIT(
        {
            onThread([] {
                threadLocalAnswering();
                measureSome();
            });
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The same object made before any text of its thread, or after the first.
TEST_F(TextAtThreadEnd, AThreadLocalMadeBeforeAnyTextOrAfterTheFirstMeasuresAndDrawsInItsDestructor) {
    EXPECT_EXIT(
        {
            onThread([] { threadLocalAnswering(); });
            onThread([] {
                measureSome();
                threadLocalAnswering();
            });
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The reproduction at exit: a function-local static on the main thread, destroyed after every
// `thread_local` of that thread, measures and draws in its destructor; so does a `thread_local` of the
// main thread made before its first text, destroyed at exit before the statics.
TEST_F(TextAtThreadEnd, AStaticOnTheMainThreadMeasuresAndDrawsAtExit) {
    EXPECT_EXIT(
        {
            static AnswersAtItsEnd atExit{"static destructor at exit"};
            threadLocalAnswering();
            measureSome();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// What a thread does with text, in any order: ask a font's metrics, measure, draw, and make a
// `thread_local` (or, at exit, find the main thread's) that measures and draws in its destructor.
enum class Step { Metrics, Measure, Draw, LateObject };

std::vector<std::array<Step, 4>> everyOrder() {
    std::array<Step, 4> order{Step::Metrics, Step::Measure, Step::Draw, Step::LateObject};
    std::vector<std::array<Step, 4>> out;
    do out.push_back(order);
    while (std::next_permutation(order.begin(), order.end()));
    return out;
}

void take(const std::array<Step, 4>& order) {
    const Sample s = samples().back();
    for (const Step step : order) switch (step) {
            case Step::Metrics: (void)fontMetrics(s.text.attributes.font); break;
            case Step::Measure: (void)measureText(s.text, s.width, s.options); break;
            case Step::Draw: (void)drawn(s); break;
            case Step::LateObject: threadLocalAnswering(); break;
        }
}

// The end of a thread, or exit, waits for other threads' helpers alone: with that wait unbounded, an
// end that waited for a store of its own thread would never come, and the child is ended by its
// alarm instead (a limit on a hang only: a child that works takes a small part of it).
void endsWaitForHelpersAlone() {
    detail::setFontMapEndWaitForTesting(std::chrono::hours(24));
    alarm(300);
}

// The reproduction: font metrics first, then a `thread_local` that measures and draws in its
// destructor, then a measure. The layout cache made again for that object held the thread's font map
// when the map's end came, and the end waited for it.
TEST_F(TextAtThreadEnd, AThreadAskingMetricsThenMakingALateObjectThenMeasuringDoesNotWaitForItselfAtItsEnd) {
    EXPECT_EXIT(
        {
            endsWaitForHelpersAlone();
            onThread([] { take({Step::Metrics, Step::LateObject, Step::Measure, Step::Draw}); });
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(TextAtThreadEnd, NoThreadsEndWaitsForItsOwnStoresWhateverTheOrderTheyWereMadeIn) {
    EXPECT_EXIT(
        {
            endsWaitForHelpersAlone();
            for (const auto& order : everyOrder()) {
                std::thread thread([&] { take(order); });
                thread.join();
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The same on the main thread, whose stores end during exit, each in a child of its own: the late
// object at every place among the thread's steps.
TEST_F(TextAtThreadEnd, ExitDoesNotWaitForTheMainThreadsOwnStoresWhereverTheLateObjectWasMade) {
    for (const auto& order : everyOrder()) {
        std::vector<Step> stores(order.begin(), order.end());
        std::erase(stores, Step::LateObject);
        if (!std::is_sorted(stores.begin(), stores.end())) continue;
        EXPECT_EXIT(
            {
                endsWaitForHelpersAlone();
                take(order);
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "")
            << "order " << static_cast<int>(order[0]) << static_cast<int>(order[1]) << static_cast<int>(order[2])
            << static_cast<int>(order[3]);
    }
}

}  // namespace
}  // namespace plat::text_at_thread_end
