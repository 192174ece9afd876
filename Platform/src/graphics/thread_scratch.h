#pragma once
// Internal: storage a thread keeps from one text to the next (glyphs placed for drawing, their boxes,
// the runs of a text drawn once), so that each text does not allocate it anew. Kept up to a bound:
// past it the storage a long text needed is let go of, and the thread holds at most MaxKeptScratchBytes
// a store between texts, whatever the longest text it drew.

#include <cstddef>

namespace plat::detail {

inline constexpr std::size_t MaxKeptScratchBytes = 64u << 10;

template <typename Container>
void boundScratch(Container& storage) {
    if (storage.capacity() * sizeof(typename Container::value_type) > MaxKeptScratchBytes) {
        Container none;
        storage.swap(none);
    }
}

}  // namespace plat::detail
