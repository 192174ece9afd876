#pragma once
// Internal: a store of each thread's that serves the whole of the thread's life.
//
// A plain `thread_local` is destroyed at the thread's end in the reverse order of its making, so an
// object made before it on the same thread (an application's `thread_local` view or cache, made before
// its first text call) is destroyed after it, and a function-local static's destructor on the main
// thread runs after every `thread_local` of that thread is gone. Either may measure or draw text, and
// reach a store that no longer exists. PerThread<T> knows when its thread's object was destroyed and
// then makes a new one, which goes at the very end of the thread (after all its `thread_local`
// objects), or on the main thread during exit as soon as the exit step that asked for it is done.
// Stores made again go in the reverse order of their making, as `thread_local` objects do, so one
// that holds another's objects (a layout cache holding layouts of a font map) still goes first.
//
// The look-up is a read of one constant-initialized pointer, as cheap as a `thread_local` reached
// through its guard.

namespace plat::detail {

// Calls `release(object)` once the calling thread's `thread_local` objects are all destroyed; on the
// main thread during exit, after the exit handler or `thread_local` destructor now running. Calls
// registered later run first.
void releaseAtThreadEnd(void (*release)(void*), void* object);
// The same, after every release the thread has now registered and those they register in turn: for
// a store whose end must not come before that of the stores made again over it, which may still hold
// what it owns.
void releaseAfterThreadEnd(void (*release)(void*), void* object);

template <typename T, typename Tag = T>
class PerThread {
public:
    // This thread's T, made on first use, and made again if it is asked for after its destruction.
    static T& get() {
        if (T* made = live) [[likely]]
            return *made;
        return make();
    }
    // This thread's T if it is made now, or null.
    static T* ifMade() { return live; }

private:
    struct Marker {
        Marker() = default;
        Marker(const Marker&) = delete;
        Marker& operator=(const Marker&) = delete;
        // After the object (declared after it): while the object is being destroyed it is still found.
        ~Marker() {
            live = nullptr;
            gone = true;
        }
    };
    struct Held {
        Marker marker;
        T object;
        Held() { live = &object; }
    };

    static T& make() {
        if (!gone) {
            thread_local Held held;
            return held.object;
        }
        T* again = new T;
        live = again;
        releaseAtThreadEnd(&release, again);
        return *again;
    }
    static void release(void* object) {
        T* made = static_cast<T*>(object);
        delete made;
        if (live == made) live = nullptr;
    }

    static inline constinit thread_local T* live = nullptr;
    static inline constinit thread_local bool gone = false;
};

}  // namespace plat::detail
