// Editing operations: what each does to the source and visible lists, the pending new or edited item
// and what it announces, alone and inside a batch (a batch holds back refreshes, never announcements).

#include <gtest/gtest.h>

#include <string_view>

#include "KivoCore/testing/collection_view_limits.h"
#include "Platform/testing/log_capture.h"
#include "collection/collection_fixture.h"

using namespace kivo::detail;

namespace {

// One case of the table: an operation run on a fresh view over products "a b c", the names
// expected afterwards in the source and visible lists, the announcements expected outside and
// inside a batch, and the pending item left behind.
struct Row {
    const char* what;
    std::function<void(KivoCollectionView&)> op;
    const char* source;
    const char* visible;
    std::vector<std::string> announced;
    std::vector<std::string> announcedInBatch;  // before the batch ends (which then adds one "reset")
    std::string pending = "";                   // "new d", "edit b" or ""
};

// Builds the string form used by Row::pending. A pending add is checked before a pending edit, and
// the empty string means neither is pending.
std::string pendingOf(const KivoCollectionView& v) {
    if (v.isAddingNew()) return "new " + nameOf(v.currentAddItem());
    if (v.isEditingItem()) return "edit " + nameOf(v.currentEditItem());
    return "";
}

// Reads the visible list, not the source, and does not check the index. Callers pass indices
// within the three starting items.
plat::Value at(KivoCollectionView& v, size_t i) { return (*v.items())[i]; }

// ResetOnly is what a commit or cancel announces outside a batch, and what a batch's end announces
// when nothing is left pending.
const std::vector<std::string> ResetOnly{"reset"}, NoAnnouncements{};

}  // namespace

