#include "Platform/foundation/text_folding.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <cstring>
#include <vector>

#include "locale/icu_bridge.h"

namespace plat {

namespace {

constexpr char16_t DotlessI = u'\u0131';
// No combining mark lies below this code point.
constexpr UChar32 FirstMark = 0x300;
// Room for the full case folding of one code point (at most three, each at most two units).
constexpr int32_t FoldBufferSize = 8;

bool isTurkicLanguage(const Locale& locale) {
    const char* language = locale.impl().icu.getLanguage();
    return std::strcmp(language, "tr") == 0 || std::strcmp(language, "az") == 0;
}

bool isMark(UChar32 c) {
    if (c < FirstMark) return false;
    const auto type = u_charType(c);
    return type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK || type == U_ENCLOSING_MARK;
}

// Hangul syllables stay whole: their decomposition into jamo would let a syllable being typed match
// the start of another syllable.
bool isHangulSyllable(UChar32 c) { return c >= 0xAC00 && c <= 0xD7A3; }

bool isAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

// Appends the folded units of `source` to `out` and, when `origins` is given, for each unit the
// offset in `source` where its character starts.
class Folding {
public:
    Folding(bool turkic, bool ignoreAccents) : _turkic(turkic), _ignoreAccents(ignoreAccents) {}

    // Positions in the source are 64-bit: ICU's UTF-16 macros take any integer type.
    void run(std::u16string_view source, std::u16string& out, std::vector<std::size_t>* origins) const {
        const std::size_t length = source.size();
        std::size_t i = 0;
        while (i < length) {
            const std::size_t start = i;
            UChar32 c;
            U16_NEXT(source.data(), i, length, c);
            if (c < 0x80) {
                emitUnit(asciiFold(static_cast<char16_t>(c)), start, out, origins);
                continue;
            }
            UChar one[2];
            std::int32_t oneLength = 0;
            U16_APPEND_UNSAFE(one, oneLength, c);
            UChar folded[FoldBufferSize];
            UErrorCode status = U_ZERO_ERROR;
            const std::int32_t foldedLength = u_strFoldCase(
                folded, FoldBufferSize, one, oneLength, _turkic ? U_FOLD_CASE_EXCLUDE_SPECIAL_I : U_FOLD_CASE_DEFAULT, &status);
            const UChar* units = U_SUCCESS(status) ? folded : one;
            const std::int32_t count = U_SUCCESS(status) ? foldedLength : oneLength;
            for (std::int32_t k = 0; k < count;) {
                UChar32 f;
                U16_NEXT(units, k, count, f);
                emitDecomposed(f, start, out, origins);
            }
        }
    }

    char16_t asciiFold(char16_t c) const {
        if (c < u'A' || c > u'Z') return c;
        if (_turkic && c == u'I') return DotlessI;
        return static_cast<char16_t>(c + (u'a' - u'A'));
    }

private:
    void emitDecomposed(UChar32 c, std::size_t origin, std::u16string& out, std::vector<std::size_t>* origins) const {
        static const icu::Normalizer2* const nfd = [] {
            UErrorCode status = U_ZERO_ERROR;
            const icu::Normalizer2* instance = icu::Normalizer2::getNFDInstance(status);
            return U_SUCCESS(status) ? instance : nullptr;
        }();
        icu::UnicodeString decomposition;
        if (isHangulSyllable(c) || !nfd || !nfd->getDecomposition(c, decomposition)) {
            emitCodePoint(c, origin, out, origins);
            return;
        }
        for (std::int32_t k = 0; k < decomposition.length();) {
            const UChar32 d = decomposition.char32At(k);
            emitCodePoint(d, origin, out, origins);
            k += U16_LENGTH(d);
        }
    }

    void emitCodePoint(UChar32 c, std::size_t origin, std::u16string& out, std::vector<std::size_t>* origins) const {
        if (_ignoreAccents && c >= FirstMark && u_charType(c) == U_NON_SPACING_MARK) return;
        if (U16_LENGTH(c) == 1) {
            emitUnit(static_cast<char16_t>(c), origin, out, origins);
        } else {
            emitUnit(static_cast<char16_t>(U16_LEAD(c)), origin, out, origins);
            emitUnit(static_cast<char16_t>(U16_TRAIL(c)), origin, out, origins);
        }
    }

