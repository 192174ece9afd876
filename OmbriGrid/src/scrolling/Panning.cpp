// The origin's bounds, which the scroller keeps as the content and the client area change.
#include <cmath>

#include "OmbriGrid/GridRowColCollection.h"
#include "OmbriGrid/OmbriGrid.h"
#include "host/GridHost.h"
#include "scrolling/GridScroller.h"
#include "scrolling/ScrollBounds.h"

using kivo::detail::clampOrigin;
using kivo::detail::GridScroller;

void GridScroller::updatePanMax() {
    const plat::Rect client = _grid.clientRect();
    const plat::Point start = _grid.offset();
    _panMax.x = _grid.columns()->totalSize() - client.size.width + start.x;
    _panMax.y = _grid.rows()->totalSize() - client.size.height + start.y;
}

void GridScroller::positionMoved(plat::Point before) {
    if (std::trunc(_grid.originX()) == before.x && std::trunc(_grid.originY()) == before.y) return;
    _host.raiseNotice(_grid.ombriGridScrollPositionChanged(), KivoEventArgs::empty(),
                      [this](OmbriGridDelegate& d) { d.scrollPositionChanged(_host.self()); });
}

// ---- keeping the origin in bounds ----

void GridScroller::constrainOrigin() {
    double& originX = _host.originX();
    double& originY = _host.originY();
    originY = clampOrigin(originY, _panMax.y);
    originX = clampOrigin(originX, _panMax.x);
}

void GridScroller::constrainOriginNonFinal() {
    double& originX = _host.originX();
    double& originY = _host.originY();
    // Mid-gesture, touch feedback lets the content follow the finger past the top or bottom so the
    // release can bounce it back; only the final constraint pulls it inside.
    if (!_grid.touchFeedback()) originY = clampOrigin(originY, _panMax.y);
    originX = clampOrigin(originX, _panMax.x);
}

// ---- the programmatic position ----
