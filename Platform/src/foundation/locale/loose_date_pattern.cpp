#include "foundation/locale/loose_date_pattern.h"

#include <unicode/smpdtfmt.h>
#include <unicode/uchar.h>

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
        case u'y': case u'Y': case u'u': case u'r':
            return Kind::Year;
        case u'M': case u'L': case u'e': case u'c': case u'Q': case u'q':
            return t.count <= 2 ? Kind::Number : Kind::Text;
        case u'd': case u'D': case u'F': case u'g': case u'H': case u'h': case u'K': case u'k':
        case u'm': case u's': case u'S': case u'A': case u'w': case u'W':
            return Kind::Number;
        case u'G': case u'E': case u'a': case u'b': case u'B': case u'U':
            return Kind::Text;
        default:
            return Kind::Unknown;
    }
}

bool loosens(const Token& t) { return t.count == 2 && (t.letter == u'd' || t.letter == u'M' || t.letter == u'L'); }

}  // namespace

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
        if (loosens(t)) {
            loose._pattern.remove(t.start, 1);
            changed = true;
        }
    }
    if (!changed) return std::nullopt;
    for (const Token& t : parts) {
        if (t.letter == 0 || kindOf(t) == Kind::Text) continue;
        const bool centuryYear = (t.letter == u'y' || t.letter == u'Y') && t.count <= 2;
        loose._fields.push_back(kindOf(t) != Kind::Year ? Digits::Any : centuryYear ? Digits::FourOrTwo : Digits::Four);
    }
    return loose;
}

bool LooseDatePattern::acceptsReading(const icu::UnicodeString& text, std::int32_t start, std::int32_t end) const {
    std::size_t field = 0;
    for (std::int32_t i = start; i < end;) {
        if (!u_isdigit(text.char32At(i))) {
            i = text.moveIndex32(i, 1);
            continue;
        }
        std::int32_t digits = 0;
        while (i < end && u_isdigit(text.char32At(i))) {
            ++digits;
            i = text.moveIndex32(i, 1);
        }
        if (field == _fields.size()) return false;
        const Digits want = _fields[field++];
        if (want != Digits::Any && digits != 4 && !(want == Digits::FourOrTwo && digits == 2)) return false;
    }
    return field == _fields.size();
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

std::optional<LooseDateFormat> looseTwin(const icu::DateFormat& strict) {
    const auto* simple = dynamic_cast<const icu::SimpleDateFormat*>(&strict);
    if (!simple) return std::nullopt;
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    auto loose = LooseDatePattern::of(pattern);
    if (!loose) return std::nullopt;
    std::unique_ptr<icu::SimpleDateFormat> twin(simple->clone());
    if (!twin) return std::nullopt;
    twin->applyPattern(loose->pattern());
    return LooseDateFormat{std::move(*loose), std::move(twin)};
}

}  // namespace plat::detail
