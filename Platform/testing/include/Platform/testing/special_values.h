#pragma once
// The special numbers tests feed controls. One definition for every test program: a test file names
// them with a using-declaration, which may repeat where several files are compiled as one unit.

#include <limits>
#include <numbers>

namespace plat::testing {

inline constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double Inf = std::numeric_limits<double>::infinity();
inline constexpr double Pi = std::numbers::pi;

}  // namespace plat::testing
