#include "collection/ShownRows.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <string_view>

namespace kivo::detail {

namespace {

// Spreads a value's bits over the word (the finaliser of splitmix64).
Word mix(Word x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// Identical doubles (and dates) have one word: both zeros, every NaN.
Word doubleBits(double d) {
    if (d == 0) return 0;
    if (std::isnan(d)) return 0x7ff8000000000000ULL;
    return std::bit_cast<Word>(d);
}

// Addresses are at least 8-aligned and below 2^63: the kind goes in the low bits, and values by
// value set the top bit, so the two never meet.
Word addressWord(const void* p, Word kind) { return reinterpret_cast<std::uintptr_t>(p) | kind; }
Word valueWord(plat::Value::Kind kind, Word payload) {
    return mix(payload + 0x9e3779b97f4a7c15ULL * (static_cast<Word>(kind) + 1)) | (Word{1} << 63);
}

}  // namespace

Word identityWord(const plat::Value& item) {
    using Kind = plat::Value::Kind;
    switch (item.kind()) {
        case Kind::Object:
            return addressWord(item.asObject().get(), 1);
        case Kind::Array:
            return addressWord(item.asArray().get(), 2);
        case Kind::Dictionary:
            return addressWord(item.asDictionary().get(), 3);
        case Kind::Bool:
            return valueWord(Kind::Bool, item.asBool() ? 1 : 0);
        case Kind::Integer:
            return valueWord(Kind::Integer, static_cast<Word>(item.asInteger()));
        case Kind::Double:
            return valueWord(Kind::Double, doubleBits(item.asDouble()));
        case Kind::Date:
            return valueWord(Kind::Date, doubleBits(item.asDate().seconds));
        case Kind::String:
            return valueWord(Kind::String, std::hash<std::string_view>{}(item.asString()));
        default:  // nil, null
            return valueWord(item.kind(), 0);
    }
}

size_t RecordFinder::find(Word w) {
    if (!_built) {
        _built = true;
        _index.reserve(_list.size());
        for (size_t i = 0; i < _list.size(); ++i) _index.emplace_back(identityWord(_list[i]), i);
        std::sort(_index.begin(), _index.end());
    }
    auto it = std::lower_bound(_index.begin(), _index.end(), std::pair<Word, size_t>{w, 0});
    return it != _index.end() && it->first == w ? it->second : plat::NotFound;
}

}  // namespace kivo::detail
