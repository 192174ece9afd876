#include "Platform/runtime/notification_center.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>
#include <vector>

namespace plat {

namespace {

// A registration's place in one list of registrations: the lists are linked through the registrations
// themselves, so that adding one allocates nothing beyond it and its token's entry.
template <class R>
struct Link {
    R* prev = nullptr;
    R* next = nullptr;
};

// Registrations in the order they were made (appended at the tail), unlinked in constant time.
template <class R, Link<R> R::*link>
struct List {
    R* head = nullptr;
    R* tail = nullptr;

    bool empty() const { return !head; }
    void append(R* r) {
        (r->*link).prev = tail;
        (tail ? (tail->*link).next : head) = r;
        tail = r;
    }
    void unlink(R* r) {
        Link<R>& l = r->*link;
        (l.prev ? (l.prev->*link).next : head) = l.next;
        (l.next ? (l.next->*link).prev : tail) = l.prev;
        l = {};
    }
    template <class F>
    void forEach(F&& f) const {
        for (R* r = head; r; r = (r->*link).next) f(r);
    }
};

}  // namespace

struct NotificationCenter::Registration : std::enable_shared_from_this<Registration> {
    Token token = 0;
    const void* observer = nullptr;
    std::string name;
    const void* object = nullptr;
    Block block;
    std::atomic<bool> active{true};
    Link<Registration> ofObserver;
    Link<Registration> ofNameAndSender;
};

// Every registration, found by its token, by its observer, and by the name and sender it listens
// for, so that removing one and posting cost what the registrations concerned cost, not what all of
// them do (a screen of thousands of controls registers thousands of times).
struct NotificationCenter::Index {
    using ByObserver = List<Registration, &Registration::ofObserver>;
    using ByNameAndSender = List<Registration, &Registration::ofNameAndSender>;

    std::unordered_map<Token, std::shared_ptr<Registration>> byToken;
    std::unordered_map<const void*, ByObserver> byObserver;
    // Name ("" for any name), then sender (null for any sender).
    std::unordered_map<std::string, std::unordered_map<const void*, ByNameAndSender>> byNameAndSender;

    void add(std::shared_ptr<Registration> r) {
        byObserver[r->observer].append(r.get());
        byNameAndSender[r->name][r->object].append(r.get());
        byToken.emplace(r->token, std::move(r));
    }

    // Takes `r` out of every index and stops it hearing a post already under way; the caller keeps
    // it alive until the lock is released, so that its block dies outside it.
    void remove(Registration& r) {
        const auto observer = byObserver.find(r.observer);
        observer->second.unlink(&r);
        if (observer->second.empty()) byObserver.erase(observer);
        const auto name = byNameAndSender.find(r.name);
        const auto sender = name->second.find(r.object);
        sender->second.unlink(&r);
        if (sender->second.empty()) name->second.erase(sender);
        if (name->second.empty()) byNameAndSender.erase(name);
        r.active = false;
        byToken.erase(r.token);
    }

    // The registrations that hear a post of `name` from `object`, in the order they were made.
    std::vector<std::shared_ptr<Registration>> listeners(const std::string& name, const void* object) const {
        std::vector<std::shared_ptr<Registration>> out;
        const auto gather = [&](const std::string& n) {
            const auto named = byNameAndSender.find(n);
            if (named == byNameAndSender.end()) return;
            const auto collect = [&](const void* o) {
                const auto list = named->second.find(o);
                if (list == named->second.end()) return;
                const auto middle = static_cast<std::ptrdiff_t>(out.size());
                list->second.forEach([&](Registration* r) { out.push_back(r->shared_from_this()); });
                std::inplace_merge(out.begin(), out.begin() + middle, out.end(),
                                   [](const auto& a, const auto& b) { return a->token < b->token; });
            };
            collect(nullptr);
            if (object) collect(object);
        };
        gather({});
        if (!name.empty()) gather(name);
        return out;
    }
};

NotificationCenter& NotificationCenter::defaultCenter() {
    // Never destroyed: views may unregister from static destructors at exit.
    static NotificationCenter* center = new NotificationCenter();
    return *center;
}

NotificationCenter::NotificationCenter() : _index(std::make_unique<Index>()) {}
NotificationCenter::~NotificationCenter() = default;

NotificationCenter::Token NotificationCenter::addObserver(const void* observer, std::string name, Block block,
                                                          const void* object) {
    if (!block) return 0;
    auto registration = std::make_shared<Registration>();
    registration->observer = observer;
    registration->name = std::move(name);
    registration->object = object;
    registration->block = std::move(block);
    std::lock_guard lock(_mutex);
    const Token token = registration->token = _nextToken++;
    _index->add(std::move(registration));
    return token;
}

void NotificationCenter::removeObserver(Token token) {
    std::shared_ptr<Registration> removed;  // its block dies after unlocking
    std::lock_guard lock(_mutex);
    const auto it = _index->byToken.find(token);
    if (it == _index->byToken.end()) return;
    removed = it->second;
    _index->remove(*removed);
}

void NotificationCenter::removeObserver(const void* observer, std::string_view name, const void* object) {
    std::vector<std::shared_ptr<Registration>> removed;  // blocks die after unlocking
    std::lock_guard lock(_mutex);
    const auto it = _index->byObserver.find(observer);
    if (it == _index->byObserver.end()) return;
    it->second.forEach([&](Registration* r) {
        if ((name.empty() || r->name == name) && (!object || r->object == object)) removed.push_back(r->shared_from_this());
    });
    for (const auto& r : removed) _index->remove(*r);
}

void NotificationCenter::post(const Notification& notification) {
    std::vector<std::shared_ptr<Registration>> targets;
    {
        std::lock_guard lock(_mutex);
        targets = _index->listeners(notification.name, notification.object.get());
    }
    for (const auto& r : targets) {
        if (r->active) r->block(notification);
    }
}

void NotificationCenter::post(std::string name, std::shared_ptr<void> object, Value userInfo) {
    post(Notification{std::move(name), std::move(object), std::move(userInfo)});
}

}  // namespace plat
