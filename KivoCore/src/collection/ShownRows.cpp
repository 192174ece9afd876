#include "collection/ShownRows.h"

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

// The top bit keeps value words apart from addresses, which lie below 2^63.
Word wordOf(plat::Value::Kind kind, Word payload) {
    return mix(payload + 0x9e3779b97f4a7c15ULL * (static_cast<Word>(kind) + 1)) | (Word{1} << 63);
}

}  // namespace

Word valueWord(const plat::Value& item) {
    using Kind = plat::Value::Kind;
    switch (item.kind()) {
        case Kind::Bool:
            return wordOf(Kind::Bool, item.asBool() ? 1 : 0);
        case Kind::Integer:
            return wordOf(Kind::Integer, static_cast<Word>(item.asInteger()));
        case Kind::Double:
            return wordOf(Kind::Double, doubleBits(item.asDouble()));
        case Kind::Date:
            return wordOf(Kind::Date, doubleBits(item.asDate().seconds));
        case Kind::String:
            return wordOf(Kind::String, std::hash<std::string_view>{}(item.asString()));
        default:  // nil, null; never asked of the kinds held by pointer
            return wordOf(item.kind(), 0);
    }
}

Word recordKey(const plat::Value& item) {
    switch (item.kind()) {
        case plat::Value::Kind::Object:
            return reinterpret_cast<std::uintptr_t>(item.asObject().get());
        case plat::Value::Kind::Array:
            return reinterpret_cast<std::uintptr_t>(item.asArray().get());
        case plat::Value::Kind::Dictionary:
            return reinterpret_cast<std::uintptr_t>(item.asDictionary().get());
        default:
            return valueWord(item);
    }
}

std::weak_ptr<const void> ShownRecords::ownerOf(const plat::Value& item) {
    switch (item.kind()) {
        case plat::Value::Kind::Object:
            return item.asObject();
        case plat::Value::Kind::Array:
            return item.asArray();
        default:
            return item.asDictionary();
    }
}

Word ShownRecords::key(size_t k) const {
    if (_hasWords && _words[k] != 0) return _words[k];
    if (!_hasOwners) return 0;
    // A record that lives has an address no other living record has; one let go is nowhere.
    const auto held = _owners[k].lock();
    return reinterpret_cast<std::uintptr_t>(held.get());
}

void ShownRecords::set(size_t k, const plat::Value& item) {
    if (k >= _rows) return;
    const bool pointer = heldByPointer(item);
    makeRoom(pointer, _rows);
    if (_hasOwners) _owners[k] = pointer ? ownerOf(item) : std::weak_ptr<const void>();
    if (_hasWords) _words[k] = pointer ? 0 : valueWord(item);
}

void ShownRecords::insert(size_t k, const plat::Value& item) {
    k = std::min(k, _rows);
    const bool pointer = heldByPointer(item);
    makeRoom(pointer, _rows);
    if (_hasOwners)
        _owners.insert(_owners.begin() + static_cast<std::ptrdiff_t>(k), pointer ? ownerOf(item) : std::weak_ptr<const void>());
    if (_hasWords) _words.insert(_words.begin() + static_cast<std::ptrdiff_t>(k), pointer ? 0 : valueWord(item));
    ++_rows;
}

void ShownRecords::erase(size_t k) {
    if (k >= _rows) return;
    if (_hasOwners) _owners.erase(_owners.begin() + static_cast<std::ptrdiff_t>(k));
    if (_hasWords) _words.erase(_words.begin() + static_cast<std::ptrdiff_t>(k));
    --_rows;
}

void ShownRecords::clear() {
    std::vector<std::weak_ptr<const void>>().swap(_owners);
    std::vector<Word>().swap(_words);
    _hasOwners = _hasWords = false;
    _rows = 0;
}

}  // namespace kivo::detail
