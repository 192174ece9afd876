#pragma once
// Internal to the project (not installed), header only: a table keyed by addresses (the identities of
// objects), for tables of up to millions of them made without one allocation per entry. Open
// addressing with linear probing in a power-of-two array of places, a multiplicative hash (objects are
// aligned, so an address's low bits say little and its high bits are spread), and a place let go
// marked so that probes go on past it. An address may be listed more than once, with different values,
// as in a table of (identity, holder) pairs.
//
// Growing is all or nothing: an allocation that fails leaves the table as it was, and once `reserve`
// has made room for n more entries, the next n `insert`s allocate nothing and so cannot fail.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace plat::detail {

template <class V>
class AddressTable {
public:
    std::size_t size() const { return _live; }
    bool empty() const { return _live == 0; }

    // Room for `more` further entries: the next `more` inserts allocate nothing.
    void reserve(std::size_t more) {
        if (2 * (_used + more) > _places.size()) rebuild(_live + more);
    }
    // Lists `id` (not null) with `value`, whether or not it is listed already.
    V& insert(const void* id, V value) {
        reserve(1);
        std::size_t i = start(id);
        while (_places[i].id && _places[i].id != gone()) i = next(i);
        if (!_places[i].id) ++_used;
        _places[i] = {id, std::move(value)};
        ++_live;
        return _places[i].value;
    }
    // The value of the first listing of `id` that `accept` takes, or null.
    template <class Accept>
    V* find(const void* id, Accept&& accept) {
        const std::size_t i = locate(id, accept);
        return i == None ? nullptr : &_places[i].value;
    }
    V* find(const void* id) {
        return find(id, [](const V&) { return true; });
    }
    // Lets go of the first listing of `id` that `accept` takes; true when there was one.
    template <class Accept>
    bool erase(const void* id, Accept&& accept) {
        const std::size_t i = locate(id, accept);
        if (i == None) return false;
        _places[i] = {gone(), V{}};
        --_live;
        return true;
    }
    // Every value listed with `id`.
    template <class F>
    void forEach(const void* id, F&& f) const {
        if (_places.empty()) return;
        for (std::size_t i = start(id); _places[i].id; i = next(i))
            if (_places[i].id == id) f(_places[i].value);
    }
    // Every listing, as (id, value).
    template <class F>
    void forEachEntry(F&& f) const {
        for (const Place& p : _places)
            if (p.id && p.id != gone()) f(p.id, p.value);
    }
    void clear() {
        _places = {};
        _used = 0;
        _live = 0;
    }

private:
    static_assert(std::is_nothrow_move_constructible_v<V> && std::is_nothrow_move_assignable_v<V>,
                  "a rebuild that fails halfway would lose listings");
    static constexpr std::size_t None = SIZE_MAX;
    struct Place {
        const void* id = nullptr;
        V value{};
    };
    static const void* gone() { return reinterpret_cast<const void*>(std::uintptr_t{1}); }

    static std::size_t startIn(const void* id, int shift) {
        const std::uint64_t h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(id)) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(h >> shift);
    }
    std::size_t start(const void* id) const { return startIn(id, _shift); }
    template <class Accept>
    std::size_t locate(const void* id, Accept&& accept) const {
        if (_places.empty()) return None;
        for (std::size_t i = start(id); _places[i].id; i = next(i))
            if (_places[i].id == id && accept(_places[i].value)) return i;
        return None;
    }
    std::size_t next(std::size_t i) const { return (i + 1) & (_places.size() - 1); }
    // A new array for `live` entries, at most half full, the listings moved over without the places
    // let go; the old array stays whole until the new one is made.
    void rebuild(std::size_t live) {
        std::size_t size = 16;
        while (size < 2 * live) size *= 2;
        std::vector<Place> fresh(size);
        const int shift = 64 - std::countr_zero(size);
        for (Place& p : _places)
            if (p.id && p.id != gone()) {
                std::size_t i = startIn(p.id, shift);
                while (fresh[i].id) i = (i + 1) & (size - 1);
                fresh[i] = std::move(p);
            }
        _places.swap(fresh);
        _shift = shift;
        _used = _live;
    }

    std::vector<Place> _places;
    int _shift = 64;
    std::size_t _used = 0;  // places not empty (listings and places let go)
    std::size_t _live = 0;  // listings
};

}  // namespace plat::detail
