/*
 * Tests Coder, the reader of XML property-list archives. It covers typed decoding by key and what
 * a missing key gives, refusals naming the file and key path, documents that are not archives, how
 * much outside text a message quotes, and the size limit. The plist_shape tests cover refusals
 * made by looking over the raw bytes before libxml2 parses them: too many attributes or namespace
 * declarations, names outside the vocabulary or past the bound of distinct names, document types
 * with declarations, and text not in UTF-8. They also check how the parser's own messages are
 * quoted. Throughout, plist wraps a body into a whole property list and coderErrorOf returns the
 * message a call raised.
 */
#include "Platform/foundation/coder.h"

#include <gtest/gtest.h>

#include <libxml/parser.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Platform/foundation/text_excerpt.h"
#include "Platform/testing/archives.h"

namespace {

using plat::testing::plist;

TEST(Coder, DecodesEachKindOfValueByKey) {
    // The second argument to fromData is the name that messages use for the document.
    const auto coder = plat::Coder::fromData(plist(R"(<dict>
        <key>b</key><true/> <key>i</key><integer>-42</integer> <key>d</key><real>2.5</real>
        <key>s</key><string>a &amp; b</string> <key>c</key><array><real>1</real><real>0.5</real><integer>0</integer></array>
        <key>r</key><array><real>1</real><real>2</real><real>30</real><real>40</real></array>
        <key>o</key><dict><key>n</key><integer>7</integer></dict>
        <key>l</key><array><dict><key>n</key><integer>1</integer></dict><dict/></array>
        <!-- a comment is allowed between elements -->
        <key>v</key><array><string>x</string><false/></array></dict>)"),
                                             "mem");
    EXPECT_TRUE(coder.decodeBoolForKey("b"));
    EXPECT_EQ(coder.decodeIntegerForKey("i"), -42);
    EXPECT_EQ(coder.decodeDoubleForKey("d"), 2.5);
    // An integer read as a double widens instead of being refused; the reverse, a real read as an
    // integer, is refused below.
    EXPECT_EQ(coder.decodeDoubleForKey("i"), -42.0);
    EXPECT_EQ(coder.decodeStringForKey("s"), "a & b");
    // An array of three numbers gives a colour with alpha 1.
    EXPECT_EQ(coder.decodeColorForKey("c"), plat::Color(1, 0.5, 0, 1));
    // An array of four numbers gives x, y, width and height.
    EXPECT_EQ(coder.decodeRectForKey("r"), plat::Rect(1, 2, 30, 40));
    ASSERT_TRUE(coder.decodeObjectForKey("o"));
    EXPECT_EQ(coder.decodeObjectForKey("o")->decodeIntegerForKey("n"), 7);
    // A nested coder keeps its key path from the root for its messages, and list entries add their
    // index.
    EXPECT_EQ(coder.decodeObjectForKey("o")->path(), "o");
    const auto list = coder.decodeObjectsForKey("l");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].decodeIntegerForKey("n"), 1);
    EXPECT_EQ(list[1].path(), "l[1]");
    const auto v = coder.decodeValueForKey("v");
    ASSERT_TRUE(v.isArray());
    EXPECT_EQ(v.asArray()->at(0), plat::Value("x"));
}

// Every decoder answers a missing key with its empty value instead of raising.
TEST(Coder, AMissingKeyDecodesAsTheEmptyValue) {
    const auto coder = plat::Coder::fromData(plist("<dict/>"), "mem");
    EXPECT_FALSE(coder.containsValueForKey("x"));
    EXPECT_FALSE(coder.decodeBoolForKey("x"));
    EXPECT_EQ(coder.decodeIntegerForKey("x"), 0);
    EXPECT_EQ(coder.decodeDoubleForKey("x"), 0);
    // Optional decoders give nullopt where the scalar ones give zero, false or an empty rectangle.
    EXPECT_EQ(coder.decodeStringForKey("x"), std::nullopt);
    EXPECT_EQ(coder.decodeColorForKey("x"), std::nullopt);
    EXPECT_EQ(coder.decodeRectForKey("x"), plat::Rect());
    EXPECT_FALSE(coder.decodeObjectForKey("x"));
    EXPECT_TRUE(coder.decodeObjectsForKey("x").empty());
    EXPECT_TRUE(coder.decodeValueForKey("x").isNil());
}

