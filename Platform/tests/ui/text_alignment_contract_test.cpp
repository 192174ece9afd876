// Every road that draws text in a box holds to the alignment contract, whatever the text's direction:
// Left against the left edge, Right against the right edge, Center in the middle, Natural by the
// current locale; a line too wide for its box starts at the edge its direction starts from and is cut
// at its logical end. The oracle is the ink in real pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/graphics/context.h"
#include "Platform/graphics/image.h"
#include "Platform/graphics/image_context.h"
#include "Platform/graphics/text.h"
#include "Platform/testing/pinned_locale.h"
#include "Platform/testing/text_ink.h"
#include "Platform/ui/label.h"
#include "Platform/ui/text_field.h"
#include "Platform/ui/window.h"
#include "graphics/layout_cache.h"

using namespace plat;
using plat::testing::inkCutAtLogicalEnd;
using plat::testing::inkExtents;
using plat::testing::inkOnSide;
using plat::testing::PinnedLocale;
using plat::testing::ScriptCase;
using plat::testing::scriptCases;
using plat::testing::sideOf;

namespace text_alignment_contract_test {

const Font TextFont("DejaVu Sans", 14);

// How the text reaches the screen: drawn once, drawn a second time (from what the first kept), or
// measured before it is drawn (as a control that sizes a text first does).
enum class Road { Once, Twice, MeasuredFirst };
const char* roadName(Road r) { return r == Road::Once ? "drawn once" : r == Road::Twice ? "drawn twice" : "measured first"; }

constexpr double Scales[] = {1, 2, 3};

// A box the text fits in with room to spare, or one it does not fit.
double boxWidth(const std::string& text, bool fits) {
    const double w = measureText(text, TextFont).width;
    return fits ? w + 37.5 : std::floor(w * 0.6);
}

std::string describe(const ScriptCase& s, const plat::testing::AlignmentCase& a, bool fits, double scale, Road road) {
    std::ostringstream out;
    out << s.name << " \"" << s.text << "\", " << a.name << ", " << (fits ? "fits" : "does not fit") << ", scale " << scale
        << ", " << roadName(road);
    return out.str();
}

void forgetLayouts() { detail::LayoutCache::forThread().clear(); }

using Case = std::function<void(const plat::testing::AlignmentCase&, const ScriptCase&, bool fits, double scale, Road,
                                const std::string& what)>;

// Every alignment, and Justified (one line, or wrapped where it does not fit).
std::vector<plat::testing::AlignmentCase> alignments() {
    auto out = plat::testing::alignmentCases();
    out.push_back({"Justified", "en_US", TextAlignment::Justified});
    return out;
}

// Every alignment (its locale pinned), script, fit, scale and road, each from an empty layout cache.
void forEachCase(std::initializer_list<Road> roads, const Case& run) {
    for (const auto& a : alignments()) {
        const PinnedLocale pin(a.locale);
        for (const ScriptCase& s : scriptCases())
            for (const bool fits : {true, false})
                for (const double scale : Scales)
                    for (const Road road : roads) {
                        forgetLayouts();
                        run(a, s, fits, scale, road, describe(s, a, fits, scale, road));
                    }
    }
}

// A text that fits lies where its alignment says; one that does not starts at the edge its direction
// starts from (clipped, it runs out at the other; shortened with an ellipsis, it may stop short).
::testing::AssertionResult placed(const std::optional<plat::testing::InkBox>& ink, const Rect& box, TextAlignment alignment,
                                  const ScriptCase& s, bool fits, bool clipped) {
    if (fits) return inkOnSide(ink, box.minX(), box.maxX(), sideOf(alignment, s.direction));
    return inkCutAtLogicalEnd(ink, box.minX(), box.maxX(), s.direction, 0, clipped);
}

// Drawing in a rectangle: every script, alignment, fit, line break, scale and road.
TEST(TextAlignmentContract, TextDrawnInARectangleLiesWhereItsAlignmentSays) {
    plat::testing::TableFailures failures;
    forEachCase({Road::Once, Road::Twice, Road::MeasuredFirst}, [&](const auto& a, const ScriptCase& s, bool fits, double scale,
                                                                    Road road, const std::string& what) {
        for (const LineBreakMode lineBreak : {LineBreakMode::TruncateTail, LineBreakMode::WordWrap, LineBreakMode::Clip}) {
            const AttributedString text(s.text, TextFont, Color::black());
            const Rect box{10.25, 6, boxWidth(s.text, fits), 24};
            TextOptions options;
            options.alignment = a.alignment;
            options.lineBreak = lineBreak;
            options.clipToRect = lineBreak == LineBreakMode::Clip;
            forgetLayouts();
            if (road == Road::MeasuredFirst) {
                measureText(text);
                measureText(text, box.width(), options);
            }
            const Size canvas{box.maxX() + 20, 60};
            std::shared_ptr<Image> picture;
            for (int n = road == Road::Twice ? 2 : 1; n > 0; --n) {
                ImageContext image(canvas, scale, true);
                image.context().setFillColor(Color::white());
                image.context().fillRect({{0, 0}, canvas});
                image.context().drawText(text, box, options);
                picture = image.finish();
            }
            // Wrapped, every line fits.
            failures.check(placed(inkExtents(*picture, {{0, 0}, canvas}), box, a.alignment, s,
                                  fits || lineBreak == LineBreakMode::WordWrap, lineBreak == LineBreakMode::Clip),
                           what + ", line break " + std::to_string(static_cast<int>(lineBreak)));
        }
    });
}

// Labels, truncating at their tail: every script, alignment, fit, scale and road.
TEST(TextAlignmentContract, LabelsShowTheirTextWhereTheirAlignmentSays) {
    plat::testing::TableFailures failures;
    forEachCase({Road::Once, Road::Twice, Road::MeasuredFirst},
                [&](const auto& a, const ScriptCase& s, bool fits, double scale, Road road, const std::string& what) {
                    const Rect frame{20.5, 8, boxWidth(s.text, fits), 30};
                    auto window = Window::create({0, 0, frame.maxX() + 20, 46});
                    window->setBackgroundColor(Color::white());
                    auto label = Label::create(frame);
                    label->setFont(TextFont);
                    label->setText(s.text);
                    label->setTextAlignment(a.alignment);
                    window->addSubview(label);
                    if (road == Road::MeasuredFirst) label->sizeThatFits({frame.width(), frame.height()});
                    std::shared_ptr<Image> picture = window->renderImage(scale);
                    if (road == Road::Twice) picture = window->renderImage(scale);
                    failures.check(placed(inkExtents(*picture, frame), frame, a.alignment, s, fits, false), what);
                });
}

// Text fields place their text themselves: a text that fits lies where the alignment says, one that
// does not shows its beginning, cut at its logical end.
TEST(TextAlignmentContract, TextFieldsShowTheirTextWhereTheirAlignmentSays) {
    plat::testing::TableFailures failures;
    forEachCase({Road::Once, Road::Twice},
                [&](const auto& a, const ScriptCase& s, bool fits, double scale, Road road, const std::string& what) {
                    auto window = Window::create({0, 0, 400, 50});
                    window->setBackgroundColor(Color::white());
                    auto field = TextField::create({20.5, 8, 0, 30});
                    field->setFont(TextFont);
                    field->setText(s.text);
                    field->setTextAlignment(a.alignment);
                    // The text rectangle is what the field aligns in: the frame is sized around it.
                    const Rect inset = field->textRectForBounds({0, 0, 100, 30});
                    field->setFrame({20.5, 8, boxWidth(s.text, fits) + (100 - inset.width()), 30});
                    window->addSubview(field);
                    std::shared_ptr<Image> picture = window->renderImage(scale);
                    if (road == Road::Twice) picture = window->renderImage(scale);
                    const Rect r = field->textRectForBounds(field->bounds()).offsetBy(field->frame().x(), field->frame().y());
                    failures.check(placed(inkExtents(*picture, r), r, a.alignment, s, fits, true), what);
                });
}

// The reported case: Hebrew in 215-point labels landed on the side opposite to its alignment (and
// Natural under he_IL on the left), while Latin twins landed as aligned.
TEST(TextAlignmentContract, HebrewInALabelIsOnTheSideItsAlignmentNames) {
    struct Case {
        const char* locale;
        TextAlignment alignment;
        plat::testing::Side side;
    };
    using plat::testing::Side;
    for (const Case& c :
         {Case{"en_US", TextAlignment::Left, Side::Left}, Case{"en_US", TextAlignment::Right, Side::Right},
          Case{"en_US", TextAlignment::Natural, Side::Left}, Case{"he_IL", TextAlignment::Natural, Side::Right}}) {
        const PinnedLocale pin(c.locale);
        for (const char* text : {"שלום עולם", "Hello world"}) {
            auto window = Window::create({0, 0, 700, 60});
            window->setBackgroundColor(Color::white());
            const Rect frame{440, 10, 215, 30};
            auto label = Label::create(frame);
            label->setText(text);
            label->setTextAlignment(c.alignment);
            window->addSubview(label);
            EXPECT_TRUE(inkOnSide(inkExtents(*window->renderImage(1), frame), frame.minX(), frame.maxX(), c.side))
                << text << " in " << c.locale << ", alignment " << static_cast<int>(c.alignment);
        }
    }
}

// The reported case: a justified Hebrew line ended at the box's left, where no Hebrew line starts.
TEST(TextAlignmentContract, AJustifiedHebrewLineStartsAtTheRight) {
    for (const double scale : Scales) {
        const Rect box{50, 10, 300, 24};
        TextOptions options;
        options.alignment = TextAlignment::Justified;
        ImageContext image({box.maxX() + 20, 44}, scale, true);
        image.context().setFillColor(Color::white());
        image.context().fillRect({0, 0, box.maxX() + 20, 44});
        image.context().drawText(AttributedString("שלום עולם", Font("DejaVu Sans", 17), Color::black()), box, options);
        EXPECT_TRUE(inkOnSide(inkExtents(*image.finish(), box), box.minX(), box.maxX(), plat::testing::Side::Right))
            << "scale " << scale;
    }
}

// A justified paragraph's last line is not stretched: it starts where the paragraph's direction
// starts, while the lines before it fill the box.
TEST(TextAlignmentContract, AJustifiedParagraphsLastLineStartsWhereItsDirectionStarts) {
    const Font font("DejaVu Sans", 14);
    const double lineHeight = fontMetrics(font).lineHeight;
    for (const ScriptCase& s : {ScriptCase{"Hebrew", "שלום עולם ירושלים חיפה אילת נתניה", WritingDirection::RightToLeft},
                                ScriptCase{"Arabic", "مرحبا القاهرة بيروت عمان دمشق", WritingDirection::RightToLeft},
                                ScriptCase{"Latin", "Norway Lyon Berlin Oslo Bergen Paris", WritingDirection::LeftToRight}})
        for (const double scale : Scales) {
            const AttributedString text(s.text, font, Color::black());
            const Rect box{20, 10, std::floor(measureText(text).width * 0.6), 4 * lineHeight};
            TextOptions options;
            options.alignment = TextAlignment::Justified;
            const int lines = static_cast<int>(std::lround(measureText(text, box.width(), options).height / lineHeight));
            ASSERT_EQ(lines, 2) << s.name;
            ImageContext image({box.maxX() + 20, box.maxY() + 10}, scale, true);
            image.context().setFillColor(Color::white());
            image.context().fillRect({0, 0, box.maxX() + 20, box.maxY() + 10});
            image.context().drawText(text, box, options);
            const std::shared_ptr<Image> picture = image.finish();
            const Rect first{box.x(), box.y(), box.width(), lineHeight}, last = first.offsetBy(0, lineHeight);
            const auto side =
                s.direction == WritingDirection::RightToLeft ? plat::testing::Side::Right : plat::testing::Side::Left;
            const auto stretched = inkExtents(*picture, first);
            ASSERT_TRUE(stretched) << s.name;
            EXPECT_TRUE(inkOnSide(stretched, box.minX(), box.maxX(), plat::testing::Side::Left) &&
                        inkOnSide(stretched, box.minX(), box.maxX(), plat::testing::Side::Right))
                << s.name << ", scale " << scale << ": the first line fills the box, " << *stretched;
            EXPECT_TRUE(inkOnSide(inkExtents(*picture, last), box.minX(), box.maxX(), side)) << s.name << ", scale " << scale;
        }
}

// The direction of a text's first paragraph, as its line is laid out.
TEST(TextAlignmentContract, WritingDirectionIsThatOfTheFirstStrongCharacter) {
    for (const ScriptCase& s : scriptCases()) EXPECT_EQ(writingDirection(s.text), s.direction) << s.name;
    EXPECT_EQ(writingDirection(""), WritingDirection::LeftToRight);
    EXPECT_EQ(writingDirection("123\nשלום"), WritingDirection::LeftToRight) << "the first paragraph decides";
    EXPECT_EQ(writingDirection("\xff\xfe שלום"), WritingDirection::RightToLeft) << "broken bytes are passed over";
}

}  // namespace text_alignment_contract_test
