#include "Platform/foundation/white_space.h"

#include "foundation/utf8_decode.h"

namespace plat {

bool isWhiteSpace(char32_t c) {
    if (c < 0x80) return c == ' ' || (c >= '\t' && c <= '\r');
    return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

namespace {

// The length of the white space character that starts `text`; 0 for none.
std::size_t leadingSpaceLength(std::string_view text) {
    if (text.empty()) return 0;
    const auto lead = static_cast<unsigned char>(text.front());
    if (lead < 0x80) return isWhiteSpace(lead) ? 1 : 0;
    std::size_t pos = 0;
    const detail::Decoded d = detail::decodeUtf8(text, pos);
    return d.wellFormed && isWhiteSpace(d.c) ? pos : 0;
}

// The length of the white space character that ends `text`; 0 for none.
std::size_t trailingSpaceLength(std::string_view text) {
    if (text.empty()) return 0;
    const auto last = static_cast<unsigned char>(text.back());
    if (last < 0x80) return isWhiteSpace(last) ? 1 : 0;
    // A character is at most four bytes: its lead is the last byte that is no trail byte.
    std::size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    std::size_t pos = start;
    const detail::Decoded d = detail::decodeUtf8(text, pos);
    return pos == text.size() && d.wellFormed && isWhiteSpace(d.c) ? text.size() - start : 0;
}

}  // namespace

std::string_view trimLeadingWhiteSpaceDecoding(std::string_view text) {
    while (const std::size_t n = leadingSpaceLength(text)) text.remove_prefix(n);
    return text;
}

std::string_view trimWhiteSpaceDecoding(std::string_view text) {
    text = trimLeadingWhiteSpaceDecoding(text);
    while (const std::size_t n = trailingSpaceLength(text)) text.remove_suffix(n);
    return text;
}

}  // namespace plat
