// The combo box's creation, items and display list, look, delegate and layout. The selection and the
// text are in KivoComboBoxSelection.cpp.

#include "KivoComboBox/KivoComboBox.h"

#include "KivoCore/KivoReflector.h"
#include "Platform/ui/screen.h"
#include "combobox/RowMap.h"

// The box is wrapped in a shared_ptr before initialized sees it, since _initComboBox, reached from
// initialize, calls sharedAs on it.
std::shared_ptr<KivoComboBox> KivoComboBox::create(const plat::Rect& frame) {
    return initialized(std::shared_ptr<KivoComboBox>(new KivoComboBox(frame)));
}

// The row map exists from construction on, so every rebuild, setInOrder and index lookup below can
// dereference _rows without a check.
KivoComboBox::KivoComboBox(const plat::Rect& frame) : KivoDropDown(frame), _rows(std::make_unique<kivo::detail::RowMap>()) {}

KivoComboBox::~KivoComboBox() {
    // Unlike listenTo, which passes sharedAs as the owner, the handler is removed here with a null
    // owner. Each link of the chain is checked because the view, its event or the handler may be
    // absent.
    if (_collectionView && _collectionView->collectionChanged() && _collectionHandler) {
        _collectionView->collectionChanged()->removeHandler(_collectionHandler, nullptr);
    }
}

// Accepts an index only when its low 32 bits, read as a signed number, are not negative and it is
// below count. For example, 5 with count 3 fails, 2 with count 3 passes, and 0x80000000 fails even
// when count is larger, because its low half reads as negative.
bool KivoComboBox::isValidIndex(std::uint64_t index, std::size_t count) {
    const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(index & 0xFFFFFFFFu));
    return low >= 0 && index < count;
}

void KivoComboBox::initialize() {
    // The base drop-down is set up first, so setDropDownView and setHeader in buildHeaderAndList
    // have a drop-down to act on.
    KivoDropDown::initialize();
    _initComboBox();
}

void KivoComboBox::_initComboBox() {
    const auto self = sharedAs<KivoComboBox>();
    std::weak_ptr<KivoComboBox> weak = self;
    _selectedIndexChanged = std::make_shared<KivoEvent>();
    _textChanged = std::make_shared<KivoEvent>();
    _dropDownItemLoading = std::make_shared<KivoEvent>();

    // The handler holds only a weak pointer, so subscribing does not keep the box alive; a change
    // arriving after the box is gone does nothing.
    _collectionHandler = KivoEventBlock([weak](const std::shared_ptr<KivoEventContainer>& container) {
        if (auto me = weak.lock()) me->_onCollectionViewChanged(container->args<KivoNotifyCollectionChangedEventArgs>());
    });
    // _collectionHandler must exist before this call, because listenTo registers it with the new
    // view. The box starts with an empty view of its own until setCollectionView replaces it.
    listenTo(KivoCollectionView::create());
    buildHeaderAndList();
}

void KivoComboBox::buildHeaderAndList() {
    const auto self = sharedAs<KivoComboBox>();
    _dropdownView = KivoComboBoxDropdownView::create(self);
    setDropDownView(_dropdownView);

    // The header is given the list's display list, and it takes the text, editable flag and
    // placeholder already stored, so values set before this call are not lost.
    _headerView = KivoComboBoxHeaderView::create(self, _dropdownView->itemsSource());
    _headerView->setText(_text);
    _headerView->setEnabled(_isEditable);
    _headerView->setPlaceholder(_placeholder);
    setHeader(_headerView);
}

// ---- State kept for subclasses ----

namespace {

template <class T>
bool change(T& held, T value) {
    if (held == value) return false;
    held = std::move(value);
    return true;
}

}  // namespace

void KivoComboBox::adoptItems(const plat::ArrayPtr& items) {
    // The box keeps its own copy of the array, so later edits to the caller's array do not change
    // _itemsSource; null stays null.
    _itemsSource = items ? std::make_shared<plat::Array>(*items) : nullptr;
}

