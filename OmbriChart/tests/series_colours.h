#pragma once
// The colours the plotter tests give their series: far enough apart that a stroke or a fill of one
// series is never taken for another's.

#include "Platform/graphics/color.h"

inline const plat::Color Red = plat::Color::rgb255(200, 0, 0);
inline const plat::Color Blue = plat::Color::rgb255(0, 0, 200);
inline const plat::Color Green = plat::Color::rgb255(0, 160, 0);
