// Every row of a collection view showed a record at the view's last refresh, whether anybody read the
// row or not: a positional edit or read acts on that record, or does nothing and says so, never on
// another record, whatever the application did to its shared list behind the view's back and wherever
// the allocator puts the records it makes afterwards.
//
// The test run's allocator holds freed blocks back, so records here come from a few blocks that are
// handed out again at once, most recently freed first: a record made after another was let go takes
// its place in memory. Some records are members of one block handed out with the block's count
// (shared_ptr's aliasing constructor): they share a control block and differ by address. The tests
// hold no record themselves (rows are followed by serial number), beyond the second member of a pair
// not yet handed out and the records a run took out of the list to put back later, so a record lives
// exactly as long as the source list, the view and the run's hand keep it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Platform/runtime/run_loop.h"
#include "Platform/testing/log_capture.h"
#include "collection/collection_fixture.h"
#include "collection/unannounced_change.h"

using namespace kivo::detail;

namespace {

// A few blocks given out again as soon as they are freed, the latest first; larger or further
// requests go to the heap.
class ReusedBlocks {
public:
    static constexpr std::size_t Count = 8, Size = 512;
    static ReusedBlocks& shared() {
        static ReusedBlocks blocks;
        return blocks;
    }
    void* take(std::size_t bytes) {
        if (bytes > Size || _freeCount == 0) return ::operator new(bytes);
        return _blocks[_free[--_freeCount]];
    }
    void give(void* p) {
        auto* bytes = static_cast<unsigned char*>(p);
        if (bytes < &_blocks[0][0] || bytes >= &_blocks[0][0] + sizeof(_blocks)) {
            ::operator delete(p);
            return;
        }
        _free[_freeCount++] = static_cast<std::size_t>(bytes - &_blocks[0][0]) / Size;
    }

private:
    ReusedBlocks() {
        for (std::size_t i = 0; i < Count; ++i) _free[i] = Count - 1 - i;
    }
    alignas(64) unsigned char _blocks[Count][Size];
    std::size_t _free[Count];
    std::size_t _freeCount = Count;
};

// A record that knows its serial number, made either in one block with its control block
// (allocate_shared) or in a block of its own (new), each from the reused blocks.
class SerialRecord : public Product {
public:
    SerialRecord(std::uint64_t serial, double price) : Product("r" + std::to_string(serial), price), serial(serial) {}
    static void* operator new(std::size_t bytes) { return ReusedBlocks::shared().take(bytes); }
    static void operator delete(void* p) { ReusedBlocks::shared().give(p); }
    std::uint64_t serial;
};

template <class T>
struct ReusedBlockAllocator {
    using value_type = T;
    ReusedBlockAllocator() = default;
    template <class U>
    ReusedBlockAllocator(const ReusedBlockAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(ReusedBlocks::shared().take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t) { ReusedBlocks::shared().give(p); }
    friend bool operator==(const ReusedBlockAllocator&, const ReusedBlockAllocator&) { return true; }
};

plat::Value makeRecord(std::uint64_t serial, double price, bool ownBlock) {
    if (ownBlock) return std::shared_ptr<SerialRecord>(new SerialRecord(serial, price));
    return std::allocate_shared<SerialRecord>(ReusedBlockAllocator<SerialRecord>{}, serial, price);
}

// Two records in one block, each handed out with the block's count.
struct SerialPair {
    SerialPair(std::uint64_t serial, double firstPrice, double secondPrice)
        : first(serial, firstPrice), second(serial + 1, secondPrice) {}
    SerialRecord first, second;
};
static_assert(sizeof(SerialPair) + 64 <= ReusedBlocks::Size, "a pair and its control block fit one reused block");

// The pair's two records, made in one reused block.
std::pair<plat::Value, plat::Value> makePair(std::uint64_t serial, double firstPrice, double secondPrice) {
    auto pair = std::allocate_shared<SerialPair>(ReusedBlockAllocator<SerialPair>{}, serial, firstPrice, secondPrice);
    return {plat::ObjectPtr(pair, &pair->first), plat::ObjectPtr(pair, &pair->second)};
}

std::uint64_t serialOf(const plat::Value& item) {
    const auto* record = dynamic_cast<const SerialRecord*>(item.asObject().get());
    return record ? record->serial : 0;
}

const void* addressOf(const plat::Value& item) { return item.asObject().get(); }

std::string serials(const plat::Array& list) {
    std::string s;
    for (const auto& item : list) s += (s.empty() ? "" : " ") + (item.isNil() ? std::string("nil") : std::to_string(serialOf(item)));
    return s;
}

std::string serials(const std::vector<std::uint64_t>& list) {
    std::string s;
    for (auto serial : list) s += (s.empty() ? "" : " ") + std::to_string(serial);
    return s;
}

size_t indexOfSerial(const plat::Array& list, std::uint64_t serial) {
    for (size_t i = 0; i < list.size(); ++i)
        if (serialOf(list[i]) == serial) return i;
    return plat::NotFound;
}

plat::ArrayPtr recordsNumbered(int count, bool ownBlocks) {
    auto list = std::make_shared<plat::Array>();
    for (int i = 1; i <= count; ++i) list->push_back(makeRecord(static_cast<std::uint64_t>(i), i, ownBlocks));
    return list;
}

bool logged(const plat::testing::LogCapture& log, const std::string& part) {
    for (const auto& line : log.lines())
        if (line.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

// The application lets go of the record row 2 showed, and makes a new one, which the allocator puts
// where the old one was: the new record was never shown, so no row acts on it.
TEST(KivoCollectionViewShownRecords, ARecordMadeWhereALeftOneWasIsNotTheRowsRecord) {
    struct Place {
        const char* what;
        size_t at;  // where the new record goes; past the end: appended
    };
    for (const Place& place : {Place{"appended", 99}, Place{"inserted at 0", 0}, Place{"inserted at 3", 3}})
        for (bool batch : {false, true})
            for (bool readByCurrent : {false, true}) {
                SCOPED_TRACE(std::string(place.what) + (batch ? ", in a batch" : "") + (readByCurrent ? ", read as current" : ""));
                auto source = recordsNumbered(5, true);
                auto view = KivoCollectionView::create(source);
                if (readByCurrent) {
                    view->moveCurrentToPosition(2);
                    EXPECT_EQ(serialOf(view->currentItem()), 3u);
                } else {
                    EXPECT_EQ(serialOf(view->itemAt(2)), 3u);
                }
                if (batch) view->beginUpdate();
                const void* left = addressOf((*source)[2]);
                source->erase(source->begin() + 2);
                plat::Value made = makeRecord(6, 6, true);
                ASSERT_EQ(addressOf(made), left) << "the new record takes the block of the one let go";
                source->insert(source->begin() + static_cast<std::ptrdiff_t>(std::min(place.at, source->size())), made);
                const std::string before = serials(*source);
                if (batch) {
                    EXPECT_TRUE(view->itemAt(2).isNil()) << "row 2 showed record 3, which left";
                    EXPECT_EQ(serials(*view->items()), "1 2 nil 4 5");
                    EXPECT_FALSE(view->contains(made));
                    view->moveCurrentTo(made);
                    EXPECT_EQ(view->currentPosition(), -1);
                }
                made = {};
                plat::testing::LogCapture log;
                view->removeAt(2);
                EXPECT_EQ(serials(*source), before);
                EXPECT_TRUE(logged(log, "removeAt: the item row 2 showed is no longer in the source list"));
                if (batch) view->endUpdate();
            }
}

// No row was read: the application selects record 4 by the item itself, then drops record 2. Row 3
// showed record 4 at the last refresh, so that record goes; when record 4 left instead, nothing goes.
TEST(KivoCollectionViewShownRecords, ARowNeverReadActsOnTheRecordItShowed) {
    struct Case {
        const char* what;
        size_t dropped;  // source index
        const char* source;
        bool nothingRemoved;
    };
    for (const Case& c : {Case{"record 2 dropped", 1, "1 3 5 6", false}, Case{"record 4 dropped", 3, "1 2 3 5 6", true}})
        for (bool batch : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (batch ? ", in a batch" : ""));
            auto source = recordsNumbered(6, false);
            auto view = KivoCollectionView::create(source);
            AnnouncementLog announced(*view);
            ASSERT_TRUE(view->moveCurrentTo((*source)[3]));
            if (batch) view->beginUpdate();
            source->erase(source->begin() + static_cast<std::ptrdiff_t>(c.dropped));
            plat::testing::LogCapture log;
            view->removeAt(view->currentPosition());
            EXPECT_EQ(serials(*source), c.source);
            EXPECT_EQ(logged(log, "removeAt: the item row 3 showed is no longer in the source list"), c.nothingRemoved);
            const auto lines = announced.take();
            EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("remove", 0) == 0; }),
                      c.nothingRemoved ? 0 : 1);
            for (const auto& line : lines) {
                if (line.rfind("remove", 0) == 0) {
                    EXPECT_NE(line.find("[r4]"), std::string::npos) << line;
                }
            }
            if (batch) view->endUpdate();
        }
}