// The file name given to fromData starts every message, followed by the key path. Nested dicts
// join with dots, and list entries add [index].
TEST(Coder, AValueOfTheWrongKindIsRefusedNamingTheFileAndTheKeyPath) {
    const auto coder = plat::Coder::fromData(plist(R"(<dict>
        <key>s</key><string>1</string> <key>d</key><real>1.5</real> <key>nan</key><real>nan</real>
        <key>inf</key><real>-inf</real> <key>i</key><integer>1</integer>
        <key>short</key><array><real>1</real><real>2</real></array>
        <key>neg</key><array><real>0</real><real>0</real><real>-1</real><real>5</real></array>
        <key>nanRect</key><array><real>nan</real><real>0</real><real>1</real><real>5</real></array>
        <key>bright</key><array><real>2</real><real>0</real><real>0</real></array>
        <key>mixed</key><array><real>1</real><string>0</string><real>0</real></array>
        <key>o</key><dict><key>deep</key><dict><key>x</key><string>y</string></dict></dict>
        <key>l</key><array><dict/><integer>3</integer></array></dict>)"),
                                             "views.plist");
    // Reaching the nested coders raises nothing; the failure comes only on the read of the wrong
    // kind.
    const auto o = coder.decodeObjectForKey("o");
    const auto deep = o->decodeObjectForKey("deep");
    // Each case pairs a decode to run with the start of the message it must raise.
    const struct {
        std::function<void()> decode;
        std::string message;
    } cases[] = {
        {[&] { coder.decodeBoolForKey("s"); }, "key \"s\": expected a boolean, found a string"},
        {[&] { coder.decodeIntegerForKey("d"); }, "key \"d\": expected an integer, found a real"},
        {[&] { coder.decodeDoubleForKey("s"); }, "key \"s\": expected a number, found a string"},
        {[&] { coder.decodeDoubleForKey("nan"); }, "key \"nan\": expected a finite number"},
        {[&] { coder.decodeDoubleForKey("inf"); }, "key \"inf\": expected a finite number"},
        {[&] { coder.decodeStringForKey("i"); }, "key \"i\": expected a string, found an integer"},
        {[&] { coder.decodeRectForKey("short"); }, "key \"short\": expected a rectangle"},
        {[&] { coder.decodeRectForKey("neg"); }, "key \"neg\": expected a rectangle"},
        {[&] { coder.decodeRectForKey("nanRect"); }, "key \"nanRect\": expected a rectangle"},
        {[&] { coder.decodeRectForKey("s"); }, "key \"s\": expected a rectangle"},
        {[&] { coder.decodeColorForKey("bright"); }, "key \"bright\": expected a colour"},
        {[&] { coder.decodeColorForKey("mixed"); }, "key \"mixed\": expected a colour"},
        {[&] { coder.decodeColorForKey("neg"); }, "key \"neg\": expected a colour"},
        {[&] { coder.decodeObjectForKey("i"); }, "key \"i\": expected a dict, found an integer"},
        {[&] { coder.decodeObjectsForKey("o"); }, "key \"o\": expected an array of dicts, found a dict"},
        {[&] { coder.decodeObjectsForKey("l"); }, "key \"l[1]\": expected a dict, found an integer"},
        {[&] { deep->decodeIntegerForKey("x"); }, "key \"o.deep.x\": expected an integer, found a string"},
    };
    for (const auto& c : cases) {
        const std::string error = plat::testing::coderErrorOf(c.decode);
        // rfind at position 0 checks that the message starts with the file name and the expected
        // text; more may follow.
        EXPECT_EQ(error.rfind("views.plist: " + c.message, 0), 0u) << c.message << "\n  gave: " << error;
    }
}

