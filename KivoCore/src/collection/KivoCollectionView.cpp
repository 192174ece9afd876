// The collection view's state outside editing: construction, source and filter, refresh (the visible
// list, its sort and its groups), the current item, batching and announcements. Editing operations
// live in KivoCollectionViewEditing.cpp.

#include "KivoCore/KivoCollectionView.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include "KivoCore/KivoGroupDescription.h"
#include "Platform/foundation/locale/locale.h"
#include "Platform/foundation/log.h"
#include "Platform/foundation/text_excerpt.h"
#include "Platform/foundation/write_journal.h"
#include "collection/CollectionViewSupport.h"
#include "collection/EditSnapshot.h"
#include "collection/HandedItems.h"
#include "collection/GroupTree.h"
#include "collection/ItemSorter.h"
#include "collection/VisibleList.h"

KivoCollectionView::KivoCollectionView()
    : _shelf(std::make_shared<kivo::detail::ListShelf>()),
      _sourceCollection(std::make_shared<plat::Array>()),
      _visible(std::make_unique<kivo::detail::VisibleList>(_sourceCollection)),
      _sortDescriptions(std::make_shared<KivoObservableArray>()),
      _groupDescriptions(std::make_shared<KivoObservableArray>()),
      _groupTree(std::make_unique<kivo::detail::GroupTree>(kivo::detail::GroupDescriptionList{}, *_visible, _shelf)) {}

KivoCollectionView::~KivoCollectionView() = default;

void KivoCollectionView::initialize(plat::Passkey<KivoCollectionView>, bool withEvent) {
    std::weak_ptr<KivoCollectionView> weak = std::static_pointer_cast<KivoCollectionView>(shared_from_this());
    _sortDescriptions->collectionChanged()->addHandler(
        [weak](const auto&) {
            if (auto view = weak.lock(); view && view->canSort()) view->refresh();
        },
        shared_from_this());
    _groupDescriptions->collectionChanged()->addHandler(
        [weak](const auto&) {
            if (auto view = weak.lock(); view && view->canGroup()) view->refresh();
        },
        shared_from_this());
    if (withEvent) _collectionChanged = std::make_shared<KivoEvent>();
}

void KivoCollectionView::initializeWithSource(plat::Passkey<KivoCollectionView>, plat::ArrayPtr source) {
    // The event comes after the source, so the first refresh announces nothing.
    setSourceCollection(source ? std::move(source) : std::make_shared<plat::Array>());
    _collectionChanged = std::make_shared<KivoEvent>();
}

// ---- source and filter ----

void KivoCollectionView::setSourceCollection(plat::ArrayPtr source) {
    if (source == _sourceCollection || refusedWhileBusy("setSourceCollection")) return;
    commitEdit();
    commitNew();
    // A visit under way may hold an entry of the old list, which the application may have let go of.
    kivo::detail::HandedItems::beforeLettingGo(_sourceCollection);
    _sourceCollection = std::move(source);
    refresh();
    moveCurrentToFirst();
}

void KivoCollectionView::setFilter(Filter filter) {
    if ((!filter && !_filter) || refusedWhileBusy("setFilter")) return;
    _filter = std::move(filter);
    refresh();
}

size_t KivoCollectionView::visibleCount() const { return _visible->size(); }

std::int32_t KivoCollectionView::itemCount() const {
    catchUpBeforeRead();
    return shownCount();
}

std::int32_t KivoCollectionView::shownCount() const {
    return static_cast<std::int32_t>(std::min<size_t>(visibleCount(), INT32_MAX));
}

bool KivoCollectionView::isEmpty() const {
    catchUpBeforeRead();
    return visibleCount() == 0;
}

bool KivoCollectionView::showsSourceInOrder() const {
    const size_t sourceCount = _sourceCollection ? _sourceCollection->size() : 0;
    return _visible->base() == _sourceCollection && _visible->isIdentity() && visibleCount() == sourceCount;
}

bool KivoCollectionView::showsSourceEntries() const {
    return _sourceCollection && _visible->base() == _sourceCollection && canRefreshNow();
}

const plat::ArrayPtr& KivoCollectionView::items() const {
    catchUpBeforeRead();
    if (_items && !_itemsMissRecords && _itemsSawOut == _visible->recordsWentOut()) return _items;
    // Whether a record is back or out, and the list made again: one read of the rows.
    readRows([this] { makeItems(); });
    return _items;
}