// Each row runs twice, first on a free view and then inside an open batch. Both runs expect the
// same lists and pending item; only the announcements before the batch ends may differ.
TEST(KivoCollectionViewEditing, OperationsAndTheirAnnouncements) {
    // Each call makes a fresh product "d", so two addNew calls put two distinct "d" items into the
    // list.
    auto creator = [] { return plat::Value(product("d")); };
    const Row rows[] = {
        {"addObject appends", [](auto& v) { v.addObject(product("d")); }, "a b c d", "a b c d", {"add [d]@3"}, {"add [d]@3"}},
        {"addObjects appends all in one add",
         [](auto& v) {
             // Both items come in one announcement at index 3, the count before the call.
             v.addObjects({product("d"), product("e")});
         },
         "a b c d e",
         "a b c d e",
         {"add [d e]@3"},
         {"add [d e]@3"}},
        {"addObjects of nothing announces an empty add",
         [](auto& v) { v.addObjects({}); },
         "a b c",
         "a b c",
         {"add []@3"},
         {"add []@3"}},
        {"insertObject at an index",
         [](auto& v) { v.insertObject(product("d"), 1); },
         "a d b c",
         "a d b c",
         {"add [d]@1"},
         {"add [d]@1"}},
        {"insertObject beyond the end is refused", [](auto& v) { v.insertObject(product("d"), 4); }, "a b c", "a b c",
         NoAnnouncements, NoAnnouncements},
        {"replaceObjectAtIndex",
         [](auto& v) { v.replaceObjectAtIndex(1, product("d")); },
         "a d c",
         "a d c",
         {"replace [d]@-1 for [b]@1"},
         {"replace [d]@-1 for [b]@1"}},
        {"replaceObjectAtIndex with the item already there",
         [](auto& v) { v.replaceObjectAtIndex(1, (*v.sourceCollection())[1]); },
         "a b c",
         "a b c",
         {"replace [b]@-1 for [b]@1"},
         {"replace [b]@-1 for [b]@1"}},
        {"insertObject of an item of the source",
         [](auto& v) {
             // shrink_to_fit asks the list to drop its spare room, so the insertion has to grow
             // the same list that its argument was taken from. The expected "c a b c" shows that
             // the item still arrives intact.
             v.sourceCollection()->shrink_to_fit();
             v.insertObject((*v.sourceCollection())[2], 0);
         },
         "c a b c",
         "c a b c",
         {"add [c]@0"},
         {"add [c]@0"}},
        {"replaceObjectAtIndex beyond the end is refused", [](auto& v) { v.replaceObjectAtIndex(3, product("d")); }, "a b c",
         "a b c", NoAnnouncements, NoAnnouncements},
        {"remove", [](auto& v) { v.remove(at(v, 1)); }, "a c", "a c", {"remove [b]@1"}, {"remove [b]@1"}},
        {"remove of an item given from the source",
         [](auto& v) { v.remove((*v.sourceCollection())[1]); },
         "a c",
         "a c",
         {"remove [b]@1"},
         {"remove [b]@1"}},
        {"remove of an absent item", [](auto& v) { v.remove(product("b")); }, "a b c", "a b c", NoAnnouncements, NoAnnouncements},
        {"removeAt", [](auto& v) { v.removeAt(2); }, "a b", "a b", {"remove [c]@2"}, {"remove [c]@2"}},
        {"removeAt out of range",
         [](auto& v) {
             // Index 3 equals the count and -1 is negative, so both calls miss. This row's name
             // does not end in "refused", so the log check below expects these misses to leave no
             // log line.
             v.removeAt(3);
             v.removeAt(-1);
         },
         "a b c", "a b c", NoAnnouncements, NoAnnouncements},
        {"removeAllObjects", [](auto& v) { v.removeAllObjects(); }, "", "", ResetOnly, ResetOnly},
        {"addNew",
         [&](auto& v) {
             v.setNewItemCreator(creator);
             // addNew announces the add at once and leaves the item pending, which the row records
             // as "new d".
             v.addNew();
         },
         "a b c d",
         "a b c d",
         {"add [d]@3"},
         {"add [d]@3"},
         "new d"},
        {"addNew, commitNew",
         [&](auto& v) {
             v.setNewItemCreator(creator);
             v.addNew();
             // Outside a batch the commit announces a refresh. Inside one the refresh waits for
             // endUpdate, which then announces "reset" because nothing is pending any more.
             v.commitNew();
         },
         "a b c d",
         "a b c d",
         {"add [d]@3", "reset"},
         {"add [d]@3"}},
        {"addNew, cancelNew",
         [&](auto& v) {
             v.setNewItemCreator(creator);
             v.addNew();
             // Cancelling takes the new item back out, and that is announced as a remove at the
             // index where it was added.
             v.cancelNew();
         },
         "a b c",
         "a b c",
         {"add [d]@3", "remove [d]@3"},
         {"add [d]@3", "remove [d]@3"}},
        {"addNew, remove of the new item",
         [&](auto& v) {
             v.setNewItemCreator(creator);
             // Removing the pending new item gives the same lists and announcements as cancelNew.
             v.remove(v.addNew());
         },
         "a b c",
         "a b c",
         {"add [d]@3", "remove [d]@3"},
         {"add [d]@3", "remove [d]@3"}},
        {"addNew commits a pending add",
         [&](auto& v) {
             v.setNewItemCreator(creator);
             v.addNew();
             // The second addNew first commits the pending one, which announces "reset" outside a
             // batch, and then adds at index 4. The pending item is the second "d", so a batch's
             // end announces nothing.
             v.addNew();
         },
         "a b c d d",
         "a b c d d",
         {"add [d]@3", "reset", "add [d]@4"},
         {"add [d]@3", "add [d]@4"},
         "new d"},
        {"editItem, commitEdit",
         [](auto& v) {
             // An edit announces no add or remove. The commit's refresh is the only announcement,
             // and inside a batch even that waits.
             v.editItem(at(v, 1));
             at(v, 1).template as<Product>()->name = "B";
             // The source reads "a B c" because the change was made on the object in the list
             // itself.
             v.commitEdit();
         },
         "a B c", "a B c", ResetOnly, NoAnnouncements},
        {"editItem, cancelEdit restores",
         [](auto& v) {
             v.editItem(at(v, 1));
             at(v, 1).template as<Product>()->name = "B";
             // The cancel puts the name back to "b" and still announces a refresh.
             v.cancelEdit();
         },
         "a b c", "a b c", ResetOnly, NoAnnouncements},
        {"editItem of another item commits the first",
         [](auto& v) {
             v.editItem(at(v, 0));
             // Beginning a second edit commits the first, which announces a refresh, and leaves
             // "edit c" pending. With that edit pending, a batch's end announces nothing.
             v.editItem(at(v, 2));
         },
         "a b c", "a b c", ResetOnly, NoAnnouncements, "edit c"},
        {"editItem of an invisible item is refused", [](auto& v) { v.editItem(product("x")); }, "a b c", "a b c", NoAnnouncements,
         NoAnnouncements},
        {"remove of the item under edit restores, then removes",
         [](auto& v) {
             // The value is held in a local so that the same object is edited, renamed and then
             // removed.
             plat::Value b = at(v, 1);
             v.editItem(b);
             b.as<Product>()->name = "B";
             // The remove first restores the edited values, announced as "reset" outside a batch,
             // and then announces removing b from index 1.
             v.remove(b);
         },
         "a c",
         "a c",
         {"reset", "remove [b]@1"},
         {"remove [b]@1"}},
        {"addNew commits a pending edit",
         [&](auto& v) {
             v.setNewItemCreator(creator);
             v.editItem(at(v, 0));
             // addNew commits the pending edit, which announces "reset" outside a batch, before it
             // appends d.
             v.addNew();
         },
         "a b c d",
         "a b c d",
         {"reset", "add [d]@3"},
         {"add [d]@3"},
         "new d"},
    };
    for (bool inBatch : {false, true}) {
        for (const auto& row : rows) {
            // A fresh source and view for every run, so no row sees what an earlier row left
            // behind.
            auto source = listOf({product("a"), product("b"), product("c")});
            auto view = KivoCollectionView::create(source);
            // heard takes every announcement from here on. take() returns only what arrived since
            // the previous take, so the second take below sees just the batch's end.
            AnnouncementLog heard(*view);
            if (inBatch) view->beginUpdate();
            // The log capture starts after beginUpdate, so only the operation's own log lines are
            // counted.
            const plat::testing::LogCapture log;
            row.op(*view);
            std::string where = std::string(row.what) + (inBatch ? " (in a batch)" : "");
            // A row counts as a refusal only when its name ends in "refused", and such a row must
            // log exactly one line.
            EXPECT_EQ(log.lines().size(), std::string_view(row.what).ends_with("refused") ? 1u : 0u)
                << where << ": a refusal says so in one log line";
            EXPECT_EQ(heard.take(), inBatch ? row.announcedInBatch : row.announced) << where;
            EXPECT_EQ(pendingOf(*view), row.pending) << where;
            if (inBatch) {
                view->endUpdate();
                // The batch's end announces "reset" unless the operation left a new or edited item
                // pending.
                EXPECT_EQ(heard.take(), row.pending.empty() ? ResetOnly : NoAnnouncements)
                    << where << ": the batch's end refreshes unless an item is pending";
            }
            EXPECT_EQ(names(view->sourceCollection()), row.source) << where;
            EXPECT_EQ(names(view->items()), row.visible) << where;
            // The view must still hold the same array the test created, not a copy of it.
            EXPECT_EQ(view->sourceCollection(), source) << where << ": the application's list is changed in place";
        }
    }
}

