// An object's serial number tells it from every other object the process makes, wherever the allocator
// puts it, and a mark parts the objects made before it from those made after it, on any thread.

#include <gtest/gtest.h>

#include <barrier>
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

TEST(ObjectSerialNumber, AMarkLiesAboveEveryObjectMadeBeforeItAndAtOrBelowEveryOneMadeAfter) {
    // Threads that made an object before the mark have runs of numbers under way when it is taken.
    constexpr int Threads = 3, Rounds = 20;
    std::vector<std::uint64_t> before(Threads * Rounds), after(Threads * Rounds);
    std::vector<std::uint64_t> marks(Rounds);
    std::barrier made(Threads + 1), marked(Threads + 1);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([&, t] {
            for (int r = 0; r < Rounds; ++r) {
                before[r * Threads + t] = plat::Object().serialNumber();
                made.arrive_and_wait();
                marked.arrive_and_wait();
                after[r * Threads + t] = plat::Object().serialNumber();
            }
        });
    for (int r = 0; r < Rounds; ++r) {
        const auto own = plat::Object().serialNumber();
        made.arrive_and_wait();
        marks[r] = plat::Object::serialNumberMark();
        const auto ownAfter = plat::Object().serialNumber();
        marked.arrive_and_wait();
        EXPECT_LT(own, marks[r]);
        EXPECT_GE(ownAfter, marks[r]);
    }
    for (auto& thread : threads) thread.join();
    for (int r = 0; r < Rounds; ++r)
        for (int t = 0; t < Threads; ++t) {
            EXPECT_LT(before[r * Threads + t], marks[r]) << "round " << r << ", thread " << t;
            EXPECT_GE(after[r * Threads + t], marks[r]) << "round " << r << ", thread " << t;
        }
}
