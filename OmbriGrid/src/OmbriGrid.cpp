/*
 * The grid view: it builds its state, default look, row and column collections, four drawing
 * panels and its gesture recognisers, and then paints everything on each draw pass. create wraps
 * the new grid in a shared pointer before initialize runs, because initialize needs
 * sharedAs<OmbriGrid>() to hand the grid to its collections, panels, merge manager and detail
 * provider, and weak pointers to its callbacks. The cell panel and the header panels share the row
 * and column collections, so the same collection feeds two panels. Look and structure setters
 * write into the state's settings and then invalidate, repaint the look, or recompute headers.
 * drawRect measures, lays out, raises Rendering, draws the panels inside one read of the rows,
 * raises Rendered, and then queues a check for more items.
 */
#include "OmbriGrid/OmbriGrid.h"
#include "GridInternals.h"
#include "look/GridSettings.h"
#include "taps/GridInput.h"

#include <cfloat>
#include <cmath>

#include "KivoCore/IKivoValueFormatter.h"
#include "KivoCore/KivoCollectionView.h"
#include "KivoCore/KivoCursorCollectionView.h"
#include "OmbriGrid/GridCellFactory.h"
#include "OmbriGrid/GridColumn.h"
#include "OmbriGrid/GridMergeManager.h"
#include "OmbriGrid/GridPanel.h"
#include "OmbriGrid/GridRowColCollection.h"
#include "OmbriGrid/OmbriGridDetailProvider.h"
#include "Platform/foundation/log.h"
#include "Platform/graphics/context.h"
#include "Platform/internal/saturating_cast.h"
#include "Platform/runtime/dispatch.h"
#include "Platform/runtime/system_notifications.h"
#include "Platform/ui/gestures.h"
#include "binding/RowReads.h"
#include "clipboard/GridClipboard.h"
#include "datamap/DataMapIndex.h"
#include "editing/EditSession.h"
#include "events/DelegateRule.h"
#include "events/GridEvents.h"
#include "resizing/GridPress.h"
#include "scrolling/GridScroller.h"

using kivo::detail::changeAndInvalidate;
using kivo::detail::changeFont;
using kivo::detail::changeFontName;
using kivo::detail::changeLook;

namespace {
// Placeholders for the group's name, value and item count; initialize stores this string in the
// settings as the starting group header format.
constexpr const char* DefaultGroupHeaderFormat = "{name}: {value} ({count} items)";
// Grey levels written as fractions of 255 and turned into colours by grayShade; for example,
// 234/255 is about 0.918 for each of red, green and blue.
constexpr float HeaderGray = 234.0f / 255.0f;
constexpr float LineGray = 198.0f / 255.0f;
constexpr float GroupGray = 221.0f / 255.0f;
// One blue serves as both the selection adorner colour and the selection background colour.
constexpr plat::Color AdornerBlue{0, 122 / 255.0, 1.0, 1.0};
// The press that starts a column resize, and the long press of the context menu.
constexpr double PressDuration = 0.1;
// The context menu's press is ten times longer than the resize press, so a short hold reaches
// respondToPressGesture well before respondToLongPressGesture.
constexpr double LongPressDuration = 1.0;

// Default row size from a font, saturated into int32. For a 12-point font it gives 2*12+4 = 28;
// initialize and updateDefaultSizes derive the column widths from it.
std::int32_t sizeFromFont(const plat::Font& font) { return plat::detail::saturatingCast<std::int32_t>(2 * font.size + 4); }
}  // namespace

std::shared_ptr<OmbriGrid> OmbriGrid::create(const plat::Rect& frame) {
    return initialized(std::shared_ptr<OmbriGrid>(new OmbriGrid(frame)));
}

// The state gets a reference to the grid here, but no shared pointer exists yet; everything that
// needs one waits for initialize.
OmbriGrid::OmbriGrid(const plat::Rect& frame) : KivoView(frame), _state(std::make_unique<kivo::detail::GridState>(*this)) {}

