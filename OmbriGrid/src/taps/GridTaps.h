#pragma once
// Taps on the grid: the single tap (events, leaving the editor, sorting by a header, toggling a group
// row, selecting) and the double tap (its event, selecting, opening or closing the editor), and the
// sort events a header tap raises. The grid's tap API forwards here.

#include <memory>

class GridCellRangeEventArgs;
namespace plat {
class GestureRecognizer;
class Touch;
}  // namespace plat

namespace kivo::detail {

class GridHost;

// The double tap leaves the touches on a control in the grid (a detail row's toggle button) to the
// control; every other recogniser takes every touch.
bool recognizerTakesTouch(GridHost& host, plat::GestureRecognizer& recognizer, const plat::Touch& touch);
void respondToTap(GridHost& host, plat::GestureRecognizer& recognizer);
void respondToDoubleTap(GridHost& host, plat::GestureRecognizer& recognizer);
// SortingColumn: the handlers, then the delegate, whose answer decides; true to go on.
bool raiseSortingColumn(GridHost& host, const std::shared_ptr<GridCellRangeEventArgs>& args);
void raiseSortedColumn(GridHost& host, const std::shared_ptr<GridCellRangeEventArgs>& args);

}  // namespace kivo::detail
