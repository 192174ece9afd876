#include "foundation/locale/loose_date_pattern.h"

#include <unicode/smpdtfmt.h>
#include <unicode/uchar.h>

#include <memory>
#include <string>

namespace plat::detail {
namespace {

// One field of a pattern (a run of one letter) or one literal (anything else, quoted text included).
struct Token {
    char16_t letter = 0;  // 0: a literal
    std::int32_t count = 0, start = 0;
    bool literalHasDigit = false;
};

bool isPatternLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

std::vector<Token> tokens(const icu::UnicodeString& pattern) {
    std::vector<Token> out;
    auto literal = [&](std::int32_t at, UChar32 c) {
        if (out.empty() || out.back().letter != 0) out.push_back(Token{0, 0, at, false});
        out.back().literalHasDigit |= u_isdigit(c) != 0;
    };
    const std::int32_t n = pattern.length();
    for (std::int32_t i = 0; i < n;) {
        const char16_t c = pattern.charAt(i);
        if (c == u'\'') {
            if (i + 1 < n && pattern.charAt(i + 1) == u'\'') {
                literal(i, c);
                i += 2;
                continue;
            }
            // A quoted literal runs to the next lone quote ('' inside it is one quote), or to the end.
            for (++i; i < n; ++i) {
                if (pattern.charAt(i) == u'\'') {
                    if (i + 1 < n && pattern.charAt(i + 1) == u'\'') {
                        literal(i++, u'\'');
                        continue;
                    }
                    ++i;
                    break;
                }
                literal(i, pattern.char32At(i));
            }
            continue;
        }
        if (isPatternLetter(c)) {
            std::int32_t j = i;
            while (j < n && pattern.charAt(j) == c) ++j;
            out.push_back(Token{c, j - i, i, false});
            i = j;
            continue;
        }
        literal(i, pattern.char32At(i));
        i = pattern.moveIndex32(i, 1);
    }
    return out;
}

enum class Kind { Text, Number, Year, Unknown };

// How ICU writes a field: as a name or mark (no digits), as a number, or in a way whose digits cannot
// be counted here (zones write offsets such as "+01:00").
Kind kindOf(const Token& t) {
    switch (t.letter) {
        case u'y':
        case u'Y':
        case u'u':
        case u'r':
            return Kind::Year;
        case u'M':
        case u'L':
        case u'e':
        case u'c':
        case u'Q':
        case u'q':
            return t.count <= 2 ? Kind::Number : Kind::Text;
        case u'd':
        case u'D':
        case u'F':
        case u'g':
        case u'H':
        case u'h':
        case u'K':
        case u'k':
        case u'm':
        case u's':
        case u'S':
        case u'A':
        case u'w':
        case u'W':
            return Kind::Number;
        case u'G':
        case u'E':
        case u'a':
        case u'b':
        case u'B':
        case u'U':
            return Kind::Text;
        default:
            return Kind::Unknown;
    }
}

bool loosens(const Token& t) { return t.count == 2 && (t.letter == u'd' || t.letter == u'M' || t.letter == u'L'); }

bool isDirectionMark(UChar32 c) { return u_hasBinaryProperty(c, UCHAR_BIDI_CONTROL) != 0; }

// Whether a literal holds nothing but white space.
bool isBlank(const icu::UnicodeString& pattern, const Token& t, std::int32_t end) {
    for (std::int32_t i = t.start; i < end; i = pattern.moveIndex32(i, 1))
        if (!u_isUWhiteSpace(pattern.char32At(i))) return false;
    return true;
}

// The pattern without its era, and the blank literal that parts the era from the date; nothing when it
// writes no era, or one that sits inside the date.
std::optional<icu::UnicodeString> withoutEra(const icu::UnicodeString& pattern) {
    const std::vector<Token> parts = tokens(pattern);
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (parts[k].letter != u'G') continue;
        const auto endOf = [&](std::size_t j) { return j + 1 < parts.size() ? parts[j + 1].start : pattern.length(); };
        std::int32_t from = parts[k].start, to = endOf(k);
        if (k + 1 == parts.size() ||
            (k + 2 == parts.size() && parts[k + 1].letter == 0 && isBlank(pattern, parts[k + 1], endOf(k + 1)))) {
            // Last: the blank before it goes too ("d/M/y G").
            if (k > 0 && parts[k - 1].letter == 0 && isBlank(pattern, parts[k - 1], parts[k].start)) from = parts[k - 1].start;
            to = pattern.length();
        } else if (k == 0) {
            // First: with the blank after it ("G y/M/d"); "Gy/M/d" loses the era alone.
            if (parts.size() > 1 && parts[1].letter == 0 && isBlank(pattern, parts[1], endOf(1))) to = endOf(1);
        } else {
            return std::nullopt;
        }
        icu::UnicodeString out(pattern);
        out.remove(from, to - from);
        return out;
    }
    return std::nullopt;
}

// Whether the calendar counts its years by era: a year of the present has fewer than four digits.
bool countsYearsByEra(const icu::Calendar& calendar) {
    std::unique_ptr<icu::Calendar> now(calendar.clone());
    if (!now) return false;
    UErrorCode status = U_ZERO_ERROR;
    now->setTime(icu::Calendar::getNow(), status);
    const std::int32_t year = now->get(UCAL_YEAR, status);
    return U_SUCCESS(status) && year < 1000;
}

std::unique_ptr<icu::SimpleDateFormat> withPattern(const icu::SimpleDateFormat& form, const icu::UnicodeString& pattern) {
    std::unique_ptr<icu::SimpleDateFormat> twin(form.clone());
    if (twin) twin->applyPattern(pattern);
    return twin;
}

}  // namespace

