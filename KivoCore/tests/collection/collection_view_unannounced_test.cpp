// The application edits its shared source list without telling the view: an edit through the view
// afterwards must reach the item the caller saw, never another record, and a read must not hand out
// items by positions that no longer fit the list.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <set>

#include "KivoCore/KivoCursorCollectionView.h"
#include "Platform/runtime/run_loop.h"
#include "Platform/testing/log_capture.h"
#include "Platform/testing/virtual_clock.h"
#include "collection/collection_fixture.h"
#include "collection/unannounced_change.h"

using namespace kivo::detail;

namespace {

enum Shape { Plain, Sorted, Filtered };

struct Unannounced {
    // Watched: a collection-change tester follows the view (and reads its items at once).
    explicit Unannounced(Shape shape, bool watched = true) {
        for (int i = 1; i <= 5; ++i) source->push_back(product(std::to_string(i), i));
        view = KivoCollectionView::create(source);
        view->setNewItemCreator([] { return plat::Value(product("n")); });
        if (shape == Sorted) view->sortDescriptions()->addObject(std::make_shared<KivoSortDescription>("price", false));
        if (shape == Filtered) view->setFilter([](const plat::Value& item) { return item.as<Product>()->price != 2; });
        if (watched) tester = std::make_unique<kivo::testing::CollectionChangeTester>(view);
    }
    // The visible row where the item named `name` was shown, or -1.
    std::int32_t rowOf(const std::string& name) const {
        for (size_t k = 0; k < shown->size(); ++k)
            if (nameOf((*shown)[k]) == name) return static_cast<std::int32_t>(k);
        return -1;
    }
    plat::Value item(const std::string& name) const { return (*shown)[static_cast<size_t>(rowOf(name))]; }
    // Erases item 3 from the source, as the application may, with no word to the view.
    void eraseBehindTheView() { source->erase(source->begin() + 2); }

    plat::ArrayPtr source = std::make_shared<plat::Array>();
    std::shared_ptr<KivoCollectionView> view;
    std::unique_ptr<kivo::testing::CollectionChangeTester> tester;
    plat::ArrayPtr shown;  // the rows a control read before the change
};

std::string pendingAndCurrentOf(const KivoCollectionView& v) {
    if (v.isAddingNew()) return "new " + nameOf(v.currentAddItem());
    if (!v.isEditingItem()) return "";
    return "edit " + nameOf(v.currentEditItem()) + (v.currentItem().isIdentical(v.currentEditItem()) ? "" : " (not current)");
}

}  // namespace

TEST(KivoCollectionViewUnannounced, EditsAfterAnUnannouncedChangeReachTheItemsTheCallerSaw) {
    PinnedLocale pinned;
    struct Case {
        const char* what;
        std::function<void(Unannounced&)> before;  // ahead of the rows being read
        std::function<void(Unannounced&)> road;
        const char* source;
        std::array<const char*, 3> items;  // plain, sorted by price descending, without item 2
        const char* pending = "";
    };
    const Case cases[] = {
        {"removeAt the row that showed 4",
         nullptr,
         [](Unannounced& u) { u.view->removeAt(u.rowOf("4")); },
         "1 2 5",
         {"1 2 5", "5 2 1", "1 5"}},
        {"remove 4", nullptr, [](Unannounced& u) { u.view->remove(u.item("4")); }, "1 2 5", {"1 2 5", "5 2 1", "1 5"}},
        {"replaceObjectAtIndex where 4 now stands",
         nullptr,
         [](Unannounced& u) { u.view->replaceObjectAtIndex(2, product("x", 9)); },
         "1 2 x 5",
         {"1 2 x 5", "5 x 2 1", "1 x 5"}},
        {"insertObject at a source index",
         nullptr,
         [](Unannounced& u) { u.view->insertObject(product("x", 9), 2); },
         "1 2 x 4 5",
         {"1 2 x 4 5", "5 4 x 2 1", "1 4 x 5"}},
        {"addObject",
         nullptr,
         [](Unannounced& u) { u.view->addObject(product("x", 9)); },
         "1 2 4 5 x",
         {"1 2 4 5 x", "5 4 2 1 x", "1 4 5 x"}},
        {"editItem 4",
         nullptr,
         [](Unannounced& u) { u.view->editItem(u.item("4")); },
         "1 2 4 5",
         {"1 2 4 5", "5 4 2 1", "1 4 5"},
         "edit 4"},
        {"cancelNew of an item added before the change",
         [](Unannounced& u) { u.view->addNew(); },
         [](Unannounced& u) { u.view->cancelNew(); },
         "1 2 4 5",
         {"1 2 4 5", "5 4 2 1", "1 4 5"}},
        {"only reading the items", nullptr, [](Unannounced&) {}, "1 2 4 5", {"1 2 4 5", "5 4 2 1", "1 4 5"}},
    };
    for (const auto& c : cases)
        for (Shape shape : {Plain, Sorted, Filtered}) {
            SCOPED_TRACE(std::string(c.what) + (shape == Plain ? "" : shape == Sorted ? ", sorted" : ", filtered"));
            Unannounced u(shape);
            if (c.before) c.before(u);
            u.shown = u.view->items();
            u.eraseBehindTheView();
            c.road(u);
            EXPECT_EQ(names(u.source), c.source);
            EXPECT_EQ(names(u.view->items()), c.items[shape]);
            EXPECT_EQ(pendingAndCurrentOf(*u.view), c.pending);
            EXPECT_TRUE(u.tester->checkSettled()) << "the announcements describe the list the view shows";
        }
}

