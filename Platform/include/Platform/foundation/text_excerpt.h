#pragma once
// Outside text made fit for a message or a log line: a file, a paste or a server may hand over
// megabytes, bytes that are not UTF-8 and control characters, where a message needs a short,
// well-formed and inert glimpse.

#include <cstddef>
#include <string>
#include <string_view>

#include "Platform/PlatformExport.h"

namespace plat {

// The most characters a message quotes of a text it did not write.
inline constexpr std::size_t QuotedCharacters = 80;

// Each ill-formed sequence (a stray byte, a truncated or overlong encoding, a surrogate) becomes
// U+FFFD; a NUL is dropped. Well-formed text comes back as it was.
PLAT_EXPORT std::string wellFormedText(std::string text);

// The start of the text as a message or a log line may show it: nothing in it acts on a terminal or a
// log (a line break cannot forge a line, an escape byte cannot drive a terminal, a bidi control cannot
// reorder what follows, a quote cannot end a quoted excerpt early), and each byte of the text can be
// read back from it. Shown escaped:
// - a backslash as \\, a double quote as \", a line feed, carriage return and tab as \n, \r and \t;
// - the other C0 controls, DEL, the C1 controls, the line and paragraph separators and the bidi
//   controls (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069) as \u and four upper-case
//   hex digits (\u001B, \u202E);
// - each byte that is not part of well-formed UTF-8 as \x and two upper-case hex digits (\xFF).
// At most `characters` characters are shown, an escape counting the characters it shows and never cut,
// followed by "…" when something was left out.
PLAT_EXPORT std::string excerpt(std::string_view text, std::size_t characters = QuotedCharacters);

// The excerpt in double quotes, as messages quote what they were given.
PLAT_EXPORT std::string quotedExcerpt(std::string_view text);

}  // namespace plat