void KivoCollectionView::makeItems() const {
    // Made since the last change: what the caller saw, unless it read nil for records then out of the
    // source and one of them is back, or a read found out of the source a record it hands out.
    if (_items && !recordsLeft(*_items) && !(_itemsMissRecords && recordsBack(*_items))) return;
    _shelf->retire(std::move(_items));
    plat::ArrayPtr list = _visible->materialize(true);
    if (!list && refreshBehindSource()) {
        if (_items) return;  // a handler of the refresh's reset asked first
        list = _visible->materialize(true);
    }
    // Refreshes are held back: the rows hand out the records they showed, nil for those out of the source.
    bool missing = false;
    if (!list) {
        _visible->lookForAll();
        list = _visible->materialize(false, &missing);
    }
    _items = std::move(list);
    _itemsMissRecords = missing;
    _itemsSawOut = _visible->recordsWentOut();
}

bool KivoCollectionView::recordsLeft(const plat::Array& made) const {
    const std::uint64_t wentOut = _visible->recordsWentOut();
    if (_itemsSawOut == wentOut) return false;
    _itemsSawOut = wentOut;
    for (size_t k = 0, n = std::min(made.size(), visibleCount()); k < n; ++k)
        if (_visible->gone(k) && !made[k].isNil()) return true;
    return false;
}

bool KivoCollectionView::recordsBack(const plat::Array& made) const {
    std::vector<kivo::detail::Position> rows;
    for (size_t k = 0, n = std::min(made.size(), visibleCount()); k < n; ++k)
        if (made[k].isNil()) rows.push_back(static_cast<kivo::detail::Position>(k));
    return _visible->foundAgain(rows);
}

// ---- keeping up with the source ----
//
// The application may change its shared source list without telling the view. Every row keeps the
// record it showed at the last refresh (VisibleList::holds); a read or an edit that meets a row whose
// position names another entry now refreshes first when the view may refresh, and otherwise points
// the rows at their records (VisibleList::reconcile) and goes by them.

bool KivoCollectionView::canRefreshNow() const {
    return !_busy && _updateCount <= 0 && !isAddingNew() && !isEditingItem();
}

bool KivoCollectionView::refreshBehindSource() const {
    if (!canRefreshNow()) return false;
    const kivo::detail::VisibleList* before = _visible.get();
    // Views are only ever made by create(), never const; the refresh announces a reset like any other.
    const_cast<KivoCollectionView*>(this)->refresh();
    return _visible.get() != before;  // a refresh that failed is logged and keeps the list
}

void KivoCollectionView::catchUpBeforeRead() const {
    // A list that got shorter may leave positions past its end: one look at its size, a pass over the
    // positions only then. A list that merely grew keeps every row, and shows the new entries at the
    // next refresh.
    if (_visible->mayOverrun() && !_visible->positionsInRange()) refreshBehindSource();
}

void KivoCollectionView::fitPositions() {
    if (_visible->positionsInRange() || refreshBehindSource()) return;
    // Held back: the rows past the end find their records, or are gone, before entries are added there.
    _visible->reconcile();
}

bool KivoCollectionView::refreshBeforeEditAt(size_t s) {
    if (_visible->base() != _sourceCollection) return false;
    const size_t k = _visible->indexOfPosition(s);
    if (k != plat::NotFound && _visible->holds(k)) return false;
    return _visible->firstUnheld(0, visibleCount()) != plat::NotFound && refreshBehindSource();
}

plat::Value KivoCollectionView::rowItem(size_t k) const {
    if (k >= visibleCount()) return {};
    if (!_visible->holds(k) && refreshBehindSource() && k >= visibleCount()) return {};
    return shownItem(k);
}

plat::Value KivoCollectionView::shownItem(size_t k) const {
    if (k >= visibleCount()) return {};
    // By the rows alone, whatever a list made before handed out: a record out of the source reads nil
    // while it is out, however it was read before.
    return _visible->shownItem(k);
}