void KivoComboBox::adoptCollectionViewItems() {
    // Without a view the previous items source is kept.
    if (_collectionView) _itemsSource = _collectionView->sourceCollection();
}

bool KivoComboBox::changeDisplayMemberPath(std::optional<std::string> path) {
    return change(_displayMemberPath, std::move(path));
}
bool KivoComboBox::changeSelectedValuePath(std::optional<std::string> path) {
    return change(_selectedValuePath, std::move(path));
}
bool KivoComboBox::changePlaceholder(std::string placeholder) { return change(_placeholder, std::move(placeholder)); }
bool KivoComboBox::changeIsEditable(bool editable) { return change(_isEditable, editable); }
bool KivoComboBox::changeSelectedBackgroundColor(const plat::Color& color) { return change(_selectedBackgroundColor, color); }
bool KivoComboBox::changeTextColor(std::optional<plat::Color> color) { return change(_textColor, color); }
bool KivoComboBox::changeTextFont(std::optional<plat::Font> font) { return change(_textFont, std::move(font)); }
bool KivoComboBox::changeTextAlignment(plat::TextAlignment alignment) { return change(_textAlignment, alignment); }

std::vector<std::uint64_t> KivoComboBox::itemIndicesOf(const plat::Array& items, const plat::Array& rows) {
    // A temporary map is used, so the box's own _rows is left untouched. The result holds one
    // entry per row, in row order, each the item index that row maps to.
    kivo::detail::RowMap map;
    map.rebuild(items, rows);
    std::vector<std::uint64_t> indices;
    indices.reserve(rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k) indices.push_back(map.indexOfRow(static_cast<std::int64_t>(k)));
    return indices;
}

// ---- Items and display list ----

void KivoComboBox::listenTo(const std::shared_ptr<KivoCollectionView>& view) {
    if (_collectionView && _collectionView->collectionChanged()) {
        // The handler is taken off the old view first, so changes in a view no longer in use stop
        // reaching the box.
        _collectionView->collectionChanged()->removeHandler(_collectionHandler, sharedAs<KivoComboBox>());
    }
    _collectionView = view;
    if (_collectionView && _collectionView->collectionChanged()) {
        _collectionView->collectionChanged()->addHandler(_collectionHandler, sharedAs<KivoComboBox>());
    }
}

void KivoComboBox::setCollectionView(std::shared_ptr<KivoCollectionView> view) {
    // Passing the current view again neither re-subscribes nor adds a second handler. A new view's
    // rows are listed only when a change in it arrives or the data is analysed again.
    if (view == _collectionView) return;
    listenTo(view);
}

void KivoComboBox::setItemsSource(plat::ArrayPtr items) {
    // keep holds the box alive through the calls below, and a null items source gives the view an
    // empty array rather than none.
    if (items == _itemsSource) return;
    auto keep = sharedAs<KivoComboBox>();
    adoptItems(items);
    if (_collectionView) {
        _collectionView->setSourceCollection(items ? items : std::make_shared<plat::Array>());
        _collectionView->refresh(false);
        _collectionView->moveCurrentToFirst();
    }
    // The display list and row map are rebuilt only after the view has refreshed, so they read the
    // view's new rows.
    _analyseDataSource();
    // An index set before the first items selects its item and shows its text now.
    if (_isFirstRender) {
        if (isValid(_selectedIndex)) {
            _selectedItem = (*_itemsSource)[_selectedIndex];
            if (_selectedValuePath && !_selectedValuePath->empty()) {
                _selectedValue = KivoReflector::getValue(_selectedItem, *_selectedValuePath);
            }
        }
        setSelectedIndex(_selectedIndex);
    }
    // Only the first items source takes the early-index path above; later calls leave the
    // selection to the selection code.
    _isFirstRender = false;
}

void KivoComboBox::_onCollectionViewChanged(const std::shared_ptr<KivoNotifyCollectionChangedEventArgs>& args) {
    // Changes arriving before the first items source, or with no view, are ignored. Otherwise the
    // in-place edit is tried, and a full re-listing is the fallback.
    if (_isFirstRender || !_collectionView) return;
    adoptCollectionViewItems();
    if (!followChange(args)) _analyseDataSource();
}