// While refreshes are held back, an edit goes by the item the row showed, wherever it stands now; an
// item no longer in the source is logged and nothing changes. Nothing else is refused.
TEST(KivoCollectionViewUnannounced, EditsWhileRefreshesAreHeldBackReachTheItemsTheRowsShowed) {
    struct Case {
        const char* what;
        std::function<void(Unannounced&)> before;  // ahead of the rows being read
        bool readRows;
        std::function<void(Unannounced&)> road;
        const char* source;
        std::vector<std::string> logged;
    };
    auto batch = [](Unannounced& u) { u.view->beginUpdate(); };
    const Case cases[] = {
        {"removeAt in a batch", batch, true, [](Unannounced& u) { u.view->removeAt(u.rowOf("4")); }, "1 2 5", {}},
        {"remove in a batch", batch, true, [](Unannounced& u) { u.view->remove(u.item("4")); }, "1 2 5", {}},
        {"replaceObjectAtIndex in a batch",
         batch,
         true,
         [](Unannounced& u) { u.view->replaceObjectAtIndex(2, product("x", 9)); },
         "1 2 x 5",
         {}},
        {"removeAt while another item is under edit",
         [](Unannounced& u) { u.view->editItem((*u.view->items())[0]); },
         true,
         [](Unannounced& u) { u.view->removeAt(u.rowOf("4")); },
         "1 2 5",
         {}},
        {"removeAt of the row that showed the erased item",
         nullptr,
         true,
         [](Unannounced& u) { u.view->removeAt(u.rowOf("3")); },
         "1 2 4 5",
         {"KivoCollectionView removeAt: the item row 2 showed is no longer in the source list (3), nothing removed"}},
        {"removeAt of the erased item's row in a batch",
         batch,
         true,
         [](Unannounced& u) { u.view->removeAt(u.rowOf("3")); },
         "1 2 4 5",
         {"KivoCollectionView removeAt: the item row 2 showed is no longer in the source list (3), nothing removed"}},
        // Row 2 showed item 3 at the last refresh, whether or not anybody read it.
        {"removeAt of a row never handed out",
         nullptr,
         false,
         [](Unannounced& u) { u.view->removeAt(2); },
         "1 2 4 5",
         {"KivoCollectionView removeAt: the item row 2 showed is no longer in the source list, nothing removed"}},
        {"removeAt of a row never handed out, in a batch",
         batch,
         false,
         [](Unannounced& u) { u.view->removeAt(2); },
         "1 2 4 5",
         {"KivoCollectionView removeAt: the item row 2 showed is no longer in the source list, nothing removed"}},
        {"removeAt of the row after it, never handed out",
         nullptr,
         false,
         [](Unannounced& u) { u.view->removeAt(3); },
         "1 2 5",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Unannounced u(Plain, false);
        if (c.before) c.before(u);
        if (c.readRows) u.shown = u.view->items();
        u.eraseBehindTheView();
        plat::testing::LogCapture log;
        c.road(u);
        EXPECT_EQ(log.lines(), c.logged);
        EXPECT_EQ(names(u.source), c.source);
        u.view->commitEdit();
        if (u.view->isUpdating()) u.view->endUpdate();
        EXPECT_EQ(names(u.view->items()), c.source);
    }
}

// The reproductions of same-length changes: the list keeps its storage and size, so only the items'
// identities tell that row 3 (which showed 4) names another item now.
TEST(KivoCollectionViewUnannounced, SameLengthChangesDoNotRedirectARow) {
    struct Case {
        const char* what;
        std::function<void(plat::Array&)> change;
        const char* source;  // after removeAt of the row that showed 4
        std::vector<std::string> logged;
    };
    const Case cases[] = {
        {"erase 3 and append 6", [](plat::Array& s) { s.erase(s.begin() + 2), s.push_back(product("6", 6)); }, "1 2 5 6", {}},
        {"swap 3 and 4", [](plat::Array& s) { std::swap(s[2], s[3]); }, "1 2 3 5", {}},
        {"replace 4 by 9",
         [](plat::Array& s) { s[3] = product("9", 9); },
         "1 2 3 9 5",
         {"KivoCollectionView removeAt: the item row 3 showed is no longer in the source list (4), nothing removed"}},
    };
    for (const auto& c : cases)
        for (bool batch : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (batch ? ", in a batch" : ""));
            // In a batch, a row whose item left the source reads nil until the batch ends: no tester.
            Unannounced u(Plain, !batch);
            u.shown = u.view->items();
            const auto storage = u.source->data();
            u.source->reserve(u.source->size() + 1);  // the append stays in place
            ASSERT_EQ(u.source->data(), storage);
            if (batch) u.view->beginUpdate();
            c.change(*u.source);
            plat::testing::LogCapture log;
            u.view->removeAt(3);
            EXPECT_EQ(names(u.source), c.source);
            EXPECT_EQ(log.lines(), c.logged);
            if (batch) u.view->endUpdate();
            EXPECT_EQ(names(u.view->items()), c.source);
            if (u.tester) {
                EXPECT_TRUE(u.tester->checkSettled());
            }
        }
}

