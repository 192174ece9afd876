// The grid's state as the host of its parts, and the grid's private work that the drawing pass and
// its public members share: raising events, the header sizes, repainting and emptying the caches.
#include "GridState.h"

#include "GridInternals.h"
#include "KivoCore/KivoCursorCollectionView.h"
#include "OmbriGrid/GridDataMap.h"
#include "OmbriGrid/GridMergeManager.h"
#include "OmbriGrid/GridPanel.h"
#include "clipboard/GridClipboard.h"
#include "editing/EditSession.h"
#include "events/DelegateRule.h"
#include "events/GridEvents.h"
#include "look/GridSettings.h"
#include "resizing/GridPress.h"
#include "scrolling/GridScroller.h"
#include "taps/GridInput.h"

namespace kivo::detail {

// The parts are made in the order the state lists them, as each may read those before it.
GridState::GridState(OmbriGrid& grid)
    : owner(grid),
      eventTable(std::make_unique<GridEvents>()),
      inputParts(std::make_unique<GridInput>()),
      settingsValues(std::make_unique<GridSettings>()),
      scrollerPart(std::make_unique<GridScroller>(*this)),
      editPart(std::make_unique<EditSession>(*this)),
      pressPart(std::make_unique<GridPress>(*this)),
      clipboardPart(std::make_unique<GridClipboard>(*this)) {}

GridState::~GridState() = default;

// ---- the host ----

std::shared_ptr<OmbriGrid> GridState::self() const { return std::static_pointer_cast<OmbriGrid>(owner.shared_from_this()); }

std::shared_ptr<const plat::Object> GridState::keepAlive() const { return owner.weak_from_this().lock(); }

void GridState::takeFirstResponder() {
    if (!editPart->activeEditor) owner.becomeFirstResponder();
}

std::size_t GridState::dataMapCount(const GridDataMap& map) const { return GridInternals::displayCount(map); }

plat::Value GridState::dataMapValueAt(const GridDataMap& map, std::size_t row) const {
    return GridInternals::displayValueAt(map, row);
}

// ---- events ----

bool GridState::raiseCancelable(const std::shared_ptr<KivoEvent>& event, const std::shared_ptr<KivoCancelEventArgs>& args,
                                DelegateRule rule, const std::function<std::optional<bool>(OmbriGridDelegate&)>& ask) {
    const auto alive = keepAlive();
    if (event) event->raise(self(), args);
    bool cancel = args->cancel();
    if (const auto d = delegate.lock()) {
        switch (rule) {
            case DelegateRule::Replaces:
                if (auto answer = ask(*d)) cancel = *answer;
                break;
            case DelegateRule::EitherStops:
                if (auto answer = ask(*d); answer && *answer) cancel = true;
                break;
            case DelegateRule::HandlersFirst:
                if (!cancel)
                    if (auto answer = ask(*d)) cancel = *answer;
                break;
        }
    }
    args->setCancel(cancel);
    return !cancel;
}

void GridState::raiseNotice(const std::shared_ptr<KivoEvent>& event, const std::shared_ptr<KivoEventArgs>& args,
                            const std::function<void(OmbriGridDelegate&)>& tell) {
    const auto alive = keepAlive();
    if (event) event->raise(self(), args);
    if (const auto d = delegate.lock()) tell(*d);
}

// ---- the drawing pass ----

void GridState::headersChanged() {
    // Called while the panels are being made, too: the first header row arrives before them.
    if (!rowHeaders || !columnHeaders) return;
    const double w = rowHeaders->width();
    const double h = columnHeaders->height();
    switch (settingsValues->headersVisibility) {
        case GridHeadersVisibilityNone:
            cellsStart = {0, 0};
            break;
        case GridHeadersVisibilityColumn:
            cellsStart = {0, h};
            break;
        case GridHeadersVisibilityRow:
            cellsStart = {w, 0};
            break;
        case GridHeadersVisibilityAll:
            cellsStart = {w, h};
            break;
    }
    // Where the cells start is no data: the merged runs stay.
    repaint(false);
}

void GridState::repaint(bool dataChanged) {
    const auto alive = keepAlive();
    emptyCaches(dataChanged);
    raiseNotice(eventTable->Invalidated, KivoEventArgs::empty(), [this](OmbriGridDelegate& d) { d.invalidated(self()); });
    owner.setNeedsDisplay();
}

void GridState::emptyCaches(bool dataChanged) {
    const auto alive = keepAlive();
    for (const auto* panel : {&topLeftCells, &columnHeaders, &rowHeaders, &cells})
        if (*panel) (*panel)->resetCache(nullptr);
    // The data may have changed in place, where nothing announced it: merged runs are found again. The
    // grid's own repaints and its look changes keep them, as they change no data. Data maps follow their
    // own lookup items, which this grid's data does not include.
    if (dataChanged && mergeManager) mergeManager->dropCache();
    raiseNotice(eventTable->DroppedCaches, KivoEventArgs::empty(), [this](OmbriGridDelegate& d) { d.droppedCaches(self()); });
}

void GridState::measureClientArea(const plat::Rect& rect) {
    clientRect = rect;
    scrollerPart->updatePanMax();
}

void GridState::checkForMoreItems() {
    const auto cursor = std::dynamic_pointer_cast<KivoCursorCollectionView>(collectionView);
    if (!cursor) return;
    if (!(2 * owner.bounds().height() > cells->height())) return;
    if (cursor->hasMoreItems()) scrollerPart->tryLoadMore();
}

}  // namespace kivo::detail
