// The view's arrays of a million rows are mapped apart from the heap: the last one let go is handed
// out again to an array of its size, and only arrays in use count as mapped.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "collection/HugePageAllocator.h"

using namespace kivo::detail;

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
