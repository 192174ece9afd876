/*
 * Checks a notification center that calls registered callbacks for a posted name and sender, in
 * the order of registration. A registration with an empty name hears every name, and one with no
 * sender object hears every sender, while one tied to a sender hears only posts from that address.
 * Removal works by token, by observer with a name and sender, or by observer alone, and it holds
 * even in the middle of a delivery. The last case writes keyboard user info with one helper and
 * reads the end frame back with another, and it checks that incomplete info gives no frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/runtime/notification_center.h"
#include "Platform/runtime/system_notifications.h"

namespace {

using plat::Notification;
using plat::NotificationCenter;

// Four registrations from two observers, each recording its label when called.
struct Fixture {
    NotificationCenter center;
    int a = 0, b = 0;  // observer identities
    // Registrations take the raw address from get(), and posts pass the shared pointer itself, so
    // a sender matches by the address the pointer holds.
    std::shared_ptr<int> sender1 = std::make_shared<int>(1), sender2 = std::make_shared<int>(2);
    std::vector<std::string> calls;
    // Tokens returned by addObserver, kept so that single registrations can be removed later.
    NotificationCenter::Token aNamed = 0, aAny = 0, bFromSender1 = 0, bOther = 0;

    Fixture() {
        // recorder builds one callback per label, and each callback keeps its own copy of the
        // label. Each call appends that label to calls, so the calls vector lists the
        // registrations that were called, in order.
        auto recorder = [this](std::string label) { return [this, label](const Notification&) { calls.push_back(label); }; };
        aNamed = center.addObserver(&a, "Changed", recorder("a:Changed"));
        aAny = center.addObserver(&a, "", recorder("a:any"));
        bFromSender1 = center.addObserver(&b, "Changed", recorder("b:Changed from 1"), sender1.get());
        bOther = center.addObserver(&b, "Other", recorder("b:Other"));
    }
    // Clears calls first, so the returned list holds only the callbacks of this one post.
    std::vector<std::string> post(const std::string& name, std::shared_ptr<int> sender) {
        calls.clear();
        center.post(name, sender);
        return calls;
    }
};

using Calls = std::vector<std::string>;

}  // namespace

TEST(NotificationCenter, DeliversByNameAndSenderInOrderOfRegistration) {
    Fixture f;
    struct Case {
        const char* name;
        std::shared_ptr<int> sender;
        Calls expected;
    };
    // A post of "Changed" from sender2 or from no sender reaches a's two registrations, but not
    // b's, which is tied to sender1. "Unknown" reaches only the registration with the empty name.
    const Case cases[] = {
        {"Changed", f.sender1, {"a:Changed", "a:any", "b:Changed from 1"}},
        {"Changed", f.sender2, {"a:Changed", "a:any"}},
        {"Changed", nullptr, {"a:Changed", "a:any"}},
        {"Other", f.sender1, {"a:any", "b:Other"}},
        {"Unknown", nullptr, {"a:any"}},
    };
    for (const Case& c : cases) EXPECT_EQ(f.post(c.name, c.sender), c.expected) << c.name;
}

TEST(NotificationCenter, RemovesByTokenByObserverAndNameAndByObserver) {
    Fixture f;
    // With aAny gone, "Other" reaches only b's registration for that name.
    f.center.removeObserver(f.aAny);
    EXPECT_EQ(f.post("Other", nullptr), Calls{"b:Other"});
    // Removes only b's "Changed" registration, and the next two posts show that b's "Other" one
    // stays.
    f.center.removeObserver(&f.b, "Changed");
    EXPECT_EQ(f.post("Changed", f.sender1), Calls{"a:Changed"});
    EXPECT_EQ(f.post("Other", nullptr), Calls{"b:Other"});
    f.center.removeObserver(&f.b);
    f.center.removeObserver(&f.a);
    EXPECT_EQ(f.post("Changed", f.sender1), Calls{});
    // aNamed was already removed along with every registration of a.
    f.center.removeObserver(f.aNamed);  // removing twice is harmless
    // A registration with no callback is refused, and its token is 0.
    EXPECT_EQ(f.center.addObserver(&f.a, "x", nullptr), 0u);
}

TEST(NotificationCenter, AnObserverRemovedDuringDeliveryIsNotCalled) {
    NotificationCenter center;
    int first = 0, second = 0;
    NotificationCenter::Token secondToken = 0;
    // The first callback removes the second registration before delivery reaches it, then adds a
    // new one.
    center.addObserver(nullptr, "N", [&](const Notification&) {
        ++first;
        center.removeObserver(secondToken);
        center.addObserver(nullptr, "N", [&](const Notification&) { ++second; });  // hears the next post
    });
    secondToken = center.addObserver(nullptr, "N", [&](const Notification&) { ++second; });
    center.post("N");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    // On this post the first callback runs again, and removing secondToken once more changes
    // nothing. The callback added during the first post runs now, and the one added during this
    // post waits, so second becomes 1.
    center.post("N");
    EXPECT_EQ(second, 1);
}

TEST(NotificationCenter, OrderAndRemovalHoldAcrossNamesSendersAndObservers) {
    NotificationCenter center;
    int a = 0;
    const auto sender = std::make_shared<int>(1);
    Calls calls;
    // object is the sender a registration is tied to, or null for any sender, and label is copied
    // into the callback.
    const auto add = [&](const void* observer, std::string name, const void* object, std::string label) {
        return center.addObserver(
            observer, std::move(name), [&calls, label](const Notification&) { calls.push_back(label); }, object);
    };
    const auto post = [&](const std::string& name, std::shared_ptr<int> from) {
        calls.clear();
        center.post(name, from);
        return calls;
    };
    add(nullptr, "", sender.get(), "1 any from sender");
    add(&a, "N", nullptr, "2 N");
    const auto third = add(nullptr, "N", sender.get(), "3 N from sender");
    add(&a, "", nullptr, "4 any");
    add(&a, "N", sender.get(), "5 N from sender");
    add(nullptr, "M", nullptr, "6 M");
    EXPECT_EQ(post("N", sender), (Calls{"1 any from sender", "2 N", "3 N from sender", "4 any", "5 N from sender"}));
    // Posting the empty name reaches only registrations with the empty name, 1 and 4, not those
    // for "N".
    EXPECT_EQ(post("", sender), (Calls{"1 any from sender", "4 any"}));
    // A post with no sender reaches only registrations tied to no sender, 2 and 4.
    EXPECT_EQ(post("N", nullptr), (Calls{"2 N", "4 any"}));
    center.removeObserver(third);
    // With the empty name this removes registration 5, which a tied to the sender. It leaves a's
    // registrations 2 and 4, which are tied to no sender.
    center.removeObserver(&a, "", sender.get());  // only a's registration from that sender
    EXPECT_EQ(post("N", sender), (Calls{"1 any from sender", "2 N", "4 any"}));
    // Removes 1 and 6 (3 is already gone), which leaves 4 as the only registration that hears "M".
    center.removeObserver(nullptr);  // the registrations made with no observer, not a's
    EXPECT_EQ(post("M", sender), Calls{"4 any"});
    add(nullptr, "N", sender.get(), "7 N from sender");  // into a list emptied by the removals
    EXPECT_EQ(post("N", sender), (Calls{"2 N", "4 any", "7 N from sender"}));
}

TEST(SystemNotifications, KeyboardUserInfoCarriesTheEndFrame) {
    NotificationCenter center;
    std::optional<plat::Rect> frame;
    // keyboardEndFrame reads the frame back out of the posted user info, and the 450.5 shows that
    // a fractional coordinate survives.
    center.addObserver(nullptr, std::string(plat::KeyboardWillShowNotification),
                       [&](const Notification& n) { frame = plat::keyboardEndFrame(n); });
    center.post(std::string(plat::KeyboardWillShowNotification), nullptr, plat::keyboardUserInfo({0, 450.5, 320, 216}));
    EXPECT_EQ(frame, plat::Rect(0, 450.5, 320, 216));

    // A notification with empty user info has no end frame.
    EXPECT_EQ(plat::keyboardEndFrame(Notification{"K", nullptr, {}}), std::nullopt);
    plat::Dictionary partial;
    // A frame dictionary with only x and y, where y is a string, also reads as no frame.
    partial.emplace(std::string(plat::KeyboardFrameEndUserInfoKey), plat::Value(plat::Dictionary{{"x", 1.0}, {"y", "2"}}));
    EXPECT_EQ(plat::keyboardEndFrame(Notification{"K", nullptr, plat::Value(partial)}), std::nullopt);
}