// Three kinds of item are checked: a model object with inherited, own and container properties, a
// record backed by a map, and a plain dictionary.
TEST(KivoCollectionViewEditing, CancelEditPutsTheValuesBackOnTheSameObject) {
    auto g = gadget("g", 5);
    g->tags = {1, 2};
    g->stock = 7;
    auto record = std::make_shared<Record>(std::map<std::string, plat::Value>{{"name", "r"}, {"qty", 1}});
    plat::Value dict = plat::Dictionary{{"name", "d"}, {"qty", 1}};
    auto view = KivoCollectionView::create(listOf({g, record, dict}));

    view->editItem(g);
    g->price = 99;  // inherited property
    g->stock = 0;   // own property
    // The tag count back at 2 after the cancel shows that a grown container is restored as well.
    g->tags.push_back(3);
    view->cancelEdit();
    EXPECT_EQ(g->price, 5);
    EXPECT_EQ(g->stock, 7);
    EXPECT_EQ(g->tags.size(), 2u);
    // Restoring writes the old values into the object the application gave, rather than putting a
    // copy into the list.
    EXPECT_TRUE((*view->sourceCollection())[0].isIdentical(g)) << "the application's object stays in the list";

    view->editItem(record);
    record->values["qty"] = 5;
    view->cancelEdit();
    EXPECT_EQ(record->values["qty"], plat::Value(1));

    view->editItem(dict);
    (*dict.asDictionary())["qty"] = 5;
    (*dict.asDictionary())["extra"] = true;
    view->cancelEdit();
    // The cancel also drops the key "extra", which was added during the edit.
    EXPECT_EQ(dict, (plat::Value(plat::Dictionary{{"name", "d"}, {"qty", 1}})));
    EXPECT_TRUE((*view->sourceCollection())[2].isIdentical(dict));
}