// Items that are values, not objects, are the same item while equal: a row names what it showed when
// an equal value stands at its position, whichever entry that is.
TEST(KivoCollectionViewUnannounced, ValuesAreTheSameItemWhileEqual) {
    struct Case {
        const char* what;
        std::function<void(plat::Array&)> change;
        const char* source;  // after removeAt of the row that showed "d"
    };
    const Case cases[] = {
        {"an equal string in its place", [](plat::Array& s) { s[3] = plat::Value(std::string("d")); }, "a b c e"},
        {"swap c and d", [](plat::Array& s) { std::swap(s[2], s[3]); }, "a b c e"},
        {"d replaced by x", [](plat::Array& s) { s[3] = plat::Value("x"); }, "a b c x e"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto source = listOf({"a", "b", "c", "d", "e"});
        auto view = KivoCollectionView::create(source);
        view->items();
        c.change(*source);
        plat::testing::LogCapture log;
        view->removeAt(3);
        EXPECT_EQ(kivo::testing::describeItems(*source), c.source);
    }
}

// The source only grew at its end: every row still names what it showed, so an add goes through where
// refreshes are held back, and the application's own appended items appear at the next refresh.
TEST(KivoCollectionViewUnannounced, AddsAfterAnUnannouncedAppendAreNeverRefused) {
    struct Case {
        const char* what;
        std::function<void(KivoCollectionView&)> hold, add, release;
        const char* items;  // after the release's refresh
    };
    auto batch = [](KivoCollectionView& v) { v.beginUpdate(); };
    auto endBatch = [](KivoCollectionView& v) { v.endUpdate(); };
    auto editFirst = [](KivoCollectionView& v) { v.editItem(v.itemAt(0)); };
    auto commit = [](KivoCollectionView& v) { v.commitEdit(); };
    auto addX = [](KivoCollectionView& v) { v.addObject(product("x", 9)); };
    const Case cases[] = {
        {"addObject in a batch", batch, addX, endBatch, "1 2 3 4 5 6 x"},
        {"addObjects in a batch", batch,
         [](KivoCollectionView& v) {
             v.addObjects({product("x", 9), product("y", 9)});
         },
         endBatch, "1 2 3 4 5 6 x y"},
        {"insertObject in a batch", batch, [](KivoCollectionView& v) { v.insertObject(product("x", 9), 1); }, endBatch,
         "1 x 2 3 4 5 6"},
        {"addObject with an item under edit", editFirst, addX, commit, "1 2 3 4 5 6 x"},
        {"insertObject with an item under edit", editFirst, [](KivoCollectionView& v) { v.insertObject(product("x", 9), 6); },
         commit, "1 2 3 4 5 6 x"},
        {"addNew's item with an earlier one pending", [](KivoCollectionView& v) { v.addNew(); }, addX,
         [](KivoCollectionView& v) { v.cancelNew(), v.refresh(); }, "1 2 3 4 5 6 x"},
    };
    for (const auto& c : cases)
        for (bool grown : {false, true}) {  // grown: past the list's storage, which moves
            SCOPED_TRACE(std::string(c.what) + (grown ? ", storage moved" : ""));
            Unannounced u(Plain);
            u.shown = u.view->items();
            c.hold(*u.view);
            u.source->push_back(product("6", 6));
            if (grown) u.source->shrink_to_fit(), u.source->reserve(64);
            plat::testing::LogCapture log;
            c.add(*u.view);
            EXPECT_EQ(log.lines(), std::vector<std::string>{});
            EXPECT_EQ(names(u.source).find("x") != std::string::npos, true) << names(u.source);
            c.release(*u.view);
            EXPECT_EQ(names(u.view->items()), c.items);
            EXPECT_TRUE(u.tester->checkSettled());
        }
}

// Loaded pages arrive as an add on the main run loop, often inside a batch the application opened.
TEST(KivoCollectionViewUnannounced, LoadedItemsArriveAfterAnUnannouncedAppendInABatch) {
    struct Pages : KivoCursorCollectionView {
        plat::Array itemGetter(const plat::Value&) override { return {product("p", 7)}; }
        bool hasMoreItems() override { return true; }
    };
    plat::testing::VirtualClock clock;
    auto source = listOf({product("1", 1), product("2", 2)});
    auto view = KivoCollectionView::create<Pages>(source);
    view->items();
    view->beginUpdate();
    source->push_back(product("3", 3));
    bool done = false;
    plat::testing::LogCapture log;
    view->loadMoreItems({}, [&] { done = true; });
    ASSERT_TRUE(plat::RunLoop::main().runUntil([&] { return done; }, 5));
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
    EXPECT_EQ(names(source), "1 2 3 p");
    view->endUpdate();
    EXPECT_EQ(names(view->items()), "1 2 3 p");
}

// ---- generated runs ----
// Generated runs: the application changes its shared source list without telling the view (erase,
// insert, swap, replace, append, reverse, sort), and a user works on the rows the view showed (edits
// and reads by row, by source index and by item), sometimes inside a batch or with an item under edit. Each
// answer and each change of the source is checked against a plain model: the rows the user saw, that
// is the list last handed out plus every announcement since.

namespace {

size_t find(const plat::Array& list, const plat::Value& item) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].isIdentical(item)) return i;
    return plat::NotFound;
}

