// An object's serial number tells it from every other object the process makes, wherever the allocator
// puts it, and a mark parts the objects made before it from those made after it, on any thread.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "Platform/foundation/object.h"

namespace {

// Made in one block, handed out again as soon as it is freed.
class Reused : public plat::Object {
public:
    static void* operator new(std::size_t bytes) {
        if (bytes > sizeof(block) || taken) return ::operator new(bytes);
        taken = true;
        return block;
    }
    static void operator delete(void* p) {
        if (p == block)
            taken = false;
        else
            ::operator delete(p);
    }

private:
    alignas(std::max_align_t) static inline unsigned char block[256];
    static inline bool taken = false;
};

}  // namespace

TEST(ObjectSerialNumber, AnObjectMadeWhereAnotherLayHasANumberOfItsOwn) {
    std::vector<std::uint64_t> seen;
    const void* place = nullptr;
    for (int i = 0; i < 50; ++i) {
        auto object = std::make_unique<Reused>();
        if (place == nullptr) place = object.get();
        ASSERT_EQ(object.get(), place) << "the allocator hands the same block out again";
        for (auto number : seen) ASSERT_NE(object->serialNumber(), number);
        seen.push_back(object->serialNumber());
    }
}

TEST(ObjectSerialNumber, ACopyIsAnotherObjectAndAnAssignmentKeepsTheNumber) {
    plat::Object a, b;
    EXPECT_NE(a.serialNumber(), b.serialNumber());
    const plat::Object copy(a);
    EXPECT_NE(copy.serialNumber(), a.serialNumber());
    const auto before = b.serialNumber();
    b = a;
    EXPECT_EQ(b.serialNumber(), before);
}

// Threads make objects without pause (on the stack, as copies, through make_shared) while another
// takes marks and hands each over. An object made after a mark was handed over must be numbered at or
// above it; the object a thread last handed over, made before the mark was taken, below it. Nothing
// parks the threads: every mark is taken while they make objects. After handing a mark over, the
// marking thread lets each of them make an object under it (for a moment at most, so that a thread
// the system does not run holds nothing up), so an object made in a run that lies below the mark is
// seen before the next mark ends that run.
TEST(ObjectSerialNumber, AMarkLiesAboveEveryObjectMadeBeforeItAndAtOrBelowEveryOneMadeAfter) {
    constexpr int Marks = 50'000, Moment = 2'000, Batch = 4;
    const int makers = 3;
    struct alignas(64) Maker {
        std::atomic<std::uint64_t> lastMade{0};
        std::atomic<int> marksSeen{0};  // the marks it made an object under
    };
    std::vector<Maker> state(static_cast<std::size_t>(makers));
    std::atomic<std::uint64_t> handedOver{0};
    std::atomic<int> marksHandedOver{0};
    std::atomic<bool> done{false};
    std::atomic<long> madeBelow{0}, made{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < makers; ++t)
        threads.emplace_back([&, t] {
            Maker& own = state[static_cast<std::size_t>(t)];
            const plat::Object original;
            long below = 0, count = 0;
            for (unsigned i = 0; !done.load(std::memory_order_relaxed);) {
                const int seen = marksHandedOver.load(std::memory_order_acquire);
                const std::uint64_t mark = handedOver.load(std::memory_order_acquire);
                std::uint64_t number = 0;
                for (int k = 0; k < Batch; ++k, ++i, ++count) {
                    switch (i % 8) {
                        case 0:
                            number = std::make_shared<plat::Object>()->serialNumber();
                            break;
                        case 1:
                            number = plat::Object(original).serialNumber();
                            break;
                        default:
                            number = plat::Object().serialNumber();
                    }
                    if (number < mark) ++below;
                }
                own.lastMade.store(number, std::memory_order_release);
                own.marksSeen.store(seen, std::memory_order_release);
            }
            madeBelow += below;
            made += count;
        });
    long markedBelow = 0;
    for (int m = 1; m <= Marks; ++m) {
        std::uint64_t last = 0;
        for (const Maker& maker : state) last = std::max(last, maker.lastMade.load(std::memory_order_acquire));
        const std::uint64_t mark = plat::Object::serialNumberMark();
        if (last >= mark) ++markedBelow;
        handedOver.store(mark, std::memory_order_release);
        marksHandedOver.store(m, std::memory_order_release);
        for (const Maker& maker : state)
            for (int spin = 0; spin < Moment && maker.marksSeen.load(std::memory_order_acquire) < m; ++spin) {
            }
    }
    done = true;
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(madeBelow.load(), 0) << "objects made after a mark yet numbered below it, of " << made.load();
    EXPECT_EQ(markedBelow, 0) << "marks at or below an object made before them";
    const std::uint64_t before = plat::Object().serialNumber();
    const std::uint64_t mark = plat::Object::serialNumberMark();
    EXPECT_LT(before, mark);
    EXPECT_GE(plat::Object().serialNumber(), mark);
}
