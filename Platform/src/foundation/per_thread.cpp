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

pthread_key_t releaseKey();

// A thread's releases hang on a key of the thread library, whose destructors run after the thread's
// `thread_local` destructors. The list stays on the key while it runs, so that a release that makes a
// store again adds it to the list being run (released next, as its nesting asks) rather than to a
// list of its own that would come after the releases registered to come last.
void releaseAtKey(void* releases) {
    auto* list = static_cast<Releases*>(releases);
    pthread_setspecific(releaseKey(), list);
    runReleases(*list);
    pthread_setspecific(releaseKey(), nullptr);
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
    if (!list) return;
    runReleases(*list);  // a release registered meanwhile joins the list being run
    mainReleases = nullptr;
    delete list;
}

}  // namespace

namespace {

Releases& threadReleases() {
    if (gettid() == getpid()) {
        if (!mainReleases) {
            mainReleases = new Releases;
            std::atexit(releaseMain);
        }
        return *mainReleases;
    }
    const pthread_key_t key = releaseKey();
    auto* list = static_cast<Releases*>(pthread_getspecific(key));
    if (!list) {
        list = new Releases;
        pthread_setspecific(key, list);
    }
    return *list;
}

}  // namespace

void releaseAtThreadEnd(void (*release)(void*), void* object) { threadReleases().push_back({release, object}); }

// Releases run from the back: the front runs last.
void releaseAfterThreadEnd(void (*release)(void*), void* object) {
    Releases& list = threadReleases();
    list.insert(list.begin(), {release, object});
}

}  // namespace plat::detail
