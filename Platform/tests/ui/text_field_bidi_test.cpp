// A text field's caret, selection and taps stand where the characters do on the screen, whatever
// their direction: the caret beside the character it follows (at the left of a Hebrew letter just
// typed), a selection over exactly the selected characters' ink (in several stretches where it
// crosses directions), a tap on a glyph putting the caret beside that glyph. The oracle is each
// character's own ink, drawn alone where the whole line puts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/graphics/context.h"
#include "Platform/graphics/image.h"
#include "Platform/graphics/image_context.h"
#include "Platform/graphics/text.h"
#include "Platform/testing/field_taps.h"
#include "Platform/testing/text_ink.h"
#include "Platform/ui/text_field.h"
#include "Platform/ui/window.h"

using namespace plat;

namespace text_field_bidi_test {

constexpr double Scale = 2;
constexpr double FieldWidth = 300, FieldHeight = 30;
const Font FieldFont("DejaVu Sans", 17);
const Color Invisible(0, 0, 0, 0);

enum class Dir { Left, Right, Neutral };

struct Char {
    std::string utf8;
    Dir dir;
};

// Letters of each script (Arabic without lam and alef, which join into one glyph).
const std::vector<std::string>& letters(Dir dir, bool arabic) {
    using plat::testing::codePoints;
    static const auto latin = codePoints("abcdefghkmnopqrstuvwxyz");
    static const auto hebrew = codePoints("אבגדהזחטכמנסעפצקרשת");
    static const auto arabic_ = codePoints("بتثجحخدذرزسشصضطظعغفقكمنهي");
    return dir == Dir::Left ? latin : arabic ? arabic_ : hebrew;
}

enum class Kind { Latin, Hebrew, Arabic, Mixed };

struct Text {
    std::string name;
    std::vector<Char> chars;
    Dir paragraph = Dir::Left;  // the direction of its first letter
    std::string utf8() const {
        std::string s;
        for (const auto& c : chars) s += c.utf8;
        return s;
    }
    std::size_t byteOf(std::size_t k) const {
        std::size_t b = 0;
        for (std::size_t i = 0; i < k; ++i) b += chars[i].utf8.size();
        return b;
    }
};

Text fromString(std::string name, std::string_view s) {
    Text t{std::move(name), {}, Dir::Left};
    for (std::string& c : plat::testing::codePoints(s)) {
        const Dir d = c == " " ? Dir::Neutral : static_cast<unsigned char>(c[0]) < 0x80 ? Dir::Left : Dir::Right;
        t.chars.push_back({std::move(c), d});
    }
    for (const auto& c : t.chars)
        if (c.dir != Dir::Neutral) {
            t.paragraph = c.dir;
            break;
        }
    return t;
}

// Two or three words of two to four letters: of one script, or (mixed) each of any.
Text generated(Kind kind, std::mt19937& random) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    std::string s;
    const int words = pick(2, 3);
    for (int w = 0; w < words; ++w) {
        Kind script = kind;
        if (kind == Kind::Mixed) script = static_cast<Kind>(w == 1 ? (pick(0, 1) ? 0 : pick(1, 2)) : pick(0, 2));
        const auto& set = letters(script == Kind::Latin ? Dir::Left : Dir::Right, script == Kind::Arabic);
        if (w) s += ' ';
        for (int n = pick(2, 4); n > 0; --n) s += set[static_cast<std::size_t>(pick(0, static_cast<int>(set.size()) - 1))];
    }
    static const char* names[] = {"Latin", "Hebrew", "Arabic", "mixed"};
    return fromString(std::string(names[static_cast<int>(kind)]) + " \"" + s + "\"", s);
}

// Which pixel columns of a picture hold something other than white, between two heights (points).
using Columns = std::vector<bool>;
Columns inkedColumns(const Image& picture, double top, double bottom) {
    Columns out(static_cast<std::size_t>(picture.pixelWidth()), false);
    const int y0 = static_cast<int>(top * Scale), y1 = std::min(picture.pixelHeight(), static_cast<int>(bottom * Scale));
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < picture.pixelWidth(); ++x) {
            const std::uint32_t p = picture.rawPixel(x, y);
            const int darkest = std::min({int(p >> 16 & 0xff), int(p >> 8 & 0xff), int(p & 0xff)});
            if (255 - darkest > 24) out[static_cast<std::size_t>(x)] = true;
        }
    return out;
}

