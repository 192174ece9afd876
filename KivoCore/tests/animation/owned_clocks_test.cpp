// The controls' clocks call their owner while it lives and never once it is gone.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "KivoCore/internal/OwnedClocks.h"
#include "Platform/runtime/run_loop.h"
#include "Platform/testing/virtual_clock.h"

namespace {

// Records what the clocks' callbacks did to it: move times, whether a last frame was seen, and how
// often the wait and the later work ran.
struct Owner {
    std::vector<double> frames;
    bool lastSeen = false;
    int waited = 0, worked = 0;
};

TEST(OwnedClocks, AMoveStepsItsOwnerToTheEndAndStopsWhenItGoes) {
    plat::testing::VirtualClock clock;
    auto owner = std::make_shared<Owner>();
    // The callback gets the owner itself, the time and whether this is the move's last frame.
    auto move = kivo::detail::startOwnedMove(owner, 1.0, [](Owner& o, double t, bool last) {
        o.frames.push_back(t);
        o.lastSeen = o.lastSeen || last;
    });
    EXPECT_TRUE(kivo::detail::isMoving(move));
    clock.advance(0.5);
    ASSERT_FALSE(owner->frames.empty());
    EXPECT_FALSE(owner->lastSeen);
    clock.advance(1.0);
    EXPECT_TRUE(owner->lastSeen);
    EXPECT_GE(owner->frames.back(), 1.0) << "the last frame at or past the duration";
    EXPECT_FALSE(kivo::detail::isMoving(move));

    // Stopped: let go of, no frame after.
    move = kivo::detail::startOwnedMove(owner, 1.0, [](Owner& o, double t, bool) { o.frames.push_back(t); });
    // Stopping nulls the handle, and no frame follows it.
    kivo::detail::stopOwnedMove(move);
    EXPECT_EQ(move, nullptr);
    const auto seen = owner->frames.size();
    clock.advance(2.0);
    EXPECT_EQ(owner->frames.size(), seen);

    // The owner gone: the move holds nothing of it and ends without a call.
    std::weak_ptr<Owner> weak = owner;
    move = kivo::detail::startOwnedMove(owner, 1.0, [](Owner& o, double t, bool) { o.frames.push_back(t); });
    // Expiring the weak pointer proves the move keeps no strong reference to its owner.
    owner.reset();
    EXPECT_TRUE(weak.expired());
    clock.advance(2.0);
    EXPECT_FALSE(kivo::detail::isMoving(move));
}

TEST(OwnedClocks, AWaitAndLaterWorkRunOnceForAnOwnerStillThere) {
    plat::testing::VirtualClock clock;
    auto owner = std::make_shared<Owner>();
    auto wait = kivo::detail::scheduleOwnedWait(owner, 0.5, [](Owner& o) { ++o.waited; });
    // Already run by the 0.4 s advance, well before the wait's 0.5 s.
    kivo::detail::laterOnMain(owner, [](Owner& o) { ++o.worked; });
    clock.advance(0.4);
    EXPECT_EQ(owner->waited, 0);
    EXPECT_EQ(owner->worked, 1);
    clock.advance(1.0);
    EXPECT_EQ(owner->waited, 1);
    clock.advance(1.0);
    EXPECT_EQ(owner->waited, 1) << "once";

    wait = kivo::detail::scheduleOwnedWait(owner, 0.5, [](Owner& o) { ++o.waited; });
    kivo::detail::stopOwnedWait(wait);
    EXPECT_EQ(wait, nullptr);
    clock.advance(1.0);
    EXPECT_EQ(owner->waited, 1) << "stopped";

    // Gone before either runs: neither keeps it nor calls it.
    bool called = false;
    auto other = std::make_shared<Owner>();
    wait = kivo::detail::scheduleOwnedWait(other, 0.5, [&](Owner&) { called = true; });
    kivo::detail::laterOnMain(other, [&](Owner&) { called = true; });
    std::weak_ptr<Owner> weak = other;
    other.reset();
    EXPECT_TRUE(weak.expired());
    clock.advance(1.0);
    // Drains the main loop so the later work has had its chance to run before `called` is checked.
    plat::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(called);
    // The handle the test still holds is no longer valid once its owner has gone.
    EXPECT_FALSE(wait->isValid());
}

}  // namespace