std::string KivoComboBox::displayTextOf(const plat::Value& item) const {
    // Dereferences _displayMemberPath unchecked; both callers confirm that it is set and not empty
    // first.
    const plat::Value value = KivoReflector::getValue(item, *_displayMemberPath);
    // An item without a display value shows an empty row; the list goes on after it.
    return value.isNil() ? std::string() : value.description();
}

std::optional<KivoComboBox::ListSplice> KivoComboBox::spliceOf(const KivoNotifyCollectionChangedEventArgs& args) {
    // Translates an announced change into the start, number removed and number added. For example,
    // an add of 2 items at index 3 gives {3, 0, 2}, and a replacement of 1 item with startingIndex
    // -1 and oldStartingIndex 4 gives {4, 1, 1}. Other actions, or a negative index, give nullopt.
    const std::int64_t action = args.action();
    const auto added = args.items() ? args.items()->size() : 0;
    const auto removed = args.oldItems() ? args.oldItems()->size() : 0;
    std::int64_t at = -1;
    if (action == KivoNotifyCollectionChangedActionAdd) {
        at = args.startingIndex();
        if (at >= 0) return ListSplice{static_cast<std::size_t>(at), 0, added};
    } else if (action == KivoNotifyCollectionChangedActionRemove) {
        at = args.oldStartingIndex();
        if (at >= 0) return ListSplice{static_cast<std::size_t>(at), removed, 0};
    } else if (action == KivoNotifyCollectionChangedActionReplace) {
        // The view announces a replacement at the old items' index.
        at = args.startingIndex() >= 0 ? args.startingIndex() : args.oldStartingIndex();
        if (at >= 0) return ListSplice{static_cast<std::size_t>(at), removed, added};
    }
    return std::nullopt;
}

bool KivoComboBox::followChange(const std::shared_ptr<KivoNotifyCollectionChangedEventArgs>& args) {
    // An announced add, removal or replacement of visible items edits the display list in place,
    // reading the display texts of the new items only; anything else lists everything again. The
    // new items are read one by one: the view's list of them would be made anew for each change.
    if (!args || !_dropdownView || !_displayMemberPath || _displayMemberPath->empty()) return false;
    const auto splice = spliceOf(*args);
    const KivoCollectionView& view = *_collectionView;
    const auto visible = static_cast<std::size_t>(view.itemCount());
    const std::size_t listed = _dropdownView->itemsSource()->size();
    // removed is checked against listed first, so listed - removed cannot wrap below zero. For
    // example, with 10 rows listed, a removal of 1 at 9 leaves 9 rows and passes when the view
    // shows 9, while a removal at 10 fails and everything is listed again.
    if (!splice || splice->removed > listed || splice->at > listed - splice->removed ||
        listed - splice->removed + splice->added != visible)
        return false;
    std::vector<std::string> texts;
    texts.reserve(splice->added);
    // The new items and the list the rows are mapped by read the rows in one look at the source.
    view.readRows([&] {
        // Rows from splice->at onward in the view are the new ones, one per added item.
        for (std::size_t i = splice->at; i < splice->at + splice->added; ++i)
            texts.push_back(displayTextOf(view.itemAt(static_cast<std::int32_t>(i))));
        // Rows map to items by index while the view shows its source in order; otherwise row by row.
        static const plat::Array none;
        if (view.showsSourceInOrder() && view.showsSourceEntries() && _itemsSource == view.sourceCollection())
            _rows->setInOrder(visible);
        else
            _rows->rebuild(_itemsSource ? *_itemsSource : none, *view.items());
    });
    // Replaces exactly the listed rows the change covers with the texts just read, leaving every
    // other row's text as it was.
    _dropdownView->replaceItems(splice->at, splice->removed, std::move(texts));
    // The selected item may now sit on another row, so while the list is open its row is selected
    // again without scrolling.
    if (isDropDownOpen()) selectCurrentRow(plat::TableViewScrollPosition::None);
    return true;
}

