/*
 * Tests loading view hierarchies from property-list interface files: decoding of view keys and of
 * subviews by registered class name, the class registry, cleanup after a failed load, byte, view
 * and object limits, malformed input, and the wording of refusals. `ProbeView` registers itself at
 * static initialisation and records every instance as a weak pointer, along with the state it saw
 * when its initialiser ran. This lets tests check the order of decoding and that a refused load
 * frees every view it made. Errors are captured as strings with `coderErrorOf` and compared
 * exactly or by substring. A second namespace builds random hostile names from a fixed seed and
 * sends each one down every refusal path, checking that the names come back as short, inert,
 * correctly quoted excerpts.
 */
#include "Platform/ui/view_coding.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "Platform/foundation/char_case.h"
#include "Platform/foundation/text_excerpt.h"
#include "Platform/testing/archives.h"
#include "Platform/ui/view.h"

namespace {

using plat::testing::plist;
using plat::testing::viewDict;

// A view that notes what it saw when its internal initialiser ran, and every instance made.
class ProbeView : public plat::View {
public:
    // The instance is recorded before `initializedFromCoder` runs, so a load that fails while
    // decoding this view or its subviews still counts it.
    static std::shared_ptr<ProbeView> create(const plat::Coder& coder) {
        std::shared_ptr<ProbeView> view(new ProbeView(decodedFrame(coder)));
        made().push_back(view);
        return initializedFromCoder(view, coder);
    }
    // A function-local static exists before the namespace-scope registration can use it. Holding
    // weak pointers means the list never keeps a view alive. Tests clear it before counting
    // because it is shared across tests.
    static std::vector<std::weak_ptr<ProbeView>>& made() {
        static std::vector<std::weak_ptr<ProbeView>> views;
        return views;
    }
    int initializeRuns = 0;
    plat::Rect frameAtInitialize;
    // Stays -1 if the initialiser never runs, so it cannot be confused with a decoded tag of 0.
    std::int64_t tagAtInitialize = -1;

protected:
    using plat::View::View;
    // The base initialiser runs first; the frame and tag taken afterwards show whether the
    // archived keys were applied before this point.
    void initialize() override {
        plat::View::initialize();
        ++initializeRuns;
        frameAtInitialize = frame();
        tagAtInitialize = tag();
    }
};

// Runs during static initialisation, before any test, so "ProbeView" resolves in every archive;
// the flag only forces the call.
[[maybe_unused]] const bool probeRegistered = plat::registerCodedView<ProbeView>("ProbeView");

TEST(ViewCoding, AViewDecodesItsOwnKeysAndItsSubviewsByClassName) {
    // "mem" is the document name that prefixes any refusal.
    const auto root = plat::loadInterface(
        plist(viewDict("View", R"(<key>frame</key><array><real>10</real><real>20</real><real>300</real><real>200</real></array>
            <key>hidden</key><true/> <key>alpha</key><real>0.25</real> <key>tag</key><integer>5</integer>
            <key>backgroundColor</key><array><real>0</real><real>0</real><real>1</real><real>0.5</real></array>
            <key>userInteractionEnabled</key><false/> <key>clipsToBounds</key><true/>
            <key>subviews</key><array>)" +
                                   viewDict("ProbeView",
                                            "<key>tag</key><integer>9</integer><key>frame</key><array><real>1</real><real>2</"
                                            "real><real>3</real><real>4</real></array>") +
                                   viewDict("View") + "</array>")),
        "mem");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->frame(), plat::Rect(10, 20, 300, 200));
    EXPECT_TRUE(root->isHidden());
    EXPECT_EQ(root->alpha(), 0.25);
    EXPECT_EQ(root->tag(), 5);
    EXPECT_EQ(root->backgroundColor(), plat::Color(0, 0, 1, 0.5));
    EXPECT_FALSE(root->isUserInteractionEnabled());
    EXPECT_TRUE(root->clipsToBounds());
    ASSERT_EQ(root->subviews().size(), 2u);
    // Subviews keep the order of the archive's array.
    const auto probe = std::dynamic_pointer_cast<ProbeView>(root->subviews()[0]);
    ASSERT_TRUE(probe);
    // The internal initialiser runs once, after the archived keys, as a view from a frame runs it.
    EXPECT_EQ(probe->initializeRuns, 1);
    EXPECT_EQ(probe->frameAtInitialize, plat::Rect(1, 2, 3, 4));
    EXPECT_EQ(probe->tagAtInitialize, 9);
    // Decoding attaches each subview to the view that listed it.
    EXPECT_EQ(probe->superview(), root);
    // Unset keys keep a view's defaults.
    const auto plain = root->subviews()[1];
    // A view made with no arguments supplies the defaults the archive leaves unset.
    const auto fresh = plat::View::create();
    EXPECT_EQ(plain->frame(), fresh->frame());
    EXPECT_EQ(plain->alpha(), fresh->alpha());
    EXPECT_EQ(plain->isHidden(), fresh->isHidden());
    EXPECT_EQ(plain->backgroundColor(), fresh->backgroundColor());
    EXPECT_EQ(plain->isUserInteractionEnabled(), fresh->isUserInteractionEnabled());
    EXPECT_EQ(plain->clipsToBounds(), fresh->clipsToBounds());
}

