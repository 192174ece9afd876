#pragma once
// Private to the date readers (formatter and detector): how a date form reads what people type, which
// is less than the form writes.
// - Direction marks: a form may hold invisible marks that keep its numbers in order among right-to-left
//   text ("d\u200F/M\u200F/y" in Arabic); nobody types them, so a form reads without them, from a text
//   without them.
// - Leading zeros: ICU's strict reading holds "dd" to two digits, so "1.3.2024" does not read as
//   "dd.MM.yy" although people write dates so in every locale; its lenient reading would accept far
//   more than that (stray text, days past the month's end). A twin pattern reads a numeric day or month
//   of one digit as well, and what it reads counts only when each numeric field is one run of digits.
// - An era a form writes after or before the date ("1445 هـ") may be left out; the date is then read in
//   the present era of the form's calendar.
// - Years: every reading holds its years to one rule, whatever its day and month look like: four digits,
//   or two where the form reads two ("yy", "y": ICU places them in the century around the present).
//   "1/2/3" (a version, not a date) and "3/1/124" are no dates. A calendar that counts its years by era
//   (Japanese, Minguo, the Chinese cycle: years of one to three digits today) keeps ICU's own reading.

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace plat::detail {

// The text without its direction controls (U+200E, U+200F, U+061C, embeddings and isolates). With
// `origin`, that receives for each unit of the result the offset of its unit in `text`, and then
// `text`'s length.
icu::UnicodeString withoutDirectionMarks(const icu::UnicodeString& text, std::vector<std::int32_t>* origin = nullptr);

class LooseDatePattern {
public:
    // Nothing when no day or month would change, or when the pattern's digits cannot be told apart
    // field by field (a zone offset, numeric fields that touch, a digit in a literal).
    static std::optional<LooseDatePattern> of(const icu::UnicodeString& strict);

    const icu::UnicodeString& pattern() const { return _pattern; }
    // Whether the text the twin read, `start` to `end`, writes one run of digits for each numeric field.
    bool acceptsReading(const icu::UnicodeString& text, std::int32_t start, std::int32_t end) const;

private:
    icu::UnicodeString _pattern;
    std::size_t _numericFields = 0;
};

// Where a form's years were written in a text it read, and whether each has the digits the rule asks.
class YearRule {
public:
    // Nothing when no year of the form is held to the rule.
    static std::optional<YearRule> of(const icu::SimpleDateFormat& form);
    YearRule(YearRule&&) noexcept = default;
    YearRule& operator=(YearRule&&) noexcept = default;
    ~YearRule();

    // Whether each year in the text the form read, `start` to `end`, has four digits, or two where the
    // form writes two.
    bool accepts(const icu::UnicodeString& text, std::int32_t start, std::int32_t end) const;

private:
    YearRule() = default;
    struct Year {
        // The form up to the end of the year: where its reading stops, the year's digits end.
        std::unique_ptr<icu::SimpleDateFormat> through;
        bool twoDigits = false;
    };
    std::vector<Year> _years;
    // What the partial readings parse into: lenient, as a part of a date may be no date of its own
    // (the 29th of February without its year).
    std::unique_ptr<icu::Calendar> _calendar;
};

// A form that writes a year in two digits ("yy", or "y" for a year of two digits), and the twin that
// writes it whole ("yyyy": "0024", "1924"): two digits read back in the century the form reads them
// in, so a date outside it is shown by the twin. `low` and `high` bound the dates the form itself shows
// back; a year within a week of either bound is shown whole when the form writes a week's year.
struct WholeYears {
    std::unique_ptr<icu::SimpleDateFormat> twin;
    UDate low = 0, high = 0;
};
// Nothing when the form writes no such year, or counts its years by era (a year of the present has
// fewer than four digits there, and two digits are no century's).
std::optional<WholeYears> wholeYearsOf(const icu::SimpleDateFormat& form);

// What a reading of a pattern starts with, for a quick look before ICU reads: a number (the digits of
// its first field, then, when a literal follows that field, the first of its characters that is not a
// space), a name or mark, or anything (a pattern that starts with a literal).
struct PatternLead {
    enum class Kind : std::uint8_t { Number, Name, Any } kind = Kind::Any;
    UChar32 afterNumber = 0;  // 0: nothing to look for after the digits
};
PatternLead leadOf(const icu::UnicodeString& pattern);

// One way a form reads a text (without its direction marks): the format with every setting of the form
// (locale, calendar, zone, strictness) and the checks of what it read.
struct DateReading {
    std::unique_ptr<icu::DateFormat> format;
    std::optional<LooseDatePattern> loose;
    std::optional<YearRule> years;
    PatternLead lead;
    // A leniency (leading zeros left out, the era left out) rather than the form itself.
    bool twin = false;

    // Whether what `format` read, `start` to `end` of `text`, passes the checks.
    bool accepts(const icu::UnicodeString& text, std::int32_t start, std::int32_t end) const {
        return (!loose || loose->acceptsReading(text, start, end)) && (!years || years->accepts(text, start, end));
    }
};

// The ways a form reads, in the order they are tried: the form itself, the twin without leading
// zeros, then both without the era (where the form writes one). Just the form itself, unchecked, when
// it has no pattern to work on.
std::vector<DateReading> readingsOf(const icu::DateFormat& form);

}  // namespace plat::detail