size_t KivoCollectionView::findRow(const plat::Value& item, bool identical) const {
    auto find = [&] { return identical ? _visible->indexOfIdentical(item) : _visible->indexOfEqual(item); };
    size_t k = find();
    // The rows passed on the way (all of them, without a match) must still hold their records.
    if (_visible->firstUnheld(0, k == plat::NotFound ? visibleCount() : k + 1) == plat::NotFound) return k;
    if (refreshBehindSource()) return find();
    // Held back: compare the records the rows showed; one that left the source by its identity alone.
    _visible->reconcile();
    for (size_t r = 0, n = visibleCount(); r < n; ++r) {
        if (!_visible->holds(r)) {
            if (_visible->showed(r, item)) return r;
            continue;
        }
        const plat::Value& shown = _visible->at(r);
        if (identical ? shown.isIdentical(item) : item.isEqual(shown)) return r;
    }
    return plat::NotFound;
}

// ---- refresh ----

bool KivoCollectionView::refusedWhileBusy(const char* operation) const {
    if (!_busy) return false;
    plat::log(std::string("KivoCollectionView ") + operation +
              ": refused while the view rebuilds its lists (a filter, sort converter or group description may not "
              "change the view)");
    return true;
}

namespace {

using kivo::detail::BaseGuard;
using kivo::detail::PositionVector;

// The positions in `all` of the items that pass the filter, in sorted order. Runs the application's
// filter and sort converter, and checks after each run that the list is still the one being read.
PositionVector visibleOrder(const plat::Array& all, const BaseGuard& guard, const IKivoCollectionView::Filter& filter,
                            const kivo::detail::SortDescriptionList& sorts, const KivoCollectionView::SortConverter& converter) {
    const size_t count = guard.size();
    PositionVector kept;
    if (filter) {
        kept.reserve(count);
        // The filter reads each item's object, which lies apart from the list: fetch objects ahead.
        constexpr size_t Ahead = 16;
        for (size_t i = 0; i < count; ++i) {
            if (i + Ahead < count) kivo::detail::prefetchObject(all[i + Ahead]);
            bool keep = filter(all[i]);
            guard.check();
            if (keep) kept.push_back(static_cast<kivo::detail::Position>(i));
        }
        if (kept.size() < kept.capacity() / 4 * 3) kept.shrink_to_fit();
    }
    if (sorts.empty()) return kept;
    kivo::detail::ItemList candidates{all, filter ? &kept : nullptr};
    PositionVector order = kivo::detail::sortOrder(candidates, sorts, converter, plat::Locale::current(), &guard);
    if (filter)
        for (auto& k : order) k = kept[k];
    return order;
}

// Apart, so that beginUpdate itself stays a compare and an add.
[[gnu::cold, gnu::noinline]] void logBatchLimit(std::int32_t open) {
    plat::log("KivoCollectionView beginUpdate: " + std::to_string(open) + " batches are open already, ignored");
}

}  // namespace

void KivoCollectionView::refresh(bool announce) {
    if (_updateCount > 0) return;
    if (isAddingNew() || isEditingItem()) {
        _refreshPending = true;  // cancelNew refreshes then
        return;
    }
    if (refusedWhileBusy("refresh")) return;

    const plat::ArrayPtr source = _sourceCollection ? _sourceCollection : std::make_shared<plat::Array>();
    const plat::Array& all = *source;
    if (all.size() > kivo::detail::MaxPositions) {
        plat::log("KivoCollectionView refresh failed: " + std::to_string(all.size()) +
                  " items are more than the view can show; the view keeps its items");
        return;
    }
    // Copies: the application may replace them meanwhile.
    const Filter filter = _filter;
    const SortConverter converter = _sortConverter;
    kivo::detail::SortDescriptionList sorts;
    for (const auto& entry : *_sortDescriptions)
        if (auto d = entry.as<KivoSortDescription>()) sorts.push_back(std::move(d));

    // Everything that runs the application's code comes first, the view changes only once it is done:
    // a refresh that fails leaves the view as it was.
    auto visible = std::make_unique<kivo::detail::VisibleList>(source);
    auto tree =
        std::make_unique<kivo::detail::GroupTree>(kivo::detail::groupDescriptionsOf(*_groupDescriptions), *visible, _shelf);
    {
        kivo::detail::ScopedFlag busy(_busy);
        const BaseGuard guard(all);
        auto failed = [](const std::string& why) {
            plat::log("KivoCollectionView refresh failed" + why + "; the view keeps its items");
        };
        try {
            if (!filter && sorts.empty())
                visible->setIdentity(all.size());
            else
                visible->setPositions(visibleOrder(all, guard, filter, sorts, converter));
            if (tree->hasLevels()) tree->build(kivo::detail::VisibleItems(*visible), &guard);
            guard.check();
        } catch (const kivo::detail::BaseListChanged&) {
            failed(": the source list changed during the refresh");
            return;
        } catch (const std::exception& e) {
            failed(": " + plat::excerpt(e.what(), 2 * plat::QuotedCharacters));
            return;
        } catch (...) {
            failed(" with an exception of an unknown type");
            return;
        }
    }
    plat::Value remembered = _currentPosition < 0 ? plat::Value{} : shownItem(static_cast<size_t>(_currentPosition));
    // The old groups go first: those someone holds keep their items, read through the old list. No
    // application code runs past this point: the records the rows show now are theirs, taken over from
    // the old rows where they show the same.
    _groupTree = std::move(tree);
    visible->captureRecords(_visible.get());
    visible->joinSharedLooks(_sharedLooks);
    _visible = std::move(visible);
    _refreshPending = false;
    _shelf->retire(std::move(_items));

    size_t found = remembered.isNil() ? plat::NotFound : _visible->indexOfEqual(remembered);
    if (found != plat::NotFound)
        _currentPosition = static_cast<std::int32_t>(found);
    else
        _currentPosition = std::min(_currentPosition, shownCount() - 1);

    if (announce) onCollectionChanged(KivoNotifyCollectionChangedEventArgs::reset());
}

