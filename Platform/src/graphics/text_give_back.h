#pragma once
// Internal: giving back to the system what threads' text held, once they end.
//
// A thread's layouts and fonts are spread through the allocator's arena for that thread; freed at its
// end they stay resident, in pieces too small for the allocator to give back one by one, until another
// thread takes that arena up. glibc gives such pieces back only for the whole process at once
// (malloc_trim), walking every arena under its lock: its cost, and the stall of every other thread's
// allocations meanwhile, grows with the process's whole fragmented heap, not with what the ending
// thread held. So a thread's end does not give back by itself; the text stores note what they held as
// they go, and a thread's end gives back for the whole process only once ended threads' stores have
// let go of GiveBackEvery bytes since the last give-back. Its cost is then bounded against the text
// memory it gives back: a thread that measured a word ends at its own cost, a few hundred such ends
// share one give-back, and threads that held a cache's worth each give theirs back as they end.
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