struct Span {
    double left = 0, right = 0;  // points
    double width() const { return right - left; }
};
std::optional<Span> spanOf(const Columns& c) {
    const auto first = std::find(c.begin(), c.end(), true);
    if (first == c.end()) return std::nullopt;
    const auto last = std::find(c.rbegin(), c.rend(), true);
    return Span{static_cast<double>(first - c.begin()) / Scale, static_cast<double>(c.rend() - last) / Scale};
}

// A field in a window, editing, its text drawn invisibly so that only the caret or the selection shows.
struct Field {
    explicit Field(const std::string& text) {
        window->addSubview(field);
        field->setFont(FieldFont);
        field->setText(text);
        field->setTextColor(Invisible);
        EXPECT_TRUE(field->becomeFirstResponder());
    }
    // The columns the field paints over the middle of its line.
    Columns painted() {
        ImageContext image({FieldWidth, FieldHeight}, Scale, true);
        image.context().setFillColor(Color::white());
        image.context().fillRect({0, 0, FieldWidth, FieldHeight});
        field->drawRect(image.context(), field->bounds());
        return inkedColumns(*image.finish(), FieldHeight / 2 - 3, FieldHeight / 2 + 3);
    }
    std::shared_ptr<Window> window = Window::create({0, 0, FieldWidth, FieldHeight});
    std::shared_ptr<TextField> field = TextField::create({0, 0, FieldWidth, FieldHeight});
};

// Each character's ink, drawn alone (the others invisible) where the whole line puts it: the line
// starts at the field's left edge, as a left-aligned text that fits does.
std::vector<Columns> inkOfEachCharacter(const Text& t) {
    const std::string s = t.utf8();
    std::vector<Columns> out;
    for (std::size_t k = 0; k < t.chars.size(); ++k) {
        AttributedString one(s, FieldFont, Invisible);
        AttributedString::Run run;
        run.start = t.byteOf(k);
        run.length = t.chars[k].utf8.size();
        run.color = Color::black();
        one.runs.push_back(run);
        ImageContext image({FieldWidth, FieldHeight}, Scale, true);
        image.context().setFillColor(Color::white());
        image.context().fillRect({0, 0, FieldWidth, FieldHeight});
        image.context().drawText(one, {0, 5});
        out.push_back(inkedColumns(*image.finish(), 0, FieldHeight));
    }
    return out;
}

Columns unionOf(const std::vector<Columns>& inks, std::size_t from, std::size_t to) {
    Columns out(inks.front().size(), false);
    for (std::size_t k = from; k < to; ++k)
        for (std::size_t x = 0; x < out.size(); ++x) out[x] = out[x] || inks[k][x];
    return out;
}

// The selection highlights the selected characters' ink and not the others'. A glyph may reach past
// its own room (an Arabic tail under the next letter, a kerned pair): each character's ink is held
// to the highlight by most of its columns.
::testing::AssertionResult highlightsExactly(const Columns& highlight, const std::vector<Columns>& inks, std::size_t from,
                                             std::size_t to) {
    for (std::size_t k = 0; k < inks.size(); ++k) {
        std::size_t inked = 0, lit = 0;
        for (std::size_t x = 0; x < highlight.size(); ++x)
            if (inks[k][x]) {
                ++inked;
                lit += highlight[x];
            }
        if (inked == 0) continue;
        const double share = static_cast<double>(lit) / static_cast<double>(inked);
        const bool selected = k >= from && k < to;
        if (selected ? share < 0.6 : share > 0.4)
            return ::testing::AssertionFailure() << (selected ? "selected" : "unselected") << " character " << k << " has "
                                                 << share * 100 << "% of its ink highlighted";
    }
    return ::testing::AssertionSuccess();
}

// How far a caret's middle may lie from the ink edge of the glyph it stands beside (side bearing and
// antialiasing), and past the inks it stands between (a kerned pair overlaps), in points.
constexpr double Beside = 2.5, Between = 2;

