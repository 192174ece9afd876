#pragma once
// Private to the ICU-backed modules (locale, collation): the ICU objects behind plat::Locale and
// plat::TimeZone, and UTF-8 <-> UTF-16 conversion. Nothing outside Platform/src includes this.

#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Platform/foundation/locale/locale.h"
#include "Platform/foundation/locale/timezone.h"

namespace plat {

struct Locale::Impl {
    std::string identifier;
    icu::Locale icu;
    // Symbols start as those of the root locale, for a locale whose symbols cannot be loaded.
    std::string decimalSeparator = ".", groupingSeparator = ",", minusSign = "-", exponentSymbol = "E";
    std::array<std::string, 10> digits{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    std::string currencyCode;
    char16_t currency[4] = {};  // currencyCode as ICU wants it
    int currencyFractionDigits = 2;
    bool rightToLeft = false;
};

struct TimeZone::Impl {
    std::string identifier;
    std::unique_ptr<const icu::TimeZone> icu;
};

namespace detail {

// ICU counts a text's length in 32 bits: a longer text is refused, as the bogus (empty) string that
// ICU itself answers when it cannot make one, never cut to a length that wrapped.
inline icu::UnicodeString toICU(std::string_view s) {
    if (s.size() > static_cast<std::size_t>(INT32_MAX)) {
        icu::UnicodeString refused;
        refused.setToBogus();
        return refused;
    }
    return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

// Whether the UTF-8 text is longer than `most` UTF-16 units, telling most texts by their byte count
// alone: a UTF-16 unit takes one to three bytes (a pair of them four).
inline bool exceedsUtf16Units(std::string_view s, std::int64_t most) {
    const auto bytes = static_cast<std::int64_t>(s.size());
    if (bytes <= most) return false;
    if (bytes > 3 * most) return true;
    std::int64_t units = 0;
    for (const char c : s) {
        const auto b = static_cast<unsigned char>(c);
        if ((b & 0xC0) != 0x80) units += b >= 0xF0 ? 2 : 1;
    }
    return units > most;
}

inline std::string fromICU(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

}  // namespace detail
}  // namespace plat
