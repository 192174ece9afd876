#pragma once
// Reading a number or a date out of text a person typed or pasted, the one road for the grid's editor
// and its paste alike. Each kind has one bound: a text longer than any such value is ever written is
// refused before a parser sees it, as the parsers' time grows faster than the text's length (a paste
// of megabytes would hang the grid). A reading that comes out as not-a-number or an infinity is
// refused too, whatever the parser made of the text: no cell is meant to hold one, and a person never
// types one on purpose (a run of 400 nines overflows into one).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "Platform/foundation/date.h"

namespace plat {
class DateDetector;
class DateFormatter;
class NumberFormatter;
class Property;
}  // namespace plat

namespace kivo::detail {

// The largest double written in full has 309 integer digits, 411 characters with a separator between
// groups of three; the shortest form of the smallest written as a plain fraction ("0.000…49") has 327.
// A sign, a currency or percent sign and its spaces, or an exponent add a few: 512 leaves a wide
// margin over every number a locale writes.
inline constexpr std::size_t MaxNumberTextCharacters = 512;
// The wordiest dates are the full style with the weekday and month names followed by a long time with
// the time zone's full name: about 100 characters in the longest locales. 256 leaves a wide margin.
inline constexpr std::size_t MaxDateTextCharacters = 256;

// Whether the text, without the white space around it (plat::trimWhiteSpace), holds more than `most` characters (code points),
// counting no further than one past the bound.
bool longerThan(std::string_view text, std::size_t most);

// The finite number the whole text reads as by the reader (its style, locale and grouping); nothing
// for a text over the number bound, one that does not read, or one that reads as NaN or an infinity.
std::optional<double> readNumberText(const plat::NumberFormatter& reader, std::string_view text);
// The whole numbers a target holds: a bound property of an integer type, by its width (an unsigned one
// of 64 bits up to the largest signed 64-bit number). Nothing for any other target, which a double
// serves.
struct WholeNumbers {
    std::int64_t lowest, highest;
};
std::optional<WholeNumbers> wholeNumbersOf(const plat::Property* property);
// The whole number the text reads as by the reader, exactly (past 2^53 too), when the target holds
// it; nothing for a text over the number bound, one that writes a fraction or no number, or one
// beyond the target's range.
std::optional<std::int64_t> readWholeNumberText(const plat::NumberFormatter& reader, std::string_view text, WholeNumbers range);
// The date the whole text reads as in the form; with a base, the fields the form does not show come
// from it. Nothing for a text over the date bound or one that does not read.
std::optional<plat::Date> readDateText(const plat::DateFormatter& form, std::string_view text,
                                       std::optional<plat::Date> base = std::nullopt);
// The earliest date the detector finds in the text; nothing for a text over the date bound.
std::optional<plat::Date> detectDateText(const plat::DateDetector& detector, std::string_view text);

// How many texts this thread has handed to a parser through the readers above: what shows that a text
// over a bound never reached one.
std::uint64_t textsParsedOnThisThread();

}  // namespace kivo::detail
