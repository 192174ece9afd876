#include "foundation/per_thread.h"

#include <pthread.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace plat::detail {

namespace {

struct Release {
    void (*release)(void*);
    void* object;
};
using Releases = std::vector<Release>;

void runReleases(Releases& releases) {
    while (!releases.empty()) {
        const Release last = releases.back();
        releases.pop_back();
        last.release(last.object);
    }
}

// A thread's releases hang on a key of the thread library, whose destructors run after the thread's
// `thread_local` destructors. A release that makes a store again sets the key anew, and the thread
// library then runs its destructors again.
void releaseAtKey(void* releases) {
    auto* list = static_cast<Releases*>(releases);
    runReleases(*list);
    delete list;
}

pthread_key_t releaseKey() {
    static const pthread_key_t key = [] {
        pthread_key_t made;
        pthread_key_create(&made, releaseAtKey);
        return made;
    }();
    return key;
}

// The main thread's, during exit: key destructors do not run for it then, and its `thread_local`
// objects and the statics are destroyed by exit's own handlers. A handler registered while they run
// runs next.
Releases* mainReleases = nullptr;

void releaseMain() {
    Releases* list = mainReleases;
    mainReleases = nullptr;
    if (!list) return;
    runReleases(*list);
    delete list;
}

}  // namespace

void releaseAtThreadEnd(void (*release)(void*), void* object) {
    if (gettid() == getpid()) {
        if (!mainReleases) {
            mainReleases = new Releases;
            std::atexit(releaseMain);
        }
        mainReleases->push_back({release, object});
        return;
    }
    const pthread_key_t key = releaseKey();
    auto* list = static_cast<Releases*>(pthread_getspecific(key));
    if (!list) {
        list = new Releases;
        pthread_setspecific(key, list);
    }
    list->push_back({release, object});
}

}  // namespace plat::detail
