#pragma once
// A plain UTF-8 decoder for tests to compare with: the table of well-formed byte sequences, each row
// a lead byte range and the ranges its trail bytes must fall in. Ill-formed input gives U+FFFD for the
// longest start of a row that the bytes match, or for one byte.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace plat::testing {

struct ReferenceDecoded {
    char32_t c;
    std::size_t length;
    bool wellFormed;
};

inline ReferenceDecoded referenceDecode(std::string_view text, std::size_t pos) {
    struct Range {
        unsigned char low, high;
    };
    static const std::vector<std::vector<Range>> rows = {
        {{0x00, 0x7F}},
        {{0xC2, 0xDF}, {0x80, 0xBF}},
        {{0xE0, 0xE0}, {0xA0, 0xBF}, {0x80, 0xBF}},
        {{0xE1, 0xEC}, {0x80, 0xBF}, {0x80, 0xBF}},
        {{0xED, 0xED}, {0x80, 0x9F}, {0x80, 0xBF}},
        {{0xEE, 0xEF}, {0x80, 0xBF}, {0x80, 0xBF}},
        {{0xF0, 0xF0}, {0x90, 0xBF}, {0x80, 0xBF}, {0x80, 0xBF}},
        {{0xF1, 0xF3}, {0x80, 0xBF}, {0x80, 0xBF}, {0x80, 0xBF}},
        {{0xF4, 0xF4}, {0x80, 0x8F}, {0x80, 0xBF}, {0x80, 0xBF}},
    };
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[pos + k]); };
    for (const auto& row : rows) {
        if (at(0) < row[0].low || at(0) > row[0].high) continue;
        std::size_t matched = 1;
        while (matched < row.size() && pos + matched < text.size() && at(matched) >= row[matched].low &&
               at(matched) <= row[matched].high)
            ++matched;
        if (matched < row.size()) return {U'\uFFFD', matched, false};
        // The lead keeps its bits below its length marker, each trail its low six.
        static constexpr std::array<unsigned, 5> leadBits = {0, 0x7F, 0x1F, 0x0F, 0x07};
        char32_t c = at(0) & leadBits[row.size()];
        for (std::size_t k = 1; k < row.size(); ++k) c = c * 64 + (at(k) - 0x80);
        return {c, row.size(), true};
    }
    return {U'\uFFFD', 1, false};
}

// Text made of pieces of every kind a decoder meets: ASCII (printable, backslashes, controls, DEL),
// well-formed characters of every length (their boundaries, the C1 controls, the bidi and line
// controls, U+FFFD itself) and ill-formed bytes (stray trail bytes, cut characters, overlong forms,
// surrogates, code points past U+10FFFF, bytes that never occur).
template <class Rng>
std::string sampleText(Rng& rng, std::size_t pieces) {
    static const std::vector<std::string> kinds = {
        "a", "Zq 9", "\\", "\\n", "\"", "\\\"", "\n", "\r", "\t", std::string(1, '\0'), "\x1B[2J", "\x7F", "\x01",
        "\xC2\x80", "\xC2\x85", "\xC2\x9F", "\xC2\xA0", "\xDF\xBF", "\xE0\xA0\x80", "\xEF\xBF\xBD",
        "\xEF\xBF\xBF", "\xED\x9F\xBF", "\xEE\x80\x80", "\xD8\x9C", "\xE2\x80\x8E", "\xE2\x80\x8F",
        "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAA", "\xE2\x80\xAE", "\xE2\x80\xAF",
        "\xE2\x81\xA6", "\xE2\x81\xA9", "\xE2\x81\xAA", "\xE4\xB8\xAD", "\xF0\x90\x80\x80",
        "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF", "\x80", "\xBF", "\xC0\x80", "\xC1\xBF", "\xE0\x80\x80",
        "\xE0\x9F\xBF", "\xED\xA0\x80", "\xED\xBF\xBF", "\xF0\x80\x80\x80", "\xF0\x8F\xBF\xBF",
        "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xFE", "\xFF", "\xC3", "\xE4\xB8", "\xF0\x9F\x98",
        "\xF0\x9F", "\xC3\xC3\xA9",
    };
    std::string text;
    for (std::size_t k = 0; k < pieces; ++k) {
        if (rng() % 8 == 0) {
            text += static_cast<char>(rng() % 256);  // any byte at all
            continue;
        }
        text += kinds[rng() % kinds.size()];
    }
    return text;
}

}  // namespace plat::testing
