// The view's arrays of a million rows are mapped apart from the heap: the last one let go is handed
// out again to an array of its size, and only arrays in use count as mapped. It goes back to the
// system once nothing is likely to take it: a while of real time after the last array of its size
// went, whatever clock, thread or scheduler session let it go. The tests set that while, or give the
// spare back now as if it had passed.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "KivoCore/KivoCollectionView.h"
#include "Platform/runtime/dispatch.h"
#include "Platform/testing/virtual_clock.h"
#include "collection/HugePageAllocator.h"
#include "spare_access.h"

using namespace kivo::detail;
using kivo::testing::SpareAccess;
using kivo::testing::SpareLifetimeFor;

namespace {

const std::size_t PageBytes = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));

// The bytes of [p, p + bytes) in memory: none once the range is no longer mapped.
std::size_t residentBytes(void* p, std::size_t bytes) {
    std::vector<unsigned char> pages(bytes / PageBytes);
    if (mincore(p, bytes, pages.data()) != 0) return 0;
    std::size_t resident = 0;
    for (unsigned char page : pages) resident += (page & 1) * PageBytes;
    return resident;
}

// The process's resident bytes.
std::size_t processResidentBytes() {
    // Read without allocating: a loop polling this figure would otherwise grow the very figure it waits
    // on (the sanitizer's allocator keeps each freed block, a stream's buffer too, for a while).
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[128];
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0) return 0;
    text[got] = '\0';
    char* end = nullptr;
    (void)std::strtoul(text, &end, 10);  // the size, then the resident pages
    const unsigned long resident = std::strtoul(end, nullptr, 10);
    return resident * PageBytes;
}

// Whether `holds` comes true before a limit on a hang; the spare goes back on a thread of its own, and
// no test measures how soon.
bool eventually(const std::function<bool()>& holds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!holds()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::yield();
    }
    return true;
}

}  // namespace

TEST(MappedArrays, TheLastMappingLetGoServesTheNextArrayOfItsSize) {
    if (!MapsArrays) GTEST_SKIP() << "arrays are not mapped apart on this system";
    const std::size_t bytes = 2 * HugePageBytes, before = mappedArrayBytes();
    void* first = mapArray(bytes);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) % HugePageBytes, 0u);
    EXPECT_EQ(mappedArrayBytes(), before + bytes);
    std::memset(first, 0x5a, bytes);
    unmapArray(first, bytes);
    EXPECT_EQ(mappedArrayBytes(), before) << "a spare mapping is no array's";
    void* larger = mapArray(bytes + HugePageBytes);
    EXPECT_NE(larger, first) << "the spare is kept for an array of its own size";
    void* again = mapArray(bytes);
    EXPECT_EQ(again, first);
    EXPECT_EQ(static_cast<unsigned char*>(again)[bytes - 1], 0x5a) << "its pages stay in place";
    unmapArray(larger, bytes + HugePageBytes);
    unmapArray(again, bytes);
    EXPECT_EQ(mappedArrayBytes(), before);
}