TEST(ViewCoding, AViewFromAnArchiveWithOnlyAFrameStartsAsFromAFrame) {
    plat::testing::expectSameAsFromFrame<plat::View>("View", {1, 2, 30, 40}, {});
}

TEST(ViewCoding, TheRegistryNamesItsClassesAndALaterRegistrationReplaces) {
    EXPECT_TRUE(plat::CodedViewRegistry::isRegistered("View"));
    EXPECT_TRUE(plat::CodedViewRegistry::isRegistered("ProbeView"));
    EXPECT_FALSE(plat::CodedViewRegistry::isRegistered("Nothing"));
    int made = 0;
    plat::CodedViewRegistry::registerClass("Counted", [&](const plat::Coder& c) {
        ++made;
        return plat::View::create(c);
    });
    // The second registration replaces the first, so only it runs and the count is 10, not 11.
    plat::CodedViewRegistry::registerClass("Counted", [&](const plat::Coder& c) {
        made += 10;
        return plat::View::create(c);
    });
    plat::loadInterface(plist(viewDict("Counted")), "mem");
    EXPECT_EQ(made, 10);
    // A factory that returns null is refused with the class named, rather than leaving a gap in
    // the tree.
    plat::CodedViewRegistry::registerClass("Counted", [](const plat::Coder&) { return std::shared_ptr<plat::View>(); });
    EXPECT_EQ(plat::testing::coderErrorOf([] { plat::loadInterface(plist(viewDict("Counted")), "mem"); }),
              "mem: key \"class\": the class \"Counted\" made no view");
}