    static void emitUnit(char16_t unit, std::size_t origin, std::u16string& out, std::vector<std::size_t>* origins) {
        out.push_back(unit);
        if (origins) origins->push_back(origin);
    }

    bool _turkic;
    bool _ignoreAccents;
};

bool endsOnBoundary(std::u16string_view text, std::size_t end) {
    if (end >= text.size()) return true;
    if (U16_IS_TRAIL(text[end])) return false;
    UChar32 c;
    U16_GET(text.data(), std::size_t{0}, end, text.size(), c);
    return !isMark(c);
}

}  // namespace

FoldedSearch::FoldedSearch(std::u16string_view foldedPattern) : _pattern(foldedPattern), _border(foldedPattern.size(), 0) {
    for (std::size_t i = 1, k = 0; i < _pattern.size(); ++i) {
        while (k > 0 && _pattern[i] != _pattern[k]) k = _border[k - 1];
        if (_pattern[i] == _pattern[k]) ++k;
        _border[i] = k;
    }
}

// Knuth, Morris and Pratt's search: each unit of the text is read once, and a mismatch falls back
// along the pattern's borders, never back along the text. Every match is looked at in order, so the
// first one that ends on a whole character is found.
std::size_t FoldedSearch::find(std::u16string_view text) const {
    const std::size_t m = _pattern.size();
    if (m == 0) return 0;
    std::size_t matched = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (matched == 0) {
            // Nothing matched yet: skip ahead to the pattern's first unit.
            const char16_t* next = std::char_traits<char16_t>::find(text.data() + i, text.size() - i, _pattern[0]);
            if (!next) return std::u16string_view::npos;
            i = static_cast<std::size_t>(next - text.data());
        }
        while (matched > 0 && text[i] != _pattern[matched]) matched = _border[matched - 1];
        if (text[i] == _pattern[matched]) ++matched;
        if (matched == m) {
            if (endsOnBoundary(text, i + 1)) return i + 1 - m;
            matched = _border[m - 1];
        }
    }
    return std::u16string_view::npos;
}

TextFolder::TextFolder(const Locale& locale, Accents accents)
    : _locale(locale), _accents(accents), _turkic(isTurkicLanguage(locale)) {}

std::u16string TextFolder::fold(std::string_view text) const {
    const Folding folding(_turkic, _accents == Accents::Ignore);
    std::u16string out;
    if (isAscii(text)) {
        out.resize(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) out[i] = folding.asciiFold(static_cast<char16_t>(text[i]));
        return out;
    }
    const std::u16string source = toUtf16(text);
    out.reserve(source.size());
    folding.run(source, out, nullptr);
    return out;
}

bool TextFolder::contains(std::u16string_view foldedText, std::u16string_view foldedPattern) const {
    return FoldedSearch(foldedPattern).isIn(foldedText);
}

std::optional<TextRange> TextFolder::find(std::string_view text, std::string_view pattern) const {
    const std::u16string wanted = fold(pattern);
    if (wanted.empty()) return TextRange{0, 0};
    const std::u16string source = toUtf16(text);
    std::u16string folded;
    std::vector<std::size_t> origins;
    folded.reserve(source.size());
    origins.reserve(source.size());
    Folding(_turkic, _accents == Accents::Ignore).run(source, folded, &origins);

    const std::size_t at = FoldedSearch(wanted).find(folded);
    if (at == std::u16string_view::npos) return std::nullopt;
    const std::size_t start = origins[at];
    // The match ends after the source character of its last folded unit.
    const std::size_t last = origins[at + wanted.size() - 1];
    std::size_t end = source.size();
    for (std::size_t k = at + wanted.size(); k < origins.size(); ++k) {
        if (origins[k] > last) {
            end = origins[k];
            break;
        }
    }
    return TextRange{static_cast<std::int64_t>(start), static_cast<std::int64_t>(end - start)};
}

}  // namespace plat
