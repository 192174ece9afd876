// Touch delivery of a window: hit testing, the gesture recognisers' arena, then the views.

#include <algorithm>
#include <cmath>

#include "Platform/runtime/clock.h"
#include "Platform/ui/gesture_recognizer.h"
#include "Platform/ui/window.h"

namespace plat {

namespace {

using State = GestureRecognizerState;

bool isUnderway(State s) { return s == State::Began || s == State::Changed; }
bool isTerminal(State s) { return s == State::Ended || s == State::Cancelled || s == State::Failed; }

// Stationary touches go to touchesMoved, since Responder has no separate handler for them.
void callPhase(Responder& r, TouchPhase phase, const TouchSet& touches, const Event& event) {
    switch (phase) {
        case TouchPhase::Began:
            r.touchesBegan(touches, event);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            r.touchesMoved(touches, event);
            break;
        case TouchPhase::Ended:
            r.touchesEnded(touches, event);
            break;
        case TouchPhase::Cancelled:
            r.touchesCancelled(touches, event);
            break;
    }
}

// Counts a delivery in progress for its scope: recogniser state changes inside one do not settle the arena.
class DeliveryScope {
public:
    // Increments the counter on construction and decrements it on destruction, including during
    // exception unwinding. Copying is deleted so each increment has exactly one decrement.
    explicit DeliveryScope(int& depth) : _depth(depth) { ++_depth; }
    ~DeliveryScope() { --_depth; }
    DeliveryScope(const DeliveryScope&) = delete;
    DeliveryScope& operator=(const DeliveryScope&) = delete;

private:
    int& _depth;
};

// Touches grouped by the view they began on, keeping the order in which the views first appear.
using ByView = std::vector<std::pair<std::shared_ptr<View>, TouchSet>>;
// A touch with no view, where the hit test found nothing, is left out. Example: A on v1, B on v2,
// C on v1 gives [(v1,{A,C}), (v2,{B})].
void addByView(ByView& groups, const std::shared_ptr<Touch>& t) {
    auto v = t->view();
    if (!v) return;
    auto slot = std::find_if(groups.begin(), groups.end(), [&](const auto& e) { return e.first == v; });
    if (slot == groups.end())
        groups.emplace_back(v, TouchSet{t});
    else
        slot->second.push_back(t);
}

}  // namespace

// Matches by raw pointer, so a null view collects the touches that began on no view.
TouchSet Event::touchesForView(const View* view) const {
    TouchSet out;
    for (const auto& t : _all) {
        if (t->view().get() == view) out.push_back(t);
    }
    return out;
}

Point Touch::locationInView(const View* view) const {
    // With no view, the stored location comes back as recorded.
    return view ? view->convertPointFromView(_record.location, nullptr) : _record.location;
}
Point Touch::previousLocationInView(const View* view) const {
    return view ? view->convertPointFromView(_record.previous, nullptr) : _record.previous;
}

// Each default handler passes the touches to the next responder. Once the chain ends, they are
// dropped.
void Responder::touchesBegan(const TouchSet& touches, const Event& event) {
    if (auto next = nextResponder()) next->touchesBegan(touches, event);
}
void Responder::touchesMoved(const TouchSet& touches, const Event& event) {
    if (auto next = nextResponder()) next->touchesMoved(touches, event);
}
void Responder::touchesEnded(const TouchSet& touches, const Event& event) {
    if (auto next = nextResponder()) next->touchesEnded(touches, event);
}
void Responder::touchesCancelled(const TouchSet& touches, const Event& event) {
    if (auto next = nextResponder()) next->touchesCancelled(touches, event);
}

// ---- Input ----

void Window::touchDown(Point location, int finger) { sendTouches({{finger, location, TouchPhase::Began}}); }
// A move for a finger that is not down is dropped in deliver.
void Window::touchMove(Point location, int finger) { sendTouches({{finger, location, TouchPhase::Moved}}); }

// A lift carries no position, so it reuses the touch's last recorded location. A finger that is
// not down is ignored.
void Window::touchUp(int finger) {
    auto it = _touches.find(finger);
    if (it != _touches.end()) sendTouches({{finger, it->second->record({}).location, TouchPhase::Ended}});
}

void Window::touchCancel(int finger) {
    auto it = _touches.find(finger);
    if (it != _touches.end()) sendTouches({{finger, it->second->record({}).location, TouchPhase::Cancelled}});
}

// Lifts go in their own pass before the new inputs, so views see Ended for the old touch before
// Began for its replacement.
void Window::sendTouches(const std::vector<TouchInput>& inputs) {
    // A finger that goes down again without having been lifted is lifted first.
    std::vector<TouchInput> lifts;
    for (const auto& in : inputs) {
        auto it = _touches.find(in.finger);
        if (in.phase == TouchPhase::Began && it != _touches.end())
            lifts.push_back({in.finger, it->second->record({}).location, TouchPhase::Ended});
    }
    // Holds the window alive until both passes finish, even if a handler drops the last other
    // reference.
    auto keep = sharedAs<Window>();
    if (!lifts.empty()) deliver(lifts);
    deliver(inputs);
}

Event Window::currentEvent() const {
    TouchSet all;
    for (const auto& [finger, t] : _touches) all.push_back(t);
    return Event(Clock::now(), std::move(all));
}

// Records each input on its touch, offers new touches to recognisers, delivers to recognisers and
// then to views, retires finished touches, and finally settles the arena.
void Window::deliver(const std::vector<TouchInput>& inputs) {
    const double now = Clock::now();
    TouchSet changed;
    for (const auto& in : inputs) {
        // Inputs with a NaN or infinite coordinate are skipped entirely.
        if (!std::isfinite(in.location.x) || !std::isfinite(in.location.y)) continue;
        auto it = _touches.find(in.finger);
        std::shared_ptr<Touch> t;
        if (in.phase == TouchPhase::Began) {
            t = std::make_shared<Touch>();
            auto& record = t->record({});
            record.finger = in.finger;
            record.location = record.previous = in.location;
            record.window = sharedAs<Window>();
            // Example: a touch that ended at (10,10) and a new touch at (12,11) within both
            // MultiTapInterval and MultiTapDistance count as a repeat. If the last tapCount was 1,
            // the new one becomes 2.
            const bool repeat =
                now - _lastTapTime <= MultiTapInterval &&
                std::hypot(in.location.x - _lastTapLocation.x, in.location.y - _lastTapLocation.y) <= MultiTapDistance;
            record.tapCount = repeat ? _lastTapCount + 1 : 1;
            record.phase = TouchPhase::Began;
            record.timestamp = now;
            // Stored before the hit test, so the event handed to hitTest already includes this
            // touch.
            _touches[in.finger] = t;
            // Once per touch, at its start: the view it began on keeps it to its end.
            const Event event = currentEvent();
            record.view = hitTest(convertPointFromView(in.location, nullptr), &event);
        } else {
            // Moves, lifts and cancels for a finger with no touch are dropped.
            if (it == _touches.end()) continue;
            t = it->second;
            auto& record = t->record({});
            // Keeps the previous position so previousLocationInView reports the step just taken.
            record.previous = record.location;
            record.location = in.location;
        }
        auto& record = t->record({});
        record.phase = in.phase;
        record.timestamp = now;
        changed.push_back(t);
    }
    // When every input was dropped, there is no delivery and no settling.
    if (changed.empty()) return;
    for (const auto& t : changed) {
        // Only touches that begin in this call are offered, so recognisers see only touches that
        // began in their view or below it.
        if (t->phase() == TouchPhase::Began) offerToRecognizers(t);
    }

    {
        const DeliveryScope delivering(_delivering);
        const Event event = currentEvent();
        // A fixed order, so within one batch Began arrives before Moved, and Moved before Ended or
        // Cancelled.
        const TouchPhase phases[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary, TouchPhase::Ended,
                                     TouchPhase::Cancelled};

        // Recognisers first, then the views.
        const auto arena = _arena;
        for (const auto& r : arena) {
            auto& entry = r->arenaEntry({});
            for (TouchPhase phase : phases) {
                TouchSet mine;
                for (const auto& t : changed) {
                    if (t->phase() == phase && std::find(entry.touches.begin(), entry.touches.end(), t) != entry.touches.end())
                        mine.push_back(t);
                }
                if (mine.empty()) continue;
                // Disabled or finished recognisers receive nothing, but their ending touches are
                // still removed below.
                if (r->isEnabled() && !isTerminal(r->state())) r->receiveTouches({}, phase, mine, event);
                // Taken before the ending touches are erased, so the last location still reflects
                // them.
                if (!entry.touches.empty()) entry.lastLocation = r->locationInView(nullptr);
                if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
                    // Once its touch list is empty, a recogniser can be failed or retired by
                    // settleRecognizers.
                    std::erase_if(entry.touches,
                                  [&](const auto& t) { return std::find(mine.begin(), mine.end(), t) != mine.end(); });
                }
            }
        }
        for (TouchPhase phase : phases) {
            ByView byView;
            for (const auto& t : changed) {
                // Touches a recogniser has cancelled for their view stay out of every later view
                // delivery.
                if (t->phase() == phase && !t->record({}).cancelledForView) addByView(byView, t);
            }
            for (auto& [v, set] : byView) callPhase(*v, phase, set, event);
        }

        for (const auto& t : changed) {
            if (t->phase() != TouchPhase::Ended && t->phase() != TouchPhase::Cancelled) continue;
            // Only a lift updates the memory of the last tap; a cancel does not.
            if (t->phase() == TouchPhase::Ended) {
                _lastTapTime = now;
                _lastTapLocation = t->record({}).location;
                _lastTapCount = t->tapCount();
            }
            auto it = _touches.find(t->finger());
            // The identity check leaves in place a newer touch that already holds the same finger.
            if (it != _touches.end() && it->second == t) _touches.erase(it);
        }
    }
    settleRecognizers();
}