// Stops the scroller, then removes the two keyboard observers whose tokens initialize stored in
// input().
OmbriGrid::~OmbriGrid() {
    _state->scroller().stop();
    plat::NotificationCenter::defaultCenter().removeObserver(_state->input().keyboardShown);
    plat::NotificationCenter::defaultCenter().removeObserver(_state->input().keyboardHidden);
}

// Equal red, green and blue at full alpha, for the grey constants above.
plat::Color OmbriGrid::grayShade(float fraction) {
    const double f = fraction;
    return {f, f, f, 1.0};
}

void OmbriGrid::initialize() {
    KivoView::initialize();
    // The grid as a shared pointer, handed to the merge manager, the detail provider, every
    // collection and panel, and turned into the weak pointer used by each callback.
    auto self = sharedAs<OmbriGrid>();
    setContentMode(plat::ViewContentMode::Redraw);
    // Stays false until the first drawRect sets it.
    _state->isEverDrawnFlag = false;
    _state->settings().defaultContextMenu = true;
    _state->settings().autoSizeMode = GridAutoSizeModeBoth;
    _state->settings().allowMerging = GridAllowMergingNone;

    // Both parts go through their setters, so each assignment also calls invalidate.
    setMergeManager(GridMergeManager::create(self));
    setDetailProvider(std::make_shared<OmbriGridDetailProvider>(self));

    std::weak_ptr<OmbriGrid> weak = self;
    auto& center = plat::NotificationCenter::defaultCenter();
    // The observers capture only a weak pointer, so a notification that arrives after the grid is
    // gone does nothing; the returned tokens are what the destructor removes.
    _state->input().keyboardShown =
        center.addObserver(this, std::string(plat::KeyboardDidShowNotification), [weak](const plat::Notification& n) {
            if (auto grid = weak.lock()) grid->_state->edit().keyboardShown(n);
        });
    _state->input().keyboardHidden =
        center.addObserver(this, std::string(plat::KeyboardWillHideNotification), [weak](const plat::Notification&) {
            if (auto grid = weak.lock()) grid->_state->edit().keyboardHiding();
        });

    _state->settings().groupHeaderFormat = DefaultGroupHeaderFormat;
    _state->selection = std::make_shared<GridCellRange>();
    // Minus one marks that no column is being sized.
    _state->press().setColumnBeingSized(-1);

    // Dark grey with an alpha of 0, so the default indicator colour is fully transparent.
    setScrollIndicatorColor(plat::Color(plat::Color::darkGray().r, plat::Color::darkGray().g, plat::Color::darkGray().b, 0.0));
    _state->settings().frozenCellsBorderColor = plat::Color::black();
    _state->settings().textColor = plat::Color::black();
    // Left empty, alternatingRowBackgroundColor() falls back to backgroundColor().
    _state->settings().alternatingRowBackgroundColor.reset();
    _state->settings().columnHeaderBackgroundColor = grayShade(HeaderGray);
    _state->settings().columnHeaderTextColor = plat::Color::black();
    _state->settings().gridLinesColor = grayShade(LineGray);
    _state->settings().groupRowBackgroundColor = grayShade(GroupGray);
    _state->settings().groupRowTextColor = plat::Color::black();
    _state->settings().headerGridLinesColor = grayShade(LineGray);
    _state->settings().headerSelectedBackgroundColor = grayShade(HeaderGray);
    _state->settings().headerSelectedTextColor = plat::Color::black();
    _state->settings().rowHeaderBackgroundColor = grayShade(HeaderGray);
    _state->settings().rowHeaderTextColor = plat::Color::black();
    _state->settings().selectionAdornerColor = AdornerBlue;
    _state->settings().selectionAdornerBorderColor = plat::Color::white();
    _state->settings().selectionBackgroundColor = AdornerBlue;
    _state->settings().selectionTextColor = plat::Color::white();

    // The cells and both headers start with one font. This must come before defaultRowSize below,
    // which reads rowHeaderFont (defaultColumnHeaderRowSize reads columnHeaderFont).
    _state->settings().font = _state->settings().columnHeaderFont = _state->settings().rowHeaderFont =
        plat::Font::system(plat::SmallSystemFontSize);

    _state->edit().makeEditors();

    // With r = 28, data columns default to 4*28 = 112 and the row-header column to 140/4 = 35,
    // with integer division after the saturating cast.
    const std::int32_t r = defaultRowSize();
    _state->rows = std::make_shared<GridRowCollection>(self, r);
    _state->columns = std::make_shared<GridColumnCollection>(self, plat::detail::saturatingCast<std::int32_t>(4.0 * r));
    _state->headerRowCollection = std::make_shared<GridRowCollection>(self, defaultColumnHeaderRowSize());
    _state->headerCols = std::make_shared<GridColumnCollection>(self, plat::detail::saturatingCast<std::int32_t>(5.0 * r) / 4);
    // Columns added later take their data types from the first item.
    _state->columns->collectionChanged()->addHandler(
        [weak](const std::shared_ptr<KivoEventContainer>&) {
            if (auto grid = weak.lock()) grid->_state->columnsChanged();
        },
        self);

    // The header row collection holds this single row and the header column collection holds a
    // single column; those are the one row of the column headers and the one column of the row
    // headers.
    _state->columnHeaderRow = std::make_shared<GridRow>();
    _state->headerRowCollection->push(_state->columnHeaderRow);
    _state->headerCols->push(std::make_shared<GridColumn>());

    // Cells use rows × columns, column headers use header rows × columns, row headers use rows ×
    // header columns, and the top-left corner uses header rows × header columns.
    _state->cells = std::make_shared<GridPanel>(self, GridCellTypeCell, _state->rows, _state->columns);
    _state->columnHeaders =
        std::make_shared<GridPanel>(self, GridCellTypeColumnHeader, _state->headerRowCollection, _state->columns);
    _state->rowHeaders = std::make_shared<GridPanel>(self, GridCellTypeRowHeader, _state->rows, _state->headerCols);
    _state->topLeftCells =
        std::make_shared<GridPanel>(self, GridCellTypeTopLeft, _state->headerRowCollection, _state->headerCols);

    _state->cellFactory = std::make_shared<GridCellFactory>();
    // originX() and originY() return assignable references, so one chained assignment zeroes both.
    _state->originX() = _state->originY() = 0;
    // Runs only now, after all four panels and their collections exist.
    _state->headersChanged();

    // The recognisers are in place from the start; what they do comes with taps, scrolling and resizing.
    const std::weak_ptr<plat::GestureRecognizerDelegate> recognizerDelegate = self;
    _state->input().tap = plat::TapGestureRecognizer::create();
    _state->input().tap->setNumberOfTapsRequired(1);
    _state->input().doubleTap = plat::TapGestureRecognizer::create();
    _state->input().doubleTap->setNumberOfTapsRequired(2);
    // A single tap waits for the double tap to fail, so a double tap does not also fire
    // respondToTapGesture.
    _state->input().tap->requireGestureRecognizerToFail(_state->input().doubleTap);
    _state->input().pan = plat::PanGestureRecognizer::create();
    _state->input().pan->setMinimumNumberOfTouches(1);
    _state->input().pan->setMaximumNumberOfTouches(1);
    _state->input().pan->addTarget([weak](plat::GestureRecognizer& recognizer) {
        if (auto grid = weak.lock()) grid->respondToPanGesture(recognizer);
    });
    // Every press recogniser fires after its duration with one finger and no prior taps. An
    // allowable movement of FLT_MAX means moving the finger never cancels it.
    auto makePress = [](double duration) {
        auto press = plat::LongPressGestureRecognizer::create();
        press->setMinimumPressDuration(duration);
        press->setNumberOfTouchesRequired(1);
        press->setNumberOfTapsRequired(0);
        press->setAllowableMovement(FLT_MAX);
        return press;
    };
    _state->input().tap->addTarget([weak](plat::GestureRecognizer& recognizer) {
        if (auto grid = weak.lock()) grid->respondToTapGesture(recognizer);
    });
    _state->input().doubleTap->addTarget([weak](plat::GestureRecognizer& recognizer) {
        if (auto grid = weak.lock()) grid->respondToDoubleTapGesture(recognizer);
    });
    _state->input().press = makePress(PressDuration);
    _state->input().press->addTarget([weak](plat::GestureRecognizer& recognizer) {
        if (auto grid = weak.lock()) grid->respondToPressGesture(recognizer);
    });
    _state->input().longPress = makePress(LongPressDuration);
    _state->input().longPress->addTarget([weak](plat::GestureRecognizer& recognizer) {
        if (auto grid = weak.lock()) grid->respondToLongPressGesture(recognizer);
    });
    // All five recognisers get the grid as their gesture delegate, held weakly, and are attached
    // to the view.
    for (const std::shared_ptr<plat::GestureRecognizer>& r : std::initializer_list<std::shared_ptr<plat::GestureRecognizer>>{
             _state->input().tap, _state->input().doubleTap, _state->input().pan, _state->input().press,
             _state->input().longPress}) {
        r->setDelegate(recognizerDelegate);
        addGestureRecognizer(r);
    }
}

