#pragma once
// A collection view's visible list as positions into a base list, not as items: a refresh writes
// 32-bit numbers, and an edit moves numbers, where a list of items would take and drop a counted
// reference for every entry. Items are fetched by position when asked.
//
// The base is normally the source list itself, shared with the application. When the view must
// show items its source no longer has (the source was swapped while refreshes were held back), it
// takes a private copy of the visible items instead, and the positions then run 0, 1, 2, ...
// over that copy. The whole source in source order needs no numbers at all (identity).
//
// Lists handed out by the view (ListShelf) are copies made when first asked for, never changed
// afterwards.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Platform/foundation/value.h"
#include "collection/ShownRows.h"

namespace kivo::detail {

using Position = std::uint32_t;
using PositionVector = std::vector<Position>;

// The largest list whose positions fit (the largest position marks a row whose record left).
inline constexpr size_t MaxPositions = UINT32_MAX;

// A list's storage and size at one moment: code that inserts into or erases from the list shows as a
// difference.
struct ListStamp {
    const plat::Value* data = nullptr;
    size_t size = 0;
    static ListStamp of(const plat::Array& list) { return {list.data(), list.size()}; }
    bool matches(const plat::Array& list) const { return list.data() == data && list.size() == size; }
};

class VisibleList {
public:
    explicit VisibleList(plat::ArrayPtr base);
    ~VisibleList();
    VisibleList(const VisibleList&) = delete;
    VisibleList& operator=(const VisibleList&) = delete;

    const plat::ArrayPtr& base() const { return _base; }
    // Whether the base is the view's own copy rather than the application's list.
    bool ownsBase() const { return _owned; }
    bool isIdentity() const { return _identity; }

    // ---- rows and what they showed (see ShownRows.h) ----
    // An application that edits its shared list without telling the view leaves positions naming
    // other entries, or none; an owned base changes only through the view.
    //
    // Every row showed a record at the last refresh, read or not. Row k holds when its position
    // reaches an entry and that entry is its record: one look, however long the list.
    bool holds(size_t k) const {
        if (_owned) return true;
        const size_t p = positionAt(k);
        return p < _base->size() && _records.matches(_byPosition ? p : k, (*_base)[p]);
    }
    // Whether row k's record was found nowhere in the base at the last look for it. The application may
    // have put it back since: a read of the row looks again (lookFor).
    bool gone(size_t k) const { return !_owned && positionAt(k) == GonePosition; }
    // The first row of [from, to) that neither holds nor is known gone, or plat::NotFound.
    size_t firstStale(size_t from, size_t to) const;
    // The first row of [from, to) that does not hold (stale or gone), or plat::NotFound.
    size_t firstUnheld(size_t from, size_t to) const;
    // Whether the base may have got shorter than the positions reach (a look at its size only).
    bool mayOverrun() const { return !_owned && _base->size() < _reach; }
    // Whether every position reaches an entry: a look at the size, and a pass over the positions only
    // when the base got shorter.
    bool positionsInRange() const;
    // Points every row that does not hold at the entry where its record stands now, or marks it gone
    // where the base has it nowhere; rows marked gone before are looked for again, as their records may
    // have come back. One pass over the base for all rows, so a change of the base costs one pass, not
    // one per row. Rows that showed one record take one entry each while there are entries of it no row
    // holds, and share one after that: a row reads nil only while its record is out of the base.
    // Moving the positions to where the records stand changes nothing the rows show, so it is a read.
    void reconcile() const;
    // Looks for row k's record where the row does not hold: every row's when some row's position names
    // another entry now (one pass for all), else as lookForRows.
    void lookFor(size_t k) const;
    // Looks for the records of `rows`, rows that do not hold: nothing while a look stands for them (see
    // beginSharedLook), every row's at once inside shared reads, else theirs alone (one pass).
    void lookForRows(const std::vector<Position>& rows) const;
    // Every row's record, unless a look stands and every row holds or is known gone.
    void lookForAll() const;

