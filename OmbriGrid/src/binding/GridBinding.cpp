// The grid's binding to a collection view: items source and view, rows (flat, spacers, groups) rebuilt
// in full or, for a flat view the rows still mirror, edit by edit; generated columns and their types.
#include <algorithm>
#include "GridState.h"

#include "KivoCore/KivoCollectionView.h"
#include "KivoCore/KivoCollectionViewGroup.h"
#include "KivoCore/KivoDataType.h"
#include "KivoCore/KivoReflector.h"
#include "OmbriGrid/GridColumn.h"
#include "OmbriGrid/GridRowColCollection.h"
#include "OmbriGrid/OmbriGrid.h"
#include "OmbriGrid/OmbriGridDetailProvider.h"
#include "OmbriGrid/OmbriGridEventArgs.h"
#include "binding/RowReads.h"
#include "binding/SpacerItems.h"
#include "events/DelegateRule.h"
#include "events/GridEvents.h"
#include "look/GridSettings.h"
#include "selection/ItemPositions.h"

using kivo::detail::DelegateRule;
using kivo::detail::GridState;

void GridState::followView(const std::shared_ptr<KivoCollectionView>& view) {
    // Edits of a view the grid no longer shows must leave its rows alone.
    if (auto previous = followedView.lock(); previous && viewToken)
        if (auto event = previous->collectionChanged()) event->removeHandlersForObject(viewToken);
    followedView.reset();
    viewToken.reset();
    if (!view) return;
    auto event = view->collectionChanged();
    if (!event) return;
    viewToken = std::make_shared<int>(0);
    followedView = view;
    std::weak_ptr<OmbriGrid> weak = self();
    event->addHandler(
        [weak, this](const std::shared_ptr<KivoEventContainer>& c) {
            if (auto grid = weak.lock()) collectionChanged(c->args<KivoNotifyCollectionChangedEventArgs>());
        },
        viewToken);
}

void OmbriGrid::setItemsSource(plat::ArrayPtr items) {
    const auto alive = keepAlive();
    _state->selection = std::make_shared<GridCellRange>();
    _state->itemsSource = std::move(items);
    _state->collectionView = KivoCollectionView::create(_state->itemsSource);
    _state->followView(_state->collectionView);
    _state->bindGrid(true);
    _state->raiseNotice(_state->events().ItemsSourceChanged, KivoEventArgs::empty(),
                        [this](OmbriGridDelegate& d) { d.itemsSourceChanged(sharedAs<OmbriGrid>()); });
}

void OmbriGrid::setCollectionView(std::shared_ptr<KivoCollectionView> view) {
    if (view == _state->collectionView) return;
    const auto alive = keepAlive();
    _state->itemsSource = view ? view->sourceCollection() : nullptr;
    _state->collectionView = std::move(view);
    _state->followView(_state->collectionView);
    _state->bindGrid(true);
    _state->raiseNotice(_state->events().ItemsSourceChanged, KivoEventArgs::empty(),
                        [this](OmbriGridDelegate& d) { d.itemsSourceChanged(sharedAs<OmbriGrid>()); });
}

void GridState::bindGrid(bool columnsToo) {
    const auto alive = keepAlive();
    if (detailProvider) detailProvider->hideDetail(nullptr);
    // The rows, the first item the columns are typed by and the selection read the view in one look:
    // a row found out of the source by one of them is not looked for again by the next.
    kivo::detail::readRowsOf(collectionView, [&] {
        bindRows();
        if (columnsToo) bindColumns();
        clampSelection();
    });
}

void GridState::collectionChanged(const std::shared_ptr<KivoNotifyCollectionChangedEventArgs>& args) {
    const auto alive = keepAlive();
    if (settings().autoGenerateColumns && columns->count() == 0) {
        bindGrid(true);
        return;
    }
    // A flat view's add, remove or replace reaches only the rows it concerns; every other change, and
    // any change of a grouped view whose group rows are shown, rebuilds them.
    const auto& groups = collectionView ? collectionView->groups() : KivoCollectionViewGroupList{};
    const bool groupRowsShown = settings().showGroups && !groups.empty();
    if (!args || groupRowsShown || args->action() == KivoNotifyCollectionChangedActionReset || !rows->mirrorsView({})) {
        bindGrid(false);
        return;
    }
    if (detailProvider) detailProvider->hideDetail(nullptr);
    bindRows(args.get());
    clampSelection();
}