// ---- events ----

void OmbriGrid::setStrongDelegate(std::shared_ptr<OmbriGridDelegate> delegate) {
    // The grid owns the delegate here and also stores it through setDelegate, which keeps only a
    // weak reference; delegate() therefore returns it for as long as this strong copy is held.
    // Passing null clears both.
    _state->strongDelegate = std::move(delegate);
    setDelegate(_state->strongDelegate);
}

// ---- parts ----

void OmbriGrid::setColumnHeaderRow(std::shared_ptr<GridRow> row) { changeAndInvalidate(*this, _state->columnHeaderRow, row); }

void OmbriGrid::setMergeManager(std::shared_ptr<GridMergeManager> manager) {
    _state->mergeManager = std::move(manager);
    invalidate();
}

void OmbriGrid::setDetailProvider(std::shared_ptr<OmbriGridDetailProvider> provider) {
    _state->detailProvider = std::move(provider);
    invalidate();
}

void OmbriGrid::setValueFormatter(std::shared_ptr<IKivoValueFormatter> formatter) {
    changeAndInvalidate(*this, _state->valueFormatter, formatter);
}

// Any value is stored as given; the only effect is a repaint.
void OmbriGrid::setAllowMerging(std::int64_t merging) {
    _state->settings().allowMerging = merging;
    invalidate();
}

