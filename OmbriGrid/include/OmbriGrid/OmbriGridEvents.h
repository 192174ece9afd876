#pragma once
// The grid's 26 events in one list: the grid's accessors (`ombriGrid##Name()` and
// `setOmbriGrid##Name()`, each event sent with the grid as its sender) and the grid's own table of
// them both come from it, so an event is named in this one place.

// X(Name): the event `ombriGrid##Name`.
#define KIVO_GRID_EVENTS(X)   \
    X(Tapped)                 \
    X(Rendered)               \
    X(Rendering)              \
    X(Invalidated)            \
    X(FormatItem)             \
    X(ProcessItemOverlay)     \
    X(CellTapped)             \
    X(CellDoubleTapped)       \
    X(BeginningEdit)          \
    X(CellEditEnding)         \
    X(CellEditEnded)          \
    X(PrepareCellForEdit)     \
    X(ItemsSourceChanged)     \
    X(LoadingRows)            \
    X(LoadedRows)             \
    X(GroupCollapsedChanging) \
    X(GroupCollapsedChanged)  \
    X(ScrollPositionChanged)  \
    X(SelectionChanging)      \
    X(SelectionChanged)       \
    X(SortingColumn)          \
    X(SortedColumn)           \
    X(AutoGeneratingColumn)   \
    X(ResizedColumn)          \
    X(DroppedCaches)          \
    X(CellLongPressed)
