#pragma once
// Outside text made fit for a message or a log line: a file, a paste or a server may hand over
// megabytes, and bytes that are not UTF-8, where a message needs a short, well-formed glimpse.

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

// At most `characters` code points of the text (cut on a character boundary, ill-formed bytes shown
// as U+FFFD), followed by "…" when something was cut.
PLAT_EXPORT std::string excerpt(std::string_view text, std::size_t characters = QuotedCharacters);

// The excerpt in double quotes, as messages quote what they were given.
PLAT_EXPORT std::string quotedExcerpt(std::string_view text);

}  // namespace plat
