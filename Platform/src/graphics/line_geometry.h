#pragma once
// Internal: where each character of a one-line text stands once laid out, for the text field's caret,
// selection, taps and scrolling. Positions are byte offsets into the UTF-8 text, x in points from the
// line's left end. A text all written left to right is answered from the widths before each offset;
// one with characters written right to left from the layout's visual order, its glyph advances
// summed in 64 bits so that a very long line is as right as a short one.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/graphics/text.h"

namespace plat::detail {

class LineGeometry {
public:
    LineGeometry() = default;
    LineGeometry(std::string_view text, const Font& font);

    double width() const { return _before.empty() ? 0 : _before.back(); }
    // Whether some character is laid out right to left (then the order on screen is not the text's).
    bool mixed() const { return !_chars.empty(); }
    // Whether the line's paragraph starts at its right end.
    bool rightToLeft() const { return _rightToLeft; }
    // The width of the text before `byte` as if it ran left to right.
    double widthBefore(std::size_t byte) const { return _before[std::min(byte, _before.size() - 1)]; }

    // Where the caret stands for the insertion point before `byte` (a character's first byte): beside
    // the character before it when that one runs the paragraph's way, otherwise beside the one after;
    // where a run nested in another would put two insertion points at one place, one of them stands
    // at its other side, so that every place between two characters has its insertion point.
    double caretX(std::size_t byte) const;
    // The visual stretches [left, right) that the characters of [from, to) cover, left to right, one
    // for each place where the range crosses directions.
    std::vector<std::pair<double, double>> ranges(std::size_t from, std::size_t to) const;
    // The insertion point whose caret (as `caretX` places it) stands nearest `x`, among those
    // `allowed` takes (all when empty). Only for a mixed line.
    std::size_t byteAtX(double x, const std::function<bool(std::size_t)>& allowed = {}) const;

    // A piece of the text that, drawn at `offset` from the line's left end, shows the stretch [x0, x1]
    // of the line as the whole line would: the characters over it and a few more on either side (for
    // their shaping), in the paragraph's direction.
    struct Slice {
        std::string text;
        double offset = 0;
    };
    Slice slice(std::string_view text, double x0, double x1) const;

private:
    // A character of a text with right-to-left runs, in visual order.
    struct Char {
        std::size_t byte = 0, end = 0;  // its bytes
        double left = 0, right = 0;
        bool rightToLeft = false;
        double leading() const { return rightToLeft ? right : left; }
    };
    const Char& charAt(std::size_t byte) const { return _chars[_charOfByte[byte]]; }
    // An insertion point's caret, for taps: x and the point's byte.
    struct Tap {
        double x = 0;
        std::size_t byte = 0;
    };
    // The x of edge k: the left side of the k-th character on the screen, the right end for the last.
    double edgeX(std::size_t edge) const;
    // The edge where the caret for the insertion point before `byte` stands by the direction rule.
    std::size_t strongEdge(std::size_t byte) const;
    void placeCarets(std::size_t size);
    // Each insertion point (of `starts`) given an edge of its own, as near the rule's `strong` edges
    // as can be; nullopt when the line's characters do not make one chain (then the rule stands).
    std::optional<std::vector<std::size_t>> pairPositionsWithEdges(const std::vector<std::size_t>& starts,
                                                                   const std::vector<std::size_t>& strong) const;

    Font _font;
    std::vector<double> _before;             // size + 1 widths
    std::vector<Char> _chars;                // when mixed
    std::vector<std::uint32_t> _charOfByte;  // when mixed: each byte's character in `_chars`
    std::vector<double> _caret;              // when mixed: each byte's caret
    std::vector<Tap> _taps;                  // when mixed: the insertion points by their carets, left to right
    bool _rightToLeft = false;
};

}  // namespace plat::detail
