#pragma once
// What each row of a collection view showed at the last refresh: its record, kept in step with the
// rows as the view edits them. The application may change its shared source list without telling the
// view; a row's position may then name another record, and only comparing the entry there with the
// row's record tells.
//
// A record the platform holds by pointer (an object, an array, a dictionary) is that record while both
// its address and its lifetime (its control block) are the same: records handed out with a parent's
// count (shared_ptr's aliasing constructor) share a control block and differ by address, and a record
// made where one the application let go lay may have its address. The row keeps the address and a
// weak reference to the control block, which cannot then be handed to another record whatever the
// allocator does with the blocks the application lets go. Other values are kept as a word of their
// value: an equal number, string or date in the row's place is the same item.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Platform/foundation/value.h"
#include "collection/HugePageAllocator.h"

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

// The address of a record held by pointer (below 2^63), else its value word: a key that finds an entry
// of a list by its record. Living records with one address (one lies at the start of another, or one
// object is handed out with two counts) differ by their control blocks.
Word recordKey(const plat::Value& item);

// Whether two entries are the same record: for records held by pointer, the same address and the same
// control block (compared without touching either count); else identical values.
bool sameRecord(const plat::Value& a, const plat::Value& b);

// A counted change of a control block lets no other memory access pass it, so a pass that changes the
// counts of many records lying apart waits for each block alone (a request to fetch ahead may be
// dropped when its page is not mapped in the translation cache). Plain reads of the counts, a stretch
// at a time, bring a stretch's blocks in together; the counted changes then find them at hand.
inline constexpr size_t TouchStretch = 32;
// Reads the count of the control block behind a record held by pointer (0 for other values).
inline long touchBlock(const plat::Value& item) {
    switch (item.kind()) {
        case plat::Value::Kind::Object:
            return item.asObject().use_count();
        case plat::Value::Kind::Array:
            return item.asArray().use_count();
        case plat::Value::Kind::Dictionary:
            return item.asDictionary().use_count();
        default:
            return 0;
    }
}
// Keeps reads whose results are otherwise unused.
inline void keepRead(long sum) { asm volatile("" : : "r"(sum)); }

// Records in numbered slots (a slot per row, or per position of the list the rows show: the visible
// list decides). A slot keeps its record's key (recordKey), and a weak reference to the record's
// control block once some slot holds a record by pointer; an empty slot has the key 0 and no
// reference, and matches no record.
class ShownRecords {
public:
    ShownRecords() = default;
    ShownRecords(ShownRecords&& other) noexcept { *this = std::move(other); }
    ShownRecords& operator=(ShownRecords&& other) noexcept {
        clear();
        _words = std::move(other._words);
        _owners = std::move(other._owners);
        _hasOwners = std::exchange(other._hasOwners, false);
        _slots = std::exchange(other._slots, 0);
        return *this;
    }
    ~ShownRecords() { clear(); }

