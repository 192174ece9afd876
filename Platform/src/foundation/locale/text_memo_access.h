#pragma once
// Private: what tests read and set of a text memo's inner state.

#include <cstddef>
#include <cstdint>

#include "foundation/locale/text_memo.h"

namespace plat::detail {

struct TextMemoAccess {
    // Moves the memo's clock on to `time` (never back: times only order uses), so that a test reaches
    // the clock's end without four billion looks.
    static void advanceClock(TextMemo& memo, std::uint32_t time) {
        if (time > memo._clock) memo._clock = time;
    }
    static std::uint32_t clock(const TextMemo& memo) { return memo._clock; }
    // The heap bytes the memo's texts hold, as the memo counts them.
    static std::size_t textBytes(const TextMemo& memo) { return memo._bytes; }
};

}  // namespace plat::detail
