#pragma once
// The view of an application's items that data-bound controls read: a source list shared with the
// application, the visible list derived from it (filtered, then sorted by the sort descriptions), the
// groups built from the visible list, a current item with cancelable changing and changed events,
// editing with commit and cancel, and `collectionChanged`, whose announcements always describe the
// visible list (`items`), so a control can mirror it change by change.
//
// The view keeps the visible list and its groups as positions in the source list, and fetches items
// when asked: the lists it hands out are made then, and never change afterwards.

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "KivoCore/IKivoCollectionView.h"
#include "KivoCore/KivoCoreExport.h"
#include "KivoCore/KivoNotifyCollectionChangedEventArgs.h"
#include "KivoCore/KivoObservableArray.h"
#include "KivoCore/KivoSortDescription.h"
#include "Platform/foundation/passkey.h"

namespace kivo::detail {
class EditSnapshot;
class GroupTree;
class ListShelf;
class VisibleList;
struct GroupEdit;
}  // namespace kivo::detail

namespace kivo::testing {
class CollectionViewLimits;
class SourcePasses;
}  // namespace kivo::testing

class KIVO_CORE_EXPORT KivoCollectionView : public plat::Object, public IKivoEditableCollectionView {
public:
    // Maps a sort value before comparison: (description, item, value) in, value out.
    using SortConverter = std::function<plat::Value(const std::shared_ptr<KivoSortDescription>& description,
                                                    const plat::Value& item, const plat::Value& value)>;
    using ItemCreator = std::function<plat::Value()>;

    // An empty view: empty source, no current item, nothing refreshed.
    template <class View = KivoCollectionView>
    static std::shared_ptr<View> create() {
        std::shared_ptr<View> view(new View());
        view->initialize(plat::Passkey<KivoCollectionView>{}, true);
        return view;
    }
    // A view over `source`, shared with the caller (null: a new empty list), refreshed without an
    // announcement and positioned on the first item.
    template <class View = KivoCollectionView>
    static std::shared_ptr<View> create(plat::ArrayPtr source) {
        std::shared_ptr<View> view(new View());
        view->initialize(plat::Passkey<KivoCollectionView>{}, false);
        view->initializeWithSource(plat::Passkey<KivoCollectionView>{}, std::move(source));
        return view;
    }
    ~KivoCollectionView() override;
    // The steps of create() after construction, exported for the templates above as they are
    // instantiated in the applications; the key keeps every other caller out.
    void initialize(plat::Passkey<KivoCollectionView>, bool withEvent);
    void initializeWithSource(plat::Passkey<KivoCollectionView>, plat::ArrayPtr source);