void OmbriGrid::setAutoGenerateColumns(bool on) {
    // Returns early when nothing changes, which avoids an unneeded bindGrid rebind.
    if (on == _state->settings().autoGenerateColumns) return;
    _state->settings().autoGenerateColumns = on;
    _state->bindGrid(true);
    invalidate();
}

// Frozen counts live in the collections; the detail provider changes them through these calls when
// it inserts or removes detail rows.
std::int32_t OmbriGrid::frozenRows() const { return _state->rows->frozen(); }
void OmbriGrid::setFrozenRows(std::int32_t count) { _state->rows->setFrozen(count); }
std::int32_t OmbriGrid::frozenColumns() const { return _state->columns->frozen(); }
void OmbriGrid::setFrozenColumns(std::int32_t count) { _state->columns->setFrozen(count); }

// ---- look ----

std::optional<plat::Color> OmbriGrid::backgroundColor() const {
    // An opaque grid with no colour, or a clear one, reports white, while the stored value stays
    // as it was. A non-opaque grid reports whatever is stored, clear included.
    const auto& stored = plat::View::backgroundColor();
    if (isOpaque() && (!stored || *stored == plat::Color::clear())) return plat::Color::white();
    return stored;
}

void OmbriGrid::setBackgroundColor(std::optional<plat::Color> color) {
    // The check is against the raw stored value, not the white substitute; setting white on an
    // opaque grid with nothing stored still stores it and repaints.
    if (color == plat::View::backgroundColor()) return;
    plat::View::setBackgroundColor(color);
    kivo::detail::repaintLook(*this);
}

