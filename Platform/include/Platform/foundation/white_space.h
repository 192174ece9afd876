#pragma once
// White space as Unicode counts it (the White_Space property): the ASCII blanks (space, tab, line
// feed, vertical tab, form feed, carriage return), the next line U+0085, the no-break spaces locales
// write inside numbers and dates (U+00A0, U+202F), the other space separators (U+1680, U+2000 to
// U+200A, U+205F, U+3000) and the line and paragraph separators U+2028 and U+2029. The one set every
// reading of a typed, pasted or bound text trims.

#include <string_view>

#include "Platform/PlatformExport.h"

namespace plat {

PLAT_EXPORT bool isWhiteSpace(char32_t c);

// What trimWhiteSpace and trimLeadingWhiteSpace do, for any text; they take this road only for a text
// that may start or end with white space.
PLAT_EXPORT std::string_view trimWhiteSpaceDecoding(std::string_view text);
PLAT_EXPORT std::string_view trimLeadingWhiteSpaceDecoding(std::string_view text);

// A byte that is a character of its own and no white space: a text that starts (or ends) with one has
// nothing to trim there.
constexpr bool isPlainNonSpaceByte(char c) { return static_cast<unsigned char>(c) > ' ' && static_cast<unsigned char>(c) < 0x80; }

// The text without the white space at either end; a view into `text`. Ill-formed bytes are no white
// space. Inline for the common text that has none, which a column of values reads many times over.
inline std::string_view trimWhiteSpace(std::string_view text) {
    if (!text.empty() && isPlainNonSpaceByte(text.front()) && isPlainNonSpaceByte(text.back())) return text;
    return trimWhiteSpaceDecoding(text);
}
// The text without the white space at its start.
inline std::string_view trimLeadingWhiteSpace(std::string_view text) {
    if (!text.empty() && isPlainNonSpaceByte(text.front())) return text;
    return trimLeadingWhiteSpaceDecoding(text);
}

}  // namespace plat
