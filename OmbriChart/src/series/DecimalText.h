#pragma once
// Reading a number that an item holds as text, the way the grid reads a typed or pasted number: the
// platform's decimal reading in the locale given ("1,234.5" in en_US, "1.234,5" in de_DE), grouping
// marks only where the locale writes them, an exponent as programs write one ("1.5e3"). One reading
// for both, so a text is the same number, or none, in a chart and in a grid.

#include <optional>
#include <string_view>

#include "Platform/foundation/locale/locale.h"

namespace kivo::detail {

// The finite number the whole text spells (white space around it allowed), or nothing.
std::optional<double> parseDecimal(std::string_view text, const plat::Locale& locale);

}  // namespace kivo::detail