TEST(MappedArrays, AVectorOfAMillionRowsLivesInAMapping) {
    const std::size_t before = mappedArrayBytes();
    {
        std::vector<std::uint64_t, HugePageAllocator<std::uint64_t>> words(1'000'000, 7);
        EXPECT_EQ(words[999'999], 7u);
        if (MapsArrays) {
            EXPECT_GE(mappedArrayBytes(), before + words.size() * sizeof(std::uint64_t));
        }
        words.push_back(8);  // grows into a larger mapping
        EXPECT_EQ(words.front(), 7u);
        EXPECT_EQ(words.back(), 8u);
    }
    EXPECT_EQ(mappedArrayBytes(), before);
}

// A view refreshed into a new list holds its old array until the new one is made: the spare of that
// size waits for the next refresh. Once no array of its size is in use it waits a while (a screen
// made again takes it) and then goes back.
TEST(MappedArrays, TheSpareGoesBackOnceNoArrayOfItsSizeIsLikelyToTakeIt) {
    if (!MapsArrays) GTEST_SKIP() << "arrays are not mapped apart on this system";
    SpareLifetimeFor aLongWhile(std::chrono::hours(1));
    const std::size_t bytes = 4 * HugePageBytes;
    void* held = mapArray(bytes);
    void* left = mapArray(bytes);
    std::memset(held, 1, bytes);
    std::memset(left, 2, bytes);
    unmapArray(left, bytes);
    EXPECT_FALSE(SpareAccess::giveBackNow()) << "an array of its size is in use";
    EXPECT_EQ(residentBytes(left, bytes), bytes);

    unmapArray(held, bytes);  // the spare now; the one before goes at once
    EXPECT_EQ(residentBytes(left, bytes), 0u);
    EXPECT_EQ(residentBytes(held, bytes), bytes) << "kept for a while after the last array";
    void* again = mapArray(bytes);
    EXPECT_EQ(again, held);
    EXPECT_EQ(static_cast<unsigned char*>(again)[bytes - 1], 1) << "its pages stay in place";

    unmapArray(again, bytes);
    EXPECT_EQ(residentBytes(again, bytes), bytes);
    EXPECT_TRUE(SpareAccess::giveBackNow()) << "nothing is likely to take it";
    EXPECT_EQ(residentBytes(again, bytes), 0u);
    EXPECT_FALSE(SpareAccess::giveBackNow()) << "given back once";
}

namespace {

// The spare at `p`, let go last, goes back to the system once its while has passed, on the allocator's
// own thread.
void expectGivenBackInRealTime(void* p, std::size_t bytes) {
    EXPECT_TRUE(eventually([&] { return residentBytes(p, bytes) < bytes / 8; })) << "kept for ever";
}

void* writtenArray(std::size_t bytes) {
    void* p = mapArray(bytes);
    std::memset(p, 3, bytes);
    return p;
}

}  // namespace

// The while is real time whatever clock the program runs on: a test's clock may never move again.
TEST(MappedArrays, TheSpareGoesBackInRealTimeUnderAVirtualClockStandingStill) {
    if (!MapsArrays) GTEST_SKIP() << "arrays are not mapped apart on this system";
    SpareLifetimeFor aMoment(std::chrono::milliseconds(1));
    plat::testing::VirtualClock clock;
    const std::size_t bytes = 3 * HugePageBytes;
    void* p = writtenArray(bytes);
    unmapArray(p, bytes);
    expectGivenBackInRealTime(p, bytes);
}

// Going back to the system clock drops what the virtual clock's session left waiting.
TEST(MappedArrays, TheSpareGoesBackWhenTheVirtualClockItWasLetGoUnderIsGone) {
    if (!MapsArrays) GTEST_SKIP() << "arrays are not mapped apart on this system";
    SpareLifetimeFor aMoment(std::chrono::milliseconds(1));
    const std::size_t bytes = 3 * HugePageBytes;
    void* p = writtenArray(bytes);
    {
        plat::testing::VirtualClock clock;
        unmapArray(p, bytes);
    }
    expectGivenBackInRealTime(p, bytes);
}

// A background block of a closed session runs on, but the pool takes nothing more from it.
TEST(MappedArrays, TheSpareGoesBackWhenLetGoOnAWorkerOfAClosedSession) {
    if (!MapsArrays) GTEST_SKIP() << "arrays are not mapped apart on this system";
    SpareLifetimeFor aMoment(std::chrono::milliseconds(1));
    const std::size_t bytes = 3 * HugePageBytes;
    void* p = writtenArray(bytes);
    std::atomic<bool> started{false}, letGo{false};
    {
        plat::testing::VirtualClock clock;
        plat::dispatch::async(plat::dispatch::Queue::global(), [&] {
            started = true;
            plat::dispatch::sleepFor(60);  // ends when the clock goes, and the block's session with it
            unmapArray(p, bytes);
            letGo = true;
        });
        ASSERT_TRUE(eventually([&] { return started.load(); }));
    }
    ASSERT_TRUE(eventually([&] { return letGo.load(); }));
    expectGivenBackInRealTime(p, bytes);
}

// The issue as a user sees it: the memory of a large view's records goes back once the view is gone.
TEST(MappedArrays, AViewsRecordsGoBackToTheSystemOnceNoViewIsLeft) {
    if (!MapsArrays) GTEST_SKIP() << "arrays are not mapped apart on this system";
    SpareLifetimeFor aMoment(std::chrono::milliseconds(1));
    plat::testing::VirtualClock clock;
    constexpr std::size_t Rows = 1'500'000;
    auto source = std::make_shared<plat::Array>();
    source->reserve(Rows);
    for (std::size_t i = 0; i < Rows; ++i) source->push_back(plat::Value(static_cast<double>(i)));
    auto view = KivoCollectionView::create(source);
    ASSERT_EQ(view->itemCount(), static_cast<std::int32_t>(Rows));
    ASSERT_GE(mappedArrayBytes(), Rows * sizeof(std::uint64_t));
    view.reset();
    const std::size_t afterView = processResidentBytes();
    clock.advance(60);
    EXPECT_TRUE(eventually([&] { return processResidentBytes() + Rows * sizeof(std::uint64_t) * 9 / 10 <= afterView; }))
        << "resident after the view went: " << afterView << ", now: " << processResidentBytes();
}
