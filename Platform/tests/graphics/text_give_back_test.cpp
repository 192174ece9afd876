// When the ends of text threads give the process's free memory back: only once ended threads' text
// has let go of GiveBackEvery bytes since the last give-back (text_give_back.h). A thread that used a
// little text ends without a whole-process give-back, whose cost grows with the process's heap; what
// threads that held much let go of is still given back.

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/graphics/image_context.h"
#include "Platform/graphics/text.h"
#include "graphics/layout_cache.h"
#include "graphics/text_give_back.h"

namespace plat::text_give_back {
namespace {

using detail::GiveBackEvery;
using detail::textGiveBacks;

// Texts in fonts of many sizes, each measured twice so that the thread's cache keeps it; returns what
// the cache counts it holds.
std::size_t holdMuch() {
    for (int size = 6; size < 46; ++size) {
        const AttributedString text("Kept " + std::to_string(size), Font("Helvetica", size), Color::black());
        (void)measureText(text);
        (void)measureText(text);
    }
    return detail::LayoutCache::forThread().bytes();
}

// Ends threads that hold much until one of their ends gives back: what ended threads let go of is
// counted from nothing after it.
void giveBackNow() {
    const std::size_t before = textGiveBacks();
    for (int i = 0; i < 64 && textGiveBacks() == before; ++i) std::thread(holdMuch).join();
    ASSERT_GT(textGiveBacks(), before) << "threads holding much text ended without a give-back";
}

void drawWord(const char* word, double size) {
    ImageContext image(Size{120, 30}, 1, true);
    image.context().drawText(AttributedString(word, Font("Times", size), Color::black()), Rect(2, 2, 116, 26), TextOptions{});
}

struct LateDraw {
    ~LateDraw() { drawWord("late", 11); }
};

// The reproduction, and threads like it that used a little text in other ways: each holds a few font's
// worth at most, so that many of them end without giving back what the whole process holds free.
TEST(TextGiveBack, ThreadsThatUsedALittleTextEndWithoutAWholeProcessGiveBack) {
    const std::vector<std::pair<const char*, std::function<void()>>> bodies = {
        {"measured a word", [] { (void)measureText("Thread", Font("Helvetica", 13)); }},
        {"asked a font's metrics", [] { (void)fontMetrics(Font("Georgia", 17)); }},
        {"drew a word", [] { drawWord("Drawn", 12); }},
        {"measured a word twice", [] {
             (void)measureText("Twice", Font("Courier", 9));
             (void)measureText("Twice", Font("Courier", 9));
         }},
        {"drew at its end", [] {
             thread_local LateDraw late;
             (void)measureText("Early", Font("Times", 14));
         }},
    };
    giveBackNow();
    const std::size_t before = textGiveBacks();
    for (int i = 0; i < 25; ++i) {
        const auto& [what, body] = bodies[static_cast<std::size_t>(i) % bodies.size()];
        std::thread(body).join();
        ASSERT_EQ(textGiveBacks(), before) << "the end of thread " << i << ", which " << what << ", gave back";
    }
}

// Threads that held much give it back: no later than the end that brings what ended threads held
// to GiveBackEvery, and again for the next as much.
TEST(TextGiveBack, WhatThreadsThatHeldMuchLetGoOfIsGivenBack) {
    giveBackNow();
    for (int round = 0; round < 2; ++round) {
        const std::size_t before = textGiveBacks();
        std::size_t held = 0;
        for (int i = 0; i < 64 && held < GiveBackEvery; ++i) std::thread([&] { held += holdMuch(); }).join();
        ASSERT_GE(held, GiveBackEvery);
        EXPECT_GT(textGiveBacks(), before) << "threads held " << held / 1024 << " KB and nothing was given back";
    }
}

}  // namespace
}  // namespace plat::text_give_back
