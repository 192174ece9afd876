/*
 * Reads numbers and dates from text through the platform's number formatter, date formatter and
 * date detector. Every read first rejects text that, once trimmed, is longer than a set number of
 * UTF-8 characters. It then parses and drops results that are not finite or that fall outside the
 * target type's range. Each text that reaches a parser bumps a per-thread counter, which
 * textsParsedOnThisThread reports. wholeNumbersOf derives that range from a property's type
 * encoding.
 */
#include "reading/TypedText.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "Platform/foundation/locale/date_detector.h"
#include "Platform/foundation/locale/date_formatter.h"
#include "Platform/foundation/locale/number_formatter.h"
#include "Platform/foundation/reflect.h"
#include "Platform/foundation/white_space.h"

namespace kivo::detail {

namespace {

// Per thread, so threads count without sharing; texts rejected for length are not counted.
thread_local std::uint64_t parsed = 0;

// A date whose seconds are NaN or infinite is treated as no date at all.
std::optional<plat::Date> finite(std::optional<plat::Date> date) {
    if (date && !std::isfinite(date->seconds)) return std::nullopt;
    return date;
}

}  // namespace

// A text no longer than `most` bytes cannot have more characters, so the scan is skipped.
// Otherwise each byte that is not a continuation byte (10xxxxxx) starts a character. For example,
// "héllo" is 6 bytes but 5 characters, so it is not longer than 5.
bool longerThan(std::string_view text, std::size_t most) {
    text = plat::trimWhiteSpace(text);
    if (text.size() <= most) return false;
    std::size_t characters = 0;
    for (const char byte : text)
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80 && ++characters > most) return true;
    return false;
}

std::optional<double> readNumberText(const plat::NumberFormatter& reader, std::string_view text) {
    if (longerThan(text, MaxNumberTextCharacters)) return std::nullopt;
    ++parsed;
    const auto number = reader.parse(text);
    // NaN and infinity count as unreadable.
    if (!number || !std::isfinite(*number)) return std::nullopt;
    return number;
}

std::optional<WholeNumbers> wholeNumbersOf(const plat::Property* property) {
    // The runtime's encoding of the member's type follows the "T" of its attributes.
    if (!property || property->attributes().size() < 2 || property->attributes()[0] != 'T') return std::nullopt;
    // The unsigned 64-bit case is capped at this value because the result is a signed 64-bit
    // integer.
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    switch (property->attributes()[1]) {
        case 'c':
            return WholeNumbers{INT8_MIN, INT8_MAX};
        case 's':
            return WholeNumbers{INT16_MIN, INT16_MAX};
        case 'i':
        case 'l':
            return WholeNumbers{INT32_MIN, INT32_MAX};
        case 'q':
            return WholeNumbers{std::numeric_limits<std::int64_t>::min(), most};
        case 'C':
            return WholeNumbers{0, UINT8_MAX};
        case 'S':
            return WholeNumbers{0, UINT16_MAX};
        case 'I':
        case 'L':
            return WholeNumbers{0, UINT32_MAX};
        case 'Q':
            return WholeNumbers{0, most};
        default:
            return std::nullopt;
    }
}

std::optional<std::int64_t> readWholeNumberText(const plat::NumberFormatter& reader, std::string_view text, WholeNumbers range) {
    if (longerThan(text, MaxNumberTextCharacters)) return std::nullopt;
    ++parsed;
    const auto number = reader.parseInteger(text);
    // Out-of-range values are refused rather than clamped: "200" for the 'c' range gives nothing.
    if (!number || *number < range.lowest || *number > range.highest) return std::nullopt;
    return number;
}

std::optional<plat::Date> readDateText(const plat::DateFormatter& form, std::string_view text, std::optional<plat::Date> base) {
    if (longerThan(text, MaxDateTextCharacters)) return std::nullopt;
    ++parsed;
    // With a base date, the formatter's two-argument parse is used.
    return finite(base ? form.parse(text, *base) : form.parse(text));
}

std::optional<plat::Date> detectDateText(const plat::DateDetector& detector, std::string_view text) {
    if (longerThan(text, MaxDateTextCharacters)) return std::nullopt;
    ++parsed;
    // Only the detector's first date is used.
    if (auto found = detector.firstDate(text)) return finite(found->date);
    return std::nullopt;
}

std::uint64_t textsParsedOnThisThread() { return parsed; }

}  // namespace kivo::detail
