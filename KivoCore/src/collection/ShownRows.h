#pragma once
// What each row of a collection view showed at the last refresh: its record, kept in step with the
// rows as the view edits them. The application may change its shared source list without telling the
// view; a row's position may then name another record, and only comparing the entry there with the
// row's record tells.
//
// A record the platform holds by pointer is that record while both its address and its lifetime are
// the same: records handed out with a parent's count (shared_ptr's aliasing constructor) share a
// control block and differ by address, and a record made where one the application let go lay may
// have its address. An object's lifetime is told by its serial number. A refresh keeps each row's
// object by its address alone and takes a mark of the serial numbers: the object found at that
// address later is the row's while its number lies below the mark, for an object made after the
// mark where the row's lay has a number above it. A refresh thus reads the list, never the objects,
// and changes no count. A record put in a row afterwards is kept by its number. An array or a
// dictionary has no number: the row keeps its address and a weak reference to the control block it
// was named through, which cannot then be handed to another record whatever the allocator does with
// the blocks the application lets go. While that block lives, so does the record, and the array or
// dictionary at its address is the record however it is named now; once the block has gone, one
// found there is another. Other values are kept as a word of their value: an equal number, string
// or date in the row's place is the same item.
//
// One object is one record however the shared pointer naming it was made (its own, one that owns
// nothing, one that shares another's count): two values name one record when they are identical
// (plat::Value::isIdentical: for the kinds held by pointer, the same address, which no two living
// records of one kind share).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Platform/foundation/object.h"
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

// The address of a record held by pointer (below 2^62), else its value word: a key that finds an entry
// of a list by its record. Living records with one address (an array at the start of another) differ
// by their control blocks, objects by their numbers.
Word recordKey(const plat::Value& item);

// An object kept by its serial number: bit 62 keeps the word apart from addresses.
inline constexpr Word NumberTag = Word{1} << 62;
inline Word numberKey(const plat::Object& object) { return object.serialNumber() | NumberTag; }
inline Word addressOf(const plat::Object& object) { return reinterpret_cast<std::uintptr_t>(&object); }

// Asks the memory system for the start of an item's object (the first two cache lines, where a small
// model object keeps its members) ahead of its use: a pass over many items otherwise waits for each.
inline void prefetchObject(const plat::Value& item) {
    if (const plat::Object* o = item.asObject().get()) {
        __builtin_prefetch(o);
        __builtin_prefetch(reinterpret_cast<const char*>(o) + 64);
    }
}

