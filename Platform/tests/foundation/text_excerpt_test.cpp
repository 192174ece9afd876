#include "Platform/foundation/text_excerpt.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextExcerpt, KeepsAtMostTheCharactersAskedWellFormedAndMarksACut) {
    const struct {
        std::string text;
        std::size_t characters;
        std::string expected;
    } cases[] = {
        {"abc", 3, "abc"},                                               // nothing cut, no mark
        {"abcd", 3, "abc\u2026"},                                        // cut
        {"\u00e9\u4e2d\U0001F600x", 3, "\u00e9\u4e2d\U0001F600\u2026"},  // characters, not bytes
        {"a\xff"
         "b",
         5,
         "a\uFFFD"
         "b"},                              // a stray byte shown as U+FFFD
        {"\xe4\xb8", 5, "\uFFFD"},          // a truncated character likewise
        {std::string("a\0b", 3), 5, "ab"},  // a NUL dropped
        {"", 0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(plat::excerpt(c.text, c.characters), c.expected) << c.text;
    EXPECT_EQ(plat::quotedExcerpt(std::string(100, 'q')), "\"" + std::string(80, 'q') + "\u2026\"");
}

}  // namespace