namespace {
// A model class that cannot be made without arguments.
class Sealed : public plat::Object {
public:
    PLAT_CLASS()
    explicit Sealed(int v) : value(v) {}
    int value;
};
// Registers Sealed with one property, "value". Sealed has no constructor without arguments, which
// the addNew test below depends on.
PLAT_DEFINE_CLASS(Sealed, plat::Object, plat::property("value", &Sealed::value))
}  // namespace

TEST(KivoCollectionViewEditing, AddNewWithoutCreatorMakesTheKindOfTheFirstItemOrNothing) {
    auto dicts = KivoCollectionView::create(listOf({plat::Dictionary{{"a", 1}}}));
    plat::Value made = dicts->addNew();
    // With no creator, a list of dictionaries gets an empty dictionary.
    EXPECT_TRUE(made.isDictionary() && made.asDictionary()->empty());
    // The new item becomes the current one at its index, 1, after the single existing item.
    EXPECT_EQ(dicts->currentPosition(), 1);

    auto empty = KivoCollectionView::create();
    AnnouncementLog heard(*empty);
    // An empty view has no first item to copy the kind of, so addNew returns nil, adds nothing and
    // announces nothing.
    EXPECT_TRUE(empty->addNew().isNil());
    EXPECT_TRUE(empty->sourceCollection()->empty());
    EXPECT_EQ(heard.take(), NoAnnouncements);

    auto models = KivoCollectionView::create(listOf({product("a")}));
    plat::Value fresh = models->addNew();
    ASSERT_TRUE(fresh.isObject());
    EXPECT_EQ(fresh.asObject()->className(), "Product");
    // The new item is a separate Product, not the first item added a second time.
    EXPECT_FALSE(fresh.isIdentical((*models->sourceCollection())[0]));
    EXPECT_EQ(models->sourceCollection()->size(), 2u);

    // The capture starts before the view is created, so the one expected line is the only line
    // logged from here on.
    plat::testing::LogCapture log;
    auto sealed = KivoCollectionView::create(listOf({std::make_shared<Sealed>(1)}));
    EXPECT_TRUE(sealed->addNew().isNil());
    EXPECT_EQ(sealed->sourceCollection()->size(), 1u);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"KivoCollectionView addNew: cannot make a Sealed without a newItemCreator"});
}

// With a filter and a sort in force the announcements still give positions in the visible list.
TEST(KivoCollectionViewEditing, AnnouncementsUseVisibleIndices) {
    // The filter drops a (price 1) and the descending price sort orders the rest d(40) b(20) c(3).
    auto a = product("a", 1), b = product("b", 20), c = product("c", 3), d = product("d", 40);
    auto view = KivoCollectionView::create(listOf({a, b, c, d}));
    view->setFilter([](const plat::Value& item) { return item.as<Product>()->price > 2; });
    view->sortDescriptions()->addObject(std::make_shared<KivoSortDescription>("price", false));
    ASSERT_EQ(names(view->items()), "d b c");
    AnnouncementLog heard(*view);

    // e joins the visible list at its end, index 3, rather than at its sorted place.
    view->addObject(product("e", 5));
    view->remove(c);
    view->remove(a);                              // filtered out: the source changes, the visible list does not
    view->replaceObjectAtIndex(0, product("f"));  // b at source index 0 now, visible index 1
    view->insertObject(product("g"), 2);
    // After c goes, the visible list is d b e, and b sits at visible index 1 when it is replaced.
    // g, inserted at source index 2, is announced at visible index 2.
    EXPECT_EQ(heard.take(), (std::vector<std::string>{"add [e]@3", "remove [c]@2", "replace [f]@-1 for [b]@1", "add [g]@2"}));
    EXPECT_EQ(names(view->sourceCollection()), "f d g e");
    EXPECT_EQ(names(view->items()), "d f g e");
}