// Two dictionaries handed out with their parent's count share one control block: A and B swap places
// behind the view's back, and row 0, which showed A, still acts on A, read or not, with the view free
// or in a batch.
TEST(KivoCollectionViewShownRecords, RecordsSharingAControlBlockAreToldApartByTheirAddresses) {
    struct Parent {
        plat::Dictionary a{{"name", plat::Value("A")}}, b{{"name", plat::Value("B")}};
    };
    for (bool read : {false, true})
        for (bool batch : {false, true}) {
            SCOPED_TRACE(std::string(read ? "row 0 read" : "row 0 never read") + (batch ? ", in a batch" : ""));
            auto parent = std::make_shared<Parent>();
            const plat::Value a(plat::DictionaryPtr(parent, &parent->a)), b(plat::DictionaryPtr(parent, &parent->b));
            const plat::Value c(std::make_shared<plat::Dictionary>(plat::Dictionary{{"name", plat::Value("C")}}));
            auto source = std::make_shared<plat::Array>(plat::Array{a, b, c});
            auto view = KivoCollectionView::create(source);
            if (read) {
                EXPECT_EQ(view->itemAt(0).asDictionary().get(), &parent->a);
            }
            if (batch) view->beginUpdate();
            std::swap((*source)[0], (*source)[1]);
            if (batch) {
                EXPECT_EQ(view->itemAt(0).asDictionary().get(), &parent->a) << "row 0 showed A";
                EXPECT_TRUE(view->contains(a));
                view->moveCurrentTo(a);
                EXPECT_EQ(view->currentPosition(), 0);
            }
            view->removeAt(0);
            ASSERT_EQ(source->size(), 2u);
            EXPECT_EQ((*source)[0].asDictionary().get(), &parent->b) << "A went, B and C stay";
            EXPECT_EQ((*source)[1].asDictionary().get(), c.asDictionary().get());
            if (batch) view->endUpdate();
            EXPECT_EQ(view->itemAt(0).asDictionary().get(), &parent->b);
        }
}

