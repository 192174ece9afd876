#include "collection/ExactSum.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kivo::detail {

namespace {

// The nearest double (ties to even) to N * 2^(-1074 - fractionBits), N the digits (32 bits each, the
// lowest first), a little more than that when `sticky` says the digits were cut from a longer number.
double nearest(const std::vector<std::uint32_t>& digits, int fractionBits, bool sticky) {
    int top = static_cast<int>(digits.size()) - 1;
    while (top >= 0 && digits[static_cast<std::size_t>(top)] == 0) --top;
    if (top < 0) return 0;
    const int length = top * 32 + std::bit_width(digits[static_cast<std::size_t>(top)]);
    const auto bit = [&](int p) { return (digits[static_cast<std::size_t>(p >> 5)] >> (p & 31)) & 1u; };
    // The lowest bit the double keeps: 53 bits below the top, but never below 2^-1074.
    const int keep = std::max(length - 53, fractionBits);
    if (keep <= 0) {
        std::uint64_t exact = 0;
        for (int p = length - 1; p >= 0; --p) exact = exact << 1 | bit(p);
        return std::ldexp(static_cast<double>(exact), -1074 - fractionBits);
    }
    std::uint64_t mantissa = 0;
    for (int p = length - 1; p >= keep; --p) mantissa = mantissa << 1 | bit(p);
    const bool half = bit(keep - 1) != 0;
    bool below = sticky;
    const int cut = keep - 1;
    for (int i = 0; i < (cut >> 5) && !below; ++i) below = digits[static_cast<std::size_t>(i)] != 0;
    if (!below && (cut & 31) != 0) below = (digits[static_cast<std::size_t>(cut >> 5)] & ((1u << (cut & 31)) - 1)) != 0;
    if (half && (below || (mantissa & 1))) ++mantissa;
    return std::ldexp(static_cast<double>(mantissa), keep - 1074 - fractionBits);
}

}  // namespace

void ExactSum::carry(Words_& words) {
    for (int i = 0; i + 1 < Words; ++i) {
        const std::int64_t up = words[static_cast<std::size_t>(i)] >> DigitBits;
        words[static_cast<std::size_t>(i)] &= static_cast<std::int64_t>(DigitMask);
        words[static_cast<std::size_t>(i) + 1] += up;
    }
}

ExactSum::Words_ ExactSum::magnitude(bool& negative) const {
    Words_ words = _words;
    carry(words);
    negative = words[Words - 1] < 0;
    if (negative) {
        for (auto& w : words) w = -w;
        carry(words);
    }
    return words;
}

double ExactSum::total() const {
    bool negative;
    const Words_ words = magnitude(negative);
    std::vector<std::uint32_t> digits(Words);
    for (int i = 0; i < Words; ++i)
        digits[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(words[static_cast<std::size_t>(i)]);
    const double magnitude = nearest(digits, 0, false);
    return negative ? -magnitude : magnitude;
}

double ExactSum::mean(std::int64_t n) const {
    // A list holds fewer values than 2^32; past that, the total divided (rounded twice) will do.
    if (n <= 0 || n > static_cast<std::int64_t>(DigitMask)) return total() / static_cast<double>(n);
    bool negative;
    const Words_ words = magnitude(negative);
    // The magnitude times 2^96, divided by n digit by digit from the top: 96 bits below 2^-1074 hold
    // every bit the quotient's rounding looks at, and the remainder says whether more would follow.
    constexpr int Below = 3;
    std::vector<std::uint32_t> quotient(Words + Below);
    const auto divisor = static_cast<std::uint64_t>(n);
    std::uint64_t remainder = 0;
    for (int i = Words + Below - 1; i >= 0; --i) {
        const std::uint64_t digit = i >= Below ? static_cast<std::uint64_t>(words[static_cast<std::size_t>(i - Below)]) : 0;
        const std::uint64_t current = remainder << DigitBits | digit;
        quotient[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(current / divisor);
        remainder = current % divisor;
    }
    const double magnitude = nearest(quotient, Below * DigitBits, remainder != 0);
    return negative ? -magnitude : magnitude;
}

}  // namespace kivo::detail