void KivoComboBox::setDisplayMemberPath(std::optional<std::string> path) {
    if (!changeDisplayMemberPath(std::move(path))) return;
    // Re-lists only when the path changed and there are items to list.
    if (_itemsSource) _analyseDataSource();
}

void KivoComboBox::_analyseDataSource() {
    if (!_collectionView || !_dropdownView) return;
    const plat::Array& visible = *_collectionView->items();
    static const plat::Array none;
    // The row map is rebuilt from the source against the view's rows even when no display path is
    // set. In that case the display list stays empty, so rowForIndex finds no row.
    _rows->rebuild(_itemsSource ? *_itemsSource : none, visible);
    KivoComboBoxDropdownView::DisplayList texts;
    if (_displayMemberPath && !_displayMemberPath->empty()) {
        texts.reserve(visible.size());
        for (const auto& item : visible) texts.push_back(displayTextOf(item));
    }
    _dropdownView->setItemsSource(texts);
    if (isDropDownOpen()) selectCurrentRow(plat::TableViewScrollPosition::None);
}

plat::Value KivoComboBox::itemForRow(std::int64_t row) const {
    const std::uint64_t index = indexForRow(row);
    // Any index at or beyond itemCount, including one for a row whose item is not found, yields a
    // nil Value instead of reading past the source.
    return index < itemCount() ? (*_itemsSource)[index] : plat::Value();
}

std::uint64_t KivoComboBox::indexForRow(std::int64_t row) const { return _rows->indexOfRow(row); }

std::optional<std::int64_t> KivoComboBox::rowForIndex(std::uint64_t index) const {
    // Gives nullopt when the index is not valid, when no row holds the item, or when the row lies
    // beyond the display list (for example, when that list is empty because no display path is
    // set).
    if (!isValid(index)) return std::nullopt;
    auto row = _rows->rowOfIndex(index);
    if (!row || !_dropdownView || *row >= static_cast<std::int64_t>(_dropdownView->itemsSource()->size())) return std::nullopt;
    return row;
}

// ---- Text field ----

void KivoComboBox::setPlaceholder(std::string placeholder) {
    // The new value is stored even when no header exists yet; buildHeaderAndList passes it on
    // later.
    if (!changePlaceholder(std::move(placeholder)) || !_headerView) return;
    _headerView->setPlaceholder(_placeholder);
}

void KivoComboBox::setIsEditable(bool editable) {
    if (!changeIsEditable(editable) || !_headerView) return;
    _headerView->setEnabled(editable);
}

void KivoComboBox::selectAll() {
    if (_headerView) _headerView->selectAll();
}

// Builds the font from the given attributes alone; the box's own state is not read.
plat::Font KivoComboBox::getDescriptor(const plat::Dictionary& attributes) { return plat::fontFromAttributes(attributes); }

// ---- Look ----

void KivoComboBox::reloadTable() {
    if (!_dropdownView) return;
    _dropdownView->reloadData();
    // After a reload the selected item's row is selected again while the list is open, without
    // scrolling.
    if (isDropDownOpen()) selectCurrentRow(plat::TableViewScrollPosition::None);
}

void KivoComboBox::setSelectedBackgroundColor(const plat::Color& color) {
    if (!changeSelectedBackgroundColor(color)) return;
    reloadTable();
    // The selected row is scrolled to the top only once the drop-down has been opened, which is
    // when setIsDropDownOpen clears _isFirstOpenDropDownView.
    if (!_isFirstOpenDropDownView && isValid(_selectedIndex)) selectCurrentRow(plat::TableViewScrollPosition::Top);
}

void KivoComboBox::setTextColor(std::optional<plat::Color> color) {
    if (!changeTextColor(color)) return;
    // Clearing the colour gives the header black, while the list receives the empty optional as it
    // is.
    if (_headerView) _headerView->setTextColor(color.value_or(plat::Color::black()));
    if (_dropdownView) _dropdownView->setTextColor(color);
    reloadTable();
    refresh();
}