// Each case is parsed as f.plist, and the refusal must contain both the file name and the expected
// text anywhere in it.
TEST(Coder, ADocumentThatIsNotAnArchiveIsRefusedWithWhatIsWrong) {
    // Declares UTF-16 but holds single-byte text with embedded NULs; the -1 below drops the
    // literal's own terminator and keeps the NULs.
    static constexpr char MisencodedUtf16[] = "<?xml version=\"1.0\" encoding=\"UTF-16\"?><plist>\0\0\0c</plist>";
    std::string deep;
    // Seventy nested arrays go past the bound of 64 levels.
    for (int i = 0; i < 70; ++i) deep += "<array>";
    for (int i = 0; i < 70; ++i) deep += "</array>";
    const struct {
        std::string data;
        std::string message;
    } cases[] = {
        {"", "not a property list"},
        {plist("<dict><key>a</key><integer>1</integer>").substr(0, 60), "not a property list: line 1"},
        {"<?xml version=\"1.0\"?><html/>", "line 1: <html> is not an element of a property list"},
        {"<?xml version=\"1.0\"?><dict/>", "the root element is not <plist>"},
        {plist("<array/>"), "the archive's root is not a <dict>"},
        {plist("<dict/><dict/>"), "<plist> must hold exactly one value"},
        {plist("<dict><key>a</key></dict>"), "a key without a value"},
        {plist("<dict><string>a</string><true/></dict>"), "expected <key>"},
        {plist("<dict><key>a</key><true/><key>a</key><false/></dict>"), "key \"a\" appears twice"},
        {plist("<dict><key>a</key><integer>1.5</integer></dict>"), "not an integer: \"1.5\""},
        {plist("<dict><key>a</key><integer>99999999999999999999</integer></dict>"), "not an integer"},
        {plist("<dict><key>a</key><real>one</real></dict>"), "not a number: \"one\""},
        {plist("<dict><key>a</key><true>yes</true></dict>"), "<true>: must be empty"},
        {plist("<dict><key>a</key><data>AAAA</data></dict>"), "line 1: <data> is not an element of a property list"},
        {plist("<dict><key>a</key><key>b</key></dict>"), "<key>: not a value element"},
        {plist("<dict><key>a</key><string><b/></string></dict>"), "line 1: <b> is not an element of a property list"},
        {plist("<dict><key>a</key><string><true/></string></dict>"), "<string>: holds more than text"},
        {plist("<dict>text<key>a</key><true/></dict>"), "text between elements"},
        {plist("<dict><key>a</key>" + deep + "</dict>"), "nested deeper than 64 levels"},
        // Bytes that are not of the declared encoding: refused, and nothing is written to stderr.
        {std::string(MisencodedUtf16, sizeof MisencodedUtf16 - 1), "not a property list"},
        {"<?xml version=\"1.0\" encoding=\"ISO-2022-JP\"?><plist><dict><key>\x1b$B\xff</key></dict></plist>",
         "not a property list"},
        // Entities are never declared, so never expanded: an internal entity (the start of a "billion
        // laughs") or an external one is refused with the document type that declares it.
        {"<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a "
         "\"aaaa\">]><plist><dict><key>k</key><string>&a;</string></dict></plist>",
         "a document type with declarations of its own"},
        {"<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY x SYSTEM "
         "\"file:///etc/passwd\">]><plist><dict><key>k</key><string>&x;</string></dict></plist>",
         "a document type with declarations of its own"},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        const std::string error = plat::testing::coderErrorOf([&] { plat::Coder::fromData(c.data, "f.plist"); });
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << c.data;
        // Unlike the test above, the expected text may appear anywhere after the file name.
        EXPECT_NE(error.find("f.plist: "), std::string::npos) << c.data;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.data << "\n  gave: " << error;
    }
}