    // ---- source, visible list, groups ----
    const plat::ArrayPtr& sourceCollection() const override { return _sourceCollection; }
    // Another list (by identity): commits pending edits, then refreshes and moves to the first item.
    void setSourceCollection(plat::ArrayPtr source) override;
    // The visible items, as a list made when first asked for after a change. The list never changes:
    // after a change the view makes a new one. One that nobody else holds stays valid until the main
    // run loop turns, so a loop over `*items()` may edit the view; keep the pointer to use it longer.
    //
    // The application may change the source list without an announcement. The view then keeps showing
    // what it showed (the changes appear at the next refresh). Every row showed a record at the last
    // refresh, whether or not anybody read it, and a read or edit by position acts on that record or
    // does nothing: never on another record, even one the application made later in the memory of a
    // record it let go. Where the row's position names another entry now, the view refreshes first (a
    // reset) where it may, and otherwise (a batch, a pending new item or an item under edit holds
    // refreshes back) goes by the row's record wherever it stands now; a row whose record left the
    // source then reads nil while the record is out of it, and reads and acts on it again once the
    // application puts it back, wherever. Every read of a row (itemAt, forEachItem, reads inside
    // readRows) answers so, whatever list was made before: a list handed out is never changed, and
    // one made while a record was in is made again when asked for after a read found the record out,
    // as one made while a record was out is made again once it is back. One object is one record
    // however the shared pointer naming it was made. A source list that got shorter is refreshed at
    // the next read, as its end may have gone. Looking for the records of rows that no longer name
    // them is one pass over the source for all such rows: one for a list made here or for a group,
    // one for a forEachItem, and one for each read outside readRows of such a row by itemAt, of a
    // group's items or aggregates with such rows among its own, or of a list asked for again while it
    // reads nil for some row, as the application may have put the record back anywhere since. Inside
    // one readRows block they all share one look: loops over rows or groups belong there.
    const plat::ArrayPtr& items() const override;
    // Built by the last refresh and kept in step with each edit of the visible list since. A group's
    // list hands out what its rows showed (see items()) and never refreshes the view.
    const KivoCollectionViewGroupList& groups() const override;
    bool isEmpty() const override;
    std::int32_t itemCount() const;
    // Whether the visible list is the whole source list in its own order, so that a visible index is
    // also the item's index in the source (no filter or sort has hidden or moved an item since the
    // last refresh, and the view shows no items of a list it was given before).
    bool showsSourceInOrder() const;
    // Whether every row shows an entry of the source list now, or refreshes (announcing a reset) before
    // it would show another: the view is neither holding refreshes back nor showing items of a list it
    // was given before. A caller that reads the source list's entries then knows what the rows can show.
    bool showsSourceEntries() const;
    // The visible item at `index`, read without making the items list; nil outside the list.
    plat::Value itemAt(std::int32_t index) const;
    // Calls `visit(index, item)` for index 0, 1, ... while it is below itemCount(), each item as
    // itemAt(index) gives it at its turn, without making the items list or taking a count of each item:
    // a pass over a million rows, in whatever order they show the source. The item lives at least
    // until `visit` returns, unless `visit` lets go of it, and stays the record the row showed whatever
    // `visit` does through a view meanwhile (adds, inserts, removals, its own row's record among them, a
    // new source list, a refresh, a new sort or filter, another pass): an edit of the list it stands in
    // keeps it for the visit.
    //
    // While refreshes are held back and records are out of the source, forEachItem reads as readRows
    // does.
    void forEachItem(const std::function<void(std::int32_t index, const plat::Value& item)>& visit) const;
    // Runs `block` as one read of many rows. While refreshes are held back, a read of a row whose record
    // is out of the source looks for it again in the whole source (see items()); inside the block, the
    // rows are looked for once for all of them, and again only when the view sees the source change:
    // its length or storage, a row whose entry no longer holds its record, or an edit through the view.
    // Reading every row, a group's items among them, then costs one pass over the source, not one per
    // row. A record the application puts back in place of another entry meanwhile, without telling the
    // view, shows from the next read after the block. Blocks may nest; `block` may let go of the view.
    void readRows(const std::function<void()>& block) const;
    const Filter& filter() const override { return _filter; }
    // Refreshes unless both the old and the new filter are empty. The filter, the sort converter and
    // the group descriptions run inside refreshes, on items taken by reference from the source list:
    // a change they ask of the view then is refused with a log line, and they must not change the
    // source list (a refresh that finds it changed is abandoned with a log line before it reads
    // another item, and the reference they hold is spent).
    void setFilter(Filter filter) override;
    // KivoSortDescription entries, most significant first; every change refreshes the view.
    const std::shared_ptr<KivoObservableArray>& sortDescriptions() const override { return _sortDescriptions; }
    // KivoGroupDescription entries, outermost first; every change refreshes the view.
    const std::shared_ptr<KivoObservableArray>& groupDescriptions() const override { return _groupDescriptions; }
    const SortConverter& sortConverter() const { return _sortConverter; }
    void setSortConverter(SortConverter converter) { _sortConverter = std::move(converter); }
    const ItemCreator& newItemCreator() const { return _newItemCreator; }
    void setNewItemCreator(ItemCreator creator) { _newItemCreator = std::move(creator); }
    bool canFilter() const override { return true; }
    bool canGroup() const override { return true; }
    bool canSort() const override { return true; }

    // ---- current item ----
    std::int32_t currentPosition() const override { return _currentPosition; }
    plat::Value currentItem() const override;
    bool contains(const plat::Value& item) const override;  // the very same object is visible
    bool moveCurrentTo(const plat::Value& item) override;
    bool moveCurrentToFirst() override;
    bool moveCurrentToLast() override;
    bool moveCurrentToNext() override;
    bool moveCurrentToPrevious() override;
    // -1 <= position < itemCount; other positions are ignored. Answers whether the position is now
    // `position`.
    bool moveCurrentToPosition(std::int32_t position) override;
    std::shared_ptr<KivoEvent> currentChanging() const override { return _currentChanging; }
    void setCurrentChanging(std::shared_ptr<KivoEvent> event) override { _currentChanging = std::move(event); }
    std::shared_ptr<KivoEvent> currentChanged() const override { return _currentChanged; }
    void setCurrentChanged(std::shared_ptr<KivoEvent> event) override { _currentChanged = std::move(event); }
    // Raise the events; onCurrentChanging answers false when a handler cancelled.
    virtual bool onCurrentChanging(const std::shared_ptr<KivoCancelEventArgs>& args);
    virtual void onCurrentChanged(const std::shared_ptr<KivoEventArgs>& args);

