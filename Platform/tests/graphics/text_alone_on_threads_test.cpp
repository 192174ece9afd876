// A text measured or drawn on a thread gets the answer and the pixels it gets alone, whatever that
// thread or the others laid out before or lay out meanwhile. "Alone" is the text measured and drawn
// first thing on a thread of its own, before any other text there.
//
// Texts of one size and style in several families share what the font libraries keep of their
// fallback: emoji that no installed font has are drawn as boxes in the text's own font, and a serif
// text's boxes are not a monospace text's. So the generated texts hold such emoji, and every size and
// style comes in families whose boxes differ, laid out in every order on threads that also draw them
// at other scales.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Platform/graphics/image.h"
#include "Platform/graphics/text.h"
#include "graphics/text_draws.h"

namespace plat {
namespace {

struct Case {
    AttributedString text;
    double width;
    TextOptions options;
    double scale;  // what it is drawn at
    std::string what;
};

struct Answer {
    Size measured;
    std::vector<std::uint32_t> pixels;
    bool operator==(const Answer&) const = default;
};

// The text drawn at the case's scale on a canvas that holds it, from its measured size.
std::vector<std::uint32_t> drawn(const Case& c, Size measured) {
    const Size canvas{std::ceil(measured.width) + 4, std::ceil(measured.height) + 4};
    return plat::testing::textPixels({"", c.text, Rect(2, 2, measured.width, measured.height), c.options, c.scale}, canvas);
}

Answer answer(const Case& c, bool draws) {
    Answer a{measureText(c.text, c.width, c.options), {}};
    if (draws) a.pixels = drawn(c, a.measured);
    return a;
}

// Each case's answer measured and drawn first thing on a new thread.
std::vector<Answer> alone(const std::vector<Case>& cases) {
    std::vector<Answer> answers(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) std::thread([&, i] { answers[i] = answer(cases[i], true); }).join();
    return answers;
}

std::string described(const Case& c) {
    const Font& f = c.text.attributes.font;
    std::string runs;
    for (const auto& run : c.text.runs)
        if (run.font) runs += ", bytes " + std::to_string(run.start) + "+" + std::to_string(run.length) + " in " + run.font->family + " " + std::to_string(run.font->size);
    return c.what + ": \"" + c.text.text + "\" in " + f.family + " " + std::to_string(f.size) +
           (f.weight == FontWeight::Bold ? " bold" : "") + ((f.traits & FontTraitItalic) ? " italic" : "") + runs + ", width " +
           std::to_string(c.width) + ", height " + std::to_string(c.options.maxHeight) + ", drawn at " + std::to_string(c.scale);
}

Case made(std::string text, const Font& font, double width, LineBreakMode mode, double scale, std::string what) {
    Case c{AttributedString(std::move(text), font, Color::black()), width, {}, scale, std::move(what)};
    c.options.lineBreak = mode;
    return c;
}

// Texts with emoji that no installed font has (and one that one has), in families whose boxes for
// them differ, at sizes from small to large, regular, bold and italic, free and wrapped.
std::vector<Case> generatedCases() {
    static const char* texts[] = {
        "Emoji \xF0\x9F\x98\x80\xF0\x9F\x8E\x89\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD ok",  // 😀🎉👍🏽
        "\xF0\x9F\x9A\x80 launch \xF0\x9F\x8C\x8D",                                   // 🚀 🌍
        "Total \xE2\x9C\x85 done \xF0\x9F\x91\x8B",                                   // ✅ 👋
    };
    static const char* families[] = {"Times", "Courier", "Helvetica"};
    static const double sizes[] = {9, 17.5, 33};
    static const double scales[] = {1, 1.5, 2, 3};
    std::mt19937 rng(4177);
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    std::vector<Case> cases;
    for (double size : sizes) {
        const auto weight = pick(2) ? FontWeight::Bold : FontWeight::Regular;
        const unsigned traits = pick(2) ? FontTraitItalic : FontTraitNone;
        const char* text = texts[pick(std::size(texts))];
        const bool wraps = pick(2) != 0;
        for (const char* family : families)
            cases.push_back(made(text, Font(family, size, weight, traits),
                                 wraps ? size * 6 : std::numeric_limits<double>::infinity(),
                                 wraps ? LineBreakMode::WordWrap : LineBreakMode::Clip, scales[pick(std::size(scales))],
                                 "generated"));
    }
    return cases;
}

// Texts with emoji and without, in families several of which resolve to one installed face (more of
// them than share a size and style elsewhere), so that what one family's emoji leave on the fonts of
// a size and style meets every other family's text; a few texts with a run in another family or at
// another size, some wrapped, cut short or kept to a height; and sizes of their own among them, so
// that a thread's fonts are renewed while it runs and its kept layouts are laid out again.
std::vector<Case> generatedMixes() {
    static const char* texts[] = {
        "Emoji \xF0\x9F\x98\x80\xF0\x9F\x8E\x89\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD ok",  // 😀🎉👍🏽
        "\xF0\x9F\x9A\x80 launch \xF0\x9F\x98\x80 and more words to wrap",                    // 🚀 😀
        "Total \xE2\x9C\x85 done \xF0\x9F\x98\x80",                                             // ✅ 😀
        "Plain words and no emoji at all",
        "Total 1,234.50",
    };
    static const char* families[] = {"Times",    "Courier", "Helvetica", "serif",  "Menlo",
                                     "Verdana",  "Georgia", "monospace", "Didot",  "SF Mono",
                                     "Palatino", "Monaco",  "Cochin",    "Charter", "Consolas"};
    static const double sharedSizes[] = {17.5, 33};
    static const LineBreakMode modes[] = {LineBreakMode::WordWrap, LineBreakMode::Clip, LineBreakMode::TruncateTail};
    static const double scales[] = {1, 1.5, 2};
    std::mt19937 rng(9091);
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    std::vector<Case> cases;
    for (int i = 0; i < 48; ++i) {
        const double size = pick(4) ? sharedSizes[pick(std::size(sharedSizes))] : 6 + static_cast<double>(pick(400)) / 10;
        const Font font(families[pick(std::size(families))], size, pick(2) ? FontWeight::Bold : FontWeight::Regular,
                        pick(2) ? FontTraitItalic : FontTraitNone);
        const std::string text = texts[pick(std::size(texts))];
        const LineBreakMode mode = modes[pick(std::size(modes))];
        Case c = made(text, font, mode == LineBreakMode::Clip ? std::numeric_limits<double>::infinity() : size * 7, mode,
                      scales[pick(std::size(scales))], "mixed");
        if (mode == LineBreakMode::WordWrap && pick(2)) c.options.maxHeight = size * 1.3;
        if (pick(4) == 0) {
            // The text's first word, or all after it, in another family or at another size.
            const std::size_t space = text.find(' ');
            AttributedString::Run run;
            run.start = pick(2) ? 0 : space;
            run.length = run.start == 0 ? space : text.size() - space;
            run.font = pick(2) ? Font(families[pick(std::size(families))], size, font.weight) : Font(font.family, size * 1.5, font.weight);
            c.text.runs.push_back(run);
        }
        cases.push_back(std::move(c));
    }
    return cases;
}

// Several threads, each through every case in an order of its own, measuring each and drawing one in
// three, every answer compared with the case's own alone.
void expectEveryAnswerAsAlone(const std::vector<Case>& cases, int threads, int rounds) {
    const std::vector<Answer> expected = alone(cases);
    struct Difference {
        std::size_t index;
        Answer got;
    };
    std::vector<std::vector<Difference>> differences(static_cast<std::size_t>(threads));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            std::mt19937 rng(static_cast<unsigned>(61 + t));
            std::vector<std::size_t> order(cases.size());
            for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
            for (int r = 0; r < rounds; ++r) {
                std::shuffle(order.begin(), order.end(), rng);
                for (std::size_t i : order) {
                    const bool draws = (i + static_cast<std::size_t>(t + r)) % 3 == 0;
                    Answer got = answer(cases[i], draws);
                    const Answer& want = expected[i];
                    if (got.measured != want.measured || (draws && got.pixels != want.pixels))
                        differences[static_cast<std::size_t>(t)].push_back({i, std::move(got)});
                }
            }
        });
    }
    for (auto& worker : workers) worker.join();

    for (int t = 0; t < threads; ++t) {
        for (const Difference& d : differences[static_cast<std::size_t>(t)]) {
            SCOPED_TRACE("thread " + std::to_string(t) + ", " + described(cases[d.index]));
            const Answer& want = expected[d.index];
            EXPECT_EQ(d.got.measured.width, want.measured.width);
            EXPECT_EQ(d.got.measured.height, want.measured.height);
            if (!d.got.pixels.empty()) {
                EXPECT_TRUE(d.got.pixels == want.pixels) << "drawn otherwise than alone";
            }
        }
    }
}

}  // namespace