// ---- generated runs against a plain model ----
// The model keeps, for every row, the serial of the record it showed at the last refresh (worked out
// from the source by the view's rules: a filter on the price, a stable sort by price), follows each
// announcement (checking that a removal or replacement names the row's record), and says what every
// positional edit and read must do. The application changes the list behind the view's back in between,
// records leave and new ones take their blocks, rows are read in every way or not at all, with the view
// free, in a batch, with an item under edit or a new item pending.

namespace {

enum class RunShape { Plain, Sorted, Filtered, Grouped };

// Roads a run may take besides changes that leave records for good.
struct RunRoads {
    // The application takes records out of its list and puts them back (see takeOutOrPutBack), and
    // announced edits bring records back too; the run keeps the records taken out meanwhile.
    bool putBack = false;
    // Records are named through pointers with control blocks of their own, in the view's calls and in
    // the list itself.
    bool rename = false;
};

// Another name for the object `item` holds: a pointer that owns nothing (the caller keeps the object
// alive), one sharing an unrelated count, or one sharing the count of a holder of the object, which
// keeps it alive (a holder rather than a deleter: the object's own weak reference to itself is left
// alone, and no block outlives the object).
enum class Naming { OwningNothing, SharingAnotherCount, KeepingItAlive };
plat::Value renamed(const plat::Value& item, Naming naming) {
    plat::Object* object = item.asObject().get();
    switch (naming) {
        case Naming::OwningNothing:
            return plat::ObjectPtr(object, [](plat::Object*) {});
        case Naming::SharingAnotherCount: {
            static const auto unrelated = std::make_shared<int>(0);
            return plat::ObjectPtr(unrelated, object);
        }
        default:
            return plat::ObjectPtr(std::make_shared<plat::ObjectPtr>(item.asObject()), object);
    }
}

class ShownRecordsRun {
public:
    explicit ShownRecordsRun(unsigned seed, RunRoads roads = {})
        : _rng(seed), _shape(static_cast<RunShape>(seed % 4)), _ascending(seed % 8 < 4), _roads(roads) {
        for (int i = 0, n = 3 + static_cast<int>(_rng() % 10); i < n; ++i) _source->push_back(fresh());
        _view = KivoCollectionView::create(_source);
        _view->setNewItemCreator([this] { return fresh(); });
        if (_shape == RunShape::Sorted) _view->sortDescriptions()->addObject(std::make_shared<KivoSortDescription>("price", _ascending));
        if (_shape == RunShape::Filtered)
            _view->setFilter([](const plat::Value& item) { return static_cast<int>(item.as<Product>()->price) % 3 != 0; });
        if (_shape == RunShape::Grouped)
            _view->groupDescriptions()->addObject(std::make_shared<KivoPropertyGroupDescription>("rating"));
        _rows = visibleOf(*_source);
        _view->collectionChanged()->addHandler(
            [this](const std::shared_ptr<KivoEventContainer>& c) { follow(*c->args<KivoNotifyCollectionChangedEventArgs>()); }, _owner);
    }

