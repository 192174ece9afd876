#pragma once
// The grid's table of its 26 events: each is made with the grid and lives as long as it does. The
// public list of the events is the one place an event is named; the table comes from it.

#include <memory>

#include "KivoCore/KivoEvent.h"
#include "OmbriGrid/OmbriGridEvents.h"

namespace kivo::detail {

struct GridEvents {
#define KIVO_GRID_EVENT_FIELD(Name) std::shared_ptr<KivoEvent> Name = std::make_shared<KivoEvent>();
    KIVO_GRID_EVENTS(KIVO_GRID_EVENT_FIELD)
#undef KIVO_GRID_EVENT_FIELD
};

}  // namespace kivo::detail
