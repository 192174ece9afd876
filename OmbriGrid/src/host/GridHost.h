#pragma once
// What the grid's interaction parts (the scroller, the edit session, the press handler, the clipboard
// and the taps) need of the grid beyond its public API: its lifetime, the origin they move, the one way
// of raising an event, the keyboard, a repaint, and the other parts and settings they share. The
// grid's state implements it; a part holds a host and never sees the state itself.
//
// Only the interaction paths go through it: drawing reads the grid directly, so no cell pays for a
// call through this interface.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include "Platform/foundation/value.h"

class GridDataMap;
class GridHitTestInfo;
class GridRowCollection;
class KivoCancelEventArgs;
class KivoEvent;
class KivoEventArgs;
class OmbriGrid;
class OmbriGridDelegate;
namespace plat {
class Object;
}

namespace kivo::detail {

class EditSession;
class GridClipboard;
class GridPress;
class GridScroller;
struct GridEvents;
struct GridInput;
struct GridSettings;
enum class DelegateRule : int;

class GridHost {
public:
    // ---- the grid and its lifetime ----
    virtual OmbriGrid& grid() const = 0;
    virtual std::shared_ptr<OmbriGrid> self() const = 0;
    // Holds the grid while a part calls out to handlers that may let go of it.
    virtual std::shared_ptr<const plat::Object> keepAlive() const = 0;

    // ---- the origin, which the scroller moves and the drawing pass reads ----
    virtual double& originX() = 0;
    virtual double& originY() = 0;

    // ---- events: the handlers first, then the delegate ----
    virtual GridEvents& events() = 0;
    // True when the action goes on; `rule` combines the delegate's answer with the handlers' cancel.
    virtual bool raiseCancelable(const std::shared_ptr<KivoEvent>& event, const std::shared_ptr<KivoCancelEventArgs>& args,
                                 DelegateRule rule, const std::function<std::optional<bool>(OmbriGridDelegate&)>& ask) = 0;
    virtual void raiseNotice(const std::shared_ptr<KivoEvent>& event, const std::shared_ptr<KivoEventArgs>& args,
                             const std::function<void(OmbriGridDelegate&)>& tell) = 0;

    // ---- the keyboard and the drawing pass ----
    // The grid takes the keyboard, unless an open editor holds it.
    virtual void takeFirstResponder() = 0;
    // A repaint that changes no data (a selection, an edit's redraw): what was derived from the data stays.
    virtual void repaint() = 0;

    // ---- the parts and the settings they share ----
    virtual GridSettings& settings() const = 0;
    virtual GridInput& input() const = 0;
    virtual GridScroller& scroller() const = 0;
    virtual EditSession& edit() const = 0;
    virtual GridPress& press() const = 0;
    virtual GridClipboard& clipboard() const = 0;
    // Which corner of the selection an extension moves (true: the far corner, the anchor staying put).
    virtual bool& selOrigin() = 0;
    // Set while a header tap changes the sort: the rebinding that follows only reorders the same items.
    virtual bool& headerSortRunning() = 0;
    // The cell the edit menu was opened on.
    virtual std::shared_ptr<GridHitTestInfo>& contextMenuHit() = 0;
    // The column-header rows (the header row's height sizes a cursor view's load).
    virtual const GridRowCollection& headerRows() const = 0;

    // ---- a data map's display values, as the editor's picker lists them ----
    virtual std::size_t dataMapCount(const GridDataMap& map) const = 0;
    virtual plat::Value dataMapValueAt(const GridDataMap& map, std::size_t row) const = 0;

protected:
    GridHost() = default;
    ~GridHost() = default;
    GridHost(const GridHost&) = default;
    GridHost& operator=(const GridHost&) = default;
};

}  // namespace kivo::detail
