#pragma once
// Private: the elements a property list is made of, the one list the reader converts and the look
// before parsing admits.

#include <algorithm>
#include <iterator>
#include <string_view>

namespace plat::detail::plist {

inline constexpr const char* Root = "plist";
inline constexpr const char* Dict = "dict";
inline constexpr const char* Array = "array";
inline constexpr const char* Key = "key";
inline constexpr const char* String = "string";
inline constexpr const char* Integer = "integer";
inline constexpr const char* Real = "real";
inline constexpr const char* True = "true";
inline constexpr const char* False = "false";

inline constexpr std::string_view Elements[] = {Root, Dict, Array, Key, String, Integer, Real, True, False};

inline bool isElement(std::string_view name) {
    return std::find(std::begin(Elements), std::end(Elements), name) != std::end(Elements);
}

}  // namespace plat::detail::plist
