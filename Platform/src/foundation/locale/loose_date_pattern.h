#pragma once
// Private to the date readers (formatter and detector): the twin of a strict date pattern whose numeric
// day and month take one digit as well as two. ICU's strict reading holds "dd" to two digits, so
// "1.3.2024" does not read as "dd.MM.yy" although people write dates so in every locale; its lenient
// reading would accept far more than that (stray text, days past the month's end). A text the strict
// pattern refuses is read again through the twin, and what the twin reads counts only when every year
// in it has four digits, or two where the pattern reads them in a century: "1.2.3" (a version, not a
// date) stays refused.

#include <unicode/datefmt.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace plat::detail {

class LooseDatePattern {
public:
    // Nothing when no day or month would change, or when the pattern's digits cannot be told apart
    // field by field (a zone offset, numeric fields that touch, a digit in a literal).
    static std::optional<LooseDatePattern> of(const icu::UnicodeString& strict);

    const icu::UnicodeString& pattern() const { return _pattern; }
    // Whether the text the twin read, `start` to `end`, writes its fields as the pattern asks: one run
    // of digits for each numeric field, and four digits in each year, or two in a year of one or two
    // letters ("yy", "y"), which ICU places in the century around the present.
    bool acceptsReading(const icu::UnicodeString& text, std::int32_t start, std::int32_t end) const;

private:
    icu::UnicodeString _pattern;
    enum class Digits : std::uint8_t { Any, FourOrTwo, Four };
    // The digits each numeric field may have, in the order of the pattern.
    std::vector<Digits> _fields;
};

// What a reading of a pattern starts with, for a quick look before ICU reads: a number (the digits of
// its first field, then, when a literal follows that field, the first of its characters that is not a
// space), a name or mark, or anything (a pattern that starts with a literal).
struct PatternLead {
    enum class Kind : std::uint8_t { Number, Name, Any } kind = Kind::Any;
    UChar32 afterNumber = 0;  // 0: nothing to look for after the digits
};
PatternLead leadOf(const icu::UnicodeString& pattern);

// A strict date format's twin: the loose pattern with every other setting of the strict format (locale,
// calendar, zone, strictness).
struct LooseDateFormat {
    LooseDatePattern pattern;
    std::unique_ptr<icu::DateFormat> format;
};

// Nothing when the strict format has no pattern to loosen.
std::optional<LooseDateFormat> looseTwin(const icu::DateFormat& strict);

}  // namespace plat::detail