std::optional<plat::Color> OmbriGrid::alternatingRowBackgroundColor() const {
    // An unset alternating colour means rows do not alternate: they get the same colour as the
    // background.
    return _state->settings().alternatingRowBackgroundColor ? _state->settings().alternatingRowBackgroundColor
                                                            : backgroundColor();
}

void OmbriGrid::setAlternatingRowBackgroundColor(std::optional<plat::Color> color) {
    changeLook(*this, _state->settings().alternatingRowBackgroundColor, color);
}

plat::Color OmbriGrid::scrollIndicatorColor() const { return _state->settings().scrollIndicatorColor; }

// The colour is only stored; no repaint follows.
void OmbriGrid::setScrollIndicatorColor(plat::Color color) { _state->settings().scrollIndicatorColor = color; }

void OmbriGrid::setHeadersVisibility(std::int64_t visibility) {
    if (visibility < GridHeadersVisibilityNone || visibility > GridHeadersVisibilityAll) {
        // Stored, a value of more bits would draw no header while hit testing, which reads bits, found some.
        plat::log("Grid: headers visibility " + std::to_string(visibility) + " refused: it must be 0 to 3");
        return;
    }
    // The same value returns before headersChanged, so a repeated call costs nothing.
    if (visibility == _state->settings().headersVisibility) return;
    _state->settings().headersVisibility = static_cast<GridHeadersVisibility>(visibility);
    _state->headersChanged();
}

void OmbriGrid::setColumnHeaderVisible(bool visible) {
    // Sets or clears only the column bit and keeps the row bit, then passes the result through the
    // same range check and equality check.
    setHeadersVisibility(visible ? (_state->settings().headersVisibility | GridHeadersVisibilityColumn)
                                 : (_state->settings().headersVisibility & ~GridHeadersVisibilityColumn));
}

void OmbriGrid::setRowHeaderVisible(bool visible) {
    setHeadersVisibility(visible ? (_state->settings().headersVisibility | GridHeadersVisibilityRow)
                                 : (_state->settings().headersVisibility & ~GridHeadersVisibilityRow));
}

// The same range check as for headers; changeLook then stores the value and repaints the look.
void OmbriGrid::setGridLinesVisibility(std::int64_t visibility) {
    if (visibility < GridLinesVisibilityNone || visibility > GridLinesVisibilityAll) {
        plat::log("Grid: grid lines visibility " + std::to_string(visibility) + " refused: it must be 0 to 3");
        return;
    }
    changeLook(*this, _state->settings().gridLinesVisibility, static_cast<GridLinesVisibility>(visibility));
}

void OmbriGrid::setHorizontalLinesVisible(bool visible) {
    // Sets or clears only the horizontal bit and keeps the vertical one.
    setGridLinesVisibility(visible ? (_state->settings().gridLinesVisibility | GridLinesVisibilityHorizontal)
                                   : (_state->settings().gridLinesVisibility & ~GridLinesVisibilityHorizontal));
}

void OmbriGrid::setVerticalLinesVisible(bool visible) {
    setGridLinesVisibility(visible ? (_state->settings().gridLinesVisibility | GridLinesVisibilityVertical)
                                   : (_state->settings().gridLinesVisibility & ~GridLinesVisibilityVertical));
}

// ---- sizes and the cells origin ----

std::int32_t OmbriGrid::defaultRowSize() const { return sizeFromFont(_state->settings().rowHeaderFont); }
std::int32_t OmbriGrid::defaultColumnHeaderRowSize() const { return sizeFromFont(_state->settings().columnHeaderFont); }

