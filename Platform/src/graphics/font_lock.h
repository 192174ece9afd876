#pragma once
// Internal: the one lock that every thread's font work runs under.
//
// Each thread lays text out in a font map, fonts and layouts of its own, but Cairo (1.16) shares what
// lies beneath them between threads, with locks that do not cover it:
// - the FreeType face of each font file: at most ten stay open, and a thread that opens another
//   closes one that no thread had locked when it looked, while a thread that has just locked it
//   reads from it (SIGSEGV in cairo_scaled_font_glyph_extents once text uses more than ten files,
//   as bold and italic faces of a few families do);
// - the font faces made for each file, in a list kept without a lock;
// - one cache of the glyphs of every font, emptied by whichever thread fills it: it takes the lock
//   of another thread's font while holding the cache's, the opposite order to that thread, and both
//   wait for ever.
// So every call that may reach Cairo's fonts (laying text out or asking a layout anything, drawing
// glyphs, letting go of a layout, a font, a fontset or a font map) is made holding this lock. Text a
// thread keeps laid out and glyphs its store keeps are measured and composited without it.
//
// The lock is recursive within a thread. A thread that takes it at the top of its font work first lets
// its font maps settle (font_maps.h): that is when maps that Pango's helper threads let go of are
// released, never in the middle of a layout.

#include <cstddef>

namespace plat::detail {

class FontLock {
public:
    FontLock();
    ~FontLock();
    FontLock(const FontLock&) = delete;
    FontLock& operator=(const FontLock&) = delete;

    // Whether this thread holds the lock.
    static bool held();
    // While an object of this class lives, the thread has let go of the lock it holds at the top of
    // its font work (to wait for other threads without stopping theirs); it takes it again after.
    // Only where no font work of the thread is under way.
    class Released {
    public:
        Released();
        ~Released();
        Released(const Released&) = delete;
        Released& operator=(const Released&) = delete;

    private:
        std::size_t _depth;
    };
};

}  // namespace plat::detail