icu::UnicodeString withoutDirectionMarks(const icu::UnicodeString& text, std::vector<std::int32_t>* origin) {
    icu::UnicodeString out;
    if (origin) origin->clear();
    for (std::int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        const std::int32_t next = text.moveIndex32(i, 1);
        if (!isDirectionMark(c)) {
            out.append(text, i, next - i);
            if (origin)
                for (std::int32_t k = i; k < next; ++k) origin->push_back(k);
        }
        i = next;
    }
    if (origin) origin->push_back(text.length());
    return out;
}

std::optional<LooseDatePattern> LooseDatePattern::of(const icu::UnicodeString& strict) {
    const std::vector<Token> parts = tokens(strict);
    LooseDatePattern loose;
    loose._pattern = strict;
    bool changed = false;
    // Replaced from the end, so that the starts of the fields before stay where they were.
    for (std::size_t k = parts.size(); k-- > 0;) {
        const Token& t = parts[k];
        if (t.letter == 0) {
            if (t.literalHasDigit) return std::nullopt;
            continue;
        }
        const Kind kind = kindOf(t);
        if (kind == Kind::Unknown) return std::nullopt;
        if (kind == Kind::Text) continue;
        // Numeric fields that touch split their digits by width alone: none is loosened then.
        const bool touches = (k > 0 && parts[k - 1].letter != 0) || (k + 1 < parts.size() && parts[k + 1].letter != 0);
        if (touches) return std::nullopt;
        ++loose._numericFields;
        if (loosens(t)) {
            loose._pattern.remove(t.start, 1);
            changed = true;
        }
    }
    if (!changed) return std::nullopt;
    return loose;
}

bool LooseDatePattern::acceptsReading(const icu::UnicodeString& text, std::int32_t start, std::int32_t end) const {
    std::size_t runs = 0;
    for (std::int32_t i = start; i < end;) {
        if (!u_isdigit(text.char32At(i))) {
            i = text.moveIndex32(i, 1);
            continue;
        }
        while (i < end && u_isdigit(text.char32At(i))) i = text.moveIndex32(i, 1);
        if (++runs > _numericFields) return false;
    }
    return runs == _numericFields;
}

YearRule::~YearRule() = default;

std::optional<YearRule> YearRule::of(const icu::SimpleDateFormat& form) {
    icu::UnicodeString pattern;
    form.toPattern(pattern);
    const std::vector<Token> parts = tokens(pattern);
    const bool byEra = countsYearsByEra(*form.getCalendar());
    YearRule rule;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const Token& t = parts[k];
        if (kindOf(t) != Kind::Year || t.letter == 0) continue;
        const bool eraYear = t.letter == u'y' || t.letter == u'Y';
        if (eraYear && byEra) continue;
        // A year that touches another number is split from it by width, as the pattern says.
        // Its digits are the run that ends where a reading up to its end stops, unless what comes
        // before it may end in a digit too.
        const bool touches = (k > 0 && parts[k - 1].letter != 0 && kindOf(parts[k - 1]) != Kind::Text) ||
                             (k + 1 < parts.size() && parts[k + 1].letter != 0 && kindOf(parts[k + 1]) != Kind::Text) ||
                             (k > 0 && parts[k - 1].letter == 0 && parts[k - 1].literalHasDigit);
        if (touches) continue;
        Year year;
        year.twoDigits = eraYear && t.count <= 2;
        year.through = withPattern(form, icu::UnicodeString(pattern, 0, t.start + t.count));
        if (!year.through) return std::nullopt;
        rule._years.push_back(std::move(year));
    }
    if (rule._years.empty()) return std::nullopt;
    rule._calendar.reset(form.getCalendar()->clone());
    if (!rule._calendar) return std::nullopt;
    rule._calendar->setLenient(true);
    return rule;
}