// The caret for the insertion point before character `p` stands on the trailing side of the
// character before it when that one runs the paragraph's way (or the next one continues its run),
// otherwise on the leading side of the character after; at the start, on the paragraph's starting
// side. Between two letters of one run it stands between their inks.
::testing::AssertionResult caretBesideItsCharacters(double caret, const Text& t, const std::vector<std::optional<Span>>& ink,
                                                    std::size_t p) {
    const std::size_t n = t.chars.size();
    auto letter = [&](std::size_t k) { return k < n && t.chars[k].dir != Dir::Neutral && ink[k]; };
    auto trailing = [&](std::size_t k) { return t.chars[k].dir == Dir::Right ? ink[k]->left : ink[k]->right; };
    auto leading = [&](std::size_t k) { return t.chars[k].dir == Dir::Right ? ink[k]->right : ink[k]->left; };
    auto near = [&](double edge, const char* what) -> ::testing::AssertionResult {
        if (std::abs(caret - edge) <= Beside) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "caret at " << caret << ", " << what << " at " << edge;
    };
    if (p == 0) {
        if (!letter(0)) return ::testing::AssertionSuccess();
        return near(leading(0), "the first character's leading ink edge");
    }
    const std::size_t a = p - 1, b = p;
    if (!letter(a)) return ::testing::AssertionSuccess();
    const bool sameRun = letter(b) && t.chars[b].dir == t.chars[a].dir;
    if (t.chars[a].dir == t.paragraph || sameRun) {
        if (auto r = near(trailing(a), "the trailing ink edge of the character before"); !r) return r;
        if (sameRun) {
            const double lo = t.chars[a].dir == Dir::Right ? ink[b]->right : ink[a]->right;
            const double hi = t.chars[a].dir == Dir::Right ? ink[a]->left : ink[b]->left;
            if (caret < lo - Between || caret > hi + Between)
                return ::testing::AssertionFailure()
                       << "caret at " << caret << " not between the inks [" << lo << ", " << hi << "]";
        }
        return ::testing::AssertionSuccess();
    }
    if (letter(b)) return near(leading(b), "the leading ink edge of the character after");
    return ::testing::AssertionSuccess();
}

std::vector<Text> generatedTexts() {
    std::mt19937 random(92);
    std::vector<Text> out;
    for (const Kind kind : {Kind::Latin, Kind::Hebrew, Kind::Arabic, Kind::Mixed, Kind::Mixed})
        for (int i = 0; i < 2; ++i) out.push_back(generated(kind, random));
    out.push_back(fromString("Hebrew then Latin", "שלום ab עולם"));
    out.push_back(fromString("Latin then Arabic", "ab مرحبا cd"));
    return out;
}

struct Inked {
    std::vector<Columns> columns;
    std::vector<std::optional<Span>> spans;
};
Inked inked(const Text& t) {
    Inked out{inkOfEachCharacter(t), {}};
    for (const auto& c : out.columns) out.spans.push_back(spanOf(c));
    return out;
}

// The characters drawn one by one make up the line the field shows (so their inks are its).
void expectInksMakeTheLine(const Text& t, const Inked& ink) {
    Field f(t.utf8());
    f.field->setTextColor(Color::black());
    f.field->resignFirstResponder();
    ImageContext image({FieldWidth, FieldHeight}, Scale, true);
    image.context().setFillColor(Color::white());
    image.context().fillRect({0, 0, FieldWidth, FieldHeight});
    f.field->drawRect(image.context(), f.field->bounds());
    const auto line = spanOf(inkedColumns(*image.finish(), 0, FieldHeight));
    const auto parts = spanOf(unionOf(ink.columns, 0, t.chars.size()));
    ASSERT_TRUE(line && parts) << t.name;
    EXPECT_NEAR(line->left, parts->left, 0.5) << t.name;
    EXPECT_NEAR(line->right, parts->right, 0.5) << t.name;
}

TEST(TextFieldBidi, EverySelectionHighlightsExactlyTheSelectedCharactersInk) {
    plat::testing::TableFailures failures;
    for (const Text& t : generatedTexts()) {
        const Inked ink = inked(t);
        expectInksMakeTheLine(t, ink);
        Field f(t.utf8());
        const std::size_t n = t.chars.size();
        for (std::size_t from = 0; from < n; ++from)
            for (std::size_t to = from + 1; to <= n; ++to) {
                f.field->setSelectedRange({static_cast<std::int64_t>(from), static_cast<std::int64_t>(to - from)});
                failures.check(highlightsExactly(f.painted(), ink.columns, from, to),
                               t.name + ", range " + std::to_string(from) + "-" + std::to_string(to));
            }
    }
}

