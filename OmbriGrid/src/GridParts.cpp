// The grid's interaction API: each call is carried out by the part that owns the concern (the edit
// session, the clipboard, the press handler, the scroller, the taps), which reaches the grid through
// its host.
//
// Sections: editing; clipboard; resizing; scrolling; taps.
#include <cmath>

#include "GridState.h"
#include "OmbriGrid/OmbriGrid.h"
#include "Platform/foundation/log.h"
#include "Platform/ui/gestures.h"
#include "Platform/ui/text_field.h"
#include "clipboard/GridClipboard.h"
#include "editing/EditSession.h"
#include "resizing/GridPress.h"
#include "scrolling/GridScroller.h"
#include "taps/GridInput.h"
#include "taps/GridTaps.h"

// ---- editing ----

const std::shared_ptr<plat::View>& OmbriGrid::activeEditor() const { return _state->edit().activeEditor; }

void OmbriGrid::setActiveEditor(std::shared_ptr<plat::View> editor) { _state->edit().activeEditor = std::move(editor); }

const plat::Value& OmbriGrid::activeEditorValue() const { return _state->edit().activeEditorValue; }

const std::shared_ptr<GridCellRange>& OmbriGrid::editRange() const { return _state->edit().range; }

bool OmbriGrid::isUpdating() const { return _state->edit().updating; }

// The leading bool parameter is unused; only the row and column reach the edit session's start,
// whose result is returned.
bool OmbriGrid::startEditing(bool, std::int32_t row, std::int32_t col) { return _state->edit().start(row, col); }

bool OmbriGrid::finishEditing(bool cancel) { return _state->edit().finish(cancel); }

plat::Value OmbriGrid::getActiveEditorValue() const { return _state->edit().editorValue(); }

// The Return key ends field editing through the edit session, which decides the answer given back
// to the text field.
bool OmbriGrid::textFieldShouldReturn(plat::TextField&) { return _state->edit().returnFromField(); }

// Selecting all the text when editing begins means the first keystroke replaces the cell's shown
// value instead of appending to it.
void OmbriGrid::textFieldDidBeginEditing(plat::TextField& field) { field.selectAll(); }

// The picker always has a single component; its row count, titles and selection are all answered
// by the edit session.
std::int64_t OmbriGrid::numberOfComponentsInPickerView(plat::PickerView&) { return 1; }

std::int64_t OmbriGrid::numberOfRowsInComponent(plat::PickerView&, std::int64_t) { return _state->edit().pickerRowCount(); }

std::optional<std::string> OmbriGrid::titleForRow(plat::PickerView&, std::int64_t row, std::int64_t) {
    return _state->edit().pickerTitle(row);
}

void OmbriGrid::didSelectRow(plat::PickerView&, std::int64_t row, std::int64_t) { _state->edit().pickerSelected(row); }

// The picker's Done button takes the same path as the Return key, passing the edit session's
// editor, so that editor must be set whenever the data-map picker is shown.
void OmbriGrid::onDataMapPickerDone(plat::BarButtonItem&) { textFieldShouldReturn(*_state->edit().editor); }

// ---- clipboard ----

bool OmbriGrid::canPerformAction(plat::EditAction action, const std::shared_ptr<plat::Object>&) const {
    return _state->clipboard().canPerform(action);
}

// Copy and cut share copyCells; only the flag differs, true for cut.
void OmbriGrid::copy(const std::shared_ptr<plat::Object>&) { _state->clipboard().copyCells(false); }

void OmbriGrid::cut(const std::shared_ptr<plat::Object>&) { _state->clipboard().copyCells(true); }

void OmbriGrid::paste(const std::shared_ptr<plat::Object>&) { _state->clipboard().pasteCells(); }

void OmbriGrid::select(const std::shared_ptr<plat::Object>&) { _state->clipboard().selectPressed(); }

void OmbriGrid::selectAll(const std::shared_ptr<plat::Object>&) { _state->clipboard().selectAll(); }

std::optional<plat::Date> OmbriGrid::dateFromString(std::string_view text) const {
    return _state->clipboard().dateFromString(text);
}

bool OmbriGrid::tryPasting(const plat::Value& value, std::int32_t row, std::int32_t col) const {
    return _state->clipboard().tryPasting(value, row, col);
}

void OmbriGrid::doPasting(const plat::Value& value, std::int32_t row, std::int32_t col, std::int32_t sourceRow,
                          std::int32_t sourceCol, bool nonRepeatFlag) {
    _state->clipboard().doPasting(value, row, col, sourceRow, sourceCol, nonRepeatFlag);
}

// ---- resizing ----

bool OmbriGrid::gestureRecognizerShouldBegin(plat::GestureRecognizer& recognizer) {
    // Only the grid's own press recognizer is vetted here; any other recognizer may always begin.
    if (&recognizer != _state->input().press.get()) return true;
    // The press location, in the grid's coordinates, decides through the press handler whether the
    // press starts at all.
    return _state->press().shouldBegin(recognizer.locationInView(this));
}

std::int32_t OmbriGrid::columnBeingSized() const { return _state->press().columnBeingSized(); }

void OmbriGrid::respondToPressGesture(plat::GestureRecognizer& recognizer) { _state->press().respond(recognizer); }

// ---- scrolling ----

void OmbriGrid::respondToPanGesture(plat::GestureRecognizer& recognizer) { _state->scroller().pan(recognizer); }

void OmbriGrid::setScrollPosition(plat::Point position) {
    // A NaN or infinite coordinate is refused and logged before anything changes, so the stored
    // origin keeps its previous value.
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) {
        plat::log("Grid: scroll position refused: its coordinates must be finite");
        return;
    }
    const auto alive = keepAlive();
    _state->originX() = position.x;
    _state->originY() = position.y;
    // Both coordinates are written raw first, then handed to the scroller's constrainFinal, so the
    // stored origin ends up as whatever that step leaves.
    _state->scroller().constrainFinal();
    // The cell images and views hold no position: a move only redraws them elsewhere.
    setNeedsDisplay();
}

// The test is strict: with panMax().y 1000 and a bounds height of 400, the grid counts as at the
// bottom only when originY exceeds 600, not when it equals 600.
bool OmbriGrid::isScrolledToBottom() const { return _state->originY() > _state->scroller().panMax().y - bounds().height(); }

// ---- taps ----

bool OmbriGrid::gestureRecognizerShouldReceiveTouch(plat::GestureRecognizer& recognizer, const plat::Touch& touch) {
    // Touch routing and tap handling are passed to free functions in kivo::detail, which receive
    // the whole grid state.
    return kivo::detail::recognizerTakesTouch(*_state, recognizer, touch);
}

void OmbriGrid::respondToTapGesture(plat::GestureRecognizer& recognizer) { kivo::detail::respondToTap(*_state, recognizer); }

void OmbriGrid::respondToDoubleTapGesture(plat::GestureRecognizer& recognizer) {
    kivo::detail::respondToDoubleTap(*_state, recognizer);
}

// The sorting event's boolean result is passed back to the caller, whereas the sorted event below
// returns nothing.
bool OmbriGrid::onSortingColumn(const std::shared_ptr<GridCellRangeEventArgs>& args) {
    return kivo::detail::raiseSortingColumn(*_state, args);
}

void OmbriGrid::onSortedColumn(const std::shared_ptr<GridCellRangeEventArgs>& args) {
    kivo::detail::raiseSortedColumn(*_state, args);
}
