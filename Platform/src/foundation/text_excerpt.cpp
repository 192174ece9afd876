#include "Platform/foundation/text_excerpt.h"

#include "foundation/utf8_decode.h"

namespace plat {
namespace {

constexpr std::string_view Replacement = "\xEF\xBF\xBD";
constexpr std::string_view Ellipsis = "\xE2\x80\xA6";

bool isPlainAscii(unsigned char byte) { return byte != 0 && byte < 0x80; }

// Moves `pos` past the character there; false when its bytes are not a well-formed character (a NUL
// counts as one that is not).
bool stepOver(std::string_view text, std::size_t& pos) {
    if (isPlainAscii(static_cast<unsigned char>(text[pos]))) {
        ++pos;
        return true;
    }
    if (text[pos] == '\0') {
        ++pos;
        return false;
    }
    return detail::decodeUtf8(text, pos).wellFormed;
}

// Characters that would act rather than show in a log line or on a terminal: they end lines, move the
// cursor, start escape sequences or reorder the text around them.
bool acts(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

constexpr char Hex[] = "0123456789ABCDEF";

// How the character at `pos` shows in an excerpt, in `shown` (room for the longest escape), and how
// many characters that is; `pos` moves past it.
std::size_t showNext(std::string_view text, std::size_t& pos, char (&shown)[6], std::string_view& out) {
    const std::size_t start = pos;
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte >= 0x20 && byte < 0x7F && byte != '\\' && byte != '"') {
        ++pos;
        out = text.substr(start, 1);
        return 1;
    }
    const detail::Decoded d = detail::decodeUtf8(text, pos);
    if (!d.wellFormed) {
        pos = start + 1;  // each ill-formed byte shows as itself
        shown[0] = '\\', shown[1] = 'x', shown[2] = Hex[byte >> 4], shown[3] = Hex[byte & 15];
        out = std::string_view(shown, 4);
        return 4;
    }
    const char shortForm = d.c == '\\' ? '\\' : d.c == '"' ? '"' : d.c == '\n' ? 'n' : d.c == '\r' ? 'r' : d.c == '\t' ? 't' : 0;
    if (shortForm) {
        shown[0] = '\\', shown[1] = shortForm;
        out = std::string_view(shown, 2);
        return 2;
    }
    if (acts(d.c)) {
        shown[0] = '\\', shown[1] = 'u';
        for (int k = 0; k < 4; ++k) shown[2 + k] = Hex[(d.c >> (12 - 4 * k)) & 15];
        out = std::string_view(shown, 6);
        return 6;
    }
    out = text.substr(start, pos - start);
    return 1;
}

}  // namespace

std::string wellFormedText(std::string text) {
    std::size_t pos = 0;
    while (pos < text.size() && isPlainAscii(static_cast<unsigned char>(text[pos]))) ++pos;
    if (pos == text.size()) return text;
    std::string out;
    std::size_t kept = 0;  // text[kept, pos) is well-formed and not yet copied
    bool repaired = false;
    while (pos < text.size()) {
        const std::size_t start = pos;
        if (stepOver(text, pos)) continue;
        if (!repaired) out.reserve(text.size() + Replacement.size());
        repaired = true;
        out.append(text, kept, start - kept);
        if (text[start] != '\0') out += Replacement;
        kept = pos;
    }
    if (!repaired) return text;
    out.append(text, kept, std::string::npos);
    return out;
}

std::string excerpt(std::string_view text, std::size_t characters) {
    std::string out;
    std::size_t pos = 0, count = 0;
    char buffer[6];
    while (pos < text.size()) {
        std::size_t next = pos;
        std::string_view shown;
        const std::size_t width = showNext(text, next, buffer, shown);
        if (width > characters - count) break;  // an escape is shown whole or not at all
        out += shown;
        count += width;
        pos = next;
    }
    if (pos < text.size()) out += Ellipsis;
    return out;
}

std::string quotedExcerpt(std::string_view text) {
    // Appended rather than `"\"" + excerpt(text)`: GCC 12 at -O2 warns falsely about that form.
    std::string quoted(1, '"');
    quoted += excerpt(text);
    quoted += '"';
    return quoted;
}

}  // namespace plat