// A control bound to the view takes an announced index for a source index only while the view says
// that it shows the whole source in order.
TEST(KivoCollectionViewEditing, ShowsSourceInOrderOnlyWhileEveryVisibleIndexIsTheSourceIndex) {
    auto a = product("a", 1), b = product("b", 20), c = product("c", 3);
    auto view = KivoCollectionView::create(listOf({a, b, c}));
    // A fresh view with no sort and no filter shows the whole source in order.
    EXPECT_TRUE(view->showsSourceInOrder());
    view->addObject(product("d", 4));
    view->insertObject(product("e", 5), 1);
    view->replaceObjectAtIndex(2, product("f", 6));
    view->removeAt(0);
    // Adds, inserts, replaces and removes made through the view keep visible indices equal to
    // source indices.
    EXPECT_TRUE(view->showsSourceInOrder());
    EXPECT_EQ(names(view->items()), names(view->sourceCollection()));

    view->sortDescriptions()->addObject(std::make_shared<KivoSortDescription>("price", false));
    EXPECT_FALSE(view->showsSourceInOrder());
    view->sortDescriptions()->removeAllObjects();
    EXPECT_TRUE(view->showsSourceInOrder());
    view->setFilter([](const plat::Value& item) { return item.as<Product>()->price > 2; });
    // The filter rejects nothing here, since every price is above 2, yet the view still stops
    // claiming that it shows the source in order.
    EXPECT_FALSE(view->showsSourceInOrder());
    view->setFilter(nullptr);
    EXPECT_TRUE(view->showsSourceInOrder());

    // A source swapped while refreshes are held back leaves the view showing the old items.
    view->beginUpdate();
    view->setSourceCollection(listOf({product("g")}));
    // Until the batch ends, the view still shows the items of the old list.
    EXPECT_FALSE(view->showsSourceInOrder());
    view->endUpdate();
    EXPECT_TRUE(view->showsSourceInOrder());
    // The application shortening the list behind the view's back.
    view->sourceCollection()->clear();
    // The view still holds the rows it had before the clear, so its indices no longer match the
    // source.
    EXPECT_FALSE(view->showsSourceInOrder());
}

TEST(KivoCollectionViewEditing, BatchesNestAndAnUnmatchedEndNeverGoesBelowZero) {
    auto view = KivoCollectionView::create(listOf({product("b", 2), product("a", 1)}));
    AnnouncementLog heard(*view);
    view->beginUpdate();
    view->beginUpdate();
    // The sort is set inside two nested batches, so the rows keep their old order until the outer
    // batch ends.
    view->sortDescriptions()->addObject(std::make_shared<KivoSortDescription>("price", true));
    // Closing the inner batch neither refreshes nor announces anything.
    view->endUpdate();
    EXPECT_EQ(heard.take(), NoAnnouncements);
    EXPECT_EQ(names(view->items()), "b a");
    // Closing the outer batch refreshes once, and the ascending sort gives "a b".
    view->endUpdate();
    EXPECT_EQ(heard.take(), ResetOnly);
    EXPECT_EQ(names(view->items()), "a b");
    // An end with no batch open leaves the counter at zero, so the next begin opens a batch again.
    view->endUpdate();  // unmatched
    EXPECT_FALSE(view->isUpdating());
    // Drains whatever announcements came before, so the checks below see only this batch.
    heard.take();
    view->beginUpdate();
    EXPECT_TRUE(view->isUpdating()) << "one begin opens a batch again";
    // A refresh asked for inside a batch announces nothing until the batch ends.
    view->deferUpdate([&] { view->refresh(); });
    EXPECT_EQ(heard.take(), NoAnnouncements);
    view->endUpdate();
    EXPECT_EQ(heard.take(), ResetOnly);
}

TEST(KivoCollectionViewEditing, SourceChangesCommitPendingWorkAndSameSourceDoesNothing) {
    auto view = KivoCollectionView::create(listOf({product("a"), product("b")}));
    view->setNewItemCreator([] { return plat::Value(product("n")); });
    view->addNew();
    AnnouncementLog heard(*view);
    // Setting the same list again announces nothing and keeps the pending add.
    view->setSourceCollection(view->sourceCollection());
    EXPECT_EQ(heard.take(), NoAnnouncements);
    EXPECT_TRUE(view->isAddingNew());
    auto other = listOf({product("x"), product("y")});
    view->setSourceCollection(other);
    EXPECT_FALSE(view->isAddingNew());
    // The first "reset" comes from committing the pending add and the second from swapping in the
    // new list.
    EXPECT_EQ(heard.take(), (std::vector<std::string>{"reset", "reset"}));
    EXPECT_EQ(names(view->items()), "x y");
    EXPECT_EQ(view->currentPosition(), 0);
    view->setSourceCollection(nullptr);
    EXPECT_TRUE(view->isEmpty());
    // With no source set, adding an item makes a new list that holds just that item.
    view->addObject(product("z"));
    EXPECT_EQ(names(view->sourceCollection()), "z") << "adding to a view without source makes one";
}

