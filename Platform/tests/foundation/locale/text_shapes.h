#pragma once
// Texts of the shapes that readers of numbers and dates meet, at any length: runs of digits in several
// scripts, digits spaced or grouped, separators, letters, date words.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/foundation/utf16.h"

namespace plat::testing {

// A shape of text: the piece that repeats; a text of a shape is the piece repeated until it reaches a
// given length in UTF-16 units (never past it).
struct Shape {
    const char* name;
    std::string piece;
};

inline const Shape Shapes[] = {
    {"digits", "7"},
    {"spaced digits", "1 "},
    {"grouped digits", "234,"},
    {"separators", "1.3."},
    {"letters", "ab"},
    {"Arabic-Indic digits", "\u0661"},      // two bytes, one unit
    {"Thai digits", "\u0E53"},              // three bytes, one unit
    {"Adlam digits", "\U0001E953"},         // four bytes, two units
    {"date words", "March 1, 2024 "},
};

inline std::string ofLength(const Shape& shape, std::int64_t units) {
    std::string s;
    const std::int64_t piece = plat::utf16Length(shape.piece);
    for (std::int64_t n = 0; n + piece <= units; n += piece) s += shape.piece;
    return s;
}

// Lengths around the bound and well below and above it.
inline std::vector<std::int64_t> lengthsAround(std::int64_t bound) { return {0, 1, 7, 64, bound - 1, bound, bound + 1, 2 * bound}; }

}  // namespace plat::testing