    // `slots` slots, slot s holding `itemAt(s)` where `shown(s)`, empty elsewhere.
    template <class Shown, class ItemAt>
    void capture(size_t slots, Shown shown, ItemAt itemAt) {
        clear();
        _words.reserve(slots);
        for (size_t from = 0; from < slots; from += TouchStretch) {
            const size_t to = std::min(slots, from + TouchStretch);
            long sum = 0;
            for (size_t s = from; s < to; ++s)
                if (shown(s)) sum += touchBlock(itemAt(s));
            keepRead(sum);
            for (size_t s = from; s < to; ++s) {
                if (shown(s))
                    append(itemAt(s), slots);
                else
                    appendEmpty();
            }
        }
        _slots = slots;
    }
    // The same, reusing the slots of `previous` (numbered alike) where they still hold the same record:
    // refreshing a list that did not change is a compare, with no change of the references' counts and
    // no new memory.
    template <class Shown, class ItemAt>
    void refreshInPlace(ShownRecords&& previous, size_t slots, Shown shown, ItemAt itemAt) {
        *this = std::move(previous);
        truncate(slots);
        if (_hasOwners) _owners.resize(slots);
        _words.resize(slots);
        _slots = slots;
        for (size_t s = 0; s < slots; ++s) {
            if (!shown(s))
                empty(s);
            else if (const plat::Value& item = itemAt(s); !matches(s, item))
                set(s, item);
        }
    }
    // `slots` slots, row k's record `itemAt(k)` in slot `slotOf(k)` for each of `rows` rows: moved from
    // slot `from(k)` of `previous` (NoSlot: none) when that slot holds it, captured afresh elsewhere. A
    // list shown in another order or through another filter costs moves, not changes of the counts.
    static constexpr size_t NoSlot = SIZE_MAX;
    template <class SlotOf, class From, class ItemAt>
    void adopt(ShownRecords&& previous, size_t slots, size_t rows, SlotOf slotOf, From from, ItemAt itemAt) {
        clear();
        _words.assign(slots, 0);
        if (previous._hasOwners) {
            _owners.resize(slots);
            _hasOwners = true;
        }
        _slots = slots;
        for (size_t k = 0; k < rows; ++k) {
            const size_t s = slotOf(k), r = from(k);
            const plat::Value& item = itemAt(k);
            if (r < previous._slots && previous.matches(r, item)) {
                _words[s] = previous._words[r];
                if (_hasOwners) _owners[s] = std::move(previous._owners[r]);
            } else {
                set(s, item);
            }
        }
        previous.clear();
    }
    // `rows` slots, slot k taken from slot `from(k)` of `previous` whatever it holds (NoSlot: empty).
    template <class From>
    void gather(ShownRecords&& previous, size_t rows, From from) {
        clear();
        _words.assign(rows, 0);
        _hasOwners = previous._hasOwners;
        if (_hasOwners) _owners.resize(rows);
        _slots = rows;
        for (size_t k = 0; k < rows; ++k) {
            if (const size_t r = from(k); r < previous._slots) {
                _words[k] = previous._words[r];
                if (_hasOwners) _owners[k] = std::move(previous._owners[r]);
            }
        }
        previous.clear();
    }

    // Whether slot s holds `item`: the very same record held by pointer, or an identical value.
    bool matches(size_t s, const plat::Value& item) const {
        if (s >= _slots) return false;
        if (!heldByPointer(item)) return _words[s] == valueWord(item);
        return _hasOwners && _words[s] == recordKey(item) && sameOwner(_owners[s], item);
    }
    // Slot s's record's key, or 0 when the slot is empty.
    Word key(size_t s) const { return s < _slots ? _words[s] : 0; }
    void set(size_t s, const plat::Value& item);
    void insert(size_t s, const plat::Value& item);
    void erase(size_t s);
    // Empty slots up to `slots` slots.
    void grow(size_t slots);
    void clear();
    size_t size() const { return _slots; }

private:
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
    static std::weak_ptr<const void> ownerOf(const plat::Value& item);
    // Slot `s` of `slots` needs a weak reference: the slots before it get empty ones.
    void startOwners(size_t s, size_t slots) {
        if (_hasOwners) return;
        _owners.reserve(slots);
        _owners.resize(s);
        _hasOwners = true;
    }
    // The next slot's record, of `slots` slots.
    void append(const plat::Value& item, size_t slots) {
        if (heldByPointer(item)) {
            startOwners(_words.size(), slots);
            _owners.push_back(ownerOf(item));
            _words.push_back(recordKey(item));
        } else {
            appendEmpty();
            _words.back() = valueWord(item);
        }
    }
    void appendEmpty() {
        if (_hasOwners) _owners.emplace_back();
        _words.push_back(0);
    }
    void empty(size_t s) {
        _words[s] = 0;
        if (_hasOwners) _owners[s].reset();
    }
    // Lets go of the slots from `slots` on.
    void truncate(size_t slots);

    using Owner = std::weak_ptr<const void>;
    std::vector<Word, HugePageAllocator<Word>> _words;     // every slot
    std::vector<Owner, HugePageAllocator<Owner>> _owners;  // every slot, once a slot holds a record by pointer
    bool _hasOwners = false;
    size_t _slots = 0;
};

}  // namespace kivo::detail
