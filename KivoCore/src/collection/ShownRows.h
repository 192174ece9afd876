#pragma once
// What each row of a collection view showed at the last refresh: its record, kept in step with the
// rows as the view edits them. The application may change its shared source list without telling the
// view; a row's position may then name another record, and only comparing the entry there with the
// row's record tells.
//
// A record the platform holds by pointer (an object, an array, a dictionary) is kept by a weak
// reference to it: the record's control block, and so its identity, cannot be handed to another
// record while the row keeps it, whatever the allocator does with the blocks the application lets
// go, and a record the application let go reads as gone. Other values are kept as a word of their
// value: an equal number, string or date in the row's place is the same item.

#include <cstdint>
#include <cstddef>
#include <memory>
#include <vector>

#include "Platform/foundation/value.h"

namespace kivo::detail {

using Word = std::uint64_t;

// A value's word: never 0, with the top bit set. Equal for identical values (Value::isIdentical); for
// strings, a 64-bit hash of their text. Only for values that are not held by pointer.
Word valueWord(const plat::Value& item);

// Whether the platform holds the value by pointer (objects, arrays, dictionaries).
inline bool heldByPointer(const plat::Value& item) {
    const auto kind = item.kind();
    return kind == plat::Value::Kind::Object || kind == plat::Value::Kind::Array || kind == plat::Value::Kind::Dictionary;
}

// A key that finds an entry of a list by its record: the address of a record held by pointer (below
// 2^63, and while it lives no other record has it), else its value word.
Word recordKey(const plat::Value& item);

// One record per row. Rows of records held by pointer keep a weak reference (and no word), the others
// a word (and an empty reference); either list is made only once a row needs it.
class ShownRecords {
public:
    // The records of `rows` rows, `itemAt(k)` giving row k's.
    template <class ItemAt>
    void capture(size_t rows, ItemAt itemAt) {
        clear();
        for (size_t k = 0; k < rows; ++k) {
            const plat::Value& item = itemAt(k);
            const bool pointer = heldByPointer(item);
            makeRoom(pointer, rows);
            if (pointer)
                _owners[k] = ownerOf(item);
            else
                _words[k] = valueWord(item);
        }
        _rows = rows;
    }
    // The records of `rows` rows, taken from the same rows of `previous` (the same list in the same
    // order) where row k still holds its entry, captured afresh elsewhere: refreshing a list that did
    // not change is a compare, with no change of the references' counts and no new memory.
    template <class ItemAt>
    void adoptInPlace(ShownRecords&& previous, size_t rows, ItemAt itemAt) {
        *this = std::move(previous);
        previous.clear();
        if (_hasOwners) _owners.resize(rows);
        if (_hasWords) _words.resize(rows);
        _rows = rows;
        for (size_t k = 0; k < rows; ++k)
            if (const plat::Value& item = itemAt(k); !matches(k, item)) set(k, item);
    }
    // The records of `rows` rows, row k's taken from row `from(k)` of `previous` (NoRow: none) when
    // that row's record is `itemAt(k)`, captured afresh elsewhere: a list shown in another order or
    // through another filter costs moves, not changes of the references' counts.
    static constexpr size_t NoRow = SIZE_MAX;
    template <class From, class ItemAt>
    void adopt(ShownRecords&& previous, size_t rows, From from, ItemAt itemAt) {
        clear();
        _rows = rows;
        for (size_t k = 0; k < rows; ++k) {
            const plat::Value& item = itemAt(k);
            const size_t r = from(k);
            const bool pointer = heldByPointer(item);
            makeRoom(pointer, rows);
            if (r < previous._rows && previous.matches(r, item)) {
                if (pointer)
                    _owners[k] = std::move(previous._owners[r]);
                else
                    _words[k] = previous._words[r];
            } else if (pointer) {
                _owners[k] = ownerOf(item);
            } else {
                _words[k] = valueWord(item);
            }
        }
        previous.clear();
    }
    // Whether row k's record is `item`: the very same record held by pointer, or an identical value.
    bool matches(size_t k, const plat::Value& item) const {
        if (heldByPointer(item)) return _hasOwners && sameOwner(_owners[k], item);
        return _hasWords && _words[k] == valueWord(item);
    }
    // Row k's record's key (recordKey), or 0 when the record was let go.
    Word key(size_t k) const;
    void set(size_t k, const plat::Value& item);
    void insert(size_t k, const plat::Value& item);
    void erase(size_t k);
    void clear();
    size_t size() const { return _rows; }

private:
    static std::weak_ptr<const void> ownerOf(const plat::Value& item);
    // Compares control blocks, never addresses: the weak reference keeps the record's block taken.
    template <class T>
    static bool sameOwner(const std::weak_ptr<const void>& owner, const std::shared_ptr<T>& held) {
        return !owner.owner_before(held) && !held.owner_before(owner);
    }
    static bool sameOwner(const std::weak_ptr<const void>& owner, const plat::Value& item) {
        switch (item.kind()) {
            case plat::Value::Kind::Object:
                return sameOwner(owner, item.asObject());
            case plat::Value::Kind::Array:
                return sameOwner(owner, item.asArray());
            default:
                return sameOwner(owner, item.asDictionary());
        }
    }
    // Makes the list a row of that kind needs, one entry for each of `rows` rows.
    void makeRoom(bool pointer, size_t rows) {
        if (pointer && !_hasOwners) {
            _owners.resize(rows);
            _hasOwners = true;
        } else if (!pointer && !_hasWords) {
            _words.resize(rows);
            _hasWords = true;
        }
    }

    std::vector<std::weak_ptr<const void>> _owners;  // every row, once a row holds a record by pointer
    std::vector<Word> _words;                         // every row, once a row holds a value
    bool _hasOwners = false, _hasWords = false;
    size_t _rows = 0;
};

}  // namespace kivo::detail
