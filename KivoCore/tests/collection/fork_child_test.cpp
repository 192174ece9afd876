// A child made by fork() without exec works as a fresh process, whatever the libraries' own threads
// were doing at the fork: it makes and lets go of views and arrays, measures and draws text, and the
// spare mapping goes back to the system in the child and in the parent alike.
//
// Each child runs under a time limit: a child that hangs is killed and fails its case, not the run.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "KivoCore/KivoCollectionView.h"
#include "Platform/graphics/context.h"
#include "Platform/graphics/image.h"
#include "Platform/graphics/image_context.h"
#include "Platform/graphics/text.h"
#include "Platform/runtime/dispatch.h"
#include "collection/HugePageAllocator.h"
#include "spare_access.h"

namespace forked {

using kivo::testing::SpareAccess;
using kivo::testing::SpareLifetimeFor;
using namespace std::chrono_literals;

// A limit on a hang only: a child that works ends far sooner, and no case measures how soon.
constexpr auto HangLimit = 60s;

const std::size_t PageBytes = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));

bool mapped(void* p, std::size_t bytes) {
    std::vector<unsigned char> pages(bytes / PageBytes);
    return mincore(p, bytes, pages.data()) == 0;
}

// Whether `holds` comes true before the hang limit; it never measures how soon.
bool eventually(const std::function<bool()>& holds) {
    const auto end = std::chrono::steady_clock::now() + HangLimit;
    while (!holds()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::yield();
    }
    return true;
}

// Whether a spare let go now goes back to the system on the allocator's own thread. Lets go of an
// array of a size of its own, so that no other array in use keeps it: seven huge pages, which no view
// over the numbers (five for its records) and no other moment maps.
bool aSpareGoesBack() {
    SpareLifetimeFor immediately(0s);
    const std::size_t bytes = 7 * kivo::detail::HugePageBytes;
    void* p = kivo::detail::mapArray(bytes);
    std::memset(p, 4, bytes);
    kivo::detail::unmapArray(p, bytes);
    return eventually([&] { return !mapped(p, bytes); });
}

constexpr std::size_t Rows = 1'200'000;

plat::ArrayPtr numbers() {
    static const plat::ArrayPtr made = [] {
        auto source = std::make_shared<plat::Array>();
        source->reserve(Rows);
        for (std::size_t i = 0; i < Rows; ++i) source->push_back(plat::Value(static_cast<double>(i)));
        return source;
    }();
    return made;
}

// This toolchain's AddressSanitizer keeps its allocator's locks across a fork as its threads left them
// (the C library's allocator takes its own for a fork): a thread allocating at the fork, even a few
// blocks, can hang the child inside the sanitizer, whatever the code under test does. There the
// moments with a thread running beside the forks are skipped, and their threads make and let go of a
// view's arrays alone; in other builds those threads make whole views and text.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool AllocatorKeepsLocksAcrossFork = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool AllocatorKeepsLocksAcrossFork = true;
#else
constexpr bool AllocatorKeepsLocksAcrossFork = false;
#endif
#else
constexpr bool AllocatorKeepsLocksAcrossFork = false;
#endif

// A view over the numbers made and let go; whether it saw them all.
bool viewMadeAndLetGo() {
    auto view = KivoCollectionView::create(numbers());
    return view->itemCount() == static_cast<std::int32_t>(Rows);
}

// What a view over the numbers maps and lets go of, or, under a sanitizer that keeps its locks across
// a fork, that alone; while other threads fork.
void viewOrItsArraysBesideAFork() {
    if (!AllocatorKeepsLocksAcrossFork) {
        viewMadeAndLetGo();
        return;
    }
    std::vector<std::uint64_t, kivo::detail::HugePageAllocator<std::uint64_t>> words(Rows, 1);
    std::vector<std::uint64_t, kivo::detail::HugePageAllocator<std::uint64_t>> owners(Rows, 2);
}

// What a text measures and draws to, so that a child's answer can be set beside its parent's.
struct TextAnswer {
    double width = 0, height = 0;
    std::uint64_t pixels = 0;
    bool operator==(const TextAnswer&) const = default;
};

constexpr std::array<double, 3> TextSizes{11.5, 17.25, 23.75};  // sizes the other tests do not ask for

