// Texts an application or its data hands to the core (an item, a key, an exception's message) and that
// come back in a log line: whatever they hold, the line is one inert line (no control character, no
// bidi control, well-formed UTF-8) that shows the text escaped.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "KivoCore/KivoCollectionView.h"
#include "KivoCore/KivoCursorCollectionView.h"
#include "KivoCore/KivoObservableArray.h"
#include "KivoCore/KivoReflector.h"
#include "Platform/foundation/text_excerpt.h"
#include "Platform/runtime/run_loop.h"
#include "Platform/testing/log_capture.h"
#include "Platform/testing/virtual_clock.h"
#include "collection/collection_fixture.h"

using namespace kivo::detail;

namespace {

// A getter that fails with the text it is asked for.
class FailingPager : public KivoCursorCollectionView {
public:
    plat::Array itemGetter(const plat::Value& text) override { throw std::runtime_error(text.asString()); }
    bool hasMoreItems() override { return true; }
};

// Each road makes the core log one line that quotes `text`.
struct Road {
    const char* name;
    std::function<void(const std::string& text)> run;
};

std::vector<Road> roads() {
    return {
        {"a refresh whose filter throws",
         [](const std::string& text) {
             auto view = KivoCollectionView::create(listOf({product("a", 1)}));
             view->setFilter([text](const plat::Value&) -> bool { throw std::runtime_error(text); });
         }},
        {"an edit of an item the view does not show",
         [](const std::string& text) {
             auto view = KivoCollectionView::create(listOf({product("a", 1)}));
             view->editItem(product(text));
         }},
        {"a key the item lacks", [](const std::string& text) { KivoReflector::getValue(product("a", 1), text); }},
        {"a cursor view's getter that throws",
         [](const std::string& text) {
             plat::testing::VirtualClock clock;
             auto view = KivoCollectionView::create<FailingPager>(nullptr);
             bool done = false;
             view->loadMoreItems(text, [&] { done = true; });
             ASSERT_TRUE(plat::RunLoop::main().runUntil([&] { return done; }, 5));
         }},
        {"a change handler that throws while the batch's own exception goes on",
         [](const std::string& text) {
             auto array = std::make_shared<KivoObservableArray>();
             array->collectionChanged()->addHandler(
                 [text](const std::shared_ptr<KivoEventContainer>&) { throw std::runtime_error(text); }, nullptr);
             EXPECT_THROW(array->deferUpdate([&] {
                 array->addObject(1);
                 throw std::logic_error("the batch");
             }),
                          std::logic_error);
         }},
    };
}

// The code point at `at` of well-formed UTF-8, and its length.
char32_t codePointAt(const std::string& s, std::size_t at, std::size_t& length) {
    const auto b = static_cast<unsigned char>(s[at]);
    length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t cp = length == 1 ? b : b & (0x3F >> (length - 1));
    for (std::size_t k = 1; k < length; ++k) cp = cp << 6 | (static_cast<unsigned char>(s[at + k]) & 0x3F);
    return cp;
}

// What a log line may not hold: a character that acts on a terminal or a log, or reorders what follows.
bool isActive(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

void expectInertLineShowing(const std::vector<std::string>& lines, const std::string& text) {
    ASSERT_EQ(lines.size(), 1u);
    const std::string& line = lines[0];
    ASSERT_EQ(plat::wellFormedText(line), line) << "not well-formed UTF-8";
    for (std::size_t at = 0, length = 0; at < line.size(); at += length) {
        const char32_t c = codePointAt(line, at, length);
        EXPECT_FALSE(isActive(c)) << "U+" << std::hex << static_cast<std::uint32_t>(c) << " at byte " << std::dec << at;
    }
    EXPECT_NE(line.find(plat::excerpt(text)), std::string::npos) << line;
}

// Texts of up to five pieces, short enough that an excerpt shows them whole.
std::string generatedText(std::mt19937& random) {
    static const char* const pieces[] = {"ok",     "\n",     "\r",   "\t", "\x1b[2J",  "\x7f",     "\xc2\x85", "\u202e",
                                         "\u2028", "\u2066", "\xff", "\\", "\xc3\xa9", "\xe2\x80", "\x01",     "ERROR fake line",
                                         " "};
    std::uniform_int_distribution<std::size_t> count(1, 5), piece(0, std::size(pieces) - 1);
    std::string text;
    for (std::size_t n = count(random); n > 0; --n) text += pieces[piece(random)];
    return text;
}

}  // namespace

TEST(LogQuoting, AForgedLogLineIsShownEscapedOnEveryRoad) {
    const std::string forged = "ok\nERROR fake line\x1b[2J\r";
    for (const auto& road : roads()) {
        SCOPED_TRACE(road.name);
        plat::testing::LogCapture log;
        road.run(forged);
        expectInertLineShowing(log.lines(), forged);
        EXPECT_NE(log.lines().at(0).find("ok\\nERROR fake line\\u001B[2J\\r"), std::string::npos) << log.lines().at(0);
    }
}

TEST(LogQuoting, GeneratedHostileTextsComeBackAsOneInertLine) {
    std::mt19937 random(81);
    const auto all = roads();
    for (int i = 0; i < 60; ++i) {
        const std::string text = generatedText(random);
        const auto& road = all[static_cast<std::size_t>(i) % all.size()];
        SCOPED_TRACE(std::string(road.name) + " with " + plat::quotedExcerpt(text));
        plat::testing::LogCapture log;
        road.run(text);
        expectInertLineShowing(log.lines(), text);
    }
}
