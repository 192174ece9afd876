/*
 * Tests character helpers and reflection in the foundation layer. It covers case tests and case
 * mapping of single code points, whether a class's info reports a description of its own, and
 * "description" as a key every Value answers. It also tests UTF-8 decoding with nextCodePoint:
 * against a reference decoder on random bytes, at the end of a text, and at positions past 2^31
 * and 2^32.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <random>
#include <string>

#include "Platform/foundation/char_case.h"
#include "Platform/foundation/exception.h"
#include "Platform/foundation/object.h"
#include "Platform/foundation/reflect.h"
#include "Platform/foundation/text_excerpt.h"
#include "foundation/utf8_samples.h"

namespace {

// Three classes: Plain declares no description, Told overrides it, and ToldToo only inherits
// Told's.
class Plain : public plat::Object {
public:
    PLAT_CLASS()
    double amount = 0;
};
class Told : public Plain {
public:
    PLAT_CLASS()
    std::string description() const override { return "told"; }
};
class ToldToo : public Told {
public:
    PLAT_CLASS()
};
// Registers each class with its base; only Plain exposes a property.
PLAT_DEFINE_CLASS(Plain, plat::Object, plat::property("amount", &Plain::amount))
PLAT_DEFINE_CLASS(Told, Plain)
PLAT_DEFINE_CLASS(ToldToo, Told)

TEST(CharCase, UpperCaseTestAndMapping) {
    EXPECT_TRUE(plat::isUppercaseLetter(U'A'));
    EXPECT_TRUE(plat::isUppercaseLetter(U'É'));
    EXPECT_TRUE(plat::isUppercaseLetter(U'ǅ')) << "title case counts";
    EXPECT_FALSE(plat::isUppercaseLetter(U'a'));
    EXPECT_FALSE(plat::isUppercaseLetter(U'1'));
    EXPECT_EQ(plat::upperCased(U'é'), "É");
    // Mapping can lengthen a character, as when ß upper-cases to two letters, so the result is a
    // string.
    EXPECT_EQ(plat::upperCased(U'ß'), "SS");
    EXPECT_EQ(plat::upperCased(U'1'), "1");
    // The text is a, then é in two bytes, then a byte that can never start a sequence.
    std::string_view text = "a\xC3\xA9\xFF";
    std::size_t pos = 0;
    EXPECT_EQ(plat::nextCodePoint(text, pos), U'a');
    EXPECT_EQ(plat::nextCodePoint(text, pos), U'é');
    EXPECT_EQ(plat::nextCodePoint(text, pos), U'\uFFFD');
    EXPECT_EQ(pos, text.size());
}

TEST(ClassInfo, TellsWhetherAClassDescribesItself) {
    EXPECT_FALSE(Plain::staticClassInfo().hasOwnDescription());
    EXPECT_TRUE(Told::staticClassInfo().hasOwnDescription());
    EXPECT_TRUE(ToldToo::staticClassInfo().hasOwnDescription()) << "inherited from a base that declares it";
    EXPECT_TRUE(plat::Object::staticClassInfo().hasOwnDescription()) << "undeclared classes may describe themselves";
}

TEST(KeyValue, EveryValueAnswersItsDescription) {
    // A string's description is the string itself.
    EXPECT_EQ(plat::valueForKey(plat::Value("text"), "description").asString(), "text");
    EXPECT_EQ(plat::valueForKey(plat::Value(std::int64_t{42}), "description").asString(), plat::Value(std::int64_t{42}).description());
    EXPECT_EQ(plat::valueForKey(plat::Value(std::make_shared<Told>()), "description").asString(), "told");
    const plat::Value list(plat::Array{plat::Value("a"), plat::Value(1.5)});
    const plat::Value read = plat::valueForKey(list, "description");
    ASSERT_TRUE(read.isArray());
    // An array's description is taken element by element and comes back as an array.
    EXPECT_EQ((*read.asArray())[1].asString(), plat::Value(1.5).description());
    // A nil Value answers nil rather than throwing, while a key other than description does throw.
    EXPECT_TRUE(plat::valueForKey(plat::Value(), "description").isNil());
    EXPECT_THROW(plat::valueForKey(plat::Value("text"), "length"), plat::UndefinedKeyException);
}

// Decoding UTF-8 one character at a time, as every text helper of the layer does on outside text:
// the same characters and the same faults as the table of well-formed sequences says, at any byte
// position however far into a text.
TEST(Utf8Decoding, AgreesWithTheTableOfWellFormedSequencesOnEveryKindOfByte) {
    // A fixed seed makes a failing sample number repeat on every run.
    std::mt19937 rng(17);
    for (int sample = 0; sample < 3000; ++sample) {
        const std::string text = plat::testing::sampleText(rng, rng() % 40);
        std::string repaired;
        for (std::size_t pos = 0; pos < text.size();) {
            const auto expected = plat::testing::referenceDecode(text, pos);
            std::size_t next = pos;
            const char32_t c = plat::nextCodePoint(text, next);
            ASSERT_EQ(c, expected.c) << "sample " << sample << ", byte " << pos;
            ASSERT_EQ(next, pos + expected.length) << "sample " << sample << ", byte " << pos;
            // Builds the text wellFormedText is expected to return: well-formed sequences are
            // copied, each ill-formed one becomes U+FFFD, and NUL characters are dropped.
            if (expected.wellFormed && c != 0)
                repaired.append(text, pos, expected.length);
            else if (c != 0)
                repaired += "\uFFFD";
            pos = next;
        }
        ASSERT_EQ(plat::wellFormedText(text), repaired) << "sample " << sample;
    }
}

TEST(Utf8Decoding, AtTheEndGivesTheReplacementAndStaysThere) {
    const std::string text = "ab";
    // At or past the end, the position is clamped to the text's size, so 7 comes back as 2.
    std::size_t pos = 2;
    EXPECT_EQ(plat::nextCodePoint(text, pos), U'\uFFFD');
    EXPECT_EQ(pos, 2u);
    pos = 7;
    EXPECT_EQ(plat::nextCodePoint(text, pos), U'\uFFFD');
    EXPECT_EQ(pos, 2u);
}

TEST(Utf8Decoding, DecodesPastTwoAndFourGibibytes) {
    // A text of 4 GiB whose pages are never touched but for those read: characters across
    // 2^31 and past 2^32 decode where 32-bit positions would wrap.
    constexpr std::size_t Size = (std::size_t{1} << 32) + 4096;
    // The mapping is anonymous and made with MAP_NORESERVE, so only the pages written below take
    // memory and the rest read as zero.
    void* memory = mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED) GTEST_SKIP() << "no room for a 4 GiB mapping";
    auto* bytes = static_cast<char*>(memory);
    const std::string_view text(bytes, Size);
    // é straddles 2^31, with its bytes at 2^31-1 and 2^31; the emoji starts just past 2^32.
    const std::size_t across = (std::size_t{1} << 31) - 1, past = (std::size_t{1} << 32) + 1;
    const std::string e = "\xC3\xA9", smile = "\xF0\x9F\x98\x80";
    e.copy(bytes + across, e.size());
    smile.copy(bytes + past, smile.size());
    // An invalid byte right after the emoji shows that a fault decoded past 2^32 consumes exactly
    // one byte.
    bytes[past + smile.size()] = '\xFF';
    std::size_t pos = across;
    EXPECT_EQ(plat::nextCodePoint(text, pos), U'\u00E9');
    EXPECT_EQ(pos, across + 2);
    pos = past;
    EXPECT_EQ(plat::nextCodePoint(text, pos), U'\U0001F600');
    EXPECT_EQ(pos, past + 4);
    EXPECT_EQ(plat::nextCodePoint(text, pos), U'\uFFFD');
    EXPECT_EQ(pos, past + 5);
    // The excerpt starts at the zero byte before the emoji, which is shown escaped, and ends in an
    // ellipsis.
    EXPECT_EQ(plat::excerpt(text.substr(past - 1), 7), "\\u0000\U0001F600\u2026");
    munmap(memory, Size);
}

}  // namespace
