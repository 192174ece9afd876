#pragma once
// Taps across a text field's line, for tests that hold a field (or a control's field) to the tap
// contract: a tap puts the caret where the finger was, within half a character of it, in text that
// mixes directions as in text of one.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/testing/text_ink.h"

namespace plat {
class TextField;
class Window;
}  // namespace plat

namespace plat::testing {

// A UTF-8 text's code points, each as its bytes.
std::vector<std::string> codePoints(std::string_view text);

// Lines of two to four words that mix directions: Latin words beside Hebrew or Arabic ones, digits
// inside or beside right-to-left words, either direction first; `count` of them from `seed`.
std::vector<std::string> mixedDirectionLines(unsigned seed, int count);

// Half the widest character of the field's text, each measured alone in the field's font (a joining
// letter in its widest form): how far from the finger a caret put by a tap may stand.
double halfWidestCharacter(const TextField& field);

// Taps every `step` points across the field's line (from its leftmost caret to its rightmost), at
// the middle of the line, through the field's geometry: the caret of the position each tap gives
// stands within half a character of the tap, and no position's caret stands nearer to it.
void checkTapsAcrossLine(const TextField& field, TableFailures& failures, const std::string& what, double step = 2);

// Taps with a finger on the window every `step` points across the field's line, each followed by a
// picture at `scale`: the caret drawn (in the field's tint) within half a character of the finger.
// The field is in `window`; its text fits it.
void checkTappedCaretsDrawn(const std::shared_ptr<Window>& window, TextField& field, double scale, TableFailures& failures,
                            const std::string& what, double step);

}  // namespace plat::testing
