// A view's rows act on the records they showed while other threads make and let go of objects all the
// time: a record made on another thread after a refresh, in the memory of one a row showed, is not the
// row's record, however that thread's objects and the refresh interleave.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <utility>

#include "KivoCore/KivoCollectionView.h"
#include "Platform/testing/log_capture.h"

namespace record_threads {

// One block, handed out again as soon as it is given back (the test run's allocator holds freed
// blocks back): an object made through it lies where the one made before it lay.
struct Block {
    alignas(std::max_align_t) unsigned char bytes[256];
    bool taken = false;
};

template <class T>
struct BlockAllocator {
    using value_type = T;
    Block* block;
    explicit BlockAllocator(Block* b) : block(b) {}
    template <class U>
    BlockAllocator(const BlockAllocator<U>& other) : block(other.block) {}
    T* allocate(std::size_t n) {
        if (n * sizeof(T) > sizeof block->bytes || block->taken) throw std::bad_alloc();
        block->taken = true;
        return reinterpret_cast<T*>(block->bytes);
    }
    void deallocate(T*, std::size_t) { block->taken = false; }
    template <class U>
    bool operator==(const BlockAllocator<U>& other) const {
        return block == other.block;
    }
};

// A thread that makes and drops objects without pause (on the stack, as copies, through make_shared)
// and, when asked, lets go of the record it made in its block and makes another there.
class Maker {
public:
    enum Step : int { Idle, LetGo, Made, Stop };

    Maker() : _thread([this] { run(); }) {}
    ~Maker() {
        _step.store(Stop, std::memory_order_release);
        _thread.join();
    }
    Maker(const Maker&) = delete;
    Maker& operator=(const Maker&) = delete;

    // The record it made last, once it has made it.
    std::shared_ptr<plat::Object> take() {
        waitFor(Made);
        _step.store(Idle, std::memory_order_relaxed);
        return std::exchange(_made, nullptr);
    }
    // Lets go of its record (whose other references are gone) and makes another in its memory.
    void remake() { _step.store(LetGo, std::memory_order_release); }

private:
    // Asleep rather than spinning: the maker never stops, and on a machine with fewer cores than
    // threads a spinning wait would take the maker's time.
    void waitFor(int step) const {
        for (int seen = _step.load(std::memory_order_acquire); seen != step; seen = _step.load(std::memory_order_acquire))
            _step.wait(seen, std::memory_order_acquire);
    }
    // The waiting thread is let run at once where the two share a core.
    void handOver() {
        _step.store(Made, std::memory_order_release);
        _step.notify_all();
        std::this_thread::yield();
    }
    std::shared_ptr<plat::Object> makeInBlock() {
        return std::allocate_shared<plat::Object>(BlockAllocator<plat::Object>(&_block));
    }
    void run() {
        std::shared_ptr<plat::Object> held = makeInBlock();
        _made = held;
        handOver();
        const plat::Object original;
        for (unsigned i = 0;; ++i) {
            switch (i % 8) {
                case 0: {
                    const auto shared = std::make_shared<plat::Object>();
                    break;
                }
                case 1: {
                    const plat::Object copy(original);
                    break;
                }
                default: {
                    const plat::Object plain;
                }
            }
            const int step = _step.load(std::memory_order_acquire);
            if (step == Stop) return;
            if (step != LetGo) continue;
            held.reset();
            held = makeInBlock();
            _made = held;
            handOver();
        }
    }

    Block _block;
    std::shared_ptr<plat::Object> _made;  // handed over under _step
    std::atomic<int> _step{Idle};
    std::thread _thread;
};

}  // namespace record_threads

using record_threads::Maker;

// Source [A, X], X made on a second thread that makes and drops objects without pause. After a refresh
// the application takes X out of its list without a word; that thread lets X go and makes Y in its
// memory; the application puts Y where X stood. No row showed Y: removing row 1 removes nothing and
// says so, and with refreshes held back (a batch) the row reads nil first. Y stands for X in the next
// round. The mark a refresh takes races with the second thread's objects: many rounds make them meet,
// which takes two cores free at once. Where the threads wait for cores, rounds are slow and the race
// is rare, so the rounds stop after a while.
TEST(KivoCollectionViewRecordThreads, ARecordMadeOnAnotherThreadAfterARefreshWhereARowsLayIsNotTheRowsRecord) {
    constexpr int MostRounds = 50'000;
    const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    Maker maker;
    auto source = std::make_shared<plat::Array>();
    source->push_back(plat::Value(std::make_shared<plat::Object>()));
    source->push_back(plat::Value(maker.take()));
    auto view = KivoCollectionView::create(source);
    plat::testing::LogCapture log;
    int readAsShown = 0, removed = 0, unsaid = 0;
    int round = 0;
    for (; round < MostRounds && std::chrono::steady_clock::now() < stop; ++round) {
        const bool batch = round % 2 == 0;
        view->refresh();
        if (batch) view->beginUpdate();
        const void* shown = (*source)[1].asObject().get();
        (*source)[1] = plat::Value();
        maker.remake();
        const plat::Value made(maker.take());
        ASSERT_EQ(made.asObject().get(), shown) << "the new record takes the memory of the one let go";
        (*source)[1] = made;
        if (batch && !view->itemAt(1).isNil()) ++readAsShown;
        log.clear();
        view->removeAt(1);
        if (source->size() != 2) {
            ++removed;
            source->push_back(made);
        }
        const auto lines = log.lines();
        if (std::none_of(lines.begin(), lines.end(), [](const std::string& line) {
                return line.find("removeAt: the item row 1 showed is no longer in the source list") != std::string::npos;
            }))
            ++unsaid;
        if (batch) view->endUpdate();
    }
    EXPECT_EQ(readAsShown, 0) << "rows that read a record they never showed, in " << round << " rounds";
    EXPECT_EQ(removed, 0) << "records no row showed removed, in " << round << " rounds";
    EXPECT_EQ(unsaid, 0) << "removals without the log line, in " << round << " rounds";
}