    void step() {
        _keptForTheStep = {};
        const size_t roll = pick(20);
        if (roll < 6)
            changeBehindTheView();
        else if (roll < 10)
            read();
        else if (roll < 12)
            hold();
        else if (roll < 13)
            plat::RunLoop::main().runUntilIdle();  // lists the view handed out and nobody holds are let go
        else
            edit();
        checkCurrent();
    }

    void settle() {
        _view->commitEdit();
        _view->commitNew();
        while (_view->isUpdating()) _view->endUpdate();
        const plat::Array items = *_view->items();
        if (serials(items) != serials(_rows)) fail("after settling the view lists " + serials(items));
    }

    std::vector<std::string> faults;

private:
    size_t pick(size_t n) { return n == 0 ? 0 : _rng() % n; }
    // A record in a block of its own, one made with its control block, or a member of a pair (the
    // other member comes out at a later call).
    plat::Value fresh() {
        if (!_secondOfPair.isNil() && pick(2) == 0) return std::exchange(_secondOfPair, {});
        plat::Value record;
        if (const size_t how = pick(3); how < 2) {
            record = makeRecord(++_made, static_cast<double>(_rng() % 50), how == 0);
        } else {
            auto [first, second] = makePair(_made + 1, static_cast<double>(_rng() % 50), static_cast<double>(_rng() % 50));
            _made += 2;
            second.as<Product>()->rating = static_cast<double>(_rng() % 3);
            record = std::move(first);
            _secondOfPair = std::move(second);
        }
        record.as<Product>()->rating = static_cast<double>(_rng() % 3);
        return record;
    }
    bool heldBack() const { return _view->isUpdating() || _view->isEditingItem() || _view->isAddingNew(); }
    bool inSource(std::uint64_t serial) const { return indexOfSerial(*_source, serial) != plat::NotFound; }
    void fail(const std::string& what) {
        std::string trail;
        for (size_t i = _trail.size() > 12 ? _trail.size() - 12 : 0; i < _trail.size(); ++i) trail += "\n    " + _trail[i];
        faults.push_back(what + "\n  source: " + serials(*_source) + "\n  rows: " + serials(_rows) + (heldBack() ? " (held back)" : "") +
                         "\n  last steps:" + trail);
    }
    void note(std::string step) { _trail.push_back(std::move(step)); }

