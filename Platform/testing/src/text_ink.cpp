/*
 * Checks where the ink of drawn text lands. inkedTexts draws a scene twice: once into a
 * RecordingContext to learn each text's box, transform and options, and once onto a white picture
 * through a context that drops everything but text. It measures each qualifying text's ink with
 * inkExtents. inkWhereDrawn and inkOnSide then judge that ink against the box and the side its
 * alignment and direction call for, within SideBearing, and inkCutAtLogicalEnd judges a truncated
 * line. scriptCases and alignmentCases are shared tables, and TableFailures folds a table's
 * failures into one expectation.
 */
#include "Platform/testing/text_ink.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <span>

#include "Platform/graphics/cairo_context.h"
#include "Platform/graphics/image.h"
#include "Platform/graphics/recording_context.h"

namespace plat::testing {

namespace {
// A channel this far (of 255) from the background's is ink; fainter is the fringe of antialiasing.
constexpr int Trace = 24;

// Converts a value in 0 to 1 into 0 to 255, clamped and rounded: 0.5 gives 128.
int channel(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }
}  // namespace

std::ostream& operator<<(std::ostream& out, const InkBox& box) {
    return out << "ink [" << box.left << ", " << box.right << "] x [" << box.top << ", " << box.bottom << "]";
}

std::optional<InkBox> inkExtents(const Image& picture, const Rect& region, const Color& background) {
    const double s = picture.scale();
    // The 1e-6 keeps an edge that falls on a pixel boundary, give or take rounding, from taking in
    // the neighbouring pixel. A region from x 10 to 20 at scale 2 covers pixels 20 to 39.
    const int x0 = std::max(0, static_cast<int>(std::floor(region.x() * s + 1e-6)));
    const int y0 = std::max(0, static_cast<int>(std::floor(region.y() * s + 1e-6)));
    const int x1 = std::min(picture.pixelWidth(), static_cast<int>(std::ceil(region.maxX() * s - 1e-6)));
    const int y1 = std::min(picture.pixelHeight(), static_cast<int>(std::ceil(region.maxY() * s - 1e-6)));
    // Pixels are premultiplied: so is the background they are compared with.
    const int ba = channel(background.a);
    const int br = channel(background.r * background.a), bg = channel(background.g * background.a),
              bb = channel(background.b * background.a);
    // Starts as an empty box, with left past right, so the first ink pixel sets all four edges;
    // right stays -1 when no pixel passes Trace.
    int left = x1, right = -1, top = y1, bottom = -1;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t p = picture.rawPixel(x, y);
            const auto at = [p](int shift) { return static_cast<int>((p >> shift) & 0xff); };
            // Reads alpha from the top byte, then red, green and blue; the largest single
            // difference decides whether the pixel is ink.
            const int d = std::max({std::abs(at(24) - ba), std::abs(at(16) - br), std::abs(at(8) - bg), std::abs(at(0) - bb)});
            if (d <= Trace) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    if (right < 0) return std::nullopt;
    // Converts back to points, with the right and bottom edges placed past the last ink pixel:
    // pixel 39 at scale 2 gives a right edge of 20.
    return InkBox{left / s, top / s, (right + 1) / s, (bottom + 1) / s};
}

const std::vector<ScriptCase>& scriptCases() {
    using D = WritingDirection;
    // Each case gives a name, a sample text and the direction it should resolve to. Digits alone,
    // including Arabic-Indic ones, are expected to be left-to-right.
    static const std::vector<ScriptCase> cases = {
        {"Latin", "Norway", D::LeftToRight},
        {"Hebrew", "שלום עולם", D::RightToLeft},
        {"Arabic", "القاهرة", D::RightToLeft},
        {"Hebrew then Latin", "ירושלים Lyon", D::RightToLeft},
        {"Latin then Arabic", "Lyon مرحبا", D::LeftToRight},
        {"digits first", "42 مرحبا", D::RightToLeft},
        {"neutrals last", "(مرحبا) 7", D::RightToLeft},
        {"neutrals first", "- 12: שלום", D::RightToLeft},
        {"Arabic-Indic digits", "١٢٣ مرحبا", D::RightToLeft},
        {"Arabic-Indic digits alone", "١٢٣٤٥", D::LeftToRight},
        {"digits and neutrals", "(1,234.50)", D::LeftToRight},
    };
    return cases;
}

const std::vector<AlignmentCase>& alignmentCases() {
    // Natural alignment appears under both en_US and he_IL, beside the explicit alignments under
    // en_US.
    static const std::vector<AlignmentCase> cases = {
        {"Left", "en_US", TextAlignment::Left},
        {"Right", "en_US", TextAlignment::Right},
        {"Center", "en_US", TextAlignment::Center},
        {"Natural in en_US", "en_US", TextAlignment::Natural},
        {"Natural in he_IL", "he_IL", TextAlignment::Natural},
    };
    return cases;
}

void TableFailures::check(const ::testing::AssertionResult& result, const std::string& what) {
    constexpr int Told = 12;
    // Every failure is counted, but only the first twelve messages are kept, so a large table
    // fails once with a bounded report.
    if (result) return;
    if (++_count <= Told) _told += "\n" + what + ": " + result.message();
}

// Makes one expectation per table, carrying the kept messages.
TableFailures::~TableFailures() { EXPECT_EQ(_count, 0) << _told; }

Side sideOf(TextAlignment alignment, WritingDirection direction) {
    // Justified follows the writing direction, Right is right and Center is the middle. Any other
    // resolved value is treated as left.
    switch (resolvedTextAlignment(alignment)) {
        case TextAlignment::Justified:
            return direction == WritingDirection::RightToLeft ? Side::Right : Side::Left;
        case TextAlignment::Right:
            return Side::Right;
        case TextAlignment::Center:
            return Side::Middle;
        default:
            return Side::Left;
    }
}

const char* sideName(Side side) { return side == Side::Left ? "left" : side == Side::Right ? "right" : "middle"; }

::testing::AssertionResult inkOnSide(const std::optional<InkBox>& ink, double left, double right, Side side) {
    if (!ink) return ::testing::AssertionFailure() << "no ink in [" << left << ", " << right << "]";
    auto fail = [&](const char* what) {
        return ::testing::AssertionFailure()
               << what << ": " << *ink << " in the box [" << left << ", " << right << "], " << sideName(side);
    };
    // Ink may overhang the box by half a SideBearing on either side before it counts as cut or
    // outside. After that, the chosen edge or the centre must lie within one SideBearing.
    if (ink->left < left - SideBearing / 2 || ink->right > right + SideBearing / 2) return fail("cut by or out of its box");
    switch (side) {
        case Side::Left:
            if (ink->left - left > SideBearing) return fail("not against the left edge");
            break;
        case Side::Right:
            if (right - ink->right > SideBearing) return fail("not against the right edge");
            break;
        case Side::Middle:
            if (std::fabs(ink->centerX() - (left + right) / 2) > SideBearing) return fail("not in the middle");
            break;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult inkCutAtLogicalEnd(const std::optional<InkBox>& ink, double left, double right,
                                              WritingDirection direction, double inset, bool reachesEnd) {
    if (!ink) return ::testing::AssertionFailure() << "no ink in [" << left << ", " << right << "]";
    const bool rtl = direction == WritingDirection::RightToLeft;
    // Both distances are measured from the line's own start edge, which is the right edge for
    // right-to-left text, and from its far edge. Right-to-left in [0, 100] with ink [3, 98] and no
    // inset gives start 2 and end 3.
    const double start = (rtl ? right - ink->right : ink->left - left) - inset;  // from where the line starts
    const double end = rtl ? ink->left - left : right - ink->right;              // to the edge it runs out at
    // A space of the text's font, where the cut may fall.
    constexpr double SpaceAtTheCut = 6;
    // With reachesEnd, the ink must also run to within one space of the far edge.
    if (start < -SideBearing / 2 || start > SideBearing || end < -SideBearing / 2 || (reachesEnd && end > SpaceAtTheCut))
        return ::testing::AssertionFailure()
               << (rtl ? "right-to-left" : "left-to-right") << " line not started at the " << (rtl ? "right" : "left")
               << " edge and cut at the other: " << *ink << " in the box [" << left << ", " << right << "]";
    return ::testing::AssertionSuccess();
}

namespace {
// A Cairo context that draws texts only.
class TextOnlyContext : public CairoContext {
public:
    using CairoContext::CairoContext;

protected:
    // Paths and images draw nothing, so every inked pixel in the picture belongs to a text.
    void onDrawPath(const Path&, DrawingMode) override {}
    void onDrawImage(const Image&, const Rect&) override {}
    void onStampImage(const Image&, int, int) override {}
    void onStampImages(std::span<const StampPlacement>) override {}
};
}  // namespace

std::vector<InkedText> inkedTexts(const std::function<void(Context&)>& draw, Size size, double scale) {
    RecordingContext recording;
    // The recording supplies each text's transform, box and clip. The same callback then draws for
    // real, so it must draw the same thing both times.
    draw(recording);
    Image picture(static_cast<int>(std::ceil(size.width * scale)), static_cast<int>(std::ceil(size.height * scale)), scale,
                  Color::white());
    {
        TextOnlyContext cairo(picture);
        draw(cairo);
        // The context is flushed and closed before the picture is read below.
        cairo.flush();
    }
    std::vector<InkedText> out;
    const Rect shown{{0, 0}, size};
    for (const DrawOp* op : recording.texts()) {
        const AffineTransform& m = op->ctm;
        // Keeps only transforms with no rotation, skew or flip, because ink is compared along x.
        // The test !(a > 0) also rejects NaN.
        if (m.b != 0 || m.c != 0 || !(m.a > 0) || !(m.d > 0)) continue;
        // Only texts wholly in the picture and in their clip: the ink of one partly cut away says nothing.
        const Rect box = op->bounds();
        const auto within = [&](const Rect& r) { return box.intersection(r) == box; };
        // The clip is grown by half a point, so a text that fits its clip exactly, give or take
        // rounding, is kept.
        if (!within(shown) || (op->clip && !within(op->clip->insetBy(-0.5, -0.5)))) continue;
        InkedText t;
        t.text = op->text.text;
        t.box = op->bounds();
        t.inRect = op->layoutRect.has_value();
        t.options = op->textOptions;
        // Converts the text size into the picture's units using the transform's x and y factors.
        t.size = {op->textSize.width * m.a, op->textSize.height * m.d};
        // A little past the box on either side, where a misplaced line would show.
        t.ink = inkExtents(picture, t.box.insetBy(-SideBearing, 0));
        out.push_back(std::move(t));
    }
    return out;
}

::testing::AssertionResult inkWhereDrawn(const InkedText& t) {
    // A text drawn at a point has no alignment to check; its ink only has to stay within its own
    // width.
    if (!t.inRect) {
        // At a point, the box is the text's own: its ink lies in it (a glyph such as the Arabic-Indic
        // zero, a dot, keeps away from both edges).
        if (!t.ink) return ::testing::AssertionFailure() << "no ink in [" << t.box.minX() << ", " << t.box.maxX() << "]";
        if (t.ink->left < t.box.minX() - SideBearing / 2 || t.ink->right > t.box.minX() + t.size.width + SideBearing / 2)
            return ::testing::AssertionFailure()
                   << *t.ink << " out of its box [" << t.box.minX() << ", " << t.box.minX() + t.size.width << "]";
        return ::testing::AssertionSuccess();
    }
    // A text wider than its box by more than 0.01 has no side to sit on, so it passes.
    if (t.size.width > t.box.width() + 0.01) return ::testing::AssertionSuccess();
    return inkOnSide(t.ink, t.box.minX(), t.box.maxX(), sideOf(t.options.alignment, writingDirection(t.text)));
}

// Returns how many texts are right-to-left, so a caller can confirm its table exercised that
// direction.
int expectInkWhereDrawn(const std::vector<InkedText>& texts, const std::string& what) {
    int rightToLeft = 0;
    for (const auto& t : texts) {
        if (writingDirection(t.text) == WritingDirection::RightToLeft) ++rightToLeft;
        EXPECT_TRUE(inkWhereDrawn(t)) << "\"" << t.text << "\" " << what;
    }
    return rightToLeft;
}

}  // namespace plat::testing