// A group's list hands out what its rows showed, as items() does, but never refreshes the view: the
// groups would change under a caller walking them.
const KivoCollectionViewGroupList& KivoCollectionView::groups() const {
    catchUpBeforeRead();
    return _groupTree->groups();
}

void KivoCollectionView::beginUpdate() {
    // Only a caller that never ends its batches gets here; the counter must not overflow for it.
    if (_updateCount >= _batchLimit) {
        logBatchLimit(_updateCount);
        return;
    }
    ++_updateCount;
}

void KivoCollectionView::endUpdate() {
    bool leavingOutermost = _updateCount <= 1;
    if (_updateCount > 0) --_updateCount;
    if (leavingOutermost) refresh();
}

void KivoCollectionView::deferUpdate(const std::function<void()>& block) {
    // The batch ends whatever the block throws, and a handler of the closing refresh may throw too:
    // the first exception goes on to the caller once the batch is closed, never out of a destructor.
    beginUpdate();
    std::exception_ptr failure;
    try {
        if (block) block();
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        endUpdate();
    } catch (...) {
        if (!failure) throw;
        plat::log("KivoCollectionView deferUpdate: a collectionChanged handler failed as the batch closed (" +
                  kivo::detail::describeException(std::current_exception()) + "); the batch's own exception goes on");
    }
    if (failure) std::rethrow_exception(failure);
}

void KivoCollectionView::setBatchLimit(plat::Passkey<kivo::testing::CollectionViewLimits>, std::int32_t limit) {
    _batchLimit = std::max(limit, 0);
}

// ---- current item ----

plat::Value KivoCollectionView::itemAt(std::int32_t index) const {
    catchUpBeforeRead();
    return index < 0 ? plat::Value{} : rowItem(static_cast<size_t>(index));
}

void KivoCollectionView::beginSharedLook() const {
    ++_sharedLooks;
    _visible->beginSharedLook();
}

void KivoCollectionView::endSharedLook() const {
    if (_sharedLooks > 0) --_sharedLooks;
    _visible->endSharedLook();
}

void KivoCollectionView::readRows(const std::function<void()>& block) const {
    const auto alive = keepAlive();  // `block` may let go of the view
    struct Shared {
        const KivoCollectionView& view;
        explicit Shared(const KivoCollectionView& v) : view(v) { view.beginSharedLook(); }
        ~Shared() { view.endSharedLook(); }
    } shared(*this);
    if (block) block();
}

void KivoCollectionView::forEachItem(const std::function<void(std::int32_t, const plat::Value&)>& visit) const {
    // The rows of a sorted view lie all over the source, and their objects elsewhere again: both are
    // fetched ahead. Rows that hold their records are handed out by reference: an edit through a view
    // inside the visit keeps the entry where the visit reads it (HandedItems).
    readRows([&] {
        kivo::detail::HandedItem handed;
        for (size_t k = 0;; ++k) {
            catchUpBeforeRead();
            if (k >= std::min<size_t>(visibleCount(), INT32_MAX)) return;
            const kivo::detail::VisibleList& rows = *_visible;
            rows.fetchAhead(k);
            const auto index = static_cast<std::int32_t>(k);
            if (rows.holds(k)) {
                const plat::Value& item = rows.at(k);
                handed.hand(&item);
                visit(index, item);
                handed.visitReturned();
                continue;
            }
            // The read may refresh first (a reset), and the list it leaves may end before this row.
            const plat::Value item = rowItem(k);
            if (k >= std::min<size_t>(visibleCount(), INT32_MAX)) return;
            handed.hand(nullptr);
            visit(index, item);
            handed.visitReturned();
        }
    });
}

