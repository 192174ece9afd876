// Text measured and drawn on several threads at once, each in its own fonts: every thread's answers and
// pixels are those the same text gets alone, whatever the others do meanwhile, and none crashes or
// waits for ever. The texts and fonts are generated over scripts, families, sizes, weights, slants and
// widths, so that the threads together use more font files than the font libraries keep open at once,
// and glyphs they have not made before all the time.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Platform/foundation/utf16.h"
#include "Platform/graphics/image.h"
#include "Platform/graphics/image_context.h"
#include "Platform/graphics/text.h"

namespace plat {
namespace {

struct Sample {
    AttributedString text;
    double width;
    TextOptions options;
    Size measured;
    std::vector<std::uint32_t> pixels;  // empty when not drawn
};

constexpr Size Canvas{150, 36};

std::vector<std::uint32_t> drawn(const Sample& s) {
    ImageContext image(Canvas, 1, true);
    Context& c = image.context();
    c.setFillColor(Color::white(1));
    c.fillRect({{0, 0}, Canvas});
    c.drawText(s.text, Rect(2, 2, Canvas.width - 4, Canvas.height - 4), s.options);
    const auto picture = image.finish();
    if (!picture) return {};
    const std::uint32_t* p = picture->data();
    return {p, p + static_cast<std::size_t>(picture->pixelWidth()) * static_cast<std::size_t>(picture->pixelHeight())};
}

// A text of characters of one script or block, in a font of three families, two weights, two slants,
// two widths and two sizes (and, for some, a second such font over its first half): more font files
// than the font libraries keep open at once, few enough fonts that none is let go of, and glyphs that
// are new again and again.
Sample generated(std::mt19937& rng) {
    static const char* families[] = {"Helvetica", "Times", "Courier"};
    static const char16_t blocks[][2] = {{0x100, 0x24f},   {0x391, 0x3c9},   {0x410, 0x44f},   {0x531, 0x556},
                                         {0x10d0, 0x10f0}, {0x2200, 0x22ff}, {0x2500, 0x257f}, {0x2190, 0x21ff},
                                         {0x5d0, 0x5ea},   {0x627, 0x64a}};
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    const auto font = [&] {
        const unsigned traits = (pick(2) ? FontTraitItalic : FontTraitNone) | (pick(2) ? FontTraitCondensed : FontTraitNone);
        return Font(families[pick(std::size(families))], pick(2) ? 9 : 12.5, pick(2) ? FontWeight::Bold : FontWeight::Regular,
                    traits);
    };
    std::u16string characters;
    const auto& block = blocks[pick(std::size(blocks))];
    for (int k = 0; k < 24; ++k) {
        characters += static_cast<char16_t>(block[0] + pick(static_cast<std::size_t>(block[1] - block[0] + 1)));
        if (pick(6) == 0) characters += u' ';
    }
    const std::string text = toUtf8(characters);
    Sample s{AttributedString(text, font(), Color::black()), 0, {}, {}, {}};
    if (pick(3) == 0) {
        AttributedString::Run run;
        run.start = 0;
        run.length = text.size() / 2;
        while (run.length > 0 && (static_cast<unsigned char>(text[run.length]) & 0xc0) == 0x80) --run.length;  // whole characters
        run.font = font();
        s.text.runs.push_back(run);
    }
    static const LineBreakMode modes[] = {LineBreakMode::WordWrap, LineBreakMode::CharWrap, LineBreakMode::Clip,
                                          LineBreakMode::TruncateTail, LineBreakMode::TruncateMiddle};
    s.options.lineBreak = modes[pick(std::size(modes))];
    s.width = pick(3) == 0 ? std::numeric_limits<double>::infinity() : static_cast<double>(40 + pick(300));
    return s;
}

}  // namespace

// Bold and italic faces of three families, as in the crash reported on threads measuring the fonts of
// many families and sizes: past ten files, Cairo closes faces that other threads are reading.
TEST(TextOnThreads, EachThreadMeasuresAndDrawsAsAloneInBoldAndItalicOfManyFiles) {
    constexpr int Threads = 4;
    constexpr int TextsPerThread = 120;
    constexpr int KeptEvery = 10;  // samples compared afterwards with the text measured and drawn alone
    std::vector<std::vector<Sample>> kept(Threads);
    std::atomic<int> started{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 rng(static_cast<unsigned>(9173 + t));
            ++started;
            while (started < Threads) std::this_thread::yield();
            for (int i = 0; i < TextsPerThread; ++i) {
                Sample s = generated(rng);
                s.measured = measureText(s.text, s.width, s.options);
                const bool draws = i % 4 == 0;
                if (draws) s.pixels = drawn(s);
                if (i % KeptEvery == 0) kept[static_cast<std::size_t>(t)].push_back(std::move(s));
            }
        });
    }
    for (auto& thread : threads) thread.join();

    for (int t = 0; t < Threads; ++t) {
        for (const Sample& s : kept[static_cast<std::size_t>(t)]) {
            SCOPED_TRACE("thread " + std::to_string(t) + ": \"" + s.text.text + "\" in " + s.text.attributes.font.family + " " +
                         std::to_string(s.text.attributes.font.size));
            const Size alone = measureText(s.text, s.width, s.options);
            EXPECT_EQ(s.measured.width, alone.width);
            EXPECT_EQ(s.measured.height, alone.height);
            if (!s.pixels.empty()) {
                EXPECT_TRUE(s.pixels == drawn(s)) << "drawn otherwise than alone";
            }
        }
    }
}

}  // namespace plat