TEST(TextOnThreadsAsAlone, TextsWithEmojiNoFontHasAnswerAsAloneInEveryFamilyAndOrder) {
    expectEveryAnswerAsAlone(generatedCases(), 3, 1);
}

// A family's text laid out first on a thread, or after any other family's, at a size and style that
// others share: each answers as alone, as do texts of several families and those a thread lays out
// again once its fonts were renewed.
TEST(TextOnThreadsAsAlone, MixedFamiliesSizesAndTextsAnswerAsAloneInEveryOrder) {
    expectEveryAnswerAsAlone(generatedMixes(), 4, 2);
}

// As reported: six threads measuring and drawing many texts, the emoji text at 60.6 points bold
// measured 564.0859 wide in serif (564.4492 alone) and 572.5293 in Courier (572.1660 alone).
TEST(TextOnThreadsAsAlone, EmojiTextAt60Point6BoldInSerifAndCourier) {
    const std::string text = "Emoji \xF0\x9F\x98\x80\xF0\x9F\x8E\x89\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD ok";
    const double free = std::numeric_limits<double>::infinity();
    const std::vector<Case> cases = {
        made(text, Font("serif", 60.6, FontWeight::Bold), free, LineBreakMode::WordWrap, 1, "reported in serif"),
        made(text, Font("Courier", 60.6, FontWeight::Bold), free, LineBreakMode::WordWrap, 2, "reported in Courier"),
    };
    expectEveryAnswerAsAlone(cases, 4, 2);
}

}  // namespace plat