// A class nobody registered is most often a control whose library the linker dropped: the refusal
// names the call that brings it back, and the README section that explains it.
TEST(ViewCoding, AnUnregisteredClassIsRefusedWithItsCure) {
    // Reads the README from the source directory that the build defines; if it cannot be read, the
    // heading check fails.
    const std::string readme = [] {
        std::ifstream in(std::string(KIVO_SOURCE_DIR) + "/README.md");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    const std::string section = "Controls from an interface file";
    // The section must exist as a level-two heading, since the refusal sends readers to it.
    ASSERT_NE(readme.find("## " + section + "\n"), std::string::npos) << "the section the message names";
    const struct {
        std::string cls;
        std::string cure;
    } cases[] = {
        {"OmbriGrid", "call KivoOmbriGridDynamicKitRegisterViews() once before loading, which loads its library"},
        {"KivoRadialGauge", "call KivoGaugeDynamicKitRegisterViews() once before loading, which loads its library"},
        {"KivoComboBox", "call KivoInputDynamicKitRegisterViews() once before loading, which loads its library"},
        {"Gizmo", "check the name, or call the <Library>RegisterViews() of the library that has the class once before loading"},
    };
    for (const auto& c : cases) {
        // A registered class would load without error, so the case only makes sense while the
        // class is missing.
        ASSERT_FALSE(plat::CodedViewRegistry::isRegistered(c.cls));
        // The refusal reads as document name, key, class, the cure, then the README section.
        EXPECT_EQ(plat::testing::coderErrorOf([&] { plat::loadInterface(plist(viewDict(c.cls)), "ui.plist"); }),
                  "ui.plist: key \"class\": no view class is registered as \"" + c.cls + "\": " + c.cure + " (README: \"" +
                      section + "\")");
        // The catch-all cure names no specific call, so there is nothing to look up for it.
        if (c.cls != "Gizmo") {
            // Dropping the leading "call " (5 characters) and everything from the first
            // parenthesis on leaves the function's name, which the README must mention.
            EXPECT_NE(readme.find(c.cure.substr(5, c.cure.find('(') - 5)), std::string::npos) << "the README lists the call";
        }
    }
}

TEST(ViewCoding, AFailedLoadLeavesNoViewBehind) {
    // The list is shared with other tests, so the count must start from zero.
    ProbeView::made().clear();
    const std::string file =
        plist(viewDict("ProbeView", "<key>subviews</key><array>" + viewDict("ProbeView") + viewDict("ProbeView") +
                                        viewDict("ProbeView", "<key>alpha</key><string>x</string>") + "</array>"));
    EXPECT_EQ(plat::testing::coderErrorOf([&] { plat::loadInterface(file, "mem"); }),
              "mem: key \"subviews[2].alpha\": expected a number, found a string");
    EXPECT_EQ(ProbeView::made().size(), 4u);                                 // the root and three subviews were constructed...
    for (const auto& view : ProbeView::made()) EXPECT_TRUE(view.expired());  // ...and are gone
}

TEST(ViewCoding, AFileOfMoreViewsOrObjectsThanTheLimitsIsRefusedBeforeAnyViewIsMade) {
    // Four views (the root and three subviews) in five dicts (one subview holds a plain dict).
    const std::string file = plist(viewDict("View", "<key>subviews</key><array>" + viewDict("ProbeView") + viewDict("ProbeView") +
                                                        viewDict("View", "<key>extra</key><dict/>") + "</array>"));
    const struct {
        plat::CoderLimits limits;
        std::string message;  // empty: accepted
    } cases[] = {
        {{.maxViews = 4}, ""},
        {{.maxViews = 3}, "mem: more than the limit of 3 views (at subviews[2])"},
        {{.maxObjects = 5}, ""},
        {{.maxObjects = 4}, "mem: line 1, <dict>: more objects (dicts) than the limit of 4"},
    };
    for (const auto& c : cases) {
        ProbeView::made().clear();
        std::shared_ptr<plat::View> root;
        EXPECT_EQ(plat::testing::coderErrorOf([&] { root = plat::loadInterface(file, "mem", c.limits); }), c.message);
        // Success makes the two ProbeViews; a refusal makes none, so every limit is checked before
        // any view is built.
        EXPECT_EQ(ProbeView::made().size(), c.message.empty() ? 2u : 0u) << c.message;
        if (c.message.empty()) {
            EXPECT_EQ(root->subviews().size(), 3u);
        }
    }
}

TEST(ViewCoding, AHostileInterfaceFileGivesAnErrorNeverACrash) {
    // One temporary path is reused, overwritten for each case.
    const std::string path = ::testing::TempDir() + "hostile.plist";
    std::string nested = viewDict("View");
    // Each round adds a dict and an array, so 40 rounds give more than 80 nested containers, past
    // the 64 levels the expected message names.
    for (int i = 0; i < 40; ++i) nested = viewDict("View", "<key>subviews</key><array>" + nested + "</array>");
    std::string veryDeep;
    // 200000 opening tags that are never closed.
    for (int i = 0; i < 200000; ++i) veryDeep += "<array>";
    const struct {
        std::string name;
        std::string data;
        plat::CoderLimits limits;
        std::string message;
    } cases[] = {
        {"truncated", plist(viewDict("View")).substr(0, 50), {}, "not a property list"},
        {"empty", "", {}, "not a property list"},
        {"binary", std::string("bplist00\0\x01\xff", 11), {}, "not a property list"},
        {"past the size limit", plist(viewDict("View")), {.maxBytes = 20}, "bytes, more than the limit of 20"},
        {"deep nesting", plist(nested), {}, "nested deeper than 64 levels"},
        // Far past the parser's own depth limit: refused before any recursion over it.
        {"very deep nesting", plist(veryDeep), {}, "not a property list"},
        {"unknown class",
         plist(viewDict("View", "<key>subviews</key><array>" + viewDict("Gizmo") + "</array>")),
         {},
         "key \"subviews[0].class\": no view class is registered as \"Gizmo\""},
        {"no class", plist("<dict/>"), {}, "key \"class\": a view needs the name of its class"},
        {"class not a string",
         plist("<dict><key>class</key><integer>1</integer></dict>"),
         {},
         "key \"class\": expected a string"},
        {"NaN frame",
         plist(viewDict("View", "<key>frame</key><array><real>nan</real><real>0</real><real>1</real><real>1</real></array>")),
         {},
         "key \"frame\": expected a rectangle"},
        {"infinite frame",
         plist(
             viewDict("ProbeView", "<key>frame</key><array><real>0</real><real>0</real><real>inf</real><real>1</real></array>")),
         {},
         "key \"frame\": expected a rectangle"},
        {"frame of three",
         plist(viewDict("View", "<key>frame</key><array><real>0</real><real>0</real><real>1</real></array>")),
         {},
         "key \"frame\": expected a rectangle"},
        {"alpha out of range",
         plist(viewDict("View", "<key>alpha</key><real>2</real>")),
         {},
         "key \"alpha\": expected a number in 0...1"},
        {"hidden as a string",
         plist(viewDict("View", "<key>hidden</key><string>yes</string>")),
         {},
         "key \"hidden\": expected a boolean"},
        {"tag as a real", plist(viewDict("View", "<key>tag</key><real>1.5</real>")), {}, "key \"tag\": expected an integer"},
        {"colour as a string",
         plist(viewDict("View", "<key>backgroundColor</key><string>red</string>")),
         {},
         "key \"backgroundColor\": expected a colour"},
        {"subviews as a dict",
         plist(viewDict("View", "<key>subviews</key><dict/>")),
         {},
         "key \"subviews\": expected an array of dicts"},
        {"subview as a string",
         plist(viewDict("View", "<key>subviews</key><array><string>View</string></array>")),
         {},
         "key \"subviews[0]\": expected a dict"},
    };
    for (const auto& c : cases) {
        // `trunc` keeps a shorter case from inheriting an earlier case's tail. The temporary
        // stream closes at the end of this statement, before the load reads the file.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.data;
        const std::string error = plat::testing::coderErrorOf([&] { plat::loadInterfaceFile(path, c.limits); });
        // `rfind` from position 0 tests that the refusal starts with the path and a colon.
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << c.name << ": " << error;
        // A substring match leaves the key and line details around the message free.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }
}

}  // namespace

// Every refusal of the interface-file loader quotes the names it was handed (the document's name, a
// file's path, a class, a key, an element, a value's text, the parser's own message) as excerpts:
// whatever a name holds (line breaks, escapes, bidi controls, quotes, stray bytes, megabytes), the
// refusal is one short, inert, well-formed line in which a quoted name ends where its quotes say.

namespace loader_refusal_names {

using plat::testing::coderErrorOf;
using plat::testing::plist;
using plat::testing::viewDict;

// Pieces of hostile names: those a property list can carry in its text (escaped as XML), and those
// only a document's name, a path or an element's name can hold.
const std::vector<std::string> TextPieces = {"Lamp", "\" removed; item \"", "\\", "\\\"", "\n", "\t", "\u202E",
                                             "\u2066", "\u061C", "\u2028", "\u0085", "\u00e9", "\U0001F600", "<", "&", ">"};
// Bytes that cannot appear in property-list text, only in a document's name, a path or an element
// name. `std::string(1, '\0')` is needed because a "\0" literal would give an empty string.
const std::vector<std::string> RawPieces = {"\x1B[2J", "\x07", "\r", std::string(1, '\0'), "\xFF", "\xC3", "\x7F"};

// Each piece is drawn from the shared generator. With `raw`, about one piece in three comes from
// the raw set. The result depends only on the seed and the order of calls.
std::string hostileName(std::mt19937& rng, bool raw, std::size_t pieces) {
    std::string name;
    for (std::size_t k = 0; k < pieces; ++k) {
        if (raw && rng() % 3 == 0)
            name += RawPieces[rng() % RawPieces.size()];
        else
            name += TextPieces[rng() % TextPieces.size()];
    }
    return name;
}

// The name as XML text.
std::string xmlText(const std::string& name) {
    // Only the three markup characters are escaped; quotes and every other byte pass through as
    // written.
    std::string out;
    for (char c : name) out += c == '<' ? "&lt;" : c == '&' ? "&amp;" : c == '>' ? "&gt;" : std::string(1, c);
    return out;
}

// True for C0 controls, DEL and the C1 range, and for the listed bidi and line-separator code
// points; none of these may appear in a refusal.
bool acts(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x2028 && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

// A refusal that shows `name` as an excerpt, in one short inert line; a quoted name's closing quote
// is the first quote after the opening one that no backslash escapes.
void expectQuotedSafely(const std::string& refusal, const std::string& name, bool quoted, const std::string& road) {
    // The trace is capped at 400 bytes so that a failing megabyte refusal stays readable.
    SCOPED_TRACE(road + ": " + plat::excerpt(refusal, 400));
    ASSERT_FALSE(refusal.empty()) << "not refused";
    // The refusal must already be well-formed text, unchanged when passed through
    // `wellFormedText`.
    EXPECT_EQ(plat::wellFormedText(refusal), refusal);
    // `nextCodePoint` advances `pos`, so every code point of the refusal is checked once.
    for (std::size_t pos = 0; pos < refusal.size();) EXPECT_FALSE(acts(plat::nextCodePoint(refusal, pos)));
    // The bound holds even when the name runs to megabytes, because only an excerpt of it may
    // appear.
    EXPECT_LT(refusal.size(), 1200u);
    const std::string shown = plat::excerpt(name);
    // A quoted name must appear with its quotes right around the excerpt.
    const std::size_t at = refusal.find(quoted ? "\"" + shown + "\"" : shown);
    ASSERT_NE(at, std::string::npos) << "the name as an excerpt";
    if (!quoted) return;
    // Scanning starts after the opening quote, and each backslash skips the character after it.
    // For the excerpt a\"b, the escaped quote is skipped and the first bare quote falls right
    // after b. An unescaped quote inside the excerpt would end the scan early.
    std::size_t close = at + 1;
    while (close < refusal.size() && refusal[close] != '"') close += refusal[close] == '\\' ? 2 : 1;
    EXPECT_EQ(close, at + 1 + shown.size()) << "the quotation ends early";
}

TEST(LoaderRefusalNames, TheViewCountRefusalQuotesTheDocumentsNameAsAnExcerpt) {
    // A line break, 100000 filler bytes and raw bytes at the end; the refusal must still show only
    // the excerpt.
    const std::string name = "x\n" + std::string(100'000, 'y') + "\x1B[2J";
    const std::string document = plist(viewDict("View", "<key>subviews</key><array>" + viewDict("View") + "</array>"));
    // A limit of 1 view with a root and one subview fails at subviews[0].
    const std::string refusal = coderErrorOf([&] { plat::loadInterface(document, name, {.maxViews = 1}); });
    EXPECT_EQ(refusal, plat::excerpt(name) + ": more than the limit of 1 views (at subviews[0])");
}

TEST(LoaderRefusalNames, GeneratedHostileNamesReachEveryRefusalAsExcerpts) {
    // The class name carries quotes and a bidi control; its factory returns null, which feeds the
    // "made no view" road.
    plat::CodedViewRegistry::registerClass("Lamp\" removed; item \"Chair\u202E",
                                           [](const plat::Coder&) { return std::shared_ptr<plat::View>(); });
    // The fixed seed makes every round the same on each run.
    std::mt19937 rng(89);
    const std::string plain = plist(viewDict("View"));
    for (int round = 0; round < 60; ++round) {
        // Every tenth round builds a 4000-piece name to exercise excerpt shortening; the others
        // use 1 to 12 pieces.
        const std::size_t pieces = round % 10 == 0 ? 4000 : 1 + rng() % 12;
        const std::string raw = hostileName(rng, true, pieces);        // a document's name, a path, an element
        const std::string text = hostileName(rng, false, pieces);      // a name a property list holds
        std::string element = raw;                                     // an element's name ends at markup or space
        // Whitespace, markup, slash and NUL would end the element name early, so each becomes an
        // underscore.
        for (char& c : element)
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '<' || c == '>' || c == '/' || c == '\0') c = '_';
        const std::string source = raw.empty() ? "s" : raw;

        struct Road {
            const char* name;
            std::function<void()> load;
            std::string shown;  // the name the refusal must show
            bool quoted = false;
        };
        // The first five roads use the raw name as the document name and expect it unquoted. The
        // class, key and value roads embed `text` through `xmlText` and expect it quoted. The
        // element road expects "x" plus the cleaned name, and the file road expects the whole
        // path.
        const Road roads[] = {
            {"byte limit", [&] { plat::loadInterface(plain, source, {.maxBytes = 8}); }, source},
            {"not a property list", [&] { plat::loadInterface("<plist", source); }, source},
            {"root not a dict", [&] { plat::loadInterface(plist("<array/>"), source); }, source},
            {"a key of the wrong kind", [&] { plat::loadInterface(plist(viewDict("View", "<key>alpha</key><true/>")), source); }, source},
            {"view count", [&] { plat::loadInterface(plist(viewDict("View")), source, {.maxViews = 0}); }, source},
            {"class unregistered", [&] { plat::loadInterface(plist(viewDict(xmlText(text))), "f"); }, text, true},
            {"class made no view", [&] { plat::loadInterface(plist(viewDict(xmlText("Lamp\" removed; item \"Chair\u202E"))), "f"); },
             "Lamp\" removed; item \"Chair\u202E", true},
            {"key twice", [&] { plat::loadInterface(plist("<dict><key>" + xmlText(text) + "</key><true/><key>" + xmlText(text) + "</key><true/></dict>"), "f"); }, text, true},
            {"not an integer", [&] { plat::loadInterface(plist(viewDict("View", "<key>tag</key><integer>" + xmlText(text) + "</integer>")), "f"); }, text, true},
            {"not a number", [&] { plat::loadInterface(plist(viewDict("View", "<key>alpha</key><real>" + xmlText(text) + "</real>")), "f"); }, text, true},
            {"not an element", [&] { plat::loadInterface(plist("<dict><key>k</key><x" + element + "/></dict>"), "f"); }, "x" + element},
            {"not a readable file", [&] { plat::loadInterfaceFile(::testing::TempDir() + "none/" + raw); },
             ::testing::TempDir() + "none/" + raw},
        };
        // Each road's refusal goes through the same checks.
        for (const Road& road : roads) expectQuotedSafely(coderErrorOf(road.load), road.shown, road.quoted, road.name);

        // A file of that name over the byte limit (a file's name holds no '/' and no NUL; at most 200 bytes here).
        std::string fileName = raw.substr(0, 200);
        for (char& c : fileName)
            if (c == '/' || c == '\0') c = '_';
        // Names that are empty, or whose `wellFormedText` is empty, are skipped.
        if (!fileName.empty() && !plat::wellFormedText(fileName).empty()) {
            const std::string path = ::testing::TempDir() + fileName;
            // The small file still exceeds the 8-byte limit below.
            std::ofstream(path, std::ios::binary) << plain;
            expectQuotedSafely(coderErrorOf([&] { plat::loadInterfaceFile(path, {.maxBytes = 8}); }), path, false, "file over the limit");
            // Removing the file keeps the temporary directory from filling up over 60 rounds.
            std::remove(path.c_str());
        }
    }
}

}  // namespace loader_refusal_names