plat::Array without(plat::Array list, const plat::Value& item) {
    if (size_t i = find(list, item); i != plat::NotFound) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    return list;
}

bool same(const plat::Array& a, const plat::Array& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!a[i].isIdentical(b[i])) return false;
    return true;
}

// The rows the user saw: the list read first, then each announcement applied as a control does
// (reading the list again after a reset). A removal or replacement must name the item its row showed.
class SeenRows {
public:
    explicit SeenRows(const std::shared_ptr<KivoCollectionView>& view) : _view(view), _rows(*view->items()) {
        view->collectionChanged()->addHandler(
            [this](const std::shared_ptr<KivoEventContainer>& c) { apply(*c->args<KivoNotifyCollectionChangedEventArgs>()); },
            _owner);
    }
    const plat::Array& rows() const { return _rows; }
    std::vector<std::string> faults;

private:
    void apply(const KivoNotifyCollectionChangedEventArgs& a) {
        auto at = [](std::int64_t i) { return static_cast<std::ptrdiff_t>(i); };
        auto oldMatches = [&] {
            bool ok = a.oldItems() && a.oldItems()->size() == 1 && a.oldStartingIndex() >= 0 &&
                      static_cast<size_t>(a.oldStartingIndex()) < _rows.size() &&
                      _rows[static_cast<size_t>(a.oldStartingIndex())].isIdentical((*a.oldItems())[0]);
            if (!ok)
                faults.push_back("an announcement names " + (a.oldItems() ? names(*a.oldItems()) : std::string("nothing")) +
                                 " at row " + std::to_string(a.oldStartingIndex()) +
                                 ", which showed something else; rows: " + names(_rows));
            return ok;
        };
        switch (a.action()) {
            case KivoNotifyCollectionChangedActionAdd:
                _rows.insert(_rows.begin() + at(a.startingIndex()), a.items()->begin(), a.items()->end());
                break;
            case KivoNotifyCollectionChangedActionRemove:
                if (oldMatches()) _rows.erase(_rows.begin() + at(a.oldStartingIndex()));
                break;
            case KivoNotifyCollectionChangedActionReplace:
                if (oldMatches()) _rows[static_cast<size_t>(a.oldStartingIndex())] = (*a.items())[0];
                break;
            default:
                _rows = *_view.lock()->items();
        }
    }

