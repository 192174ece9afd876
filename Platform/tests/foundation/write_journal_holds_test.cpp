// The write journal's holds as memory runs out and as they grow past the filter's size.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Platform/foundation/write_journal.h"
#include "foundation/write_journal_filter.h"

namespace {

// The allocation, on this thread, that fails next: 0 is the next one, -1 none.
thread_local long allocationsBeforeFailure = -1;

void* allocateOrFail(std::size_t bytes) {
    if (allocationsBeforeFailure >= 0 && allocationsBeforeFailure-- == 0) throw std::bad_alloc();
    if (void* p = std::malloc(bytes ? bytes : 1)) return p;
    throw std::bad_alloc();
}

// The `n`th allocation this thread makes in its scope fails, as when memory runs out there.
class FailingAllocation {
public:
    explicit FailingAllocation(long n) { allocationsBeforeFailure = n; }
    ~FailingAllocation() { allocationsBeforeFailure = -1; }
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;
};

}  // namespace

// The program's allocations, so that one can be made to fail.
void* operator new(std::size_t bytes) { return allocateOrFail(bytes); }
void* operator new[](std::size_t bytes) { return allocateOrFail(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
    try {
        return allocateOrFail(bytes);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t bytes, const std::nothrow_t& nothrow) noexcept { return operator new(bytes, nothrow); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

namespace journal = plat::write_journal;

std::vector<const void*> addressesOf(const std::vector<std::int64_t>& things, std::size_t from, std::size_t to) {
    std::vector<const void*> out;
    for (std::size_t i = from; i < to; ++i) out.push_back(&things[i]);
    return out;
}

std::set<const void*> takenBy(journal::Reader& reader) {
    const auto written = reader.takeWritten();
    return {written.begin(), written.end()};
}

// A hold that runs out of memory at any of its allocations holds nothing it did not hold before, lets
// no other reader's holds go, and leaves nothing that writes could post to once its reader is gone.
// Among the allocations: the reader's own list of what it holds growing after a shard listed the hold
// (which left that hold behind its reader), and a shard's table growing (which let that shard's holds
// go, every reader's).
TEST(WriteJournalHolds, AHoldHoldsAllOrNothingWhenMemoryRunsOut) {
    std::vector<std::int64_t> things(6000);
    const auto others = addressesOf(things, 0, 2000);
    const auto earlier = addressesOf(things, 2000, 2500);
    const auto batch = addressesOf(things, 2500, 6000);
    journal::Reader bystander;
    bystander.hold(others);
    std::size_t failures = 0;
    for (long n = 0;; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " fails");
        auto reader = std::make_unique<journal::Reader>();
        reader->hold(earlier);
        bool held = false;
        try {
            const FailingAllocation failing(n);
            reader->hold(batch);
            held = true;
        } catch (const std::bad_alloc&) {
            ++failures;
        }
        ASSERT_EQ(reader->heldCount(), earlier.size() + (held ? batch.size() : 0));
        for (const auto& thing : things) journal::noteChange(&thing);
        std::set<const void*> expected(earlier.begin(), earlier.end());
        if (held) expected.insert(batch.begin(), batch.end());
        EXPECT_EQ(takenBy(*reader), expected);
        EXPECT_EQ(takenBy(bystander), std::set<const void*>(others.begin(), others.end())) << "another reader's holds stay";
        // Written again once the reader is gone: nothing posts to it (the sanitizers watch).
        reader.reset();
        for (const void* id : batch) journal::noteChange(id);
        if (testing::Test::HasFailure() || held) break;
    }
    // At least the grouping and the reader's own list fail; the filter and the shards' tables grow (and
    // so fail) only where earlier holds in this process left them too small.
    EXPECT_GE(failures, 2u);
}

// The filter keeps turning away writes to objects nobody holds as the holds grow: at most one in ten
// gets past it to a shard's lock, and every held identity does.
TEST(WriteJournalHolds, TheFilterTurnsAwayWritesToUnheldObjectsHoweverManyAreHeld) {
    const std::vector<std::int64_t> unheld(100'000);
    for (const std::size_t count : {std::size_t{1'000}, std::size_t{300'000}}) {
        SCOPED_TRACE(std::to_string(count) + " held");
        const std::vector<std::int64_t> things(count);
        journal::Reader reader;
        reader.hold(addressesOf(things, 0, count));
        for (const auto& thing : things) ASSERT_TRUE(journal::detail::passesFilter(&thing));
        std::size_t passed = 0;
        for (const auto& thing : unheld) passed += journal::detail::passesFilter(&thing) ? 1 : 0;
        EXPECT_LT(passed, unheld.size() / 10);
    }
}

// Holds taken batch after batch (the filter made anew as they grow) while three threads write to held
// and unheld objects: every write made after its target's hold returned is told, and no write to an
// object never held.
TEST(WriteJournalHolds, WritesAfterAHoldAreToldWhileTheFilterGrows) {
    constexpr std::size_t Batches = 10;
    constexpr std::size_t PerBatch = 5000;
    const std::vector<std::int64_t> things(Batches * PerBatch), unheld(3000);
    journal::Reader reader;
    std::atomic<std::size_t> batchesHeld{0};
    std::vector<std::set<const void*>> told(3);
    std::vector<std::thread> writers;
    for (std::size_t t = 0; t < told.size(); ++t)
        writers.emplace_back([&, t] {
            std::mt19937 rng(static_cast<std::uint32_t>(t + 1));
            for (bool last = false; !last;) {
                const std::size_t held = batchesHeld.load(std::memory_order_acquire);
                last = held == Batches;
                for (int w = 0; w < 200; ++w) {
                    journal::noteChange(&unheld[rng() % unheld.size()]);
                    if (held == 0) continue;
                    const void* id = &things[rng() % (held * PerBatch)];
                    journal::noteChange(id);
                    told[t].insert(id);
                }
            }
        });
    for (std::size_t b = 0; b < Batches; ++b) {
        reader.hold(addressesOf(things, b * PerBatch, (b + 1) * PerBatch));
        batchesHeld.store(b + 1, std::memory_order_release);
    }
    for (auto& w : writers) w.join();
    std::set<const void*> expected;
    for (const auto& own : told) expected.insert(own.begin(), own.end());
    EXPECT_EQ(takenBy(reader), expected);
}

}  // namespace
