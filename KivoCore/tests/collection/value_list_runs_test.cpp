/*
 * Tests that kivo::ValueList keeps consecutive integers as counting runs, reading them without
 * making values until an entry is read by reference or edited. Each test replays the same edits on
 * a plain plat::Array and compares the two through `agrees`. That helper checks the size,
 * equality, the conversion to an array, every entry still in a run, and that held values never
 * outnumber entries. The cases cover assigned runs, values shifted across block boundaries by
 * edits at the front, runs at the ends of the 64-bit range, and a seeded random walk of 3000 edits
 * per seed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "KivoCore/ValueList.h"
#include "Platform/testing/log_capture.h"
#include "collection/value_list_random.h"

namespace {

// Positions in these tests are written as multiples of the block capacity, so that each edit lands
// in a chosen block.
constexpr std::size_t BlockSize = kivo::ValueList::BlockCapacity;

// Builds the model of a run: n integers counting up from `from`. For example, counting(3, 100)
// gives 100, 101, 102. Reserving first spares the loop any reallocation.
plat::Array counting(std::size_t n, std::int64_t from) {
    plat::Array a;
    a.reserve(n);
    for (std::size_t i = 0; i < n; ++i) a.emplace_back(from + static_cast<std::int64_t>(i));
    return a;
}

// Compares without reaching any entry by reference, so that the runs under test stay unmade.
::testing::AssertionResult agrees(const kivo::ValueList& list, const plat::Array& expected) {
    // Size is checked first, so that a mismatch reports both counts instead of a bare inequality.
    if (list.size() != expected.size())
        return ::testing::AssertionFailure() << "size " << list.size() << ", expected " << expected.size();
    // Equality is checked both ways: the list against the array, and the list converted to an
    // array against it.
    if (!(list == expected)) return ::testing::AssertionFailure() << "the comparison with the array fails";
    if (!(plat::Array(list) == expected)) return ::testing::AssertionFailure() << "the copy as an array differs";
    // Only entries still in a run are read here, because countingAt answers nullopt for made
    // entries. The comparisons above already cover those.
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (const auto c = list.countingAt(i); c && !(plat::Value(*c) == expected[i]))
            return ::testing::AssertionFailure()
                   << "run entry " << i << " reads " << *c << ", expected " << expected[i].description();
    // A fully made list holds exactly one value per entry, as the random test's last check
    // expects, so the count can never rightly exceed the size.
    if (list.heldValueCount() > list.size()) return ::testing::AssertionFailure() << "more values held than entries";
    return ::testing::AssertionSuccess();
}

}  // namespace

// assignCounting replaces the one "old" entry with ten blocks and three more of integers from 100,
// and it holds no values.
TEST(ValueListRuns, AssignedRunsReadWithoutMakingValues) {
    kivo::ValueList list{plat::Value("old")};
    list.assignCounting(10 * BlockSize + 3, 100);
    EXPECT_EQ(list.heldValueCount(), 0u);
    EXPECT_TRUE(agrees(list, counting(10 * BlockSize + 3, 100)));
    // Entry 7 * BlockSize + 5 reads 100 plus its index, straight from the run.
    EXPECT_EQ(list.countingAt(7 * BlockSize + 5), std::optional<std::int64_t>(100 + 7 * BlockSize + 5));
    EXPECT_EQ(list.countingAt(10 * BlockSize + 3), std::nullopt);  // out of range
    // Copies, comparisons and conversions leave the runs as they are.
    const kivo::ValueList copy = list;
    EXPECT_TRUE(copy == list);
    EXPECT_EQ(copy.heldValueCount(), 0u);
    EXPECT_EQ(list.heldValueCount(), 0u);

    // A const read by reference makes that one block's values, nothing else.
    const kivo::ValueList& reader = list;
    EXPECT_EQ(reader[3 * BlockSize + 1].asInteger(), static_cast<std::int64_t>(100 + 3 * BlockSize + 1));
    // Exactly one block is held: all of block 3 is made, so the entry just read is no longer a run
    // entry and countingAt answers nullopt for it.
    EXPECT_EQ(list.heldValueCount(), BlockSize);
    EXPECT_EQ(list.countingAt(3 * BlockSize + 1), std::nullopt);
    EXPECT_EQ(copy.heldValueCount(), 0u);

    // An insertion and a removal near the front make their block only: the values passed along to
    // the later blocks continue their runs.
    list.insert(list.begin() + 5, plat::Value("x"));
    list.erase(list.begin() + 9);
    list.erase(list.begin() + 2);
    // Two blocks are now held: block 3 from the read, and the front block made by the edits. One
    // entry is removed overall, and the later blocks still read as runs.
    EXPECT_EQ(list.heldValueCount(), 2 * BlockSize);
    // The model replays the three edits at the same positions in the same order, so the indices
    // match step by step.
    plat::Array expected = counting(10 * BlockSize + 3, 100);
    expected.insert(expected.begin() + 5, plat::Value("x"));
    expected.erase(expected.begin() + 9);
    expected.erase(expected.begin() + 2);
    EXPECT_TRUE(agrees(list, expected));

    // A small run grows as values arrive, and reads as values afterwards.
    kivo::ValueList small;
    // With no start given, the run counts from 0, as the expected 0, 1, 2 show.
    small.assignCounting(3);
    small.push_back(plat::Value("end"));
    small.insert(small.begin() + 1, plat::Value(-1));
    EXPECT_TRUE(agrees(small, {plat::Value(0), plat::Value(-1), plat::Value(1), plat::Value(2), plat::Value("end")}));
}

TEST(ValueListRuns, ValuesPassedAlongContinueARunOnlyWhenTheyFollowIt) {
    // The list counts from 0, so block 1 holds b to 2b - 1; b is its first value and 2b - 1 its
    // last.
    const auto b = static_cast<std::int64_t>(BlockSize);
    struct Case {
        const char* name;
        bool erase;  // an erasure at the front passes values back, an insertion passes them on
        plat::Value passed;
        // Whether the middle of block 1 still answers from a run after the edit.
        bool runKept;
    };
    // Only the integer just before the run (b - 1, shifted in by an insertion) or just after it
    // (2b, shifted in by an erasure) extends it. Its own first or last value, a gap of two, the
    // same number as a double, and a text all break the run.
    const std::vector<Case> cases = {
        {"insert: the integer before the run", false, plat::Value(b - 1), true},
        {"insert: the run's own first", false, plat::Value(b), false},
        {"insert: two before", false, plat::Value(b - 2), false},
        {"insert: the same number as a double", false, plat::Value(static_cast<double>(b - 1)), false},
        {"insert: a text", false, plat::Value("t"), false},
        {"erase: the integer after the run", true, plat::Value(2 * b), true},
        {"erase: the run's own last", true, plat::Value(2 * b - 1), false},
        {"erase: two after", true, plat::Value(2 * b + 1), false},
        {"erase: the same number as a double", true, plat::Value(static_cast<double>(2 * b)), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kivo::ValueList list;
        list.assignCounting(3 * BlockSize);
        plat::Array expected = counting(3 * BlockSize, 0);
        // The entry that reaches the run in block 1: the last of block 0, or the first of block 2.
        const std::size_t at = c.erase ? 2 * BlockSize : BlockSize - 1;
        // Writing the case's value into the neighbouring block's edge entry sets up the value that
        // the front edit then shifts into block 1.
        list[at] = c.passed;
        expected[at] = c.passed;
        // Erasing at the front moves every entry back by one, and inserting moves every entry on
        // by one. Either way, the edge entry written above becomes block 1's last or first entry.
        if (c.erase) {
            list.erase(list.begin());
            expected.erase(expected.begin());
        } else {
            list.insert(list.begin(), plat::Value("front"));
            expected.insert(expected.begin(), plat::Value("front"));
        }
        EXPECT_TRUE(agrees(list, expected));
        // The probe sits mid-block, away from the shifted edge, so it shows whether the whole
        // block stayed a run.
        EXPECT_EQ(list.countingAt(BlockSize + BlockSize / 2).has_value(), c.runKept);
    }
}

TEST(ValueListRuns, RangesAtTheEndsOfTheIntegers) {
    kivo::ValueList top;
    top.assignCounting(3, INT64_MAX - 2);
    // Values passed along past the largest and below the smallest integer must not wrap a run round.
    top.insert(top.begin(), plat::Value(INT64_MIN));
    // The run ends at INT64_MAX, and INT64_MAX + 1 would wrap to INT64_MIN, so the appended
    // INT64_MIN must stay a separate value.
    top.push_back(plat::Value(INT64_MIN));
    top.erase(top.begin());
    EXPECT_TRUE(
        agrees(top, {plat::Value(INT64_MAX - 2), plat::Value(INT64_MAX - 1), plat::Value(INT64_MAX), plat::Value(INT64_MIN)}));

    kivo::ValueList bottom;
    // This run starts at INT64_MIN and spans more than one block. Inserting INT64_MAX and then
    // erasing the front shifts values across a block boundary next to the smallest integer.
    bottom.assignCounting(BlockSize + 2, INT64_MIN);
    bottom.insert(bottom.begin() + 1, plat::Value(INT64_MAX));
    bottom.erase(bottom.begin());
    plat::Array expected = counting(BlockSize + 2, INT64_MIN);
    expected.insert(expected.begin() + 1, plat::Value(INT64_MAX));
    expected.erase(expected.begin());
    EXPECT_TRUE(agrees(bottom, expected));

    // Captures log lines from here on, so the refusal below can be seen.
    plat::testing::LogCapture log;
    kivo::ValueList kept{plat::Value("kept")};
    // Four entries from INT64_MAX - 2 would need INT64_MAX + 1. The test expects the call to be
    // refused with one logged line and the old contents kept.
    kept.assignCounting(4, INT64_MAX - 2);
    EXPECT_TRUE(agrees(kept, {plat::Value("kept")}));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("refused"), std::string::npos);
}

TEST(ValueListRuns, FollowAVectorThroughRandomEdits) {
    // The walk runs once per seed that valueListSeeds returns, with 11, 12 and 13 passed to it.
    for (const unsigned seed : kivo::testing::valueListSeeds({11u, 12u, 13u})) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        kivo::testing::ValueListDraws draws(seed);
        auto below = [&](std::size_t n) { return draws.below(n); };
        auto position = [&](std::size_t n) { return draws.position(n); };
        kivo::ValueList list;
        plat::Array expected;
        // Fresh integers count up from -1000000, far below where assigned runs start (0 to 999),
        // so they continue a run only when `near` chooses them.
        std::int64_t next = -1'000'000;
        // An integer next to those about `at`: the values that runs on either side may or may not continue.
        auto near = [&](std::size_t at) {
            // Looks at entries at - 1 to at + 1, clamped at the ends. For example, with at = 5 and
            // below(3) = 2, it reads index 6; if that entry holds 40, the result is 38 to 42. A
            // pick past the end or on a non-integer gives a fresh number instead.
            const std::size_t from = at > 0 ? at - 1 : 0;
            const std::size_t i = std::min(from + below(3), expected.size());
            if (i == expected.size() || !expected[i].isInteger()) return plat::Value(next++);
            return plat::Value(expected[i].asInteger() + static_cast<std::int64_t>(below(5)) - 2);
        };
        for (int step = 0; step < 3000; ++step) {
            const std::size_t n = expected.size();
            // Step 0 always assigns, so every walk starts from runs.
            const std::size_t op = step == 0 ? 0 : below(12);
            switch (op) {
                case 0: {  // start again from runs, at times a short one
                    // One time in four this is a run of fewer than 12 entries; otherwise it is one
                    // to just under seven blocks.
                    const std::size_t k = below(4) == 0 ? below(12) : BlockSize + below(6 * BlockSize);
                    const auto first = static_cast<std::int64_t>(below(1000));
                    list.assignCounting(k, first);
                    expected = counting(k, first);
                    break;
                }
                case 1: {  // read by reference through a const list, or an iterator
                    if (n == 0) break;
                    const std::size_t at = below(n);
                    const kivo::ValueList& reader = list;
                    ASSERT_EQ(below(2) ? reader[at] : *(reader.begin() + static_cast<std::ptrdiff_t>(at)), expected[at]);
                    break;
                }
                case 2: {  // write
                    if (n == 0) break;
                    // position may answer n, which is an insertion point, so it is clamped to the
                    // last entry.
                    const std::size_t at = std::min(position(n), n - 1);
                    // Two writes in three are integers close to their neighbours, which may
                    // continue or break a run.
                    const plat::Value v = below(3) ? near(at) : plat::Value("w" + std::to_string(step));
                    list[at] = v;
                    expected[at] = v;
                    break;
                }
                case 3:
                case 4: {  // insert one
                    const std::size_t at = position(n);
                    const plat::Value v = below(3) ? near(at) : plat::Value(next++);
                    kivo::testing::insertInBoth(list, expected, at, v);
                    break;
                }
                case 5: {  // insert a range, small or large
                    kivo::testing::insertDrawnRange(draws, list, expected, next);
                    break;
                }
                case 6:
                case 7: {  // erase one or a range
                    if (n == 0) break;
                    const std::size_t at = std::min(position(n), n - 1);
                    // Op 6 erases one entry. Op 7 erases fewer than two blocks one time in four,
                    // and fewer than 8 entries otherwise. Both are capped at the entries left from
                    // `at`.
                    const std::size_t k = std::min(n - at, op == 6         ? std::size_t{1}
                                                           : below(4) == 0 ? below(2 * BlockSize)
                                                                           : below(8));
                    list.erase(list.begin() + static_cast<std::ptrdiff_t>(at),
                               list.begin() + static_cast<std::ptrdiff_t>(at + k));
                    expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at),
                                   expected.begin() + static_cast<std::ptrdiff_t>(at + k));
                    break;
                }
                case 8: {  // append or take from the end
                    if (below(2) || n == 0) {
                        list.push_back(plat::Value(next));
                        expected.emplace_back(next++);
                    } else {
                        list.pop_back();
                        expected.pop_back();
                    }
                    break;
                }
                case 9: {  // resize either way, reserve or let go of spare room
                    // The new size ranges up to a block beyond the current one, so resize both
                    // shrinks and grows. reserve and shrink_to_fit go to the list only, since they
                    // leave its contents as they are.
                    const std::size_t k = position(n + BlockSize);
                    list.resize(k);
                    expected.resize(k);
                    if (below(2)) list.reserve(below(2 * BlockSize));
                    if (below(4) == 0) list.shrink_to_fit();
                    break;
                }
                case 10: {  // a copy stands apart from its original
                    // The copy is edited to show that the original is unaffected. Half the time
                    // the list takes the copy back, and the model takes the copy's array
                    // conversion.
                    kivo::ValueList copy = list;
                    ASSERT_TRUE(copy == list);
                    if (n > 0) {
                        copy[below(n)] = plat::Value("copy");
                        copy.erase(copy.begin());
                    }
                    if (below(2)) {
                        list = copy;
                        expected = plat::Array(copy);
                    }
                    break;
                }
                default: {
                    // A clear comes rarely: one time in 30 of ops 11, so that long lists can build
                    // up.
                    if (below(30) == 0) {
                        list.clear();
                        expected.clear();
                    }
                    break;
                }
            }
            ASSERT_EQ(list.size(), expected.size()) << "step " << step << ", operation " << op;
            if (!expected.empty()) {
                // Each step checks the first, last and one random entry. Entries that are not run
                // entries answer nullopt and are skipped.
                for (const std::size_t i : {std::size_t{0}, expected.size() - 1, below(expected.size())}) {
                    if (const auto c = list.countingAt(i)) {
                        ASSERT_EQ(plat::Value(*c), expected[i]) << "at " << i << ", step " << step << ", operation " << op;
                    }
                }
            }
            // The full comparison walks every entry, so it runs only every 50 steps.
            if (step % 50 == 0) {
                ASSERT_TRUE(agrees(list, expected)) << "step " << step << ", operation " << op;
            }
        }
        EXPECT_TRUE(agrees(list, expected));
        // Read by reference throughout, every entry agrees too.
        for (std::size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(list[i], expected[i]) << "at " << i;
        }
        // The non-const reads above made every block, so one value is held per entry.
        EXPECT_EQ(list.heldValueCount(), list.size());
    }
}
