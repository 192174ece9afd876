#include "Platform/foundation/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace plat {

namespace {

// printf's precision when none is given (a negative one counts as none).
constexpr int DefaultPrecision = 6;
// A double's exact decimal form ends within 1074 fraction digits and holds at most 767 significant
// ones: a longer request changes a "%g" text in nothing and a "%f" text only by zeros.
constexpr int MostDigits = 1074;
// Room for a sign, 309 integer digits, a point and an exponent besides the requested digits.
constexpr int Overhead = 320;

int precisionOf(int requested) { return requested < 0 ? DefaultPrecision : std::min(requested, MostDigits); }

std::string written(double value, std::chars_format format, int precision) {
    std::string text(static_cast<std::size_t>(precision + Overhead), '\0');
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value, format, precision);
    text.resize(static_cast<std::size_t>(result.ptr - text.data()));
    return text;
}

bool isCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A number's exponent as written after its mark, held far from overflowing.
long long exponentOf(std::string_view text) {
    if (text.empty()) return 0;
    const bool negative = text[0] == '-';
    if (text[0] == '-' || text[0] == '+') text.remove_prefix(1);
    long long e = 0;
    for (char c : text) e = std::min(e * 10 + (c - '0'), 1'000'000'000'000LL);
    return negative ? -e : e;
}

// Whether a number too far from 1 for a double lies above the range rather than below it: the place of
// its first significant digit plus its exponent tells (the range's ends are hundreds of places from 1).
bool aboveRange(std::string_view number, bool hexadecimal) {
    const std::size_t mark = number.find_first_of(hexadecimal ? "pP" : "eE");
    const std::string_view mantissa = number.substr(0, mark);
    const std::size_t first = mantissa.find_first_not_of("0.");
    if (first == std::string_view::npos) return false;
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const long long place = first < point ? static_cast<long long>(point - first) - 1 : -static_cast<long long>(first - point);
    const long long exponent = mark == std::string_view::npos ? 0 : exponentOf(number.substr(mark + 1));
    return (hexadecimal ? place * 4 : place) + exponent > 0;
}

}  // namespace

std::string formatDoubleGeneral(double value, int precision) {
    return written(value, std::chars_format::general, precisionOf(precision));
}

std::string formatDoubleShortest(double value) {
    for (int precision = 1; precision < std::numeric_limits<double>::max_digits10; ++precision) {
        std::string text = formatDoubleGeneral(value, precision);
        if (std::isnan(value) || parseDouble(text) == value) return text;
    }
    return formatDoubleGeneral(value, std::numeric_limits<double>::max_digits10);
}

std::string formatDoubleFixed(double value, int decimals) {
    return written(value, std::chars_format::fixed, precisionOf(decimals));
}

std::optional<double> parseDouble(std::string_view text) {
    while (!text.empty() && isCSpace(text.front())) text.remove_prefix(1);
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    auto format = std::chars_format::general;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        format = std::chars_format::hex;
        text.remove_prefix(2);
    }
    // from_chars takes a minus sign of its own: a second sign is no number.
    if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, format);
    if (error == std::errc::invalid_argument || end != text.data() + text.size()) return std::nullopt;
    if (error == std::errc::result_out_of_range)
        value = aboveRange(text, format == std::chars_format::hex) ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -value : value;
}

}  // namespace plat
