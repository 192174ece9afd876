/*
 * Case and encoding helpers for single code points, built on ICU's character properties, case
 * mapping and encoding macros. upperCased goes through UTF-16 because ICU's case mapping works on
 * UTF-16 strings.
 */
#include "Platform/foundation/char_case.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "foundation/utf8_decode.h"

namespace plat {

bool isUppercaseLetter(char32_t c) {
    const auto type = u_charType(static_cast<UChar32>(c));
    return type == U_UPPERCASE_LETTER || type == U_TITLECASE_LETTER;
}

std::string utf8Of(char32_t c) {
    char buffer[U8_MAX_LENGTH];
    int32_t length = 0;
    UBool error = false;
    U8_APPEND(buffer, length, U8_MAX_LENGTH, static_cast<UChar32>(c), error);
    // A code point that U8_APPEND refuses gives a fixed replacement sequence, never an empty
    // string.
    if (error) return "\xEF\xBF\xBD";
    return std::string(buffer, static_cast<std::size_t>(length));
}

std::string upperCased(char32_t c) {
    UChar in[2];
    int32_t inLength = 0;
    UBool error = false;
    U16_APPEND(in, inLength, 2, static_cast<UChar32>(c), error);
    if (error) return utf8Of(c);
    UChar out[8];
    UErrorCode status = U_ZERO_ERROR;
    // Full mapping can grow a character (ß to SS), so eight units leave room; a larger result
    // fails the check below and returns c unchanged.
    const int32_t outLength = u_strToUpper(out, 8, in, inLength, "", &status);
    if (U_FAILURE(status) || outLength > 8) return utf8Of(c);
    std::string result;
    for (int32_t i = 0; i < outLength;) {
        UChar32 cp;
        U16_NEXT(out, i, outLength, cp);
        result += utf8Of(static_cast<char32_t>(cp));
    }
    return result;
}

char32_t nextCodePoint(std::string_view text, std::size_t& pos) {
    // At or past the end, pos is pinned to the size and U+FFFD returned, so repeated calls never
    // overrun.
    if (pos >= text.size()) {
        pos = text.size();
        return U'\uFFFD';
    }
    return detail::decodeUtf8(text, pos).c;
}

}  // namespace plat
