#include "Platform/foundation/text_excerpt.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "Platform/foundation/char_case.h"
#include "foundation/utf8_samples.h"

namespace {

// The text an excerpt's shown part stands for, or nullopt when it holds a backslash that begins no
// escape.
std::optional<std::string> readBack(std::string_view shown) {
    std::string out;
    const auto hex = [&](std::size_t at, std::size_t digits) -> std::optional<unsigned> {
        if (at + digits > shown.size()) return std::nullopt;
        unsigned value = 0;
        for (std::size_t k = 0; k < digits; ++k) {
            const char c = shown[at + k];
            const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (digit < 0) return std::nullopt;
            value = value * 16 + static_cast<unsigned>(digit);
        }
        return value;
    };
    for (std::size_t i = 0; i < shown.size();) {
        if (shown[i] != '\\') {
            out += shown[i++];
            continue;
        }
        if (i + 1 == shown.size()) return std::nullopt;
        const char kind = shown[i + 1];
        if (kind == '\\' || kind == '"' || kind == 'n' || kind == 'r' || kind == 't') {
            out += kind == 'n' ? '\n' : kind == 'r' ? '\r' : kind == 't' ? '\t' : kind;
            i += 2;
        } else if (const auto byte = kind == 'x' ? hex(i + 2, 2) : std::nullopt) {
            out += static_cast<char>(*byte);
            i += 4;
        } else if (const auto code = kind == 'u' ? hex(i + 2, 4) : std::nullopt) {
            out += plat::utf8Of(*code);
            i += 6;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

bool actsInALine(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

TEST(TextExcerpt, ShowsTheStartOfATextInertAndEscapedAndMarksACut) {
    const struct {
        std::string text;
        std::size_t characters;
        std::string expected;
    } cases[] = {
        {"abc", 3, "abc"},                                               // nothing cut, no mark
        {"abcd", 3, "abc\u2026"},                                        // cut
        {"\u00e9\u4e2d\U0001F600x", 3, "\u00e9\u4e2d\U0001F600\u2026"},  // characters, not bytes
        {"ok\nERROR fake line\x1b[2J\r", 80, "ok\\nERROR fake line\\u001B[2J\\r"},  // no forged line
        {"abc\u202Efdp.exe", 80, "abc\\u202Efdp.exe"},                              // no reordering
        {"\u061C\u200E\u200F\u2028\u2029\u202A\u2066\u2069", 80,
         "\\u061C\\u200E\\u200F\\u2028\\u2029\\u202A\\u2066\\u2069"},
        {"\t\x7F\u0085\u009F\u00A0", 80, "\\t\\u007F\\u0085\\u009F\u00A0"},  // C1 too; a no-break space shows
        {"C:\\temp\\new", 80, "C:\\\\temp\\\\new"},                              // a backslash doubled
        {"Lamp\" removed; item \"Chair", 80, "Lamp\\\" removed; item \\\"Chair"},    // a quote cannot close a quotation
        {"\\\"", 80, "\\\\\\\""},
        {"a\xff"
         "b",
         80,
         "a\\xFFb"},                               // a stray byte shown as itself
        {"\xe4\xb8", 80, "\\xE4\\xB8"},            // a truncated character likewise
        {"\xef\xbf\xbd", 80, "\xef\xbf\xbd"},      // a U+FFFD of the text's own
        {std::string("a\0b", 3), 80, "a\\u0000b"},  // a NUL shown
        {"ab\ncd", 3, "ab\u2026"},                 // an escape is never cut in half
        {"ab\ncd", 4, "ab\\n\u2026"},
        {"a\xff", 4, "a\u2026"},
        {"", 0, ""},
        {"x", 0, "\u2026"},
    };
    for (const auto& c : cases) EXPECT_EQ(plat::excerpt(c.text, c.characters), c.expected) << c.text;
    EXPECT_EQ(plat::quotedExcerpt(std::string(100, 'q')), "\"" + std::string(80, 'q') + "\u2026\"");
    EXPECT_EQ(plat::quotedExcerpt("Lamp\" removed; item \"Chair"), "\"Lamp\\\" removed; item \\\"Chair\"");
}

TEST(TextExcerpt, ShowsNothingThatActsAndReadsBackAsTheStartOfTheText) {
    // Texts of every kind of piece (controls, bidi controls, backslashes, ill-formed bytes, long runs)
    // and every bound: the excerpt is well-formed, holds no character that acts, shows at most the
    // characters asked (cut no sooner than the longest escape needs), and reads back as the text's
    // start, or the whole text when nothing was cut.
    const std::string ellipsis = "\u2026";
    std::mt19937 rng(23);
    for (int sample = 0; sample < 4000; ++sample) {
        const std::string text = plat::testing::sampleText(rng, sample % 10 == 0 ? 400 : rng() % 40);
        const std::size_t characters = rng() % 100;
        const std::string out = plat::excerpt(text, characters);
        SCOPED_TRACE(::testing::Message() << "sample " << sample << ", " << characters << " characters");
        ASSERT_EQ(plat::wellFormedText(out), out);
        std::size_t shownCharacters = 0;
        for (std::size_t pos = 0; pos < out.size(); ++shownCharacters) ASSERT_FALSE(actsInALine(plat::nextCodePoint(out, pos)));
        const auto back = readBack(out);
        const bool cut = back != text;
        std::string_view shown = out;
        if (cut) {
            ASSERT_TRUE(shown.ends_with(ellipsis));
            shown.remove_suffix(ellipsis.size());
            --shownCharacters;
        }
        ASSERT_LE(shownCharacters, characters);
        const auto start = readBack(shown);
        ASSERT_TRUE(start.has_value());
        ASSERT_EQ(text.substr(0, start->size()), *start);
        if (cut) {
            ASSERT_GT(shownCharacters + 6, characters) << "cut sooner than an escape needs";
        }
        // Quoted, the excerpt holds no quote of its own that a reader could take for the closing one.
        const std::string quoted = plat::quotedExcerpt(text);
        ASSERT_TRUE(quoted.size() >= 2 && quoted.front() == '"' && quoted.back() == '"');
        for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
            if (quoted[i] == '\\')
                ++i;
            else
                ASSERT_NE(quoted[i], '"') << quoted;
        }
    }
}

}  // namespace