    // One read of many rows (begun and ended by the view): while one is open, a look (reconcile) stands for the rows it found nowhere
    // until the base changes length or storage, a row met no longer holds its record, or the rows are
    // edited; a read of such a row then costs no pass over the base. The application's changes in place
    // meanwhile, unannounced and met by no row read, show at the next read outside. Nested reads share
    // the outermost one's look.
    void beginSharedLook() const {
        if (_sharing++ == 0) _looked = false;
    }
    void endSharedLook() const {
        if (_sharing > 0 && --_sharing == 0) _looked = false;
    }
    // The view is about to edit the base: a record it puts in may be one a look found nowhere.
    void forgetLook() const { _looked = false; }
    // A list that replaces another in the middle of shared reads (a refresh) joins them.
    void joinSharedLooks(std::uint32_t depth) const {
        _sharing = depth;
        _looked = false;
    }
    // The passes over a base that looks for records have made, in every list of the process: a read of
    // many rows makes one per change of the base, never one per row.
    static std::uint64_t passesOverBase();
    // The record row k showed: the entry there while the row holds, after a look (lookFor) when it does
    // not; nil while the record is out of the base.
    plat::Value shownItem(size_t k) const;
    // Whether any of `rows`, which read nil in a list made before because their records were out of the
    // base, finds its record now: they are looked for again (one pass over the base for all of them).
    bool foundAgain(const std::vector<Position>& rows) const;
    // Counts the looks that found some row's record out of the base that was not known out before: a
    // list made of the rows before such a look hands out a record the rows no longer read.
    std::uint64_t recordsWentOut() const { return _wentOut; }
    // Whether `item` is row k's record, whether or not it is still in the base.
    bool showed(size_t k, const plat::Value& item) const {
        if (_owned || holds(k)) return at(k).isIdentical(item);
        return _records.matches(slotOf(k), item);
    }
    // The row whose record stands at `position` of the base: rows that no longer name their records are
    // pointed at them first, and a row whose record was found nowhere before takes the entry when its
    // record is back there; plat::NotFound when no row shows that entry.
    size_t rowShowing(size_t position) const;
    // Row k now shows the entry at `position` (a new record put there through the view).
    void repoint(size_t k, size_t position);

    size_t size() const { return _identity ? _count : _positions.size(); }
    size_t positionAt(size_t k) const { return _identity ? k : _positions[k]; }
    // Asks for what reading the rows after k will need: the entries of rows a little ahead, then the
    // objects and records of the rows between.
    void fetchAhead(size_t k) const {
        constexpr size_t Entries = 48, Objects = 24;
        const plat::Array& base = *_base;
        if (const size_t j = k + Entries; j < size() && positionAt(j) < base.size()) __builtin_prefetch(&base[positionAt(j)]);
        if (const size_t j = k + Objects; j < size() && positionAt(j) < base.size()) {
            prefetchObject(base[positionAt(j)]);
            _records.fetch(slotOf(j));
        }
    }
    // The entry row k's position names; nil when the base no longer reaches it (the application
    // shortened the list behind the view's back) or the row's record is gone.
    const plat::Value& at(size_t k) const {
        size_t p = positionAt(k);
        return p < _base->size() ? (*_base)[p] : Nil;
    }
    // The visible index of the item at `position` of the base, or plat::NotFound.
    size_t indexOfPosition(size_t position) const;
    // The first visible index of an item equal to (the very same as) `item`, or plat::NotFound.
    size_t indexOfEqual(const plat::Value& item) const;
    size_t indexOfIdentical(const plat::Value& item) const;

    // ---- whole lists ----
    // Each leaves the rows without records: a refresh captures them once the rows are final.
    void setIdentity(size_t count);
    void setPositions(PositionVector positions);
    // Every row's record is the entry its position names now (after a refresh). Rows of `previous`,
    // the list this one replaces, give up their records where they show the same entries.
    void captureRecords(VisibleList* previous);
    // Rebinds an empty visible list to `base`.
    void rebind(plat::ArrayPtr base);
    // Replaces the base by a private copy of the visible items.
    void takeOwnCopy();
    void clear();

    // ---- edits of a shared base: the base changed first, the positions follow ----
    // An item was inserted into the base at `position`; it becomes visible at k.
    void insertShared(size_t k, size_t position);
    // The items at [from, from + n) of the base were appended, and become visible at the end.
    void appendShared(size_t from, size_t n);
    // The base lost its item at `position`, visible at k (plat::NotFound when it was not visible).
    void eraseShared(size_t k, size_t position);

    // ---- edits of an owned base: the visible index is the position ----
    void insertOwned(size_t k, const plat::Value& item);
    void eraseOwned(size_t k);
    void replaceOwned(size_t k, const plat::Value& item);