// A counted change of a control block lets no other memory access pass it, so a pass that changes the
// counts of many records lying apart waits for each block alone (a request to fetch ahead may be
// dropped when its page is not mapped in the translation cache). Plain reads of the counts, a stretch
// at a time, bring a stretch's blocks in together; the counted changes then find them at hand.
inline constexpr size_t TouchStretch = 32;
// Reads the count of the control block behind an array or a dictionary (0 for other values).
inline long touchBlock(const plat::Value& item) {
    switch (item.kind()) {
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
// list decides). A slot keeps its record's word: an object's address (kept by a whole capture, under
// the mark it took) or number (kept alone), the address of an array or a dictionary with a weak
// reference to its control block once some slot holds one, or a value word; an empty slot has the
// word 0 and no reference, and matches no record.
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
        _mark = other._mark;
        return *this;
    }
    ~ShownRecords() { clear(); }

    // `slots` slots, slot s holding `itemAt(s)` where `shown(s)`, empty elsewhere.
    template <class Shown, class ItemAt>
    void capture(size_t slots, Shown shown, ItemAt itemAt) {
        clear();
        _mark = plat::Object::serialNumberMark();
        _words.reserve(slots);
        // Objects kept by address cost a read of the list and a store each: the run of them first.
        size_t start = 0;
        for (; start < slots; ++start) {
            if (!shown(start)) {
                _words.push_back(0);
                continue;
            }
            const plat::Value& item = itemAt(start);
            if (!item.isObject()) break;
            _words.push_back(addressOf(*item.asObject()));
        }
        for (size_t from = start; from < slots; from += TouchStretch) {
            const size_t to = std::min(slots, from + TouchStretch);
            if (_hasOwners) {
                long sum = 0;
                for (size_t s = from; s < to; ++s)
                    if (shown(s)) sum += touchBlock(itemAt(s));
                keepRead(sum);
            }
            for (size_t s = from; s < to; ++s) {
                if (shown(s))
                    append(itemAt(s), slots);
                else
                    appendEmpty();
            }
        }
        _slots = slots;
    }
    // The same, reusing the slots of `previous` (numbered alike) where they still hold the same array or
    // dictionary: refreshing a list that did not change changes no count and takes no new memory.
    template <class Shown, class ItemAt>
    void refreshInPlace(ShownRecords&& previous, size_t slots, Shown shown, ItemAt itemAt) {
        *this = std::move(previous);
        _mark = plat::Object::serialNumberMark();
        truncate(slots);
        if (_hasOwners) _owners.resize(slots);
        _words.resize(slots);
        _slots = slots;
        for (size_t s = 0; s < slots; ++s) {
            if (!shown(s)) {
                empty(s);
                continue;
            }
            const plat::Value& item = itemAt(s);
            if (item.isObject())
                keepObject(s, *item.asObject());
            else if (!keeps(s, item))
                set(s, item);
        }
    }
    // `slots` slots, row k's record `itemAt(k)` in slot `slotOf(k)` for each of `rows` rows: an array's
    // or a dictionary's moved from slot `from(k)` of `previous` (NoSlot: none) when that slot holds it,
    // every other record kept afresh. A list shown in another order or through another filter costs
    // moves, not changes of the counts.
    static constexpr size_t NoSlot = SIZE_MAX;
    template <class SlotOf, class From, class ItemAt>
    void adopt(ShownRecords&& previous, size_t slots, size_t rows, SlotOf slotOf, From from, ItemAt itemAt) {
        clear();
        _mark = plat::Object::serialNumberMark();
        _words.assign(slots, 0);
        if (previous._hasOwners) {
            _owners.resize(slots);
            _hasOwners = true;
        }
        _slots = slots;
        for (size_t k = 0; k < rows; ++k) {
            const size_t s = slotOf(k);
            const plat::Value& item = itemAt(k);
            if (item.isObject()) {
                keepObject(s, *item.asObject());
                continue;
            }
            const size_t r = from(k);
            if (r < previous._slots && previous.keeps(r, item)) {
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
        _mark = previous._mark;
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

    // Whether slot s holds `item`: the very same record held by pointer, however it is named, or an
    // identical value.
    bool matches(size_t s, const plat::Value& item) const {
        if (s >= _slots) return false;
        if (item.isObject()) {
            const plat::Object& object = *item.asObject();
            const Word w = _words[s];
            if (w == addressOf(object)) return object.serialNumber() < _mark;
            return (w & NumberTag) && w == numberKey(object);
        }
        if (!heldByPointer(item)) return _words[s] == valueWord(item);
        return _hasOwners && _words[s] == recordKey(item) && (sameOwner(_owners[s], item) || !_owners[s].expired());
    }
    // The same, with an array or a dictionary named through the very block the slot keeps: the slot
    // may stay as it is for it.
    bool keeps(size_t s, const plat::Value& item) const {
        if (item.isObject() || !heldByPointer(item)) return matches(s, item);
        return s < _slots && _hasOwners && _words[s] == recordKey(item) && sameOwner(_owners[s], item);
    }
    // Asks for slot s's word ahead of its use.
    void fetch(size_t s) const {
        if (s < _slots) __builtin_prefetch(&_words[s]);
    }
    // Slot s's record's word, or 0 when the slot is empty: its key (recordKey), or an object's number
    // (numberKey).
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
        return item.kind() == plat::Value::Kind::Array ? sameOwner(owner, item.asArray()) : sameOwner(owner, item.asDictionary());
    }
    static std::weak_ptr<const void> ownerOf(const plat::Value& item);
    static Word wordAlone(const plat::Value& item);
    // Whether keeping `item` takes a weak reference: an array or a dictionary.
    static bool needsOwner(const plat::Value& item) { return heldByPointer(item) && !item.isObject(); }
    // Slot `s` of `slots` needs a weak reference: the slots before it get empty ones.
    void startOwners(size_t s, size_t slots) {
        if (_hasOwners) return;
        _owners.reserve(slots);
        _owners.resize(s);
        _hasOwners = true;
    }
    // The next slot's record, of `slots` slots.
    void append(const plat::Value& item, size_t slots) {
        if (item.isObject()) {
            if (_hasOwners) _owners.emplace_back();
            _words.push_back(addressOf(*item.asObject()));
        } else if (needsOwner(item)) {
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
    // Slot s keeps an object under the mark of the capture that runs.
    void keepObject(size_t s, const plat::Object& object) {
        // A list refreshed as it was rewrites nothing.
        if (const Word address = addressOf(object); _words[s] != address) _words[s] = address;
        if (_hasOwners) _owners[s].reset();
    }
    void empty(size_t s) {
        _words[s] = 0;
        if (_hasOwners) _owners[s].reset();
    }
    // Lets go of the slots from `slots` on.
    void truncate(size_t slots);

    using Owner = std::weak_ptr<const void>;
    std::vector<Word, HugePageAllocator<Word>> _words;     // every slot
    std::vector<Owner, HugePageAllocator<Owner>> _owners;  // every slot, once a slot holds an array or a dictionary
    bool _hasOwners = false;
    size_t _slots = 0;
    // Objects kept by address were seen there before this mark (see plat::Object::serialNumberMark).
    std::uint64_t _mark = 0;
};

}  // namespace kivo::detail
