// The class a value reports for its object comes from the number it keeps for it: it must be the
// object's own class for every class, on whichever page its number lies, and whichever thread first
// made a value of it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Platform/foundation/object.h"
#include "Platform/foundation/reflect.h"
#include "Platform/foundation/value.h"

namespace {

// Each instance is of a class of its own.
class OwnClass : public plat::Object {
public:
    explicit OwnClass(int i) : _info("Own" + std::to_string(i), &plat::Object::staticClassInfo(), {}) {}
    const plat::ClassInfo& classInfo() const override { return _info; }

private:
    plat::ClassInfo _info;
};

std::vector<std::shared_ptr<OwnClass>> instancesOfFreshClasses(std::size_t count) {
    std::vector<std::shared_ptr<OwnClass>> made;
    for (std::size_t i = 0; i < count; ++i) made.push_back(std::make_shared<OwnClass>(static_cast<int>(i)));
    return made;
}

// A copy of a class description is a class of its own, not its original's number.
TEST(ClassNumbers, ACopiedClassDescriptionIsNumberedApart) {
    class Copied : public plat::Object {
    public:
        explicit Copied(const plat::ClassInfo& info) : _info(info) {}
        const plat::ClassInfo& classInfo() const override { return _info; }

    private:
        plat::ClassInfo _info;
    };
    const auto original = std::make_shared<OwnClass>(-1);
    const plat::Value first(original);
    const auto copy = std::make_shared<Copied>(original->classInfo());
    EXPECT_EQ(plat::Value(copy).objectClass(), &copy->classInfo());
    EXPECT_EQ(first.objectClass(), &original->classInfo());
}

// Threads meeting the same new classes at once all read the classes back right.
TEST(ClassNumbers, ThreadsNumberingTheSameClassesAgree) {
    const auto objects = instancesOfFreshClasses(200);
    std::vector<int> wrong(8, 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < wrong.size(); ++t)
        threads.emplace_back([&objects, &count = wrong[t]] {
            for (const auto& o : objects)
                if (plat::Value(o).objectClass() != &o->classInfo()) ++count;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(wrong, std::vector<int>(8, 0));
}

// More classes than a page of numbers holds: each answers right, through copies and the shifting
// of a list.
TEST(ClassNumbers, EveryClassIsKnownPastAPageOfNumbers) {
    const auto objects = instancesOfFreshClasses(5000);
    plat::Array list;
    for (const auto& o : objects) list.emplace_back(o);
    list.insert(list.begin(), plat::Value(1));
    const plat::Array copied = list;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        ASSERT_EQ(list[i + 1].objectClass(), &objects[i]->classInfo()) << i;
        ASSERT_EQ(copied[i + 1].objectClass(), &objects[i]->classInfo()) << i;
    }
    EXPECT_EQ(plat::Value(std::make_shared<plat::Object>()).objectClass(), &plat::Object::staticClassInfo());
}

}  // namespace