    std::weak_ptr<KivoCollectionView> _view;
    plat::Array _rows;
    std::shared_ptr<int> _owner = std::make_shared<int>(0);
};

class UnannouncedRun {
public:
    explicit UnannouncedRun(unsigned seed) : _rng(seed) {
        for (int i = 0, n = 3 + static_cast<int>(_rng() % 10); i < n; ++i) _source->push_back(fresh());
        _view = KivoCollectionView::create(_source);
        switch (seed % 4) {
            case 1:
                _view->sortDescriptions()->addObject(std::make_shared<KivoSortDescription>("price", seed % 8 < 4));
                break;
            case 2:
                _view->setFilter([](const plat::Value& item) { return static_cast<int>(item.as<Product>()->price) % 3 != 0; });
                break;
            case 3:
                _view->groupDescriptions()->addObject(std::make_shared<KivoPropertyGroupDescription>("rating"));
                break;
        }
        _seen = std::make_unique<SeenRows>(_view);
    }

    // Lists are read after some steps only: an edit after another, with no list read between, goes
    // by what the rows remember alone.
    void step() {
        if (pick(10) < 4) return changeBehindTheView();
        workOnTheRows();
        if (pick(2) == 0) check();
    }

    // Closes what holds refreshes back; the view must then show exactly the rows announced.
    void settle() {
        _view->commitEdit();
        while (_view->isUpdating()) _view->endUpdate();
        check();
    }

    void fail(const std::string& what) {
        ADD_FAILURE() << what << "\n  source: " << names(*_source) << "\n  rows seen: " << names(_seen->rows());
    }
    const std::vector<std::string>& faults() const { return _seen->faults; }

private:
    size_t pick(size_t n) { return n == 0 ? 0 : _rng() % n; }
    plat::Value fresh() {
        auto p = product("p" + std::to_string(_made++), static_cast<double>(_rng() % 50));
        p->rating = static_cast<double>(_rng() % 3);
        return p;
    }
    bool heldBack() const { return _view->isUpdating() || _view->isEditingItem() || _view->isAddingNew(); }
    plat::Value seenRow() { return _seen->rows().empty() ? plat::Value(fresh()) : _seen->rows()[pick(_seen->rows().size())]; }

    void changeBehindTheView() {
        kivo::detail::changeBehindTheView(*_source, _rng, [this] { return fresh(); });
    }