TEST(KivoCollectionViewEditing, RemovingTheCurrentLastItemKeepsThePositionInRange) {
    auto view = KivoCollectionView::create(listOf({product("a"), product("b")}));
    view->moveCurrentToLast();
    // Removing the last item while it is current moves the position to the new last index, 0.
    view->removeAt(1);
    EXPECT_EQ(view->currentPosition(), 0);
    view->removeAllObjects();
    // An empty view has position -1.
    EXPECT_EQ(view->currentPosition(), -1);
}

TEST(KivoCollectionViewEditing, ImplementsExactlyTheFourInterfaceNames) {
    auto view = KivoCollectionView::create();
    for (const char* name : {"ICollectionView", "IEditableCollectionView", "IPagedCollectionView", "INotifyCollectionChanged"})
        EXPECT_TRUE(view->implementsInterface(name)) << name;
    // Names must match exactly. Other letter case, an empty name, a trailing space or a name not
    // in the list all answer false.
    for (const char* name : {"IKivoCollectionView", "icollectionview", "", "ICollectionView "})
        EXPECT_FALSE(view->implementsInterface(name)) << name;
}

TEST(KivoCollectionViewEditing, EditItemOfAnItemTheViewDoesNotShowIsRefusedAndLogged) {
    auto hidden = product("h", 1);
    auto view = KivoCollectionView::create(listOf({product("a", 5), hidden}));
    // h has price 1, so the filter hides it, although it is still in the source.
    view->setFilter([](const plat::Value& item) { return item.as<Product>()->price > 2; });
    plat::testing::LogCapture log;
    view->editItem(hidden);
    view->editItem(product("x"));
    EXPECT_FALSE(view->isEditingItem());
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"KivoCollectionView editItem: h is not in the view, no edit begun",
                                                     "KivoCollectionView editItem: x is not in the view, no edit begun"}));
}

// The application shortened its list behind the view's back and changed a price: the refresh that the
// shorter list calls for reorders the rows, and the edited item is the current one wherever it then
// stands.
TEST(KivoCollectionViewEditing, EditItemMakesTheEditedItemCurrentAfterTheListGotShorterBehindTheView) {
    // Sorted by ascending price, the rows start as a b c d.
    auto source = listOf({product("a", 1), product("b", 2), product("c", 3), product("d", 4)});
    auto view = KivoCollectionView::create(source);
    view->sortDescriptions()->addObject(std::make_shared<KivoSortDescription>("price", true));
    const plat::Value b = (*source)[1];
    (*source)[0].as<Product>()->price = 10;
    // Now a costs 10 and d is gone. The refresh gives b c a, so b moves from row 1 to row 0.
    source->pop_back();
    view->editItem(b);
    EXPECT_TRUE(view->currentEditItem().isIdentical(b));
    EXPECT_TRUE(view->currentItem().isIdentical(b)) << "current: " << nameOf(view->currentItem()) << ", rows " << names(view->items());
}

// A caller that only ever begins batches reaches the counter's limit: further begins are refused and
// logged instead of overflowing it. The limit is lowered for the test; the view's own is the
// counter's largest value.
TEST(KivoCollectionViewEditing, BeginUpdatePastTheCounterLimitIsRefused) {
    auto view = KivoCollectionView::create(listOf({product("a")}));
    constexpr std::int32_t Limit = 5;
    // Lowers this view's batch limit to 5, so the test needs only a few begins to reach it.
    kivo::testing::CollectionViewLimits::setBatchLimit(*view, Limit);
    plat::testing::LogCapture log;
    for (std::int32_t i = 0; i < Limit; ++i) view->beginUpdate();
    EXPECT_TRUE(log.lines().empty());
    // The sixth begin is refused and logged, and the counter stays at 5.
    view->beginUpdate();
    EXPECT_EQ(log.lines(), std::vector<std::string>{"KivoCollectionView beginUpdate: 5 batches are open already, ignored"});
    // One end leaves four batches open, so the view is still updating.
    view->endUpdate();
    EXPECT_TRUE(view->isUpdating());
    // Four more ends close the remaining batches, which shows that the refused begin never raised
    // the counter.
    for (std::int32_t i = 1; i < Limit; ++i) view->endUpdate();
    EXPECT_FALSE(view->isUpdating()) << "the refused begin was not counted";
}
