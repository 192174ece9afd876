#pragma once
// The grid's reads of many rows of its view as one read: a copy, a paste, a binding, a frame, sizing a
// column. While refreshes are held back, a row whose record is out of the source looks for it in the
// whole source; inside one read the view looks once for all such rows (KivoCollectionView::readRows),
// so a user action costs one pass over the source, not one per row it reads.

#include <functional>
#include <memory>

#include "KivoCore/KivoCollectionView.h"

namespace kivo::detail {

// Runs `block` inside one read of `view`'s rows, or plainly without a view. The view is held for the
// block's whole run, which may let go of it or give the grid another.
inline void readRowsOf(std::shared_ptr<KivoCollectionView> view, const std::function<void()>& block) {
    if (view)
        view->readRows(block);
    else
        block();
}

}  // namespace kivo::detail