    // ---- refresh and batching ----
    void refresh() override { refresh(true); }
    // Rebuilds the visible list and the groups (not while a batch is open or an item is being added
    // or edited) and keeps the current item when it is still visible; announces a reset when asked.
    // A refresh that fails (a filter, converter or description throws) is logged and changes nothing.
    void refresh(bool announce) override;
    void beginUpdate() override;  // a begin past the counter's range is logged and ignored
    void endUpdate() override;    // never below zero; leaving the outermost batch refreshes
    // The batch closes whatever the block or the closing refresh's handlers throw; the first exception
    // then goes on to the caller (a second one, from the closing refresh, is logged).
    void deferUpdate(const std::function<void()>& block) override;
    bool isUpdating() const { return _updateCount > 0; }

    // ---- editing ----
    plat::Value addNew() override;
    void commitNew() override;
    // Takes the new item out again and leaves the view as before addNew, with any filter, sort or
    // grouping asked for meanwhile applied, and the item current before it current again.
    void cancelNew() override;
    // An item the view does not show is refused with a log line.
    void editItem(const plat::Value& item) override;
    void commitEdit() override;
    void cancelEdit() override;
    void remove(const plat::Value& item) override;
    // Removes the visible item at `index` where it stands in the source, without looking for it.
    // After the application changed the source list without an announcement, the very record the row
    // showed at the last refresh goes, wherever it stands (see items()); when it is no longer in the
    // source, nothing is removed and the log says "KivoCollectionView removeAt: the item row <index>
    // showed is no longer in the source list".
    void removeAt(std::int32_t index) override;
    void addObject(const plat::Value& item) override;
    void addObjects(const plat::Array& items) override;  // an empty list announces an empty add
    void insertObject(const plat::Value& item, std::size_t index) override;
    void replaceObjectAtIndex(std::size_t index, const plat::Value& item) override;
    void removeAllObjects() override;
    bool canAddNew() const override { return true; }
    bool canCancelEdit() const override { return true; }
    bool canRemove() const override { return true; }
    const plat::Value& currentAddItem() const override { return _currentAddItem; }
    const plat::Value& currentEditItem() const override { return _currentEditItem; }
    bool isAddingNew() const override { return !_currentAddItem.isNil(); }
    bool isEditingItem() const override { return !_currentEditItem.isNil(); }

    // ---- announcing ----
    std::shared_ptr<KivoEvent> collectionChanged() const override { return _collectionChanged; }
    void setCollectionChanged(std::shared_ptr<KivoEvent> event) override { _collectionChanged = std::move(event); }
    // A refresh announced as a reset.
    void raiseCollectionChanged();
    // Announces one change, batch or not.
    void raiseCollectionChanged(std::int64_t action, plat::ArrayPtr items, std::int64_t startingIndex, plat::ArrayPtr oldItems,
                                std::int64_t oldStartingIndex);
    virtual void onCollectionChanged(const std::shared_ptr<KivoNotifyCollectionChangedEventArgs>& args);

    // True for exactly "ICollectionView", "IEditableCollectionView", "IPagedCollectionView" and
    // "INotifyCollectionChanged".
    bool implementsInterface(std::string_view name) const;

    // A new list of the groups' items, each upper group first taking in its descendants' items (which
    // changes those groups: a second call appends them again).
    plat::ArrayPtr mergeGroupItems(const KivoCollectionViewGroupList& groups) const;