std::array<TextAnswer, TextSizes.size()> textAnswers() {
    std::array<TextAnswer, TextSizes.size()> answers{};
    for (std::size_t i = 0; i < TextSizes.size(); ++i) {
        const plat::AttributedString text("Forked ffi \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 12,345",
                                          plat::Font("Georgia", TextSizes[i], plat::FontWeight::Bold),
                                          plat::Color::black());
        const plat::Size size = plat::measureText(text);
        plat::ImageContext image({160, 40}, 1, true);
        image.context().setFillColor(plat::Color::white(1));
        image.context().fillRect({{0, 0}, {160, 40}});
        image.context().drawText(text, plat::Point{2, 2});
        const auto picture = image.finish();
        std::uint64_t hash = 1469598103934665603ull;
        if (picture) {
            const std::size_t count = static_cast<std::size_t>(picture->pixelWidth() * picture->pixelHeight());
            for (std::size_t p = 0; p < count; ++p) hash = (hash ^ picture->data()[p]) * 1099511628211ull;
        }
        answers[i] = {size.width, size.height, hash};
    }
    return answers;
}

// Runs `work` in a child made by fork() now, under the hang limit; what it writes to the descriptor it
// is given comes back in `answer`. Fails when the child hangs, crashes or answers false.
::testing::AssertionResult inAChild(const std::function<bool(int answerFd)>& work, std::string& answer) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return ::testing::AssertionFailure() << "no pipe";
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return ::testing::AssertionFailure() << "fork failed";
    if (child == 0) {
        ::close(pipeEnds[0]);
        bool ok = false;
        try {
            ok = work(pipeEnds[1]);
        } catch (...) {
        }
        ::_exit(ok ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    const auto end = std::chrono::steady_clock::now() + HangLimit;
    int status = 0;
    for (;;) {
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child) break;
        if (ended < 0) {
            ::close(pipeEnds[0]);
            return ::testing::AssertionFailure() << "waitpid failed";
        }
        if (std::chrono::steady_clock::now() > end) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ::close(pipeEnds[0]);
            return ::testing::AssertionFailure() << "the child hangs";
        }
        std::this_thread::sleep_for(2ms);  // a poll bounded by the hang limit, not a measure of time
    }
    // The child has ended: its answer (a few hundred bytes, within the pipe's buffer) is all there.
    answer.clear();
    char buffer[512];
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<std::size_t>(got));
    ::close(pipeEnds[0]);
    if (WIFSIGNALED(status)) return ::testing::AssertionFailure() << "the child died of signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) != 0) return ::testing::AssertionFailure() << "the child failed";
    return ::testing::AssertionSuccess();
}

// Whether blocks handed to the pool, at once and after a delay, run.
bool thePoolRunsBlocks() {
    auto ran = std::make_shared<std::atomic<int>>(0);
    plat::dispatch::async(plat::dispatch::Queue::global(), [ran] { ran->fetch_add(viewMadeAndLetGo() ? 1 : 0); });
    plat::dispatch::after(plat::dispatch::Queue::global(), 0.001, [ran] { ran->fetch_add(1); });
    return eventually([&] { return ran->load() == 2; });
}

// What a fresh process does: views over the numbers made and let go twice, on its own thread and on
// the pool, text measured and drawn (its answers sent to the parent), and a spare of its own given back.
bool worksAsAFreshProcess(int answerFd) {
    if (!viewMadeAndLetGo() || !viewMadeAndLetGo() || !thePoolRunsBlocks()) return false;
    const auto answers = textAnswers();
    if (::write(answerFd, &answers, sizeof answers) != static_cast<ssize_t>(sizeof answers)) return false;
    return aSpareGoesBack();
}

// A child that works as a fresh process, its text answering as its parent's does.
void expectAChildWorkingAsAFreshProcess(const char* at) {
    std::string answer;
    ASSERT_TRUE(inAChild(worksAsAFreshProcess, answer)) << at;
    std::array<TextAnswer, TextSizes.size()> child{};
    ASSERT_EQ(answer.size(), sizeof child) << at;
    std::memcpy(&child, answer.data(), sizeof child);
    EXPECT_EQ(child, textAnswers()) << at;
}

}  // namespace forked

// Views over 1.2 million numbers made and let go twice, then a fork: the child makes and lets go of such
// views as a fresh process does.
TEST(ForkedChild, MakesViewsAfterTheParentsViewsWentTwice) {
    using namespace forked;
    if (AllocatorKeepsLocksAcrossFork)
        GTEST_SKIP() << "this build's address sanitizer keeps its allocator's locks across a fork, so any thread of "
                        "the process allocating beside it can hang the child in the sanitizer; runs in builds without it";
    ASSERT_TRUE(viewMadeAndLetGo());
    ASSERT_TRUE(viewMadeAndLetGo());
    expectAChildWorkingAsAFreshProcess("after the views went");
    EXPECT_TRUE(aSpareGoesBack()) << "in the parent";
}

