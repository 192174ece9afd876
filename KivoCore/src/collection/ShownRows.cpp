/*
 * Computes the words by which a shown row remembers its record, and edits the slot arrays of
 * ShownRecords. Values not held by pointer get a mixed word of their kind and payload, with the
 * top bit set. Objects, arrays and dictionaries are keyed by address, and objects kept alone by
 * their serial number. Slot edits keep _words, and _owners once any slot has held an array or a
 * dictionary, the same length as _slots.
 */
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

// The top bit keeps value words apart from addresses and objects' keys, which lie below 2^63.
Word wordOf(plat::Value::Kind kind, Word payload) {
    // Adding a multiple of a fixed constant per kind gives true and the integer 1 different inputs
    // to mix. The +1 keeps the first kind from adding nothing, and the top bit makes every word
    // nonzero.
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
            // Only the text is hashed, so equal strings always share a word.
            return wordOf(Kind::String, std::hash<std::string_view>{}(item.asString()));
        default:  // nil, null; never asked of the kinds held by pointer
            return wordOf(item.kind(), 0);
    }
}

Word recordKey(const plat::Value& item) {
    switch (item.kind()) {
        case plat::Value::Kind::Object:
            return addressOf(*item.asObject());
        case plat::Value::Kind::Array:
            return reinterpret_cast<std::uintptr_t>(item.asArray().get());
        case plat::Value::Kind::Dictionary:
            return reinterpret_cast<std::uintptr_t>(item.asDictionary().get());
        default:
            return valueWord(item);
    }
}

std::weak_ptr<const void> ShownRecords::ownerOf(const plat::Value& item) {
    // Any value that is not an array is taken as a dictionary; set and insert call this only when
    // needsOwner holds.
    if (item.kind() == plat::Value::Kind::Array) return item.asArray();
    return item.asDictionary();
}

// A record kept alone: an object by its number, which no mark covers.
Word ShownRecords::wordAlone(const plat::Value& item) {
    return item.isObject() ? numberKey(*item.asObject()) : recordKey(item);
}

void ShownRecords::set(size_t s, const plat::Value& item) {
    if (s >= _slots) return;
    const bool pointer = needsOwner(item);
    // The first array or dictionary gives every existing slot an empty weak reference, so _owners
    // stays indexed like _words.
    if (pointer && !_hasOwners) {
        _owners.resize(_slots);
        _hasOwners = true;
    }
    if (_hasOwners) _owners[s] = pointer ? ownerOf(item) : std::weak_ptr<const void>();
    _words[s] = wordAlone(item);
}

void ShownRecords::insert(size_t s, const plat::Value& item) {
    // Grows to s slots first, so an insert past the end still lands at s. For example, inserting
    // at 5 into 3 slots leaves slots 3 and 4 empty and puts the record in slot 5, for 6 slots.
    grow(s);
    const bool pointer = needsOwner(item);
    if (pointer && !_hasOwners) {
        _owners.resize(_slots);
        _hasOwners = true;
    }
    if (_hasOwners)
        _owners.insert(_owners.begin() + static_cast<std::ptrdiff_t>(s), pointer ? ownerOf(item) : std::weak_ptr<const void>());
    _words.insert(_words.begin() + static_cast<std::ptrdiff_t>(s), wordAlone(item));
    ++_slots;
}

void ShownRecords::erase(size_t s) {
    if (s >= _slots) return;
    if (_hasOwners) _owners.erase(_owners.begin() + static_cast<std::ptrdiff_t>(s));
    _words.erase(_words.begin() + static_cast<std::ptrdiff_t>(s));
    --_slots;
}

void ShownRecords::grow(size_t slots) {
    if (slots <= _slots) return;
    if (_hasOwners) _owners.resize(slots);
    _words.resize(slots);
    _slots = slots;
}

void ShownRecords::truncate(size_t slots) {
    if (slots >= _slots) return;
    if (_hasOwners) _owners.resize(slots);
    _words.resize(slots);
    _slots = slots;
}

void ShownRecords::clear() {
    if (_hasOwners) {
        // Letting go of a reference changes its control block's count: read a stretch's counts first.
        for (size_t from = 0; from < _slots; from += TouchStretch) {
            const size_t to = std::min(_slots, from + TouchStretch);
            long sum = 0;
            for (size_t s = from; s < to; ++s) sum += _owners[s].use_count();
            keepRead(sum);
            for (size_t s = from; s < to; ++s) _owners[s].reset();
        }
    }
    // Swapping with fresh vectors gives their memory back, which clear or resize would keep.
    decltype(_owners)().swap(_owners);
    decltype(_words)().swap(_words);
    _hasOwners = false;
    _slots = 0;
}

}  // namespace kivo::detail