    // A new list of the records the rows showed, nil for those marked gone; null when some row no
    // longer holds and is not marked gone (reconcile first, or refresh), or, `strict`, gone either.
    // `missing`, when given, tells whether some row read nil for a record out of the base.
    plat::ArrayPtr materialize(bool strict, bool* missing = nullptr) const;

private:
    // Positions of rows whose record left the base: beyond every base a view can show.
    static constexpr Position GonePosition = UINT32_MAX;
    void makeExplicit() const;
    // The slot of row k's record: the row's position while the records are kept by position, else k.
    size_t slotOf(size_t k) const { return _byPosition ? positionAt(k) : k; }
    // Keeps the records by row from now on.
    void recordsByRow() const;
    // Points each of `rows` (rows that do not hold) at an entry holding its record, or marks it gone (see
    // reconcile). `othersHold`: every other row holds, so no row needs a look to tell which entries
    // rows hold.
    void relocate(const std::vector<Position>& rows, bool othersHold) const;
    // The rows' records in `slots` slots, moved from `previous`'s (a list of the same base) where they
    // show the same records.
    void adoptFrom(VisibleList& previous, size_t slots);
    // Every position at or after `from` moves by `delta` (+1 or -1); rows gone keep theirs.
    void shiftPositions(Position from, int delta);

    inline static const plat::Value Nil{};
    plat::ArrayPtr _base;
    // A reconcile moves positions to where the rows' records stand, which is a read of the view.
    mutable PositionVector _positions;
    mutable size_t _count = 0;  // identity: the number of visible items
    mutable bool _identity = true;
    bool _owned = false;
    // Above every position but the gone ones: the base's size when the positions were made, moved
    // since with them.
    mutable size_t _reach = 0;
    // None for an owned base, whose rows always hold. Kept by position (slot p for the row that shows
    // position p) while the rows show most of the base in any order: a refresh over the same base then
    // finds every record in its slot, whatever the new order or filter, and moves none. Kept by row once
    // rows are pointed at their records elsewhere (a reconcile), or when the rows show little of the
    // base. A read may change the way, not the records.
    mutable ShownRecords _records;
    mutable bool _byPosition = true;
    // Whether the records describe the rows (set by a capture), so that a refresh may take them over.
    bool _captured = true;
    // Shared reads open (see beginSharedLook), and whether a look among them stands: the base as it found it.
    mutable std::uint32_t _sharing = 0;
    mutable bool _looked = false;
    mutable ListStamp _lookedAt;
    mutable std::uint64_t _wentOut = 0;
    bool lookStands() const { return _looked && _sharing > 0 && _lookedAt.matches(*_base); }
};

// Lists the view handed out and no longer describes. A list that someone still holds goes with its
// holder; one that nobody holds may still be walked by reference (a loop over `*view->items()` that
// edits the view), so it is kept until the main run loop turns, or until the kept lists grow past a
// budget (then the oldest goes first).
class ListShelf : public std::enable_shared_from_this<ListShelf> {
public:
    // Takes the list (of items, of groups) unless someone else holds it.
    template <class List>
    void retire(std::shared_ptr<List> list) {
        if (!list || list.use_count() > 1) return;  // a holder keeps it as it is
        size_t entries = list->size();
        keep(std::shared_ptr<const void>(std::move(list)), entries);
    }
    void releaseAll() {
        _kept.clear();
        _keptEntries = 0;
    }
    size_t keptCount() const { return _kept.size(); }

private:
    static constexpr size_t EntryBudget = size_t{1} << 22;
    void keep(std::shared_ptr<const void> list, size_t entries);

    std::vector<std::pair<std::shared_ptr<const void>, size_t>> _kept;
    size_t _keptEntries = 0;
    std::weak_ptr<const void> _scheduled;  // alive while a release waits on the main queue
};

// Thrown when the application's code run inside a rebuild changed the base list: every position
// worked out so far may be stale.
struct BaseListChanged {};

// Notices a change of a list's size or storage, as application code run while it is being read may
// make.
class BaseGuard {
public:
    explicit BaseGuard(const plat::Array& list) : _list(list), _stamp(ListStamp::of(list)) {}
    void check() const {
        if (!_stamp.matches(_list)) throw BaseListChanged{};
    }
    size_t size() const { return _stamp.size; }

private:
    const plat::Array& _list;
    ListStamp _stamp;
};

}  // namespace kivo::detail