    void workOnTheRows() {
        const plat::Array before = *_source;
        const size_t rows = _seen->rows().size();
        plat::Array expected = before;
        std::string what;
        switch (pick(12)) {
            case 0: {
                if (rows == 0) return;
                size_t r = pick(rows);
                plat::Value shown = _seen->rows()[r];
                what = "removeAt " + std::to_string(r) + " (showed " + nameOf(shown) + ")";
                expected = without(before, shown);
                _view->removeAt(static_cast<std::int32_t>(r));
                break;
            }
            case 1: {
                plat::Value item = seenRow();
                what = "remove " + nameOf(item);
                expected = without(before, item);
                _view->remove(item);
                break;
            }
            case 2: {
                if (before.empty()) return;
                size_t i = pick(before.size());
                plat::Value item = fresh();
                what = "replaceObjectAtIndex " + std::to_string(i) + " with " + nameOf(item);
                expected[i] = item;
                _view->replaceObjectAtIndex(i, item);
                break;
            }
            case 3: {
                size_t i = pick(before.size() + 1);
                plat::Value item = fresh();
                what = "insertObject " + nameOf(item) + " at " + std::to_string(i);
                expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(i), item);
                _view->insertObject(item, i);
                break;
            }
            case 4: {
                plat::Value item = fresh();
                what = "addObject " + nameOf(item);
                expected.push_back(item);
                _view->addObject(item);
                break;
            }
            case 5: {
                size_t r = pick(rows + 1);
                plat::Value got = _view->itemAt(static_cast<std::int32_t>(r));
                expectShown(got, r, "itemAt " + std::to_string(r));
                break;
            }
            case 6: {
                plat::Value item = seenRow();
                bool got = _view->contains(item);
                if (got != (find(_seen->rows(), item) != plat::NotFound))
                    fail("contains " + nameOf(item) + " answered " + (got ? "true" : "false") +
                         (heldBack() ? " (held back)" : "") + " view items " + names(_view->items()));
                break;
            }
            case 7: {
                plat::Value item = seenRow();
                _view->moveCurrentTo(item);
                size_t r = find(_seen->rows(), item);
                if (_view->currentPosition() != (r == plat::NotFound ? -1 : static_cast<std::int32_t>(r)))
                    fail("moveCurrentTo " + nameOf(item) + " went to " + std::to_string(_view->currentPosition()));
                expectShown(_view->currentItem(), static_cast<size_t>(_view->currentPosition()), "currentItem");
                break;
            }
            case 8:
                if (_view->isUpdating())
                    _view->endUpdate();
                else
                    _view->beginUpdate();
                break;
            case 9:
                if (_view->isEditingItem())
                    _view->commitEdit();
                else
                    _view->editItem(seenRow());
                break;
            case 10:
                readGroups();
                break;
            default:
                (void)_view->items();
        }
        if (!same(*_source, expected)) fail(what + " left the source other than asked");
    }

    // What row r handed out must be what it showed; while refreshes are held back a row whose item
    // left the source may read nil instead.
    void expectShown(const plat::Value& got, size_t r, const std::string& what) {
        const plat::Array& seen = _seen->rows();
        if (r >= seen.size()) {
            if (!got.isNil()) fail(what + " handed out " + nameOf(got) + " past the rows");
            return;
        }
        if (got.isIdentical(seen[r])) return;
        if (got.isNil() && heldBack() && find(*_source, seen[r]) == plat::NotFound) return;
        fail(what + " handed out " + nameOf(got) + " for a row that showed " + nameOf(seen[r]));
    }

    void readGroups() {
        std::multiset<const void*> grouped;
        plat::Array listed;
        auto walk = [&](auto& self, const KivoCollectionViewGroupList& groups) -> void {
            for (const auto& g : groups) {
                listed.insert(listed.end(), g->items()->begin(), g->items()->end());
                for (const auto& item : *g->items()) grouped.insert(item.asObject().get());
                self(self, g->groups());
            }
        };
        walk(walk, _view->groups());
        // A group's list never refreshes the view (its groups would change under the reader): one made
        // since an item left the source reads nil there.
        grouped.erase(nullptr);
        bool sound = true;
        for (const auto& item : _seen->rows()) {
            auto it = grouped.find(item.asObject().get());
            if (it != grouped.end())
                grouped.erase(it);
            else
                sound = sound && find(*_source, item) == plat::NotFound;
        }
        if (!_view->groups().empty() && (!sound || !grouped.empty()))
            fail("the groups' lists hold " + names(listed) + ", not the rows");
    }

    void check() {
        const plat::Array& items = *_view->items();
        const plat::Array& seen = _seen->rows();
        if (items.size() != seen.size()) return fail("the view lists " + names(items) + " where the rows showed " + names(seen));
        for (size_t r = 0; r < seen.size(); ++r) expectShown(items[r], r, "items");
    }

    std::mt19937 _rng;
    int _made = 0;
    plat::ArrayPtr _source = std::make_shared<plat::Array>();
    std::shared_ptr<KivoCollectionView> _view;
    std::unique_ptr<SeenRows> _seen;
};

}  // namespace

TEST(KivoCollectionViewUnannounced, GeneratedRunsReachTheRecordsTheRowsShowed) {
    PinnedLocale pinned;
    plat::testing::LogCapture log;  // refusals and absent items are logged; the checks are on the lists
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        UnannouncedRun run(seed);
        for (int i = 0; i < 60 && !::testing::Test::HasFailure(); ++i) run.step();
        run.settle();
        for (const auto& fault : run.faults()) ADD_FAILURE() << fault;
        if (::testing::Test::HasFailure()) break;  // the first failing seed tells enough
    }
}