// Walks from the hit view up through every superview, so recognisers of all enclosing views join
// the arena. The find check keeps each one listed once.
void Window::offerToRecognizers(const std::shared_ptr<Touch>& touch) {
    for (auto v = touch->view(); v; v = v->superview()) {
        const auto recognizers = v->gestureRecognizers();
        for (const auto& r : recognizers) {
            auto& entry = r->arenaEntry({});
            if (!r->isEnabled()) continue;
            // A finished recogniser that still holds touches from its last gesture takes no new
            // ones until it is reset.
            if (isTerminal(r->state()) && !entry.touches.empty()) continue;  // still busy with a finished gesture
            if (auto d = r->delegate(); d && !d->gestureRecognizerShouldReceiveTouch(*r, *touch)) continue;
            entry.touches.push_back(touch);
            if (std::find(_arena.begin(), _arena.end(), r) == _arena.end()) _arena.push_back(r);
        }
    }
}

// Either delegate's consent is enough, whichever way round the pair is asked.
bool Window::simultaneous(GestureRecognizer& a, GestureRecognizer& b) const {
    if (auto d = a.delegate(); d && d->gestureRecognizerShouldRecognizeSimultaneously(a, b)) return true;
    if (auto d = b.delegate(); d && d->gestureRecognizerShouldRecognizeSimultaneously(b, a)) return true;
    return false;
}