    // The rows a refresh makes of `source`.
    std::vector<std::uint64_t> visibleOf(const plat::Array& source) const {
        std::vector<std::pair<double, std::uint64_t>> kept;
        for (const auto& item : source) {
            const double price = item.as<Product>()->price;
            if (_shape != RunShape::Filtered || static_cast<int>(price) % 3 != 0) kept.emplace_back(price, serialOf(item));
        }
        if (_shape == RunShape::Sorted)
            std::stable_sort(kept.begin(), kept.end(), [this](const auto& a, const auto& b) {
                return _ascending ? a.first < b.first : a.first > b.first;
            });
        std::vector<std::uint64_t> rows;
        for (const auto& k : kept) rows.push_back(k.second);
        return rows;
    }

    void follow(const KivoNotifyCollectionChangedEventArgs& a) {
        ++_heard;
        auto namesRow = [&](const char* what) {
            const auto at = a.oldStartingIndex();
            const bool ok = a.oldItems() && a.oldItems()->size() == 1 && at >= 0 && static_cast<size_t>(at) < _rows.size() &&
                            _rows[static_cast<size_t>(at)] == serialOf((*a.oldItems())[0]);
            if (!ok)
                fail(std::string(what) + " announced of " + (a.oldItems() ? serials(*a.oldItems()) : "nothing") + " at row " +
                     std::to_string(at) + ", which showed another record");
            return ok;
        };
        switch (a.action()) {
            case KivoNotifyCollectionChangedActionAdd: {
                std::vector<std::uint64_t> added;
                for (const auto& item : *a.items()) added.push_back(serialOf(item));
                const auto at = static_cast<size_t>(std::clamp<std::int64_t>(a.startingIndex(), 0, static_cast<std::int64_t>(_rows.size())));
                _rows.insert(_rows.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
                break;
            }
            case KivoNotifyCollectionChangedActionRemove:
                if (namesRow("a removal")) _rows.erase(_rows.begin() + static_cast<std::ptrdiff_t>(a.oldStartingIndex()));
                break;
            case KivoNotifyCollectionChangedActionReplace:
                if (namesRow("a replacement")) _rows[static_cast<size_t>(a.oldStartingIndex())] = serialOf((*a.items())[0]);
                break;
            default:
                _rows = visibleOf(*_source);
        }
    }

    void changeBehindTheView() {
        if (_roads.putBack && pick(2) == 0) {
            kivo::detail::takeOutOrPutBack(*_source, _rng, _taken, [this] { return fresh(); });
            if (_taken.size() > 6) _taken.erase(_taken.begin());
        } else if (_roads.rename && pick(4) == 0 && !_source->empty()) {
            plat::Value& entry = (*_source)[pick(_source->size())];
            entry = renamed(entry, Naming::KeepingItAlive);
        } else {
            kivo::detail::changeBehindTheView(*_source, _rng, [this] { return fresh(); });
        }
        note("behind the view: " + serials(*_source));
    }

    // A record an announced edit adds: a new one, or one taken out before.
    plat::Value added() {
        if (!_roads.putBack || _taken.empty() || pick(2) == 0) return fresh();
        const size_t k = pick(_taken.size());
        plat::Value record = std::move(_taken[k].first);
        _taken.erase(_taken.begin() + static_cast<std::ptrdiff_t>(k));
        return record;
    }

    // What row r hands out: its record, or nil while refreshes are held back and the record left.
    void expectRow(const plat::Value& got, size_t r, const std::string& what) {
        if (r >= _rows.size()) {
            if (!got.isNil()) fail(what + " handed out " + std::to_string(serialOf(got)) + " past the rows");
            return;
        }
        if (serialOf(got) == _rows[r]) return;
        if (got.isNil() && heldBack() && !inSource(_rows[r])) return;
        fail(what + " handed out " + (got.isNil() ? std::string("nil") : std::to_string(serialOf(got))) + " for row " +
             std::to_string(r) + ", which showed " + std::to_string(_rows[r]));
    }

    void read() {
        note("a read");
        switch (pick(_shape == RunShape::Grouped ? 5 : 4)) {
            case 0: {
                const plat::ArrayPtr items = _view->items();
                if (items->size() != _rows.size()) return fail("items() lists " + serials(*items));
                for (size_t r = 0; r < items->size(); ++r) expectRow((*items)[r], r, "items()");
                break;
            }
            case 3:
                _view->forEachItem([this](std::int32_t i, const plat::Value& item) {
                    expectRow(item, static_cast<size_t>(i), "forEachItem at " + std::to_string(i));
                });
                break;
            case 4:
                readGroups();
                break;
            case 1: {
                const size_t r = pick(_rows.size() + 2);
                const plat::Value got = _view->itemAt(static_cast<std::int32_t>(r));
                expectRow(got, r, "itemAt(" + std::to_string(r) + ")");
                break;
            }
            default: {
                if (pick(2) == 0 && !_rows.empty()) _view->moveCurrentToPosition(static_cast<std::int32_t>(pick(_rows.size())));
                const plat::Value got = _view->currentItem();
                const std::int32_t p = _view->currentPosition();
                if (p >= 0) expectRow(got, static_cast<size_t>(p), "currentItem at " + std::to_string(p));
            }
        }
    }

    // The groups' lists hold the rows' records; a list never refreshes the view, so a record that left the
    // source may read nil there.
    void readGroups() {
        std::multiset<std::uint64_t> grouped;
        size_t nils = 0;
        auto walk = [&](auto& self, const KivoCollectionViewGroupList& groups) -> void {
            for (const auto& g : groups) {
                for (const auto& item : *g->items()) item.isNil() ? void(++nils) : void(grouped.insert(serialOf(item)));
                self(self, g->groups());
            }
        };
        walk(walk, _view->groups());
        for (std::uint64_t serial : _rows) {
            if (auto it = grouped.find(serial); it != grouped.end())
                grouped.erase(it);
            else if (nils > 0 && !inSource(serial))
                --nils;
            else
                return fail("the groups' lists lack " + std::to_string(serial));
        }
        if (!grouped.empty() || nils > 0) fail("the groups' lists hold more than the rows");
    }

    void hold() {
        note(std::string("hold: ") + (_view->isUpdating() ? "batch " : "") + (_view->isEditingItem() ? "edit " : "") +
             (_view->isAddingNew() ? "new " : "") + "changes");
        switch (pick(3)) {
            case 0:
                if (_view->isUpdating())
                    _view->endUpdate();
                else
                    _view->beginUpdate();
                break;
            case 1:
                if (_view->isEditingItem())
                    pick(2) == 0 ? _view->commitEdit() : _view->cancelEdit();
                else
                    _view->editItem(someRecord(true));
                break;
            default:
                if (_view->isAddingNew())
                    pick(2) == 0 ? _view->commitNew() : _view->cancelNew();
                else
                    _view->addNew();
        }
    }

    // A record of the source, one taken out of it, or a new one that no row showed; named through another
    // pointer at times (`kept`: by one the view may keep).
    plat::Value someRecord(bool kept = false) {
        plat::Value record;
        if (_roads.putBack && !_taken.empty() && pick(5) == 0)
            record = _taken[pick(_taken.size())].first;
        else
            record = _source->empty() || pick(5) == 0 ? fresh() : (*_source)[pick(_source->size())];
        return named(record, kept);
    }
    plat::Value named(const plat::Value& record, bool kept = false) {
        if (!_roads.rename || pick(2) == 0) return record;
        _keptForTheStep.push_back(record);
        return renamed(record, kept ? Naming::KeepingItAlive : static_cast<Naming>(pick(3)));
    }
    std::uint64_t pendingNew() const { return _view->isAddingNew() ? serialOf(_view->currentAddItem()) : 0; }
    std::uint64_t underEdit() const { return _view->isEditingItem() ? serialOf(_view->currentEditItem()) : 0; }
    // A removal of the pending new item or of the item under edit ends its add or its edit (an item that
    // is both has its add cancelled).
    void expectEnded(std::uint64_t removed, std::uint64_t wasNew, std::uint64_t wasEdited, const std::string& what) {
        if (removed == 0) return;
        if (removed == wasNew && _view->isAddingNew()) fail(what + " left the view adding the item it removed");
        if (removed == wasEdited && removed != wasNew && _view->isEditingItem()) fail(what + " left the view editing the item it removed");
    }

    // The first row that showed `serial`, after the call (a call may refresh first).
    std::int32_t rowOf(std::uint64_t serial) const {
        auto it = std::find(_rows.begin(), _rows.end(), serial);
        return it == _rows.end() ? -1 : static_cast<std::int32_t>(it - _rows.begin());
    }

    void edit() {
        plat::testing::LogCapture log;
        const plat::Array before = *_source;
        plat::Array expected = before;
        std::string what;
        auto without = [&](std::uint64_t serial) {
            if (size_t i = indexOfSerial(expected, serial); i != plat::NotFound) expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(i));
        };
        const std::uint64_t wasNew = pendingNew(), wasEdited = underEdit();
        switch (pick(8)) {
            case 0: {
                const size_t r = pick(_rows.size() + 1);
                const std::uint64_t shown = r < _rows.size() ? _rows[r] : 0;
                what = "removeAt(" + std::to_string(r) + ") of a row that showed " + std::to_string(shown);
                without(shown);
                _view->removeAt(static_cast<std::int32_t>(r));
                if (shown != 0 && indexOfSerial(before, shown) == plat::NotFound &&
                    !logged(log, "removeAt: the item row " + std::to_string(r) + " showed is no longer in the source list"))
                    fail(what + " removed nothing without saying so");
                if (indexOfSerial(before, shown) != plat::NotFound) expectEnded(shown, wasNew, wasEdited, what);
                break;
            }
            case 1: {
                // The pending new item or the item under edit at times.
                const plat::Value pending = _view->isAddingNew() ? _view->currentAddItem() : _view->currentEditItem();
                const plat::Value item = !pending.isNil() && pick(3) == 0 ? named(pending) : someRecord();
                what = "remove " + std::to_string(serialOf(item));
                without(serialOf(item));
                _view->remove(item);
                expectEnded(serialOf(item), wasNew, wasEdited, what);
                break;
            }
            case 2: {
                if (before.empty()) return;
                const size_t i = pick(before.size());
                const plat::Value item = added();
                what = "replaceObjectAtIndex " + std::to_string(i);
                expected[i] = item;
                _view->replaceObjectAtIndex(i, item);
                break;
            }
            case 3: {
                const size_t i = pick(before.size() + 1);
                const plat::Value item = added();
                what = "insertObject at " + std::to_string(i);
                expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(i), item);
                _view->insertObject(item, i);
                break;
            }
            case 4: {
                const plat::Value item = added();
                what = "addObject";
                expected.push_back(item);
                _view->addObject(item);
                break;
            }
            case 5: {
                const plat::Value item = someRecord();
                what = "contains " + std::to_string(serialOf(item));
                const bool got = _view->contains(item);
                if (got != (rowOf(serialOf(item)) >= 0)) fail("contains " + std::to_string(serialOf(item)) + " answered " + (got ? "yes" : "no"));
                break;
            }
            case 6: {
                const plat::Value item = someRecord();
                what = "moveCurrentTo " + std::to_string(serialOf(item));
                _view->moveCurrentTo(item);
                if (_view->currentPosition() != rowOf(serialOf(item)))
                    fail("moveCurrentTo " + std::to_string(serialOf(item)) + " went to " + std::to_string(_view->currentPosition()));
                break;
            }
            default: {
                const plat::Value item = wasEdited != 0 && pick(3) == 0 ? named(_view->currentEditItem(), true) : someRecord(true);
                what = "editItem " + std::to_string(serialOf(item));
                const bool wasEditing = _view->isEditingItem() && _view->currentEditItem().isIdentical(item);
                const int heard = _heard;
                _view->editItem(item);
                if (wasEditing && (_heard != heard || !_view->currentEditItem().isIdentical(item)))
                    fail("editItem of the item under edit began another edit");
                const bool editing = _view->isEditingItem() && _view->currentEditItem().isIdentical(item);
                if (!wasEditing && editing != (rowOf(serialOf(item)) >= 0))
                    fail("editItem " + std::to_string(serialOf(item)) + (editing ? " began" : " did not begin"));
                if (!wasEditing && editing && _view->currentPosition() != rowOf(serialOf(item)))
                    fail("editItem " + std::to_string(serialOf(item)) + " left the current position at " +
                         std::to_string(_view->currentPosition()));
            }
        }
        note(what.empty() ? "a find" : what);
        if (serials(*_source) != serials(expected)) fail(what + " left the source other than asked: " + serials(*_source));
    }