    // For tests: the number of batches that may be open at once.
    void setBatchLimit(plat::Passkey<kivo::testing::CollectionViewLimits>, std::int32_t limit);
    // For tests: the passes over a source made to look for rows' records, in every view of the process.
    static std::uint64_t passesOverSources(plat::Passkey<kivo::testing::SourcePasses>);

protected:
    KivoCollectionView();

private:
    KIVO_CORE_NO_EXPORT plat::Array& mutableSource();
    // Keeping up with a source list changed without an announcement (see items()).
    KIVO_CORE_NO_EXPORT bool canRefreshNow() const;
    // Refreshes when the view may now; answers whether it did. Views are never const objects.
    KIVO_CORE_NO_EXPORT bool refreshBehindSource() const;
    // Before a read: a refresh when the source got shorter than the rows' positions reach.
    KIVO_CORE_NO_EXPORT void catchUpBeforeRead() const;
    // Before an add: positions past the source's end are refreshed away, or kept from naming the
    // entries about to be added.
    KIVO_CORE_NO_EXPORT void fitPositions();
    // Before an edit of the source's entry at `s`: a refresh first when no row holding its record
    // shows that entry, some row no longer names its record, and the view may. Answers whether it
    // refreshed (the caller then looks for the entry again).
    KIVO_CORE_NO_EXPORT bool refreshBeforeEditAt(size_t s);
    // Row k, handed out: a refresh first when its position names another item and the view may.
    KIVO_CORE_NO_EXPORT plat::Value rowItem(size_t k) const;
    // The record row k showed, handed out, without refreshing; nil when it left the source.
    KIVO_CORE_NO_EXPORT plat::Value shownItem(size_t k) const;
    // items(), past a list made since the last change that misses no record.
    KIVO_CORE_NO_EXPORT void makeItems() const;
    // Whether a list made while refreshes were held back read nil for a record that is back in the
    // source now.
    KIVO_CORE_NO_EXPORT bool recordsBack(const plat::Array& made) const;
    // Whether a read found out of the source, since the list was made, a record the list hands out.
    KIVO_CORE_NO_EXPORT bool recordsLeft(const plat::Array& made) const;
    // The first row that showed `item` (the very same, or an equal one).
    KIVO_CORE_NO_EXPORT size_t findRow(const plat::Value& item, bool identical) const;
    // The row that shows the source's entry at `s` (`item`), or plat::NotFound.
    KIVO_CORE_NO_EXPORT size_t rowOfSourceIndex(size_t s, const plat::Value& item, bool identical = true) const;
    KIVO_CORE_NO_EXPORT std::int32_t shownCount() const;
    // Readies the visible list for an edit of the source: positions in the source, or, while it shows
    // items of another list, a private copy of them.
    KIVO_CORE_NO_EXPORT void prepareBase();
    // True, with a log line, when called back from the application code that a refresh or a
    // regrouping runs: changes made then are refused, so the lists being rebuilt stay intact.
    KIVO_CORE_NO_EXPORT bool refusedWhileBusy(const char* operation) const;
    // Works out the groups of the visible list with [at, at + removed) replaced by `inserted`, before
    // any list changes. Answers false (logged; nothing changed) when the application's code fails.
    KIVO_CORE_NO_EXPORT bool prepareGroups(kivo::detail::GroupEdit& edit, size_t at, size_t removed, const plat::Array& inserted,
                                           const char* operation);
    KIVO_CORE_NO_EXPORT void commitGroups(kivo::detail::GroupEdit& edit, size_t at, size_t removed, size_t inserted);
    KIVO_CORE_NO_EXPORT bool appendItems(const plat::Array& added, const char* operation);
    // Takes out the visible item at `visibleIndex`, which stands at `sourceIndex` in the source.
    KIVO_CORE_NO_EXPORT void removeVisible(size_t visibleIndex, size_t sourceIndex, const char* operation);
    // After an edit of the visible list: the list handed out is out of date, and the current position
    // stays within the list.
    KIVO_CORE_NO_EXPORT void visibleChanged();
    KIVO_CORE_NO_EXPORT size_t visibleCount() const;
    // The reads of readRows and forEachItem: opened and closed on whichever visible list is current.
    KIVO_CORE_NO_EXPORT void beginSharedLook() const;
    KIVO_CORE_NO_EXPORT void endSharedLook() const;

    // Destroyed in reverse: the groups before the visible list they read, both before the shelf.
    std::shared_ptr<kivo::detail::ListShelf> _shelf;
    plat::ArrayPtr _sourceCollection;
    std::unique_ptr<kivo::detail::VisibleList> _visible;
    mutable plat::ArrayPtr _items;  // made from _visible when asked
    mutable bool _itemsMissRecords = false;  // _items reads nil for records that were out of the source
    mutable std::uint64_t _itemsSawOut = 0;  // the rows' count of records found out, as _items knows it
    std::int32_t _currentPosition = -1;
    std::int32_t _updateCount = 0;
    std::int32_t _batchLimit = INT32_MAX;
    Filter _filter;
    std::shared_ptr<KivoObservableArray> _sortDescriptions;
    std::shared_ptr<KivoObservableArray> _groupDescriptions;
    std::unique_ptr<kivo::detail::GroupTree> _groupTree;  // the groups, built by the last refresh
    bool _busy = false;                                   // while application code runs in a rebuild
    bool _refreshPending = false;                         // a refresh held back by a pending new item
    mutable std::uint32_t _sharedLooks = 0;               // readRows and forEachItem calls under way
    ItemCreator _newItemCreator;
    SortConverter _sortConverter;
    plat::Value _currentAddItem;
    plat::Value _currentBeforeAdd;  // the current item when addNew began
    plat::Value _currentEditItem;
    std::unique_ptr<kivo::detail::EditSnapshot> _editClone;
    std::shared_ptr<KivoEvent> _collectionChanged;
    std::shared_ptr<KivoEvent> _currentChanging;
    std::shared_ptr<KivoEvent> _currentChanged;
};