TEST(TextFieldBidi, EveryCaretStandsBesideTheCharactersItIsBetween) {
    plat::testing::TableFailures failures;
    for (const Text& t : generatedTexts()) {
        const Inked ink = inked(t);
        Field f(t.utf8());
        for (std::size_t p = 0; p <= t.chars.size(); ++p) {
            f.field->setSelectedRange({static_cast<std::int64_t>(p), 0});
            const auto caret = spanOf(f.painted());
            if (!caret) {
                failures.check(::testing::AssertionFailure() << "no caret", t.name + ", position " + std::to_string(p));
                continue;
            }
            const double middle = (caret->left + caret->right) / 2;
            failures.check(caretBesideItsCharacters(middle, t, ink.spans, p), t.name + ", position " + std::to_string(p));
            // The field reports the caret where it draws it.
            failures.check(::testing::AssertionResult(
                               std::abs(f.field->caretRectForPosition(static_cast<std::int64_t>(p)).midX() - middle) <= 1)
                               << "caret rectangle at " << f.field->caretRectForPosition(static_cast<std::int64_t>(p)).midX(),
                           t.name + ", position " + std::to_string(p));
        }
    }
}

TEST(TextFieldBidi, ATapOnAGlyphPutsTheCaretBesideIt) {
    plat::testing::TableFailures failures;
    for (const Text& t : generatedTexts()) {
        const Inked ink = inked(t);
        Field f(t.utf8());
        for (std::size_t k = 0; k < t.chars.size(); ++k) {
            if (t.chars[k].dir == Dir::Neutral || !ink.spans[k]) continue;
            const Span s = *ink.spans[k];
            // Taps on either side of a glyph's ink put the caret, where it is drawn, at a side of
            // the glyph, the left tap's not right of the right tap's (a joined letter's ink may
            // reach into its neighbour's room, or stand off the middle of its own).
            const double leftX = s.left + s.width() / 4, rightX = s.right - s.width() / 4;
            const auto caretFor = [&](double x) {
                return f.field->caretRectForPosition(f.field->closestPositionToPoint({x, FieldHeight / 2})).midX();
            };
            const auto beside = [&](double caret) {
                return std::abs(caret - s.left) <= Beside || std::abs(caret - s.right) <= Beside;
            };
            const double left = caretFor(leftX), right = caretFor(rightX);
            failures.check(::testing::AssertionResult(beside(left) && beside(right) && left <= right)
                               << "taps at " << leftX << " and " << rightX << " put the caret at " << left << " and " << right
                               << ", the ink at [" << s.left << ", " << s.right << "]",
                           t.name + ", character " + std::to_string(k));
        }
    }
}

// Pixel columns of a picture with the caret's tint, and with the text's dark untinted ink.
struct CaretAndText {
    Columns caret, text;
};
CaretAndText caretAndText(const Image& picture) {
    CaretAndText out{Columns(static_cast<std::size_t>(picture.pixelWidth()), false), {}};
    out.text = out.caret;
    for (int y = 0; y < picture.pixelHeight(); ++y)
        for (int x = 0; x < picture.pixelWidth(); ++x) {
            const std::uint32_t p = picture.rawPixel(x, y);
            const int r = p >> 16 & 0xff, g = p >> 8 & 0xff, b = p & 0xff;
            if (b - r > 80)
                out.caret[static_cast<std::size_t>(x)] = true;
            else if (std::abs(b - r) < 24 && 255 - g > 48)
                out.text[static_cast<std::size_t>(x)] = true;
        }
    return out;
}