// Outside text in a message is cut to eighty characters with an ellipsis, and never in the middle
// of a character.
TEST(Coder, AMessageQuotesAtMostEightyCharactersOfTheTextItWasGiven) {
    // Ten thousand characters of one kind, far past the quoted eighty plus an ellipsis.
    const auto longText = [](char c) { return std::string(10'000, c); };
    const auto head = [](char c) { return std::string(80, c) + "\u2026"; };
    // Eighty characters end within the second "é": the cut keeps the first one whole.
    const std::string accented = std::string(79, 'a') + "\u00e9\u00e9";
    const struct {
        std::string data;
        std::string message;
    } cases[] = {
        {plist(plat::testing::viewDict(longText('C'))), "no view class is registered as \"" + head('C') + "\""},
        {plist("<dict><key>a</key><integer>" + longText('7') + "</integer></dict>"), "not an integer: \"" + head('7') + "\""},
        {plist("<dict><key>a</key><real>" + longText('5') + "x</real></dict>"), "not a number: \"" + head('5') + "\""},
        {plist("<dict><key>" + accented + "</key><true/><key>" + accented + "</key><true/></dict>"),
         "key \"" + std::string(79, 'a') + "\u00e9\u2026\" appears twice"},
        {plist("<dict><key>a</key><" + longText('e') + "/></dict>"), "<" + head('e') + "> is not an element of a property list"},
        {"<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></" + longText('m') + ">",
         "not a property list: line 1: </" + head('m') + "> is not an element of a property list"},
        // The parser's own message names the attribute given twice.
        {plist("<dict " + longText('a') + "=\"\" " + longText('a') + "=\"\"/>"), "not a property list: line 1: Attribute aaa"},
    };
    for (const auto& c : cases) {
        // loadInterface is used because the first case's message comes from looking up a view
        // class. However long the input, the whole message must stay under 300 bytes.
        const std::string error = plat::testing::coderErrorOf([&] { plat::loadInterface(c.data, "f.plist"); });
        EXPECT_NE(error.find(c.message), std::string::npos) << error.substr(0, 300);
        EXPECT_LT(error.size(), 300u) << error.substr(0, 300);
    }
}

// Covers the byte limit for files and for in-memory data, a missing file and a directory.
TEST(Coder, AFileOverTheSizeLimitIsRefusedAndAMissingFileIsAnError) {
    const std::string path = ::testing::TempDir() + "coder_limit.plist";
    const std::string data = plist("<dict><key>s</key><string>" + std::string(200, 'x') + "</string></dict>");
    std::ofstream(path, std::ios::binary) << data;
    // A limit equal to the data's size is accepted, and one byte less is refused.
    EXPECT_EQ(plat::Coder::fromFile(path, {.maxBytes = data.size()}).decodeStringForKey("s")->size(), 200u);
    EXPECT_EQ(plat::testing::coderErrorOf([&] { plat::Coder::fromFile(path, {.maxBytes = data.size() - 1}); }),
              path + ": " + std::to_string(data.size()) + " bytes, more than the limit of " + std::to_string(data.size() - 1));
    EXPECT_EQ(plat::testing::coderErrorOf([&] { plat::Coder::fromData(data, "m", {.maxBytes = 10}); }),
              "m: " + std::to_string(data.size()) + " bytes, more than the limit of 10");
    EXPECT_EQ(plat::testing::coderErrorOf([] { plat::Coder::fromFile("/nonexistent/x.plist"); }),
              "/nonexistent/x.plist: not a readable file");
    // A directory is refused in the same words as a missing file.
    EXPECT_EQ(plat::testing::coderErrorOf([] { plat::Coder::fromFile("/tmp"); }), "/tmp: not a readable file");
}

}  // namespace

// ---- Shapes that would cost the parser quadratic time ----
// Property lists whose shape would cost libxml2 quadratic time are refused before it parses them;
// every other document reaches the parser as before, and its messages are quoted as the reader
// quotes any outside text.
namespace plist_shape {

using plat::testing::coderErrorOf;
using plat::testing::plist;

constexpr const char* Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Builds count distinct attributes: attributes(2) gives ` a0="v" a1="v"`.
std::string attributes(std::size_t count, const std::string& prefix = "a") {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out += " " + prefix + std::to_string(i) + "=\"v\"";
    return out;
}

// A dict of one key, whose `count` attributes the reader never reads.
std::string dictWithAttributes(std::size_t count) {
    return plist("<dict" + attributes(count) + "><key>k</key><true/></dict>");
}

// Dicts nested `count` deep, each declaring one namespace.
std::string namespacesInNestedDicts(std::size_t count) {
    // Each dict holds key k whose value is the next dict, so the document is a valid archive apart
    // from the declarations; close is built from the inside out.
    std::string open, close;
    for (std::size_t i = 0; i < count; ++i) {
        open += "<dict xmlns:p" + std::to_string(i) + "=\"urn:x\"><key>k</key>";
        close = "</dict>" + close;
    }
    return plist(open + "<true/>" + close);
}

// Returns an empty string when the document is read.
std::string refusalOf(const std::string& document) {
    return coderErrorOf([&] { plat::Coder::fromData(document, "f.plist"); });
}

// Up to 16 attributes on one element pass and 17 are refused, however large the excess. A line
// number counts the lines before the element. An element outside the vocabulary is reported before
// its attribute count. The bound also applies to namespace declarations across nested elements.
// Only markup counts: quoted values, comments, sections and instructions do not, nor does the size
// of a value.
TEST(PlistShape, ElementsOfMoreAttributesThanTheBoundAreRefusedBeforeParsing) {
    const struct {
        std::string name;
        std::string document;
        std::string refusal;  // empty: read
    } cases[] = {
        {"no attribute", dictWithAttributes(0), ""},
        {"sixteen", dictWithAttributes(16), ""},
        {"seventeen", dictWithAttributes(17), "f.plist: not a property list: line 1: <dict> has more than 16 attributes"},
        // 40,000 distinct attributes on one element (356 KB): the parser compared each with every
        // earlier one, some twenty seconds.
        {"forty thousand", dictWithAttributes(40'000), "f.plist: not a property list: line 1: <dict> has more than 16 attributes"},
        {"counted on the line of the element", std::string(Declaration) + "<plist version=\"1.0\">\n\n<dict" + attributes(17) + "/></plist>",
         "f.plist: not a property list: line 4: <dict> has more than 16 attributes"},
        {"a long element name is quoted in part",
         plist("<dict><key>k</key><" + std::string(500, 'n') + attributes(17) + "/></dict>"),
         "f.plist: not a property list: line 1: <" + std::string(80, 'n') + "\u2026> is not an element of a property list"},
        // Quoted values, comments, sections and instructions hold no attributes, whatever they contain.
        {"values holding = and >", plist("<dict a=\"=>=>\" b='x=\"y\"'><key>k</key><true/></dict>"), ""},
        {"markup inside a comment, a section and an instruction",
         plist("<dict><!--" + attributes(40) + "--><key>k</key><string><![CDATA[<x" + attributes(40) + ">]]></string></dict>") +
             "<?pi" + attributes(40) + "?>",
         ""},
        {"namespace declarations up to the bound", namespacesInNestedDicts(16), ""},
        {"one namespace declaration more", namespacesInNestedDicts(17),
         "f.plist: not a property list: line 1: more than 16 namespace declarations"},
        {"many namespace declarations on one element", plist("<dict" + attributes(40'000, "xmlns:n") + "/>"),
         "f.plist: not a property list: line 1: <dict> has more than 16 attributes"},
        // Entities and attribute defaults are declared in a document type of one's own: a property
        // list has none, so no expansion and no defaulting is ever reached.
        {"entities declared", std::string(Declaration) + "<!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>" + "<plist version=\"&b;\"><dict/></plist>",
         "f.plist: not a property list: line 2: a document type with declarations of its own"},
        {"attribute defaults declared", std::string(Declaration) + "<!DOCTYPE plist [<!ATTLIST dict" + std::string(" x CDATA \"v\"") + ">]><plist version=\"1.0\"><dict/></plist>",
         "f.plist: not a property list: line 2: a document type with declarations of its own"},
        {"a document type by its public identifier only",
         std::string(Declaration) + "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd?[x]\">" +
             "<plist version=\"1.0\"><dict/></plist>",
         ""},
        // The bytes are read as UTF-8 whatever the declaration says, as the look over them reads them;
        // text in an encoding of two or four bytes a character is refused outright.
        {"another encoding declared", "<?xml version=\"1.0\" encoding=\"UTF-7\"?><plist version=\"1.0\"><dict/></plist>", ""},
        {"UTF-16", std::string("\xff\xfe<\0p\0l\0i\0s\0t\0/\0>\0", 18),
         "f.plist: not a property list: line 1: a NUL byte (text in UTF-16 or UCS-4?); a property list is UTF-8"},
        {"EBCDIC", "\x4C\x6F\xA7\x94\x40", "f.plist: not a property list: line 1: text in EBCDIC; a property list is UTF-8"},
        {"a huge attribute value", plist("<dict a=\"" + std::string(1 << 20, 'x') + "\"/>"), ""},
    };
    // The trace names the case in any failure.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusalOf(c.document), c.refusal);
    }
}

// The parser keeps every distinct name it meets in a table where each new one costs more than the
// last. An element outside a property list's nine is refused unread, as the reader would refuse it
// after the parse; names of attributes, instruction targets and entities count up to 64 distinct in
// a document (its declaration's target and <plist>'s version among them), however often each recurs.
TEST(PlistShape, NamesOutsideTheVocabularyOrBeyondTheBoundAreRefusedBeforeParsing) {
    // 400,000 distinct element names in 3.9 MB took seconds to parse before their refusal.
    std::string distinct = "<?xml version=\"1.0\"?><plist version=\"1.0\"><array>";
    // Each element is short but distinct. The first, n0, is already outside the vocabulary, so the
    // refusal names it.
    for (int i = 0; i < 400'000; ++i) distinct += "<n" + std::to_string(i) + "/>";
    distinct += "</array></plist>";
    // Makes sure the document is as large as the timing note above says.
    ASSERT_GT(distinct.size(), 3'800'000u);
    EXPECT_EQ(refusalOf(distinct), "f.plist: not a property list: line 1: <n0> is not an element of a property list");

    // Each family: the piece on the line of item i, and the names it brings (an element's name, or
    // those that count towards the bound).
    struct Family {
        // The name shown in the trace.
        const char* name;
        bool elements;  // true: the names must be of the vocabulary
        // The text placed on item i's line.
        std::function<std::string(std::size_t)> piece;
        // The names item i brings. For element families, the first one outside the vocabulary is
        // the one reported.
        std::function<std::vector<std::string>(std::size_t)> names;
    };
    // n("a", 3) gives "a3".
    const auto n = [](const char* prefix, std::size_t i) { return prefix + std::to_string(i); };
    const Family families[] = {
        {"start tags", true, [&](std::size_t i) { return "<" + n("n", i) + "/>"; }, [&](std::size_t i) { return std::vector{n("n", i)}; }},
        {"end tags", true, [&](std::size_t i) { return "<true></" + n("n", i) + ">"; }, [&](std::size_t i) { return std::vector<std::string>{"true", n("n", i)}; }},
        {"vocabulary", true, [](std::size_t i) { return i % 2 ? "<dict><key>k</key><string>s</string></dict>" : "<array><integer>1</integer><real>2</real><true/><false/></array>"; },
         [](std::size_t i) { return i % 2 ? std::vector<std::string>{"dict", "key", "string"} : std::vector<std::string>{"array", "integer", "real", "true", "false"}; }},
        {"attributes", false, [&](std::size_t i) { return "<true " + n("a", i) + "=\"\"/>"; }, [&](std::size_t i) { return std::vector{n("a", i)}; }},
        {"one attribute recurring", false, [](std::size_t) { return "<true a=\"\" version=\"\"/>"; }, [](std::size_t) { return std::vector<std::string>{"a", "version"}; }},
        {"prefixed attributes", false, [&](std::size_t i) { return "<true " + n("p", i) + ":a=\"\"/>"; }, [&](std::size_t i) { return std::vector{n("p", i) + ":a"}; }},
        {"instructions", false, [&](std::size_t i) { return "<?" + n("p", i) + " x?><true/>"; }, [&](std::size_t i) { return std::vector{n("p", i)}; }},
        {"entities", false, [&](std::size_t i) { return "<string>&amp;&#60;&" + n("e", i) + ";</string>"; }, [&](std::size_t i) { return std::vector<std::string>{"amp", n("e", i)}; }},
        {"entities in values", false, [&](std::size_t i) { return "<true a=\"&" + n("e", i) + ";\"/>"; }, [&](std::size_t i) { return std::vector<std::string>{"a", n("e", i)}; }},
    };
    // The nine element names a property list may use.
    const std::set<std::string> vocabulary = {"plist", "dict", "array", "key", "string", "integer", "real", "true", "false"};
    for (const Family& family : families) {
        // Counts sit around the bound. The set starts at two names, so 62 new ones reach 64 and
        // pass, while 63 go past it. In the entities family, amp adds one more, so 61 pass and 62
        // fail.
        for (const std::size_t count : {1, 5, 61, 62, 63, 200}) {
            SCOPED_TRACE(std::string(family.name) + ", " + std::to_string(count) + " items");
            std::string body = "<array>";
            // xml, the declaration's target, and version, <plist>'s attribute, are counted before
            // any item.
            std::set<std::string> names = {"xml", "version"};
            std::string expected;
            for (std::size_t i = 0; i < count; ++i) {
                body += "\n" + family.piece(i);
                // Item i is expected on line i+2, because body's first piece follows one newline.
                const std::string line = "f.plist: not a property list: line " + std::to_string(i + 2) + ": ";
                for (const std::string& name : family.names(i)) {
                    // Only the first problem in the document is expected in the refusal.
                    if (!expected.empty()) break;
                    if (family.elements && !vocabulary.count(name))
                        expected = line + (family.piece(i).find("</" + name) != std::string::npos ? "</" : "<") + name +
                                   "> is not an element of a property list";
                    // Only a name not seen before counts, so an attribute that recurs never
                    // reaches the bound.
                    if (!family.elements && names.insert(name).second && names.size() > 64)
                        expected = line + "more than 64 distinct names of attributes, instructions and entities";
                }
            }
            const std::string refusal = refusalOf(plist(body + "\n</array>"));
            if (!expected.empty()) {
                EXPECT_EQ(refusal, expected);
            } else {
                // Without an expected refusal, the document may still be refused for another
                // reason; only these two kinds of message are ruled out.
                EXPECT_EQ(refusal.find("element of a property list"), std::string::npos) << refusal;
                EXPECT_EQ(refusal.find("distinct names"), std::string::npos) << refusal;
            }
        }
    }
}

// libxml2's messages quote the document (a tag's name, which may hold a bidirectional mark such as
// U+061C) or break lines of their own (the bytes that are not UTF-8). They reach a refusal as an
// excerpt, as any outside text does.
TEST(PlistShape, TheParsersOwnMessagesAreQuotedAsExcerpts) {
    // Runs libxml2 directly to learn its own message and line, then expects the refusal to quote
    // exactly that message as an excerpt.
    const struct {
        std::string document;
        std::string quoted;  // what the parser's own message holds
    } cases[] = {
        {plist("<dict x\u061Cgnp.exe=\"1\" x\u061Cgnp.exe=\"2\"/>"), "\u061C"},
        {plist("<dict><key>\xff\xfe</key><true/></dict>"), "\n"},
    };
    for (const auto& c : cases) {
        // The deleter frees the context on leaving scope, also when an ASSERT returns early.
        std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxt*)> ctxt(xmlNewParserCtxt(), xmlFreeParserCtxt);
        // NOERROR and NOWARNING keep libxml2 from printing, and IGNORE_ENC ignores the declared
        // encoding. Only the error is wanted, so the document is freed at once.
        xmlFreeDoc(xmlCtxtReadMemory(ctxt.get(), c.document.data(), static_cast<int>(c.document.size()), nullptr, nullptr,
                                     XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_IGNORE_ENC));
        // The last error on the context carries both the message and its line.
        const xmlError* error = xmlCtxtGetLastError(ctxt.get());
        ASSERT_TRUE(error && error->message);
        std::string raw = error->message;
        while (!raw.empty() && (raw.back() == '\n' || raw.back() == ' ')) raw.pop_back();
        ASSERT_NE(raw.find(c.quoted), std::string::npos) << raw;
        // With its trailing newline and spaces trimmed, the message is quoted as an excerpt of
        // twice QuotedCharacters. A bidirectional mark or a newline inside it therefore comes out
        // as the excerpt renders it.
        EXPECT_EQ(refusalOf(c.document), "f.plist: not a property list: line " + std::to_string(error->line) + ": " +
                                             plat::excerpt(raw, 2 * plat::QuotedCharacters));
    }
}

}  // namespace plist_shape