namespace forked {

// A moment of the libraries' own threads, or of another thread of the application, at which to fork.
struct Moment {
    const char* name;
    // Brings the moment about; returns what ends it (joins its threads), run after the forks.
    std::function<std::function<void()>()> start;
    int forks;  // moments that come and go are met by forking many times
    // Another thread runs beside the forks, allocating as it goes (see AllocatorKeepsLocksAcrossFork).
    bool threadsBeside = false;
};

// A thread that runs `step` over and over until the returned stop is called.
std::function<void()> runningFreely(std::function<void()> step) {
    auto stop = std::make_shared<std::atomic<bool>>(false);
    auto thread = std::make_shared<std::thread>([stop, step = std::move(step)] {
        while (!stop->load()) step();
    });
    return [stop, thread] {
        stop->store(true);
        thread->join();
    };
}

const Moment Moments[] = {
    {"GiveBackWaitsWithNoSpare",
     [] {
         EXPECT_TRUE(aSpareGoesBack());  // the give-back thread is started and waits for the next spare
         return std::function<void()>([] {});
     },
     1},
    {"GiveBackCountsDownAnUnusedSpare",
     [] {
         auto kept = std::make_shared<SpareLifetimeFor>(std::chrono::hours(1));
         constexpr std::size_t bytes = 6 * kivo::detail::HugePageBytes;
         void* p = kivo::detail::mapArray(bytes);
         std::memset(p, 6, bytes);
         kivo::detail::unmapArray(p, bytes);
         return std::function<void()>([kept, p] {
             EXPECT_TRUE(mapped(p, bytes)) << "the parent keeps its spare until its time";
             EXPECT_TRUE(SpareAccess::giveBackNow());
             EXPECT_FALSE(mapped(p, bytes));
         });
     },
     1},
    {"GiveBackUnmapsSpares",
     [] {
         auto kept = std::make_shared<SpareLifetimeFor>(0s);
         auto size = std::make_shared<std::size_t>(0);
         // Spares of changing sizes, each given back at once: the give-back thread unmaps most of the time.
         return runningFreely([kept, size] {
             const std::size_t bytes = (2 + (*size)++ % 4) * kivo::detail::HugePageBytes;
             void* p = kivo::detail::mapArray(bytes);
             static_cast<char*>(p)[0] = 1;
             kivo::detail::unmapArray(p, bytes);
         });
     },
     6, true},
    {"AnotherThreadMakesViews", [] { return runningFreely(viewOrItsArraysBesideAFork); }, 4, true},
    {"ThePoolMakesViewsAndText",
     [] {
         auto stop = std::make_shared<std::atomic<bool>>(false);
         auto running = std::make_shared<std::atomic<int>>(0);
         auto started = std::make_shared<std::atomic<int>>(0);
         for (int i = 0; i < 2; ++i) {
             ++*running;
             plat::dispatch::async(plat::dispatch::Queue::global(), [stop, running, started] {
                 ++*started;
                 for (int turn = 0; !stop->load(); ++turn) {
                     viewOrItsArraysBesideAFork();
                     if (!AllocatorKeepsLocksAcrossFork)
                         plat::measureText("Pool " + std::to_string(turn), plat::Font("DejaVu Sans", 9 + turn % 7));
                 }
                 --*running;
             });
         }
         // The moment is both blocks at work on the parent's workers. One still queued at a fork would
         // be the child's too, and would run there for ever, its stop being the parent's.
         EXPECT_TRUE(eventually([&] { return started->load() == 2; }));
         return std::function<void()>([stop, running] {
             stop->store(true);
             EXPECT_TRUE(eventually([&] { return running->load() == 0; }));
         });
     },
     3, true},
};

void PrintTo(const Moment& moment, std::ostream* out) { *out << moment.name; }

class ForkedChildAt : public ::testing::TestWithParam<Moment> {};

}  // namespace forked

using forked::ForkedChildAt;

TEST_P(ForkedChildAt, WorksAsAFreshProcess) {
    using namespace forked;
    if (!kivo::detail::MapsArrays) GTEST_SKIP() << "arrays are not mapped apart on this system";
    if (AllocatorKeepsLocksAcrossFork)
        GTEST_SKIP() << "this build's address sanitizer keeps its allocator's locks across a fork, so any thread "
                        "of the process allocating beside it can hang the child in the sanitizer; runs in builds without it";
    numbers();  // made before the moment, so that its threads are met at work
    const std::function<void()> end = GetParam().start();
    for (int i = 0; i < GetParam().forks && !HasFailure(); ++i) {
        expectAChildWorkingAsAFreshProcess(GetParam().name);
    }
    end();
    EXPECT_TRUE(aSpareGoesBack()) << "in the parent";
}

INSTANTIATE_TEST_SUITE_P(Moments, ForkedChildAt, ::testing::ValuesIn(forked::Moments),
                         [](const auto& info) { return std::string(info.param.name); });