    void checkCurrent() {
        const std::int32_t p = _view->currentPosition();
        if (p >= static_cast<std::int32_t>(_rows.size()) || p < -1) fail("the current position " + std::to_string(p) + " lies past the rows");
    }

    std::mt19937 _rng;
    RunShape _shape;
    bool _ascending;
    std::uint64_t _made = 0;
    plat::Value _secondOfPair;  // the other member of the last pair made, until it is handed out
    plat::ArrayPtr _source = std::make_shared<plat::Array>();
    std::shared_ptr<KivoCollectionView> _view;
    std::vector<std::uint64_t> _rows;
    std::vector<std::string> _trail;  // the steps taken, for the report of a fault
    std::shared_ptr<int> _owner = std::make_shared<int>(0);
    RunRoads _roads;
    TakenOut _taken;                        // records the application took out of its list (putBack)
    std::vector<plat::Value> _keptForTheStep;  // records named by pointers that own nothing, kept for the step
    int _heard = 0;                         // announcements so far
};

}  // namespace

TEST(KivoCollectionViewShownRecords, GeneratedRunsActOnTheRecordsTheRowsShowedAtTheLastRefresh) {
    PinnedLocale pinned;
    plat::testing::LogCapture log;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        ShownRecordsRun run(seed);
        for (int i = 0; i < 60 && run.faults.empty(); ++i) run.step();
        if (run.faults.empty()) run.settle();
        if (!run.faults.empty()) {
            ADD_FAILURE() << "seed " << seed << ": " << run.faults.front();
            break;  // the first failing seed tells enough
        }
    }
}

