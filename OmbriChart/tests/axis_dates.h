#pragma once
// The dates the axis and series tests place points at, in seconds since 1970 (UTC).

#include "OmbriChart/KivoAxis.h"

inline constexpr double Day = KivoAxis::SecondsPerDay;
inline constexpr double Jan2024 = 1704067200;  // 2024-01-01 00:00 UTC
