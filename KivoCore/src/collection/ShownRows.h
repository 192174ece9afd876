#pragma once
// What each row of a collection view showed, as one word per row: the identity of the item handed
// out there (in a list of items, one item, a group's list or an announcement). The application may
// change its shared source list without telling the view; a row's position then may name another
// item, and only comparing the word with the item the position names now tells. Rows never handed
// out have no word (0): whatever their position names is what they would show.
//
// Identity is the platform's: objects, arrays and dictionaries by address, other values by value (an
// equal number, string or date in a row's place is the same item). An address is compared while
// the item may be gone: a record dropped and replaced in the same place by a new one at the same
// address cannot be told apart (a list handed out and still held keeps its items alive, which rules
// that out for them).

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "Platform/foundation/value.h"

namespace kivo::detail {

using Word = std::uint64_t;

// Never 0. Equal for identical values (Value::isIdentical); different ones differ, but for strings
// compared by a 64-bit hash of their text.
Word identityWord(const plat::Value& item);

// A row whose item left the list while the row could not be refreshed: stale whatever its position
// names.
inline constexpr Word GoneWord = ~Word{0};

// Zeroed memory straight from calloc: a view of a million rows that hands out one row gets pages of
// zeros that the system maps only as they are touched.
template <class T>
struct CallocAllocator {
    using value_type = T;
    CallocAllocator() = default;
    template <class U>
    CallocAllocator(const CallocAllocator<U>&) {}
    T* allocate(size_t n) {
        if (void* p = std::calloc(n, sizeof(T))) return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, size_t) { std::free(p); }
    // Default-initialisation writes nothing: calloc's zeros stay untouched.
    template <class U>
    void construct(U* p) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    friend bool operator==(const CallocAllocator&, const CallocAllocator&) { return true; }
};

// One word per row, kept in step with the rows; empty while no row was handed out. A few rows handed
// out one by one (a control reading the rows on screen after a refresh) are kept as pairs: a word for
// every row of a long list is made only once many rows or the whole list were handed out.
class ShownWords {
public:
    bool empty() const { return _words.empty() && _few.empty(); }
    Word at(size_t k) const {
        if (!_words.empty()) return k < _words.size() ? _words[k] : 0;
        auto it = lowerBound(k);
        return it != _few.end() && it->first == k ? it->second : 0;
    }
    // Sets row k's word, of `rows` rows.
    void set(size_t k, Word w, size_t rows) {
        if (_words.empty()) {
            auto it = lowerBound(k);
            if (it != _few.end() && it->first == k) {
                it->second = w;
                return;
            }
            if (_few.size() < FewRows) {
                _few.insert(it, {k, w});
                return;
            }
            spread(rows);
        }
        if (k < _words.size()) _words[k] = w;
    }
    // A row inserted at k, of `rowsBefore` rows before it.
    void insert(size_t k, Word w, size_t rowsBefore) {
        if (_words.empty() && _few.size() >= FewRows) spread(rowsBefore);
        if (!_words.empty()) {
            _words.insert(_words.begin() + static_cast<std::ptrdiff_t>(std::min(k, _words.size())), w);
            return;
        }
        auto it = lowerBound(k);
        for (auto j = it; j != _few.end(); ++j) ++j->first;
        _few.insert(it, {k, w});
    }
    void erase(size_t k) {
        if (!_words.empty()) {
            if (k < _words.size()) _words.erase(_words.begin() + static_cast<std::ptrdiff_t>(k));
            return;
        }
        auto it = lowerBound(k);
        if (it != _few.end() && it->first == k) it = _few.erase(it);
        for (; it != _few.end(); ++it) --it->first;
    }
    void clear() {
        std::vector<Word, CallocAllocator<Word>>().swap(_words);
        _few.clear();
    }

private:
    static constexpr size_t FewRows = 64;
    using Pair = std::pair<size_t, Word>;
    std::vector<Pair>::iterator lowerBound(size_t k) {
        return std::lower_bound(_few.begin(), _few.end(), k, [](const Pair& p, size_t row) { return p.first < row; });
    }
    std::vector<Pair>::const_iterator lowerBound(size_t k) const {
        return std::lower_bound(_few.begin(), _few.end(), k, [](const Pair& p, size_t row) { return p.first < row; });
    }
    void spread(size_t rows) {
        _words.resize(std::max<size_t>(rows, 1));
        for (const auto& [k, w] : _few)
            if (k < _words.size()) _words[k] = w;
        _few.clear();
    }

    std::vector<Word, CallocAllocator<Word>> _words;  // every row, once spread
    std::vector<Pair> _few;                           // rows ascending, before that
};

// Finds an item of a list by its identity word; the index is built on the first look-up, so make
// one for each pass and drop it before the list can change again.
class RecordFinder {
public:
    explicit RecordFinder(const plat::Array& list) : _list(list) {}
    // The first index of an item with that word, or plat::NotFound.
    size_t find(Word w);

private:
    const plat::Array& _list;
    std::vector<std::pair<Word, size_t>> _index;  // sorted by word, then index
    bool _built = false;
};

}  // namespace kivo::detail