void GridState::bindRows(const KivoNotifyCollectionChangedEventArgs* edit) {
    const auto alive = keepAlive();
    auto rows = this->rows;
    rows->beginUpdate();
    rows->binding({}) = true;
    auto args = std::make_shared<KivoCancelEventArgs>();
    if (!raiseCancelable(events().LoadingRows, args, DelegateRule::Replaces,
                         [this](OmbriGridDelegate& d) { return d.loadingRows(self()); })) {
        // The rows stay as they were, and no longer mirror the view; rows that read the view by position
        // keep the items they stood for before the edit.
        if (edit && rows->mirrorsView({})) rows->keepItemsBefore({}, *edit);
        rows->mirrorsView({}) = false;
        rowItemPositions.clear();
        rows->binding({}) = false;
        rows->endUpdate();
        return;
    }
    // Every group's items, the view's list they are placed in and the rows' spacer tests read the rows
    // in one look at the source.
    kivo::detail::readRowsOf(collectionView, [&] {
        if (edit && rows->followEdit({}, *edit, &kivo::detail::spacerHeight)) return;
        const auto view = collectionView;
        const auto& groups = view ? view->groups() : KivoCollectionViewGroupList{};
        const bool groupRows = !groups.empty() && settings().showGroups;
        // A header tap only reorders the items the rows stand for: the rows read them from the view
        // where they now stand, rather than from a list of a million items made for the purpose.
        const bool reordered = !edit && headerSortRunning() && view && !groupRows && rows->reorderedAs({}, view);
        if (reordered) {
            rowItemPositions.clear();
        } else if (view && groupRows) {
            // The rows are read first: a list made before records went out, the view's or a group's,
            // is made again only once a read finds them out, and this read looks for all of them at once.
            plat::Array shown;
            shown.reserve(static_cast<std::size_t>(std::max(view->itemCount(), 0)));
            view->forEachItem([&](std::int32_t, const plat::Value& item) { shown.push_back(item); });
            // The groups as they stand after the read, which refreshes a source that got shorter.
            const auto& placed = view->groups();
            rows->bindItems({}, nullptr);
            for (const auto& group : placed) addGroup(group);
            rows->mirrorsView({}) = false;
            rowItemPositions = kivo::detail::groupedItemPositions(shown, placed);
        } else {
            // Flat rows read their items from the view by position: no list of them is made.
            rowItemPositions.clear();
            rows->bindView({}, view, &kivo::detail::spacerHeight);
            rows->mirrorsView({}) = view != nullptr;
        }
    });
    rows->endUpdate();
    rows->binding({}) = false;
    raiseNotice(events().LoadedRows, KivoEventArgs::empty(), [this](OmbriGridDelegate& d) { d.loadedRows(self()); });
}

void GridState::addGroup(const std::shared_ptr<KivoCollectionViewGroup>& group) {
    if (!group) return;
    auto row = std::make_shared<GridGroupRow>();
    row->setLevel(group->level());
    row->setDataItem(plat::Value(group));
    rows->push(row);
    if (group->isBottomLevel()) {
        if (const auto& items = group->items())
            for (const plat::Value& item : *items) rows->push(std::make_shared<GridRow>(item));
    } else {
        for (const auto& sub : group->groups()) addGroup(sub);
    }
}

void OmbriGrid::addGroup(const std::string& name, const plat::Array& items) {
    auto group = std::make_shared<KivoCollectionViewGroup>(nullptr, name, 0, true);
    for (const plat::Value& item : items) group->items()->push_back(item);
    _state->addGroup(group);
}

plat::Value GridState::firstItem() const {
    // The first visible item, read without making the view's list.
    return collectionView ? collectionView->itemAt(0) : plat::Value();
}

void GridState::bindColumns() {
    const auto alive = keepAlive();
    for (std::size_t i = 0; i < columns->count();) {
        auto column = columns->column(static_cast<std::int64_t>(i));
        if (column && (column->flags() & GridRowColFlagsAutoGenerated) != 0)
            columns->removeObjectAtIndex(i);
        else
            ++i;
    }
    const plat::Value prototype = firstItem();
    if (prototype.isNil()) return;
    if (settings().autoGenerateColumns) {
        for (const auto& property : KivoReflector::getProperties(prototype)) {
            if (!property) continue;
            auto column = std::make_shared<GridColumn>();
            column->markAutoGenerated({});
            column->setBinding(property->name());
            column->setDataType(property->dataType() != 0 ? property->dataType() : std::int64_t{KivoDataTypeString});
            column->setIsReadOnly(property->isReadOnly());
            auto args = std::make_shared<GridAutoGeneratingColumnEventArgs>(column, property);
            if (raiseCancelable(events().AutoGeneratingColumn, args, DelegateRule::Replaces,
                                [this, &property, &column](OmbriGridDelegate& d) {
                                    return d.autoGeneratingColumn(self(), property, column);
                                }))
                columns->push(column);
        }
    }
    updateColumnTypes(prototype);
}

void GridState::updateColumnTypes(const plat::Value& prototype) {
    for (std::size_t i = 0; i < columns->count(); ++i) {
        auto column = columns->column(static_cast<std::int64_t>(i));
        if (column && column->dataType() == 0 && column->binding()) column->setDataType(column->getBoundDataType(prototype));
    }
}

void GridState::columnsChanged() {
    const plat::Value prototype = firstItem();
    if (!prototype.isNil()) updateColumnTypes(prototype);
}

void GridState::clampSelection() {
    const auto rowCount = static_cast<std::int64_t>(rows->count());
    const auto columnCount = static_cast<std::int64_t>(columns->count());
    if (rowCount == 0 || columnCount == 0) {
        selection = std::make_shared<GridCellRange>();
        return;
    }
    if (!selection) return;
    const auto lastRow = static_cast<std::int32_t>(std::min<std::int64_t>(rowCount - 1, INT32_MAX));
    const auto lastColumn = static_cast<std::int32_t>(std::min<std::int64_t>(columnCount - 1, INT32_MAX));
    const GridCellRange& s = *selection;
    if (s.row() <= lastRow && s.row2() <= lastRow && s.col() <= lastColumn && s.col2() <= lastColumn) return;
    selection = std::make_shared<GridCellRange>(std::min(s.row(), lastRow), std::min(s.col(), lastColumn),
                                                std::min(s.row2(), lastRow), std::min(s.col2(), lastColumn));
}
