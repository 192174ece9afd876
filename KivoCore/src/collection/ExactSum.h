#pragma once
// The sum of finite doubles as exact arithmetic has it, whatever their number and order, rounded once
// at the end. The sum is kept as one fixed-point number over every bit a double can hold (2^-1074 to
// 2^1024 and room above), in 32-bit digits each held in a 64-bit word: a value adds its 53 bits to the
// two words they fall in, and the carries between words wait until a word could fill up, so a value
// costs a few integer operations and no rounding at all.

#include <array>
#include <bit>
#include <cstdint>

namespace kivo::detail {

class ExactSum {
public:
    // `v` must be finite.
    void add(double v) {
        const auto bits = std::bit_cast<std::uint64_t>(v);
        const int biased = static_cast<int>((bits >> 52) & 0x7FF);
        // A subnormal value has the exponent of the smallest normal one, without the hidden bit.
        const auto mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (static_cast<std::uint64_t>(biased != 0) << 52);
        // The position of the mantissa's lowest bit, counted from 2^-1074.
        const int at = biased + (biased == 0) - 1;
        const int word = at >> 5, shift = at & 31;
        auto low = static_cast<std::int64_t>((mantissa << shift) & DigitMask);
        auto high = static_cast<std::int64_t>(mantissa >> (DigitBits - shift));
        const std::int64_t sign = -static_cast<std::int64_t>(bits >> 63);
        _words[word] += (low ^ sign) - sign;
        _words[word + 1] += (high ^ sign) - sign;
        if (++_pending == CarryEvery) {
            carry(_words);
            _pending = 0;
        }
    }
    // The sum rounded to the nearest double (ties to even); infinite past the range, +0 when exact
    // arithmetic gives 0.
    double total() const;
    // The sum divided by n (above 0), rounded once to the nearest double.
    double mean(std::int64_t n) const;

private:
    static constexpr int DigitBits = 32;
    static constexpr std::uint64_t DigitMask = 0xFFFFFFFFu;
    // 2^-1074 to the top of the largest double's mantissa takes 2098 bits, 66 digits; two more take
    // the carries of more values than a list can hold.
    static constexpr int Words = 68;
    // A word gains at most 2^52 per value: 1024 values leave it far from overflow.
    static constexpr int CarryEvery = 1024;
    using Words_ = std::array<std::int64_t, Words>;

    // Every word but the top one to a digit 0 to 2^32 - 1, the rest carried up; the top word holds the
    // sign.
    static void carry(Words_& words);
    // The digits of the sum's magnitude, every word carried, and its sign.
    Words_ magnitude(bool& negative) const;
    int _pending = 0;
    Words_ _words{};
};

}  // namespace kivo::detail
