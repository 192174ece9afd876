// A tap puts a text field's caret where the finger was: the position a tap gives is drawn within
// half a character of the tap, in text that mixes directions (a word of the other direction, digits
// in right-to-left words) as in text of one, whatever the alignment and the scale.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/graphics/image.h"
#include "Platform/graphics/image_context.h"
#include "Platform/graphics/text.h"
#include "Platform/testing/field_taps.h"
#include "Platform/testing/text_ink.h"
#include "Platform/testing/touches.h"
#include "Platform/testing/virtual_clock.h"
#include "Platform/ui/text_field.h"
#include "Platform/ui/window.h"

using namespace plat;

namespace {

constexpr double FieldWidth = 320, FieldHeight = 36;

struct Stage {
    explicit Stage(const std::string& text, TextAlignment alignment = TextAlignment::Left) {
        window->setBackgroundColor(Color::white());
        window->addSubview(field);
        field->setText(text);
        field->setTextAlignment(alignment);
    }
    plat::testing::VirtualClock clock;
    std::shared_ptr<Window> window = Window::create({0, 0, FieldWidth + 20, FieldHeight + 20});
    std::shared_ptr<TextField> field = TextField::create({10, 10, FieldWidth, FieldHeight});
};

// The ink of bytes [from, from + length) of a left-aligned field's text where the field puts them:
// the whole line drawn from the text's left edge, those bytes alone visible.
std::optional<plat::testing::InkBox> inkOfPart(const TextField& field, std::size_t from, std::size_t length) {
    AttributedString line(field.text(), field.font(), Color(0, 0, 0, 0));
    AttributedString::Run part;
    part.start = from;
    part.length = length;
    part.color = Color::black();
    line.runs.push_back(part);
    const Rect text = field.textRectForBounds(field.bounds());
    ImageContext image({FieldWidth, FieldHeight}, 2, true);
    image.context().setFillColor(Color::white());
    image.context().fillRect({0, 0, FieldWidth, FieldHeight});
    image.context().drawText(line, {text.x(), 4});
    return plat::testing::inkExtents(*image.finish(), {0, 0, FieldWidth, FieldHeight});
}

::testing::AssertionResult caretNear(const TextField& field, double tap, double edge, const char* what) {
    const double caret = field.caretRectForPosition(field.closestPositionToPoint({tap, FieldHeight / 2})).midX();
    if (std::fabs(caret - edge) <= plat::testing::SideBearing) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "a tap at " << tap << " " << what << " (ink edge " << edge << ") put the caret at "
                                         << caret;
}

// The reported case: a tap at either end of the Hebrew word in "Hello שלום world" put the caret at
// the word's other end.
TEST(TextFieldTaps, TapsAtTheEndsOfAHebrewWordInLatinTextPutTheCaretAtThatEnd) {
    Stage s("Hello שלום world");
    const auto word = inkOfPart(*s.field, 6, std::string("שלום").size());
    ASSERT_TRUE(word);
    EXPECT_TRUE(caretNear(*s.field, word->left + 0.5, word->left, "just inside the word's left end"));
    EXPECT_TRUE(caretNear(*s.field, word->left + 1.5, word->left, "inside the word's left end"));
    EXPECT_TRUE(caretNear(*s.field, word->right - 0.5, word->right, "just inside the word's right end"));
}

// The reported case: taps on either side of "42" in "42 مرحبا" put the caret on the other side.
TEST(TextFieldTaps, TapsOnEitherSideOfDigitsInArabicTextPutTheCaretOnThatSide) {
    Stage s("42 مرحبا");
    const auto digits = inkOfPart(*s.field, 0, 2);
    ASSERT_TRUE(digits);
    EXPECT_TRUE(caretNear(*s.field, digits->left - 0.5, digits->left, "left of the digits"));
    EXPECT_TRUE(caretNear(*s.field, digits->left + 1, digits->left, "on the first digit's left"));
    EXPECT_TRUE(caretNear(*s.field, digits->right - 1, digits->right, "on the last digit's right"));
    EXPECT_TRUE(caretNear(*s.field, digits->right + 0.5, digits->right, "right of the digits"));
}

std::vector<std::string> lines() {
    std::vector<std::string> out;
    for (const auto& c : plat::testing::scriptCases()) out.push_back(c.text);
    for (const auto& l : plat::testing::mixedDirectionLines(98, 16)) out.push_back(l);
    out.push_back("Hello שלום 42 world");  // digits in a right-to-left word, in a left-to-right line
    out.push_back("שלום world 42 עולם");
    return out;
}

TEST(TextFieldTaps, EveryTapAcrossALinePutsTheCaretWithinHalfACharacterOfIt) {
    plat::testing::TableFailures failures;
    for (const std::string& text : lines())
        for (const TextAlignment alignment :
             {TextAlignment::Left, TextAlignment::Center, TextAlignment::Right}) {
            Stage s(text, alignment);
            plat::testing::checkTapsAcrossLine(*s.field, failures,
                                               "\"" + text + "\", alignment " + std::to_string(static_cast<int>(alignment)));
        }
}

// A finger on the window, and the caret as drawn at each scale.
TEST(TextFieldTaps, TheCaretATapPutsIsDrawnWhereTheFingerWasAtEveryScale) {
    plat::testing::TableFailures failures;
    std::vector<std::string> texts = {"Hello שלום world", "42 مرحبا", "Hello שלום 42 world"};
    for (const auto& l : plat::testing::mixedDirectionLines(7, 2)) texts.push_back(l);
    for (const std::string& text : texts)
        for (const double scale : {1.0, 1.5, 2.0, 3.0}) {
            Stage s(text);
            plat::testing::checkTappedCaretsDrawn(s.window, *s.field, scale, failures,
                                                  "\"" + text + "\" at scale " + std::to_string(scale), 3);
        }
}

// A picture's pixel columns over a row band holding the text's dark untinted ink, and the middle of
// those holding the caret's tint (points from the band's left).
struct Seen {
    std::vector<bool> ink;
    std::optional<double> caret;
};
Seen seen(const Image& picture, const Rect& band) {
    const double scale = picture.scale();
    const int x0 = static_cast<int>(band.x() * scale), x1 = static_cast<int>(band.maxX() * scale);
    Seen out{std::vector<bool>(static_cast<std::size_t>(x1 - x0), false), std::nullopt};
    int caretFrom = -1, caretTo = -1;
    for (int y = static_cast<int>(band.y() * scale); y < static_cast<int>(band.maxY() * scale); ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t p = picture.rawPixel(x, y);
            const int r = p >> 16 & 0xff, g = p >> 8 & 0xff, b = p & 0xff;
            if (b - r > 80) {
                if (caretFrom < 0 || x < caretFrom) caretFrom = x;
                caretTo = std::max(caretTo, x + 1);
            } else if (std::abs(b - r) < 24 && 255 - g > 96) {
                out.ink[static_cast<std::size_t>(x - x0)] = true;
            }
        }
    if (caretFrom >= 0) out.caret = (caretFrom + caretTo) / 2.0 / scale - band.x();
    return out;
}

// A first tap on a field whose text is longer than it: the text stays where it was under the finger
// and the caret goes where the finger was, whichever end of the text the field showed.
TEST(TextFieldTaps, AFirstTapOnALongTextPutsTheCaretWhereTheFingerWasWithoutMovingTheText) {
    plat::testing::TableFailures failures;
    constexpr double Narrow = 120, Scale = 2;
    for (const std::string text : {"The quick brown fox jumps over the lazy dog", "שלום עולם ירושלים חיפה אילת",
                                   "مرحبا بيروت دمشق عمان", "Hello שלום 42 world again"})
        for (const double at : {0.2, 0.5, 0.8}) {
            Stage s(text);
            s.field->setFrame({10, 10, Narrow, FieldHeight});
            const Rect line = s.field->convertRectToView(s.field->textRectForBounds(s.field->bounds()), s.window.get());
            const Seen before = seen(*s.window->renderImage(Scale), line);
            const double tap = line.width() * at;
            plat::testing::Touches(s.window).tap({line.x() + tap, line.midY()});
            const Seen after = seen(*s.window->renderImage(Scale), line);
            const std::string what = "\"" + text + "\", tap at " + std::to_string(tap);
            const double half = plat::testing::halfWidestCharacter(*s.field);
            if (!after.caret) {
                failures.check(::testing::AssertionFailure() << "no caret drawn", what);
                continue;
            }
            failures.check(::testing::AssertionResult(std::fabs(*after.caret - tap) <= half + 0.5)
                               << "caret drawn at " << *after.caret << ", half a character is " << half,
                           what);
            // The columns of ink, but for those the caret covers, as they were.
            int moved = 0;
            for (std::size_t x = 0; x < before.ink.size(); ++x)
                if (std::fabs(static_cast<double>(x) / Scale - *after.caret) > 2 && before.ink[x] != after.ink[x]) ++moved;
            failures.check(::testing::AssertionResult(moved <= 2) << moved << " pixel columns of the text changed", what);
        }
}

}  // namespace
