#include "graphics/font_lock.h"

#include <mutex>
#include <utility>

#include <pthread.h>

#include "graphics/font_maps.h"

namespace plat::detail {

namespace {

constinit thread_local std::size_t depth = 0;

// Whether the forking thread took the lock for a fork (it may hold it already, inside font work).
bool takenForFork = false;

void lockForFork();
void unlockAfterFork();

// A child made by fork() has only the forking thread: were another (a pool worker laying text out)
// holding the lock at the fork, the child's first text would wait for ever. The fork takes it, and
// both processes let go of it after.
struct FontMutex {
    std::mutex mutex;
    FontMutex() { ::pthread_atfork(lockForFork, unlockAfterFork, unlockAfterFork); }
};

std::mutex& fontMutex() {
    static FontMutex made;
    return made.mutex;
}

void lockForFork() {
    takenForFork = depth == 0;
    if (takenForFork) fontMutex().lock();
}

void unlockAfterFork() {
    if (std::exchange(takenForFork, false)) fontMutex().unlock();
}

}  // namespace

FontLock::FontLock() {
    if (depth++ > 0) return;
    fontMutex().lock();
    settleThreadFontMaps();
}

FontLock::~FontLock() {
    if (--depth == 0) fontMutex().unlock();
}

bool FontLock::held() { return depth > 0; }

FontLock::Released::Released() : _depth(depth) {
    if (_depth == 0) return;
    depth = 0;
    fontMutex().unlock();
}

FontLock::Released::~Released() {
    if (_depth == 0) return;
    fontMutex().lock();
    depth = _depth;
}

}  // namespace plat::detail
