#pragma once
// Private: decoding one UTF-8 character at a byte position of any size (texts past 2 GiB are a paste
// away). Ill-formed bytes are taken as their longest start of a well-formed character, or one byte: a
// lead byte and a trail byte that may not follow it are two faults, so the decoding never runs into
// the next character.

#include <cstddef>
#include <string_view>

namespace plat::detail {

struct Decoded {
    char32_t c;        // U+FFFD where ill-formed
    bool wellFormed;   // false for ill-formed bytes, true for a U+FFFD written in the text
};

// `pos` must be within the text; it moves past the bytes decoded.
inline Decoded decodeUtf8(std::string_view text, std::size_t& pos) {
    constexpr Decoded Ill{U'\uFFFD', false};
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned lead = byte(pos++);
    if (lead < 0x80) return {lead, true};
    // The first trail byte's range excludes overlong forms, surrogates and code points past U+10FFFF.
    std::size_t trails;
    char32_t c;
    unsigned low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        trails = 1, c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        trails = 2, c = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        trails = 3, c = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return Ill;
    }
    for (; trails > 0; --trails) {
        if (pos == text.size()) return Ill;
        const unsigned trail = byte(pos);
        if (trail < low || trail > high) return Ill;
        c = c << 6 | (trail & 0x3F);
        low = 0x80, high = 0xBF;
        ++pos;
    }
    return {c, true};
}

}  // namespace plat::detail