// Recomputes the same four sizes with the same ratios as initialize, so the two must stay in step.
// A 16-point row header font gives r = 36, columns of 144 and a header column of 45.
void OmbriGrid::updateDefaultSizes() {
    const std::int32_t r = defaultRowSize();
    _state->rows->setDefaultSize(r);
    _state->columns->setDefaultSize(plat::detail::saturatingCast<std::int32_t>(4.0 * r));
    _state->headerRowCollection->setDefaultSize(defaultColumnHeaderRowSize());
    _state->headerCols->setDefaultSize(plat::detail::saturatingCast<std::int32_t>(5.0 * r) / 4);
    _state->headersChanged();
}

// ---- drawing pass and invalidation ----

void OmbriGrid::invalidate() { _state->repaint(true); }

void OmbriGrid::dropCaches() { _state->emptyCaches(true); }

// The order matters: the client area is measured before the pan limit and layout use it, and both
// collections are laid out before Rendering is raised and the panels draw.
void OmbriGrid::drawRect(plat::Context& context, const plat::Rect& rect) {
    // Holds the grid for the whole pass, because delegate callbacks and event handlers run in the
    // middle of it.
    const auto alive = keepAlive();
    _state->measureClientArea(rect);
    _state->isEverDrawnFlag = true;
    _state->scroller().updatePanMax();
    kivo::detail::GridInternals::layOut(*_state->rows);
    // Column positions and star widths follow the client width on every pass.
    kivo::detail::GridInternals::markLayoutStale(*_state->columns);
    kivo::detail::GridInternals::layOut(*_state->columns);
    // Raised before any painting; the detail provider starts its view pass on this event.
    _state->raiseNotice(_state->events().Rendering, KivoEventArgs::empty(),
                        [this](OmbriGridDelegate& d) { d.rendering(sharedAs<OmbriGrid>()); });
    // The panels draw into the current context.
    plat::CurrentContextScope current(context);
    // Only an opaque grid fills the dirty rect, with the reported background colour (white when
    // none is set).
    if (isOpaque()) {
        context.setFillColor(backgroundColor().value_or(plat::Color::white()));
        context.setLineWidth(0.0);
        context.fillRect(rect);
    }
    // The rows made for the frame, their cells, group rows and their aggregates: one read of the rows.
    kivo::detail::readRowsOf(_state->collectionView, [this] {
        _state->cells->drawCells();
        if (_state->settings().headersVisibility & GridHeadersVisibilityColumn) _state->columnHeaders->drawCells();
        if (_state->settings().headersVisibility & GridHeadersVisibilityRow) _state->rowHeaders->drawCells();
        // The top-left corner is drawn only when both header bits are set, which is the equality
        // with All.
        if (_state->settings().headersVisibility == GridHeadersVisibilityAll) _state->topLeftCells->drawCells();
        // The selection is drawn last, so it lies over the cells and the headers.
        _state->cells->drawSelection();
    });
    _state->raiseNotice(_state->events().Rendered, KivoEventArgs::empty(),
                        [this](OmbriGridDelegate& d) { d.rendered(sharedAs<OmbriGrid>()); });
    // A grid gone by then asks for nothing.
    plat::dispatch::async(plat::dispatch::Queue::main(), [weak = std::weak_ptr<OmbriGrid>(sharedAs<OmbriGrid>())] {
        if (const auto grid = weak.lock()) grid->_state->checkForMoreItems();
    });
}

void OmbriGrid::respondToSizeChanged() { invalidate(); }
void OmbriGrid::layoutSubviews() { KivoView::layoutSubviews(); }
void OmbriGrid::setFrame(const plat::Rect& frame) { KivoView::setFrame(frame); }

// The cells' size plus the header extents, saturated into int32: a cell width of 400 with 35 of
// row headers gives 435 wide.
plat::Size OmbriGrid::intrinsicContentSize() const {
    using plat::detail::saturatingCast;
    const auto sum = [](std::int64_t a, std::int64_t b) {
        return static_cast<double>(saturatingCast<std::int32_t>(double(a + b)));
    };
    return {sum(_state->cells->width(), _state->rowHeaders->width()),
            sum(_state->cells->height(), _state->columnHeaders->height())};
}
