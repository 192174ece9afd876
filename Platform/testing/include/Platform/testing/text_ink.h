#pragma once
// Where text lands in a rendered picture, for tests that hold a drawing to the text alignment
// contract: the ink of a region, the scripts every road is tried with, and the check of an ink box
// against the edge or middle of the box it was aligned in.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/geometry.h"
#include "Platform/graphics/color.h"
#include "Platform/graphics/text.h"

namespace plat {
class Context;
class Image;
}  // namespace plat

namespace plat::testing {

// A box of ink in points of the picture (right and bottom past the last inked pixel).
struct InkBox {
    double left = 0, top = 0, right = 0, bottom = 0;
    double centerX() const { return (left + right) / 2; }
    double width() const { return right - left; }
};
std::ostream& operator<<(std::ostream& out, const InkBox& box);

// The box of the pixels inside `region` (points) that differ from `background` by more than a trace
// of antialiasing; nullopt when there are none.
std::optional<InkBox> inkExtents(const Image& picture, const Rect& region, const Color& background = Color::white());

// How far a line's ink may lie from the edge it is put against: the glyphs' side bearings and
// antialiasing, in points.
inline constexpr double SideBearing = 2.5;

// A text and the direction its paragraph is written in.
struct ScriptCase {
    std::string name;
    std::string text;
    WritingDirection direction;
};
// Latin, Hebrew, Arabic, both directions in one line (either first), digits and neutrals first or
// last, Arabic-Indic digits.
const std::vector<ScriptCase>& scriptCases();

// Every alignment, Natural under a left-to-right and a right-to-left locale (the locale to pin).
struct AlignmentCase {
    const char* name;
    const char* locale;
    TextAlignment alignment;
};
const std::vector<AlignmentCase>& alignmentCases();

// The failures of a generated table: the first few told in full, and none expected when it ends.
class TableFailures {
public:
    void check(const ::testing::AssertionResult& result, const std::string& what);
    ~TableFailures();

private:
    int _count = 0;
    std::string _told;
};

// The side a visual alignment puts a line on (Natural resolved for the current locale first); a
// justified line that is not stretched (a paragraph's last) starts where its direction starts.
enum class Side { Left, Right, Middle };
Side sideOf(TextAlignment alignment, WritingDirection direction = WritingDirection::LeftToRight);
const char* sideName(Side side);

// A line that fits [left, right] lies inside it against the side's edge (or in its middle).
::testing::AssertionResult inkOnSide(const std::optional<InkBox>& ink, double left, double right, Side side);
// A line that does not fit starts `inset` inside the edge its direction starts from and runs out of
// the box at its logical end: its ink fills the box to the other edge, but for a space that may
// fall there (when `reachesEnd`; a line wrapped or shortened with an ellipsis may stop short of it).
::testing::AssertionResult inkCutAtLogicalEnd(const std::optional<InkBox>& ink, double left, double right,
                                              WritingDirection direction, double inset = 0, bool reachesEnd = true);

// Each text a drawing draws, with its ink: the drawing is recorded once for the texts' boxes and
// drawn once more through Cairo at `scale` with nothing but its texts, so that no other ink lies in
// a text's box. Texts drawn rotated or mirrored are left out.
struct InkedText {
    std::string text;
    Rect box;             // the text's box (its rectangle, or its measured size at its origin), in points
    bool inRect = false;  // drawn in a rectangle (aligned in it), or at a point
    TextOptions options;  // of a text drawn in a rectangle
    Size size;            // as measured for the draw
    std::optional<InkBox> ink;
};
std::vector<InkedText> inkedTexts(const std::function<void(Context&)>& draw, Size size, double scale);

// A text's ink where the contract of its draw says: a text at a point from its origin along its
// measured width; one in a rectangle by its alignment, when it fits.
::testing::AssertionResult inkWhereDrawn(const InkedText& text);
// Expects every text's ink where drawn (`what` told with a failure); the count of right-to-left texts.
int expectInkWhereDrawn(const std::vector<InkedText>& texts, const std::string& what);

}  // namespace plat::testing
