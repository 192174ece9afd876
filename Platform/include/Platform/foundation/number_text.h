#pragma once
// Doubles as text in the one form that files, keys, descriptions and log lines use: "." as the
// decimal mark, no grouping, whatever locale the application gave the C library with setlocale().
// Each function writes or reads exactly what the C library does in the "C" locale. Text shown to a
// user goes through a NumberFormatter and its own locale instead.

#include <optional>
#include <string>
#include <string_view>

#include "Platform/PlatformExport.h"

namespace plat {

// printf's "%.*g"; a negative precision means 6, as it does there.
PLAT_EXPORT std::string formatDoubleGeneral(double value, int precision);
// The shortest "%.*g" text (precision 1 to 17) that reads back as `value`.
PLAT_EXPORT std::string formatDoubleShortest(double value);
// printf's "%.*f"; a negative precision means 6, and so does none: then it is what std::to_string writes.
PLAT_EXPORT std::string formatDoubleFixed(double value, int decimals = 6);

// The whole text read as strtod reads it: leading blanks, a sign, decimal or "0x" hexadecimal digits
// with an exponent, "inf", "infinity", "nan"; a magnitude beyond the range gives an infinity, one
// below it zero. Nothing when any character is left over or there is no number at all.
PLAT_EXPORT std::optional<double> parseDouble(std::string_view text);

}  // namespace plat