void KivoComboBox::setTextFont(std::optional<plat::Font> font) {
    if (!changeTextFont(font)) return;
    // The header font changes only when a font is given; clearing it leaves the header's font as
    // it was, while the list receives the empty optional.
    if (font && _headerView) _headerView->setFont(*font);
    if (_dropdownView) _dropdownView->setTextFont(font);
    reloadTable();
    refresh();
}

void KivoComboBox::setTextAlignment(plat::TextAlignment alignment) {
    if (!changeTextAlignment(alignment)) return;
    if (_headerView) _headerView->setTextAlignment(alignment);
    if (_dropdownView) _dropdownView->setTextAlignment(alignment);
    reloadTable();
    refresh();
}

void KivoComboBox::setDropDownBackgroundColor(std::optional<plat::Color> color) {
    // Compared with the base getter, so setting the colour it already has does not touch the list.
    if (color == dropDownBackgroundColor()) return;
    KivoDropDown::setDropDownBackgroundColor(color);
    if (_dropdownView) _dropdownView->setBackgroundColor(color);
}

// ---- Delegate ----

std::shared_ptr<KivoDropDownDelegate> KivoComboBox::delegate() const {
    // The owned reference is preferred. Once dropOwningDelegateReferences clears it, the delegate
    // is reached only while something else keeps it alive.
    return _ownedDelegate ? _ownedDelegate : _delegate.lock();
}

void KivoComboBox::setDelegate(const std::shared_ptr<KivoDropDownDelegate>& delegate) {
    // Both references are set, so the box owns the delegate until dropOwningDelegateReferences
    // drops the owned one.
    _ownedDelegate = delegate;
    _delegate = delegate;
}

std::shared_ptr<KivoComboBoxDelegate> KivoComboBox::comboBoxDelegate() const {
    // Yields null when there is no delegate or when it is not a KivoComboBoxDelegate.
    return std::dynamic_pointer_cast<KivoComboBoxDelegate>(delegate());
}

void KivoComboBox::dropOwningDelegateReferences() {
    KivoDropDown::dropOwningDelegateReferences();
    _ownedDelegate.reset();
}

// ---- Layout and opening ----

void KivoComboBox::layoutSubviews() {
    // The rendered delegate may let go of the box.
    auto keep = sharedAs<KivoComboBox>();
    // The base lays out first, then the list's frame is set. Any mode other than 0 sizes it to the
    // main screen's bounds; mode 0 uses dropDownWidth and dropDownHeight.
    KivoDropDown::layoutSubviews();
    if (!_dropdownView) return;
    if (dropDownMode() != 0) {
        const plat::Rect screen = plat::Screen::main().bounds();
        _dropdownView->setFrame({0, 0, screen.width(), screen.height()});
    } else {
        _dropdownView->setFrame({0, 0, dropDownWidth(), dropDownHeight()});
    }
}

void KivoComboBox::setIsDropDownOpen(bool open) {
    // keep holds the box alive while the base opens or closes. Once it is open with a valid
    // selection, the selected row is scrolled to the top.
    auto keep = sharedAs<KivoComboBox>();
    KivoDropDown::setIsDropDownOpen(open);
    if (isDropDownOpen() && isValid(_selectedIndex)) {
        selectCurrentRow(plat::TableViewScrollPosition::Top);
        _isFirstOpenDropDownView = false;
    }
}

void KivoComboBox::selectCurrentRow(plat::TableViewScrollPosition position) {
    if (!_dropdownView) return;
    const auto row = rowForIndex(_selectedIndex);
    // With no row for the selected index, any row selection in the list is cleared.
    if (!row) {
        _dropdownView->selectRowAtIndexPath(std::nullopt, false, plat::TableViewScrollPosition::None);
        return;
    }
    _dropdownView->selectRowAtIndexPath(plat::IndexPath{0, *row}, false, position);
}