// Only a Possible recogniser moving to Began or Ended is checked; every other change passes.
// Returning false blocks the change, either because the recogniser is disabled or because it waits
// on another recogniser. Setting next to Failed turns the change into a failure.
bool Window::recognizerWillChangeState(Passkey<GestureRecognizer>, GestureRecognizer& r, State& next) {
    if (r.state() != State::Possible || (next != State::Began && next != State::Ended)) return true;
    if (!r.isEnabled()) return false;
    auto& entry = r.arenaEntry({});
    if (auto d = r.delegate(); d && !d->gestureRecognizerShouldBegin(r)) {
        next = State::Failed;
        return true;
    }
    // A control's own tap wins over a plain tap recogniser of a view around it.
    for (const auto& t : entry.touches) {
        // Walks from each touch's view up to the recogniser's own view, not including it.
        for (auto v = t->view(); v && v != r.view(); v = v->superview()) {
            if (v->shouldPreventRecognizer(r)) {
                next = State::Failed;
                return true;
            }
        }
    }
    // A recogniser already underway wins unless the pair may recognise together.
    for (const auto& other : _arena) {
        if (other.get() != &r && isUnderway(other->state()) && !simultaneous(r, *other)) {
            next = State::Failed;
            return true;
        }
    }
    // Dependencies that are gone or outside the arena are ignored. One still Possible defers this
    // change into pending, and one that succeeded makes this recogniser fail.
    for (const auto& weak : entry.requiredToFail) {
        auto f = weak.lock();
        if (!f || std::find(_arena.begin(), _arena.end(), f) == _arena.end()) continue;
        if (f->state() == State::Possible) {
            entry.pending = next;
            return false;
        }
        if (f->state() != State::Failed) {
            next = State::Failed;
            return true;
        }
    }
    return true;
}

