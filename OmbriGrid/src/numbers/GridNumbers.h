#pragma once
// Small number helpers that several of the grid's sources share. A source brings the ones it uses into
// its own anonymous namespace with a using-declaration.

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace kivo::detail {

// Whether `index` names one of `count` items.
inline bool within(std::int32_t index, std::size_t count) { return index >= 0 && static_cast<std::size_t>(index) < count; }

// `v`, or 0 where it is not finite (a touch point from the host that is not a number moves nothing).
inline double finiteOr0(double v) { return std::isfinite(v) ? v : 0.0; }

// `v` clamped to the range of a 32-bit index.
inline std::int32_t saturate(std::int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(v);
}

}  // namespace kivo::detail
