#include "collection/VisibleList.h"

#include <algorithm>
#include <atomic>
#include <numeric>

#include "Platform/runtime/dispatch.h"
#include "collection/HandedItems.h"

namespace kivo::detail {

VisibleList::VisibleList(plat::ArrayPtr base) : _base(base ? std::move(base) : std::make_shared<plat::Array>()) {}

VisibleList::~VisibleList() { HandedItems::beforeLettingGo(_base); }

size_t VisibleList::indexOfPosition(size_t position) const {
    if (_identity) return position < _count ? position : plat::NotFound;
    if (position > MaxPositions) return plat::NotFound;
    auto it = std::find(_positions.begin(), _positions.end(), static_cast<Position>(position));
    return it == _positions.end() ? plat::NotFound : static_cast<size_t>(it - _positions.begin());
}

size_t VisibleList::indexOfEqual(const plat::Value& item) const {
    // Equality is symmetric, so the sought item runs the test: the entries' own objects are then read
    // only when the item's class defines value equality, and a walk over a million entries does not
    // wait for a million objects to come from memory.
    //
    // A sorted order also visits the base at random. Past a first stretch (where a match costs nothing
    // to find), the base is read in its own order and the matches are mapped back to visible indices.
    // A short view of a long base, and nil (which also matches positions the base no longer reaches),
    // keep the plain walk.
    constexpr size_t Stretch = 4096;
    const size_t n = size();
    const plat::Array& base = *_base;
    const bool byBase = !_identity && !item.isNil() && n > Stretch && n >= base.size() / 4;
    for (size_t k = 0, end = byBase ? Stretch : n; k < end; ++k)
        if (item.isEqual(at(k))) return k;
    if (!byBase) return plat::NotFound;

    PositionVector matches;  // ascending
    for (size_t p = 0, m = std::min(base.size(), MaxPositions + 1); p < m; ++p)
        if (item.isEqual(base[p])) matches.push_back(static_cast<Position>(p));
    if (matches.empty()) return plat::NotFound;
    if (matches.size() == 1) return indexOfPosition(matches.front());
    for (size_t k = Stretch; k < n; ++k)
        if (std::binary_search(matches.begin(), matches.end(), _positions[k])) return k;
    return plat::NotFound;
}

size_t VisibleList::indexOfIdentical(const plat::Value& item) const {
    for (size_t k = 0, n = size(); k < n; ++k)
        if (at(k).isIdentical(item)) return k;
    return plat::NotFound;
}

// ---- rows and what they showed ----

size_t VisibleList::firstStale(size_t from, size_t to) const {
    to = std::min(to, size());
    if (_owned) return plat::NotFound;
    for (size_t k = from; k < to; ++k)
        if (!holds(k) && !gone(k)) return k;
    return plat::NotFound;
}

size_t VisibleList::firstUnheld(size_t from, size_t to) const {
    to = std::min(to, size());
    if (_owned) return plat::NotFound;
    for (size_t k = from; k < to; ++k)
        if (!holds(k)) return k;
    return plat::NotFound;
}

bool VisibleList::positionsInRange() const {
    if (!mayOverrun()) return true;
    size_t reach = _identity ? _count : 0;
    if (!_identity)
        for (Position p : _positions)
            if (p != GonePosition) reach = std::max<size_t>(reach, size_t{p} + 1);
    _reach = reach;
    return reach <= _base->size();
}

namespace {

// Keys sought in a pass over a long list: a bit per hash of a key rules out most other keys at one look,
// and a search of the sorted keys settles the rest. The bits grow with the keys, so that a look for many
// records (a tenth of a long list out) still rules out nearly every entry at one look rather than
// searching the keys for a third of them.
class SoughtKeys {
public:
    // `sought`: (key, row) pairs sorted by key.
    explicit SoughtKeys(const std::vector<std::pair<Word, Position>>& sought) : _sought(sought), _shift(64 - bitsFor(sought.size())) {
        _bits.resize((size_t{1} << (64 - _shift)) / 64);
        for (const auto& entry : sought) _bits[slot(entry.first) / 64] |= std::uint64_t{1} << (slot(entry.first) % 64);
    }
    bool has(Word key) const {
        if (!(_bits[slot(key) / 64] >> (slot(key) % 64) & 1)) return false;
        auto it = std::lower_bound(_sought.begin(), _sought.end(), key, [](const auto& entry, Word w) { return entry.first < w; });
        return it != _sought.end() && it->first == key;
    }

private:
    // At least 16 bits a key: one entry in 16 at most passes the bits without being sought.
    static unsigned bitsFor(size_t keys) {
        unsigned bits = 16;
        while (bits < 30 && (size_t{1} << bits) < 16 * keys) ++bits;
        return bits;
    }
    size_t slot(Word key) const { return static_cast<size_t>((key * 0x9e3779b97f4a7c15ULL) >> _shift); }
    const std::vector<std::pair<Word, Position>>& _sought;
    unsigned _shift;
    std::vector<std::uint64_t> _bits;
};

}  // namespace

void VisibleList::reconcile() const {
    if (_owned) return;
    std::vector<Position> rows;
    for (size_t k = 0, n = size(); k < n; ++k)
        if (!holds(k)) rows.push_back(static_cast<Position>(k));
    relocate(rows, true);
    _looked = true;
    _lookedAt = ListStamp::of(*_base);
}

void VisibleList::lookFor(size_t k) const {
    if (_owned || k >= size() || holds(k)) return;
    if (!gone(k)) {
        reconcile();  // some row's position names another entry now: every row is pointed at its record
        return;
    }
    lookForRows({static_cast<Position>(k)});
}

// Inside shared reads every row that does not hold is looked for at once, so that the next read of such
// a row finds the look standing; a read on its own looks for its own rows' records alone, which makes
// the pass over the base cheaper (fewer records sought).
void VisibleList::lookForRows(const std::vector<Position>& rows) const {
    if (_owned || rows.empty()) return;
    const bool allGone = std::all_of(rows.begin(), rows.end(), [&](Position k) { return gone(k); });
    if (allGone && lookStands()) return;
    if (_sharing > 0)
        reconcile();
    else
        relocate(rows, false);
}

void VisibleList::lookForAll() const {
    if (_owned || (lookStands() && firstStale(0, size()) == plat::NotFound)) return;
    reconcile();
}

namespace {
std::atomic<std::uint64_t> basePasses{0};
}  // namespace

std::uint64_t VisibleList::passesOverBase() { return basePasses.load(std::memory_order_relaxed); }

void VisibleList::relocate(const std::vector<Position>& rows, bool othersHold) const {
    if (_owned || rows.empty()) return;
    // Rows move to where their records stand now, and their records go with them.
    recordsByRow();
    makeExplicit();
    const plat::Array& base = *_base;
    const size_t m = std::min(base.size(), MaxPositions);
    // The records sought, by key; a row found nowhere is gone. A record put in a row after the last
    // refresh is kept by its number: the entries' objects' numbers are looked up too then.
    std::vector<std::pair<Word, Position>> sought;
    sought.reserve(rows.size());
    bool byNumber = false;
    std::vector<bool> wasGone(rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        const Position k = rows[r];
        wasGone[r] = _positions[k] == GonePosition;
        _positions[k] = GonePosition;
        if (const Word key = _records.key(k)) {  // 0: let go, in no list
            sought.emplace_back(key, k);
            byNumber = byNumber || (key & NumberTag);
        }
    }
    std::sort(sought.begin(), sought.end());
    // The entries with a sought key, by key and then position: one pass over the base.
    const SoughtKeys keys(sought);
    std::vector<std::pair<Word, Position>> entries;
    std::vector<bool> candidate(sought.empty() ? 0 : m);
    if (!sought.empty()) basePasses.fetch_add(1, std::memory_order_relaxed);
    for (size_t p = 0; p < m && !sought.empty(); ++p) {
        const plat::Value& entry = base[p];
        const auto p32 = static_cast<Position>(p);
        if (const Word key = recordKey(entry); keys.has(key)) entries.emplace_back(key, p32), candidate[p] = true;
        if (byNumber && entry.isObject())
            if (const Word key = numberKey(*entry.asObject()); keys.has(key)) entries.emplace_back(key, p32), candidate[p] = true;
    }
    std::sort(entries.begin(), entries.end());
    // The entries that rows holding their records show are theirs first.
    std::vector<bool> taken(candidate.size());
    for (size_t j = 0, n = size(); j < n && !entries.empty(); ++j)
        if (const size_t p = _positions[j]; p < candidate.size() && candidate[p] && (othersHold || holds(j))) taken[p] = true;
    // Each key's rows, in row order, take its entries in position order: one no row holds while there
    // is one, else one that a row holds (rows that showed one record all read it). Equal keys are one
    // object, an array or dictionary at one address, or equal values: the row's own comparison settles it.
    size_t e = 0;
    for (size_t i = 0; i < sought.size();) {
        const Word key = sought[i].first;
        while (e < entries.size() && entries[e].first < key) ++e;
        size_t end = e;
        while (end < entries.size() && entries[end].first == key) ++end;
        size_t free = e;  // the entries before it are taken
        for (; i < sought.size() && sought[i].first == key; ++i) {
            const Position k = sought[i].second;
            Position& position = _positions[k];
            for (size_t j = free; j < end && position == GonePosition; ++j) {
                const Position p = entries[j].second;
                if (!taken[p] && _records.matches(k, base[p])) {
                    taken[p] = true;
                    position = p;
                }
                if (taken[p] && j == free) ++free;
            }
            for (size_t j = e; j < end && position == GonePosition; ++j)
                if (_records.matches(k, base[entries[j].second])) position = entries[j].second;
        }
        e = end;
    }
    for (size_t r = 0; r < rows.size(); ++r)
        if (!wasGone[r] && _positions[rows[r]] == GonePosition) {
            ++_wentOut;
            break;
        }
    size_t reach = 0;
    for (Position p : _positions)
        if (p != GonePosition) reach = std::max<size_t>(reach, size_t{p} + 1);
    _reach = reach;
}

plat::Value VisibleList::shownItem(size_t k) const {
    if (k >= size()) return {};
    lookFor(k);
    return holds(k) ? at(k) : plat::Value{};
}

bool VisibleList::foundAgain(const std::vector<Position>& rows) const {
    std::vector<Position> unheld;
    for (Position k : rows) {
        if (k >= size()) continue;
        if (!holds(k)) {
            unheld.push_back(k);
        } else if (!at(k).isNil()) {  // found by a read since (a row that showed nil itself reads nil)
            return true;
        }
    }
    lookForRows(unheld);
    return std::any_of(unheld.begin(), unheld.end(), [&](Position k) { return holds(k) && !at(k).isNil(); });
}

size_t VisibleList::rowShowing(size_t position) const {
    size_t k = indexOfPosition(position);
    if (_owned || (k != plat::NotFound && holds(k))) return k;
    if (position >= _base->size()) return plat::NotFound;
    // The row that shows this entry may stand elsewhere once the rows that no longer hold are
    // pointed at their records.
    if (firstStale(0, size()) != plat::NotFound) {
        reconcile();
        k = indexOfPosition(position);
        return k != plat::NotFound && holds(k) ? k : plat::NotFound;
    }
    // Else no row stands at it, and only a row whose record was found nowhere before may show it now.
    const plat::Value& entry = (*_base)[position];
    for (size_t r = 0, n = size(); r < n; ++r) {
        if (!gone(r) || !_records.matches(slotOf(r), entry)) continue;
        _positions[r] = static_cast<Position>(position);
        _reach = std::max(_reach, position + 1);
        return r;
    }
    return plat::NotFound;
}

void VisibleList::repoint(size_t k, size_t position) {
    _looked = false;
    if (_owned || k >= size() || position >= MaxPositions) return;
    if (positionAt(k) != position) {
        recordsByRow();
        makeExplicit();
        _positions[k] = static_cast<Position>(position);
        _reach = std::max(_reach, position + 1);
    }
    if (_byPosition) _records.grow(position + 1);
    _records.set(slotOf(k), (*_base)[position]);
}

// ---- whole lists ----

void VisibleList::setIdentity(size_t count) {
    _looked = false;
    _identity = true;
    _count = count;
    PositionVector().swap(_positions);
    _reach = count;
    _records.clear();
    _byPosition = true;
    _captured = count == 0;
}

void VisibleList::setPositions(PositionVector positions) {
    _looked = false;
    _identity = false;
    _count = 0;
    _positions = std::move(positions);
    _reach = 0;
    for (Position p : _positions) _reach = std::max<size_t>(_reach, size_t{p} + 1);
    _records.clear();
    _byPosition = true;
    _captured = _positions.empty();
}

void VisibleList::captureRecords(VisibleList* previous) {
    _captured = true;
    if (_owned) return;
    const plat::Array& base = *_base;
    const size_t n = size(), count = std::min(base.size(), MaxPositions);
    auto entry = [&](size_t p) -> const plat::Value& { return p < base.size() ? base[p] : Nil; };
    const bool sameBase = previous && !previous->_owned && previous->_base == _base && previous->_captured;
    // By position while the rows show at least half the base: a slot per entry.
    _byPosition = _identity || 2 * n >= count;
    if (_byPosition) {
        const size_t slots = _identity ? n : count;
        // The positions shown, when a filter left some out.
        std::vector<bool> shownAt;
        if (!_identity && n < count) {
            shownAt.assign(count, false);
            for (Position p : _positions) shownAt[p] = true;
        }
        auto shown = [&](size_t p) { return shownAt.empty() || shownAt[p]; };
        if (sameBase && previous->_byPosition)
            _records.refreshInPlace(std::move(previous->_records), slots, shown, entry);
        else if (!sameBase)
            _records.capture(slots, shown, entry);
        else  // by row before: each row's record moves to its position's slot
            adoptFrom(*previous, slots);
        return;
    }
    if (!sameBase) {
        // The entries lie wherever the order put them: fetch them ahead.
        constexpr size_t Ahead = 16;
        auto rowEntry = [&](size_t k) -> const plat::Value& {
            if (k + Ahead < n && _positions[k + Ahead] < base.size()) __builtin_prefetch(&base[_positions[k + Ahead]]);
            return entry(positionAt(k));
        };
        const auto everyRow = [](size_t) { return true; };
        _records.capture(n, everyRow, rowEntry);
        return;
    }
    adoptFrom(*previous, n);
}

void VisibleList::adoptFrom(VisibleList& previous, size_t slots) {
    const plat::Array& base = *_base;
    const size_t n = size();
    auto entry = [&](size_t k) -> const plat::Value& {
        const size_t p = positionAt(k);
        return p < base.size() ? base[p] : Nil;
    };
    auto slotOfRow = [&](size_t k) { return slotOf(k); };
    if (previous._byPosition) {
        // The record of the entry at p, if a row showed it, lies in slot p.
        const auto samePosition = [&](size_t k) { return positionAt(k); };
        _records.adopt(std::move(previous._records), slots, n, slotOfRow, samePosition, entry);
        return;
    }
    // The row that showed each entry before.
    std::vector<Position> shownBy(std::min(base.size(), MaxPositions), GonePosition);
    for (size_t r = 0, m = previous.size(); r < m; ++r)
        if (const size_t p = previous.positionAt(r); p < shownBy.size()) shownBy[p] = static_cast<Position>(r);
    auto from = [&](size_t k) {
        const size_t p = positionAt(k);
        return p < shownBy.size() && shownBy[p] != GonePosition ? size_t{shownBy[p]} : ShownRecords::NoSlot;
    };
    _records.adopt(std::move(previous._records), slots, n, slotOfRow, from, entry);
}

void VisibleList::recordsByRow() const {
    if (!_byPosition) return;
    _byPosition = false;
    if (_identity) return;  // the slots are the rows already
    ShownRecords byRow;
    byRow.gather(std::move(_records), size(), [&](size_t k) { return positionAt(k); });
    _records = std::move(byRow);
}

void VisibleList::rebind(plat::ArrayPtr base) {
    HandedItems::beforeLettingGo(_base);
    _base = base ? std::move(base) : std::make_shared<plat::Array>();
    _owned = false;
    setIdentity(0);  // an append stays identity only where it starts the base
}

void VisibleList::takeOwnCopy() {  // what the rows show is theirs from now on: no records needed
    reconcile();
    auto copy = std::make_shared<plat::Array>();
    copy->reserve(size());
    for (size_t k = 0; k < size(); ++k) copy->push_back(holds(k) ? at(k) : Nil);
    HandedItems::beforeLettingGo(_base);
    _base = std::move(copy);
    _owned = true;
    setIdentity(_base->size());
}

void VisibleList::clear() {
    if (_owned) {
        HandedItems::beforeEdit(*_base, 0, _base->size());
        _base->clear();
    }
    setIdentity(0);
}

void VisibleList::makeExplicit() const {
    if (!_identity) return;
    _positions.resize(_count);
    std::iota(_positions.begin(), _positions.end(), Position{0});
    _identity = false;
    _count = 0;
}

// The base changed first: the new entry's word is read from it. An entry past the rows (an
// application's unannounced append) stays outside them, as it would at the end.
void VisibleList::insertShared(size_t k, size_t position) {
    const size_t rows = size();
    k = std::min(k, rows);
    _records.insert(_byPosition ? position : k, (*_base)[position]);
    _reach = std::max(_reach, position) + 1;
    if (_identity && k == position && k <= _count) {
        ++_count;
        return;
    }
    makeExplicit();
    shiftPositions(static_cast<Position>(position), 1);
    _positions.insert(_positions.begin() + static_cast<std::ptrdiff_t>(k), static_cast<Position>(position));
}

void VisibleList::appendShared(size_t from, size_t n) {
    const size_t rows = size();
    // Slots past `from` would name entries the base no longer has where they were.
    if (_byPosition && _records.size() > from) recordsByRow();
    for (size_t i = 0; i < n; ++i) _records.insert(_byPosition ? from + i : rows + i, (*_base)[from + i]);
    _reach = std::max(_reach, from + n);
    if (_identity && from == _count) {
        _count += n;
        return;
    }
    makeExplicit();
    for (size_t i = 0; i < n; ++i) _positions.push_back(static_cast<Position>(from + i));
}

void VisibleList::eraseShared(size_t k, size_t position) {
    if (_byPosition)
        _records.erase(position);
    else if (k != plat::NotFound)
        _records.erase(k);
    if (position < _reach) --_reach;
    if (_identity && (k == position || (k == plat::NotFound && position >= _count))) {
        if (k != plat::NotFound) --_count;
        return;
    }
    makeExplicit();
    if (k < _positions.size()) _positions.erase(_positions.begin() + static_cast<std::ptrdiff_t>(k));
    if (position < MaxPositions) shiftPositions(static_cast<Position>(position + 1), -1);
}

void VisibleList::shiftPositions(Position from, int delta) {
    // A sorted order holds positions on both sides of `from` at random, so a branch per entry is
    // mispredicted half the time: the shift is added as 0 or 1 instead, which also runs in vector
    // lanes.
    const auto step = static_cast<Position>(delta);
    for (auto& q : _positions) q += step * static_cast<Position>((q >= from) & (q != GonePosition));
}

void VisibleList::insertOwned(size_t k, const plat::Value& item) {
    plat::Array& base = *_base;
    k = std::min(k, base.size());
    HandedItems::beforeEdit(base, k, base.size(), 1);
    base.insert(base.begin() + static_cast<std::ptrdiff_t>(k), item);
    setIdentity(base.size());
}

void VisibleList::eraseOwned(size_t k) {
    plat::Array& base = *_base;
    if (k < base.size()) HandedItems::beforeEdit(base, k, base.size());
    if (k < base.size()) base.erase(base.begin() + static_cast<std::ptrdiff_t>(k));
    setIdentity(base.size());
}

void VisibleList::replaceOwned(size_t k, const plat::Value& item) {
    if (k >= _base->size()) return;
    HandedItems::beforeEdit(*_base, k, k + 1);
    (*_base)[k] = item;
}

plat::ArrayPtr VisibleList::materialize(bool strict, bool* missing) const {
    auto list = std::make_shared<plat::Array>();
    const size_t n = size();
    list->reserve(n);
    const plat::Array& base = *_base;
    if (_identity) {
        size_t reach = std::min(n, base.size());
        list->assign(base.begin(), base.begin() + static_cast<std::ptrdiff_t>(reach));
        list->resize(n);
    } else {
        // The items lie wherever the order put them: fetch their entries ahead.
        constexpr size_t Ahead = 16;
        for (size_t k = 0; k < n; ++k) {
            if (k + Ahead < n && _positions[k + Ahead] < base.size()) __builtin_prefetch(&base[_positions[k + Ahead]]);
            list->push_back(_positions[k] < base.size() ? base[_positions[k]] : Nil);
        }
    }
    if (missing) *missing = false;
    if (_owned) return list;
    // Each entry taken must be the row's record; a row marked gone reads nil.
    for (size_t k = 0; k < n; ++k) {
        if (positionAt(k) < base.size() && _records.matches(slotOf(k), (*list)[k])) continue;
        if (strict || !gone(k)) return nullptr;
        if (missing) *missing = true;
    }
    return list;
}

// ---- ListShelf ----

void ListShelf::keep(std::shared_ptr<const void> list, size_t entries) {
    _keptEntries += entries;
    _kept.emplace_back(std::move(list), entries);
    size_t drop = 0;
    while (_keptEntries > EntryBudget && drop + 1 < _kept.size()) _keptEntries -= _kept[drop++].second;
    _kept.erase(_kept.begin(), _kept.begin() + static_cast<std::ptrdiff_t>(drop));
    // One release waits at a time; a queue emptied without running it (a test's reset) lets the next
    // retirement schedule another.
    if (!_scheduled.expired()) return;
    auto token = std::make_shared<int>(0);
    _scheduled = token;
    plat::dispatch::async(plat::dispatch::Queue::main(), [weak = weak_from_this(), token] {
        (void)token;  // held until the release has run
        if (auto shelf = weak.lock()) shelf->releaseAll();
    });
}

}  // namespace kivo::detail