// The shift (whole pixels) that best lays `line` (a whole line's ink from x = 0) over `shown` (the
// part of it a field shows) inside [from, to).
int bestShift(const Columns& line, const Columns& shown, std::size_t from, std::size_t to) {
    int best = 0;
    std::size_t fewest = SIZE_MAX;
    for (int d = -static_cast<int>(line.size()); d <= static_cast<int>(shown.size()); ++d) {
        std::size_t differ = 0;
        for (std::size_t x = from; x < to; ++x) {
            const long at = static_cast<long>(x) - d;
            const bool inLine = at >= 0 && at < static_cast<long>(line.size()) && line[static_cast<std::size_t>(at)];
            differ += inLine != shown[x];
        }
        if (differ < fewest) {
            fewest = differ;
            best = d;
        }
    }
    return best;
}

// A text longer than the field scrolls to keep the caret in view, on the side the caret moves to,
// and shows the part of the line around it, the caret beside its characters there.
TEST(TextFieldBidi, ALongTextScrollsToKeepTheCaretBesideItsCharactersInView) {
    constexpr double Narrow = 90;
    plat::testing::TableFailures failures;
    for (const Text& t : {fromString("Hebrew", "שלום עולם ירושלים חיפה אילת"), fromString("Arabic", "مرحبا بيروت دمشق عمان"),
                          fromString("mixed", "שלום Lyon עולם Oslo חיפה")}) {
        const Inked ink = inked(t);
        const Columns line = unionOf(ink.columns, 0, t.chars.size());
        Field f(t.utf8());
        f.field->setFrame({0, 0, Narrow, FieldHeight});
        f.field->setTextColor(Color::black());
        const std::size_t n = t.chars.size();
        std::vector<std::size_t> positions;
        for (std::size_t p = 0; p <= n; ++p) positions.push_back(p);
        for (std::size_t p = n; p-- > 0;) positions.push_back(p);
        for (std::size_t i = 0; i < positions.size(); ++i) {
            const std::size_t p = positions[i];
            const std::string what = t.name + ", position " + std::to_string(p) + (i > n ? " going back" : "");
            f.field->setSelectedRange({static_cast<std::int64_t>(p), 0});
            ImageContext image({Narrow, FieldHeight}, Scale, true);
            image.context().setFillColor(Color::white());
            image.context().fillRect({0, 0, Narrow, FieldHeight});
            f.field->drawRect(image.context(), f.field->bounds());
            const CaretAndText seen = caretAndText(*image.finish());
            const auto caret = spanOf(seen.caret);
            if (!caret) {
                failures.check(::testing::AssertionFailure() << "no caret", what);
                continue;
            }
            const double middle = (caret->left + caret->right) / 2;
            failures.check(::testing::AssertionResult(middle >= -1 && middle <= Narrow + 1) << "caret at " << middle, what);
            // Where the line stands in the field, from its ink; each character's ink moves with it.
            const std::size_t caretFrom = static_cast<std::size_t>(caret->left * Scale),
                              caretTo = static_cast<std::size_t>(caret->right * Scale);
            Columns shown = seen.text;
            for (std::size_t x = caretFrom; x < caretTo && x < shown.size(); ++x) shown[x] = false;
            const double shift = bestShift(line, shown, 0, static_cast<std::size_t>(Narrow * Scale)) / Scale;
            std::vector<std::optional<Span>> moved = ink.spans;
            for (auto& s : moved)
                if (s) s = Span{s->left + shift, s->right + shift};
            failures.check(caretBesideItsCharacters(middle, t, moved, p), what);
        }
    }
}

// The reported case: "שלום" selected in "שלום עולם" lit the left word, "עולם", and not itself.
TEST(TextFieldBidi, SelectingTheFirstHebrewWordHighlightsItOnTheRight) {
    const Text t = fromString("reported", "שלום עולם");
    const Inked ink = inked(t);
    Field f(t.utf8());
    f.field->setSelectedRange({0, 4});
    const Columns highlight = f.painted();
    EXPECT_TRUE(highlightsExactly(highlight, ink.columns, 0, 4));
    const auto lit = spanOf(highlight), word = spanOf(unionOf(ink.columns, 0, 4));
    ASSERT_TRUE(lit && word);
    EXPECT_LE(lit->left, word->left);
    EXPECT_GE(lit->right, word->right);
    EXPECT_GT(lit->left, spanOf(unionOf(ink.columns, 5, 9))->right) << "the left word is not lit";
}

}  // namespace text_field_bidi_test
