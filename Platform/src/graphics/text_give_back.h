#pragma once
// Internal: giving back to the system what threads' text held, once they end.
//
// A thread's layouts and fonts are spread through the allocator's arena for that thread; freed at its
// end they stay resident, in pieces too small for the allocator to give back one by one, until another
// thread takes that arena up. glibc gives such pieces back only for the whole process at once
// (malloc_trim), walking every arena under its lock: its cost, and the stall of every other thread's
// allocations meanwhile, grows with the process's whole fragmented heap, not with what the ending
// thread held (tens of milliseconds with a few hundred megabytes of it).
//
// So a thread's end does not give back by itself. The text stores note what they held as they go
// (their own count: layouts, kept glyphs, and the fonts made) and the end of a thread gives back for
// the whole process only once ended threads' stores have let go of GiveBackEvery bytes since the last
// give-back. How the cost is bounded: at most one whole-process give-back for every GiveBackEvery bytes
// of text that ended threads held. A thread that held less ends at its own cost, and most such ends
// give nothing back (one that measured a word counts one font, 64 KB: about 128 such ends share one
// give-back); a thread that held more pays one give-back at its end, whose cost grows with the
// process's heap as above but comes no more often than that. What this leaves resident is at most
// GiveBackEvery of ended threads' text (and the pieces around it), until the next give-back or until a
// new thread takes up the arena it was in.
// Exit gives nothing back (the process's memory goes with it).

#include <cstddef>

namespace plat::detail {

// What ended threads' text stores let go of before the process's free memory is given back.
inline constexpr std::size_t GiveBackEvery = 8u << 20;

// A text store of this thread goes at the thread's end, having held about `bytes`.
void noteThreadTextReleased(std::size_t bytes);
// At the very end of a thread's text (its stores gone): gives back once enough was let go of.
void giveBackAfterThreadText();

// For tests: the process's give-backs so far.
std::size_t textGiveBacks();

}  // namespace plat::detail