void Window::recognizerDidChangeState(Passkey<GestureRecognizer>, GestureRecognizer& r, State old) {
    const State now = r.state();
    const auto arena = _arena;
    // Recognition means leaving Possible for Began or Ended. The winner then fails every other
    // Possible recogniser it may not run with, and clears their deferred changes.
    const bool recognized = old == State::Possible && (now == State::Began || now == State::Ended);
    if (recognized) {
        r.arenaEntry({}).pending.reset();
        for (const auto& other : arena) {
            if (other.get() != &r && other->state() == State::Possible && !simultaneous(r, *other)) {
                other->arenaEntry({}).pending.reset();
                other->setState({}, State::Failed);
            }
        }
        if (r.cancelsTouchesInView()) cancelTouchesInViews(r);
    }
    if (now == State::Failed) {
        // Recognisers waiting for this one to fail may go ahead once nothing else holds them.
        for (const auto& other : arena) {
            auto& entry = other->arenaEntry({});
            if (!entry.pending) continue;
            bool waits = false, dependsOnIt = false;
            for (const auto& weak : entry.requiredToFail) {
                auto f = weak.lock();
                if (!f) continue;
                if (f.get() == &r)
                    dependsOnIt = true;
                else if (f->state() == State::Possible && std::find(_arena.begin(), _arena.end(), f) != _arena.end())
                    waits = true;
            }
            // Example: a tap T requires a double tap D to fail and has deferred Ended. When D
            // fails and T waits on nothing else, T is set to Ended.
            if (dependsOnIt && !waits) {
                const State pending = *entry.pending;
                entry.pending.reset();
                other->setState({}, pending);
            }
        }
    }
}

// The flag makes each touch cancelled for its view at most once, even when several recognisers
// cancel it.
void Window::cancelTouchesInViews(GestureRecognizer& r) {
    ByView byView;
    for (const auto& t : r.arenaEntry({}).touches) {
        auto& record = t->record({});
        if (record.cancelledForView) continue;
        record.cancelledForView = true;
        addByView(byView, t);
    }
    if (byView.empty()) return;
    const Event event = currentEvent();
    for (auto& [v, set] : byView) v->touchesCancelled(set, event);
}

void Window::settleRecognizers() {
    // Inside a delivery this does nothing; the delivery settles once it ends.
    if (_delivering > 0) return;
    auto keep = sharedAs<Window>();
    // State changes made while settling do not settle again from inside.
    const DeliveryScope settling(_delivering);
    // Repeats until a full pass changes nothing, since failing or retiring one recogniser can
    // release another.
    for (bool changed = true; changed;) {
        changed = false;
        const auto arena = _arena;
        for (const auto& r : arena) {
            const auto& entry = r->arenaEntry({});
            // A recogniser still holding touches is left for later deliveries.
            if (!entry.touches.empty()) continue;
            // A Possible recogniser with no touches, no deferred change and no wish to wait for
            // more touches fails here.
            if (r->state() == State::Possible && !entry.pending && !r->waitsForFurtherTouches({})) {
                r->setState({}, State::Failed);
                changed = true;
            }
            if (isTerminal(r->state())) {
                // Each finished recogniser is reset and removed from the arena, so the next touch
                // can offer it again.
                r->resetForNextGesture({});
                std::erase(_arena, r);
                changed = true;
            }
        }
    }
}

}  // namespace plat
