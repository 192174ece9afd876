#pragma once
// Constants that many of the libraries' sources name. Each source brings them into its own anonymous
// namespace with a using-declaration, which may be repeated where sources are compiled together.

#include <limits>

namespace plat::internal {

inline constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// The public angles are in degrees, the drawing's in radians.
inline constexpr double DegreesPerHalfTurn = 180;
// Turns, for angles set in degrees.
inline constexpr double QuarterTurn = 90, HalfTurn = 180, FullTurn = 360;
// Every integer of at most this magnitude is exact as a double (2^53).
inline constexpr double ExactIntegerLimit = 9007199254740992.0;
// Dates held as seconds.
inline constexpr double SecondsPerDay = 86400;

}  // namespace plat::internal