// Records leave the list and come back (behind the view's back, where they stood or elsewhere or in
// place of another entry, and through announced edits), with refreshes held back or not: a row reads
// nil only while its record is out of the list, and acts on it once it is back.
TEST(KivoCollectionViewShownRecords, GeneratedRunsFindRecordsThatComeBack) {
    PinnedLocale pinned;
    plat::testing::LogCapture log;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        ShownRecordsRun run(seed, RunRoads{.putBack = true});
        for (int i = 0; i < 60 && run.faults.empty(); ++i) run.step();
        if (run.faults.empty()) run.settle();
        if (!run.faults.empty()) {
            ADD_FAILURE() << "seed " << seed << ": " << run.faults.front();
            break;
        }
    }
}

// Records named through pointers with control blocks of their own, in the view's calls (look-ups,
// removals, the pending new item and the item under edit) and in the list: one object is one record.
TEST(KivoCollectionViewShownRecords, GeneratedRunsTakeAnObjectByAnyNameForOneRecord) {
    PinnedLocale pinned;
    plat::testing::LogCapture log;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        ShownRecordsRun run(seed, RunRoads{.putBack = seed % 2 == 0, .rename = true});
        for (int i = 0; i < 60 && run.faults.empty(); ++i) run.step();
        if (run.faults.empty()) run.settle();
        if (!run.faults.empty()) {
            ADD_FAILURE() << "seed " << seed << ": " << run.faults.front();
            break;
        }
    }
}
