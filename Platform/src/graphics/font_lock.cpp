#include "graphics/font_lock.h"

#include <mutex>

#include "graphics/font_maps.h"

namespace plat::detail {

namespace {

std::mutex& fontMutex() {
    static std::mutex mutex;
    return mutex;
}

constinit thread_local std::size_t depth = 0;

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
