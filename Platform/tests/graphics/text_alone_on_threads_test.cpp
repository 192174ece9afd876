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
    return c.what + ": \"" + c.text.text + "\" in " + f.family + " " + std::to_string(f.size) +
           (f.weight == FontWeight::Bold ? " bold" : "") + ((f.traits & FontTraitItalic) ? " italic" : "") + ", width " +
           std::to_string(c.width) + ", drawn at " + std::to_string(c.scale);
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
