#pragma once
// Internal: each thread's Pango font maps, and the one owner of what Pango's helper threads share
// with them.
//
// Pango (1.50) matches each new font pattern of a fontconfig font map on two threads of its own (a
// match and a sort). Each holds the map, and the pattern's matching record, until it ends. A helper
// that lets go of a record last takes it out of the map's table, which the map's own thread may be
// writing at that moment; one that lets go of the map last tears the whole map down on its own
// thread, fonts and all. Helpers run late on a loaded machine, so nothing here waits on their timing:
// - a map holds every fontset it hands out for as long as it lives. Fontsets hold the records, so no
//   helper ever lets go of one last;
// - a map whose fonts are to be forgotten is not cleared but retired: the thread's contexts move to a
//   new map, and the old one is released on the thread that owns it, under the font lock, once its
//   reference count is the thread's alone (every helper holds the map until it ends, so none is left);
// - a map retires by itself once it holds MaxHeldFontsets, and a thread keeps at most
//   MaxRetiredFontMaps retired maps waiting for their helpers: beyond that it waits for them (without
//   the font lock). Fonts then take bounded memory however many sizes a thread asks for, busy or idle;
// - at its end a thread waits a little for its maps' helpers; a map still held after that (a helper
//   slower still, or a context someone else keeps) is left to whichever thread next takes the font
//   lock, which releases it once no one else holds it.

#include <pango/pangocairo.h>

#include <chrono>
#include <cstddef>

namespace plat::detail {

// Fontsets one map may hold before it retires.
inline constexpr std::size_t MaxHeldFontsets = 256;
// Retired maps a thread keeps waiting for Pango's helpers before it waits for them itself.
inline constexpr std::size_t MaxRetiredFontMaps = 2;
// How long a thread waits for its maps' helpers at its end, or for its retired maps' beyond
// MaxRetiredFontMaps, before it leaves those maps to other threads.
inline constexpr std::chrono::milliseconds DefaultFontMapEndWait{250};

// This thread's current font map over the isolated fontconfig configuration.
PangoFontMap* threadFontMap();
// A new context over this thread's current font map, which moves with it to the next map when the map
// retires (the caller unrefs it, holding the font lock).
PangoContext* newThreadFontContext();
// The current map retires: the thread's contexts move to a new one. Fonts that layouts hold live on
// with them; layouts lay out again, alike, when next asked. Holding the font lock.
void retireThreadFontMap();
// Releases the retired maps no helper holds any longer (this thread's, and those of threads that have
// ended), and retires the current map past its bound. Called by the font lock as a thread takes it.
void settleThreadFontMaps();

// For tests: the fontsets this thread's maps hold, the maps it holds (its current one and the retired
// ones still waiting), and the maps ended threads left that no thread has released yet.
std::size_t heldFontsetCount();
std::size_t heldFontMapCount();
std::size_t leftFontMapCount();
// For tests: how long a thread waits for its maps' helpers (DefaultFontMapEndWait until set).
void setFontMapEndWaitForTesting(std::chrono::milliseconds wait);

}  // namespace plat::detail