plat::Value KivoCollectionView::currentItem() const {
    catchUpBeforeRead();
    // A refresh keeps the current record current, wherever it then stands.
    if (_currentPosition >= 0 && static_cast<size_t>(_currentPosition) < visibleCount() &&
        !_visible->holds(static_cast<size_t>(_currentPosition)))
        refreshBehindSource();
    return _currentPosition < 0 ? plat::Value{} : shownItem(static_cast<size_t>(_currentPosition));
}

bool KivoCollectionView::contains(const plat::Value& item) const {
    catchUpBeforeRead();
    return findRow(item, true) != plat::NotFound;
}

bool KivoCollectionView::moveCurrentTo(const plat::Value& item) {
    catchUpBeforeRead();
    size_t index = findRow(item, false);
    return moveCurrentToPosition(index == plat::NotFound ? -1 : static_cast<std::int32_t>(index));
}

bool KivoCollectionView::moveCurrentToFirst() { return moveCurrentToPosition(0); }
bool KivoCollectionView::moveCurrentToLast() { return moveCurrentToPosition(itemCount() - 1); }
bool KivoCollectionView::moveCurrentToNext() { return moveCurrentToPosition(_currentPosition + 1); }
bool KivoCollectionView::moveCurrentToPrevious() { return moveCurrentToPosition(_currentPosition - 1); }

bool KivoCollectionView::moveCurrentToPosition(std::int32_t position) {
    if (refusedWhileBusy("moveCurrentToPosition")) return _currentPosition == position;
    if (position >= -1 && position < itemCount() && position != _currentPosition) {
        // A changing handler may change the list: the move happens only if the position still exists.
        if (onCurrentChanging(std::make_shared<KivoCancelEventArgs>()) && position < shownCount()) {
            _currentPosition = position;
            onCurrentChanged(KivoEventArgs::empty());
        }
    }
    return _currentPosition == position;
}

bool KivoCollectionView::onCurrentChanging(const std::shared_ptr<KivoCancelEventArgs>& args) {
    if (auto event = _currentChanging) event->raise(shared_from_this(), args);
    return !args->cancel();
}

void KivoCollectionView::onCurrentChanged(const std::shared_ptr<KivoEventArgs>& args) {
    if (auto event = _currentChanged) event->raise(shared_from_this(), args);
}

// ---- announcing ----

void KivoCollectionView::raiseCollectionChanged() { refresh(); }

void KivoCollectionView::raiseCollectionChanged(std::int64_t action, plat::ArrayPtr items, std::int64_t startingIndex,
                                                plat::ArrayPtr oldItems, std::int64_t oldStartingIndex) {
    onCollectionChanged(std::make_shared<KivoNotifyCollectionChangedEventArgs>(action, std::move(items), startingIndex,
                                                                               std::move(oldItems), oldStartingIndex));
}

void KivoCollectionView::onCollectionChanged(const std::shared_ptr<KivoNotifyCollectionChangedEventArgs>& args) {
    // Readers that keep what they read through this view hear of it whichever event (if any) carries it.
    plat::write_journal::noteChange(this);
    if (auto event = _collectionChanged) event->raise(shared_from_this(), args);
}

bool KivoCollectionView::implementsInterface(std::string_view name) const {
    return name == "ICollectionView" || name == "IEditableCollectionView" || name == "IPagedCollectionView" ||
           name == "INotifyCollectionChanged";
}

plat::ArrayPtr KivoCollectionView::mergeGroupItems(const KivoCollectionViewGroupList& groups) const {
    auto result = std::make_shared<plat::Array>();
    for (const auto& group : groups) {
        if (!group) continue;
        if (!group->isBottomLevel()) {
            plat::ArrayPtr merged = mergeGroupItems(group->groups());
            group->items()->insert(group->items()->end(), merged->begin(), merged->end());
        }
        result->insert(result->end(), group->items()->begin(), group->items()->end());
    }
    return result;
}