bool YearRule::accepts(const icu::UnicodeString& text, std::int32_t start, std::int32_t end) const {
    const icu::UnicodeString read(text, start, end - start);
    // Where a partial reading stops: -1 when it does not read.
    const auto stop = [&](const icu::SimpleDateFormat& part) {
        _calendar->clear();
        icu::ParsePosition pos(0);
        part.parse(read, *_calendar, pos);
        return pos.getErrorIndex() >= 0 ? -1 : pos.getIndex();
    };
    for (const Year& year : _years) {
        const std::int32_t to = stop(*year.through);
        if (to < 0) return false;
        std::int32_t digits = 0;
        for (std::int32_t i = to; i > 0 && u_isdigit(read.char32At(read.moveIndex32(i, -1))); i = read.moveIndex32(i, -1))
            ++digits;
        if (digits != 4 && !(year.twoDigits && digits == 2)) return false;
    }
    return true;
}

std::optional<WholeYears> wholeYearsOf(const icu::SimpleDateFormat& form) {
    icu::UnicodeString pattern;
    form.toPattern(pattern);
    if (countsYearsByEra(*form.getCalendar())) return std::nullopt;
    const std::vector<Token> parts = tokens(pattern);
    icu::UnicodeString whole(pattern);
    bool changed = false, weekYear = false;
    // Replaced from the end, so that the starts of the fields before stay where they were.
    for (std::size_t k = parts.size(); k-- > 0;) {
        const Token& t = parts[k];
        if ((t.letter != u'y' && t.letter != u'Y') || t.count > 2) continue;
        whole.replace(t.start, t.count, icu::UnicodeString(4, static_cast<UChar32>(t.letter), 4));
        changed = true;
        weekYear |= t.letter == u'Y';
    }
    if (!changed) return std::nullopt;
    WholeYears out;
    out.twin = withPattern(form, whole);
    std::unique_ptr<icu::Calendar> calendar(form.getCalendar()->clone());
    if (!out.twin || !calendar) return std::nullopt;
    // Two digits read as the year of the century that starts at the form's two-digit start; its first
    // year is read as itself or a hundred years later by the day, so only the 99 after it read back
    // whatever the day.
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(form.get2DigitYearStart(status), status);
    calendar->add(UCAL_YEAR, 1, status);
    calendar->set(UCAL_DAY_OF_YEAR, 1);
    for (const UCalendarDateFields f : {UCAL_HOUR_OF_DAY, UCAL_MINUTE, UCAL_SECOND, UCAL_MILLISECOND}) calendar->set(f, 0);
    out.low = calendar->getTime(status);
    calendar->add(UCAL_YEAR, 99, status);
    out.high = calendar->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    if (weekYear) {
        constexpr UDate Week = 7 * 24 * 3600 * 1000.0;
        out.low += Week;
        out.high -= Week;
    }
    return out;
}

PatternLead leadOf(const icu::UnicodeString& pattern) {
    const std::vector<Token> parts = tokens(pattern);
    if (parts.empty() || parts[0].letter == 0) return {};
    const Kind kind = kindOf(parts[0]);
    if (kind == Kind::Text) return {PatternLead::Kind::Name, 0};
    if (kind == Kind::Unknown) return {};
    PatternLead lead{PatternLead::Kind::Number, 0};
    if (parts.size() > 1 && parts[1].letter == 0 && !parts[1].literalHasDigit) {
        // The literal's first character that is no space (ICU lets spaces in a pattern match loosely).
        for (std::int32_t i = parts[1].start; i < pattern.length(); i = pattern.moveIndex32(i, 1)) {
            const UChar32 c = pattern.char32At(i);
            if (c == u'\'' || (c < 0x80 && isPatternLetter(static_cast<char16_t>(c)))) break;
            if (!u_isUWhiteSpace(c)) {
                lead.afterNumber = c;
                break;
            }
        }
    }
    return lead;
}

std::vector<DateReading> readingsOf(const icu::DateFormat& form) {
    std::vector<DateReading> out;
    const auto* simple = dynamic_cast<const icu::SimpleDateFormat*>(&form);
    if (!simple) {
        if (std::unique_ptr<icu::DateFormat> same{form.clone()}) out.push_back(DateReading{std::move(same), {}, {}, {}, false});
        return out;
    }
    icu::UnicodeString written;
    simple->toPattern(written);
    const icu::UnicodeString own = withoutDirectionMarks(written);
    // A reading of `pattern`, and its twin without leading zeros.
    const auto add = [&](const icu::UnicodeString& pattern, bool twin) {
        auto format = withPattern(*simple, pattern);
        if (!format) return;
        auto years = YearRule::of(*format);
        out.push_back(DateReading{std::move(format), std::nullopt, std::move(years), leadOf(pattern), twin});
        auto loose = LooseDatePattern::of(pattern);
        if (!loose) return;
        auto looseFormat = withPattern(*simple, loose->pattern());
        if (!looseFormat) return;
        auto looseYears = YearRule::of(*looseFormat);
        const PatternLead lead = leadOf(loose->pattern());
        out.push_back(DateReading{std::move(looseFormat), std::move(loose), std::move(looseYears), lead, true});
    };
    add(own, false);
    if (const auto eraless = withoutEra(own)) add(*eraless, true);
    return out;
}

}  // namespace plat::detail
