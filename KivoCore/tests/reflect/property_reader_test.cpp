#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "KivoCore/KivoPropertyReader.h"
#include "KivoCore/KivoReflector.h"
#include "Platform/foundation/reflect.h"
#include "Platform/testing/log_capture.h"

namespace {

class Leaf : public plat::Object {
public:
    PLAT_CLASS()
    double price = 0;
    std::string name;
    std::int64_t big = 0;
    std::shared_ptr<Leaf> next;
    // A getter with a visible side effect.
    int counted() const { return ++calls; }
    std::string shout() const { return name + "!"; }
    mutable int calls = 0;
};
PLAT_DEFINE_CLASS(Leaf, plat::Object, plat::property("price", &Leaf::price), plat::property("name", &Leaf::name),
                  plat::property("big", &Leaf::big), plat::property("next", &Leaf::next),
                  plat::property("counted", &Leaf::counted), plat::property("shout", &Leaf::shout))

// Inherits the keys of Leaf at other offsets: a reader that used Leaf's resolution for it would read
// the wrong bytes.
class Branch : public Leaf {
public:
    PLAT_CLASS()
    std::array<double, 3> padding{};
    double price2 = 0;
};
PLAT_DEFINE_CLASS(Branch, Leaf, plat::property("price", &Branch::price2))

// Many classes, each with its key at another offset, to go past the classes a reader remembers.
template <int N>
class Shaped : public plat::Object {
public:
    static const plat::ClassInfo& staticClassInfo() {
        static const auto info = plat::ClassInfo::make<Shaped, plat::Object>(
            "Shaped" + std::to_string(N), plat::property("price", &Shaped::price), plat::property("name", &Shaped::name));
        return info;
    }
    const plat::ClassInfo& classInfo() const override { return staticClassInfo(); }
    std::array<double, N> padding{};
    double price = N;
    std::string name = "shape " + std::to_string(N);
};

// Answers every key itself, and counts the questions.
class Dynamic : public plat::DynamicObject {
public:
    unsigned answeredMethods() const override { return GetPropertyValue; }
    plat::Value getPropertyValue(const std::string& key) override {
        ++asked;
        return key == "price" ? plat::Value(9.5) : plat::Value("dyn");
    }
    int asked = 0;
};

// A getter that empties the list holding its item, while the reader still has the item in hand.
class Dropper : public plat::Object {
public:
    PLAT_CLASS()
    double value() const {
        list.lock()->clear();
        return 4;
    }
    std::weak_ptr<plat::Array> list;
};
PLAT_DEFINE_CLASS(Dropper, plat::Object, plat::property("value", &Dropper::value))

// A getter that reads other keys through the reflector while the reflector is reading it.
class Reentrant : public plat::Object {
public:
    PLAT_CLASS()
    double a = 1, b = 2, c = 3, d = 4, e = 5;
    double total() const {
        double sum = 0;
        auto self = std::const_pointer_cast<plat::Object>(shared_from_this());
        for (const char* key : {"a", "b", "c", "d", "e"}) sum += KivoReflector::getValue(plat::Value(self), key).asDouble();
        return sum;
    }
};
PLAT_DEFINE_CLASS(Reentrant, plat::Object, plat::property("a", &Reentrant::a), plat::property("b", &Reentrant::b),
                  plat::property("c", &Reentrant::c), plat::property("d", &Reentrant::d), plat::property("e", &Reentrant::e),
                  plat::property("total", &Reentrant::total))

// Where a class keeps its key decides how a bulk read finds it: a float member, a double member after
// another polymorphic base (the object's root lies inside it), one held by a polymorphic base laid out
// before the root (the member lies before it), a getter, a 64-bit integer, and a dynamic object that
// declares the key but could answer for itself.
class FloatPrice : public plat::Object {
public:
    PLAT_CLASS()
    float price = 0;
};
PLAT_DEFINE_CLASS(FloatPrice, plat::Object, plat::property("price", &FloatPrice::price))

struct Tag {
    virtual ~Tag() = default;
    double tagged[2] = {-1, -2};
};
class AfterTag : public Tag, public plat::Object {
public:
    PLAT_CLASS()
    double price = 0;
};
PLAT_DEFINE_CLASS(AfterTag, plat::Object, plat::property("price", &AfterTag::price))

struct PriceHolder {
    virtual ~PriceHolder() = default;
    double price = 0;
};
class HeldBefore : public PriceHolder, public plat::Object {
public:
    PLAT_CLASS()
};
PLAT_DEFINE_CLASS(HeldBefore, plat::Object, plat::property("price", static_cast<double HeldBefore::*>(&PriceHolder::price)))

class GetterPrice : public plat::Object {
public:
    PLAT_CLASS()
    double price() const {
        ++calls;
        return 1;
    }
    mutable int calls = 0;
};
PLAT_DEFINE_CLASS(GetterPrice, plat::Object, plat::property("price", &GetterPrice::price))

class BigPrice : public plat::Object {
public:
    PLAT_CLASS()
    std::int64_t price = 3;
};
PLAT_DEFINE_CLASS(BigPrice, plat::Object, plat::property("price", &BigPrice::price))

class QuietDynamic : public plat::DynamicObject {
public:
    PLAT_CLASS()
    unsigned answeredMethods() const override { return 0; }
    double price = 5;
};
PLAT_DEFINE_CLASS(QuietDynamic, plat::DynamicObject, plat::property("price", &QuietDynamic::price))

// Answers no read itself, only the names of its keys: the item that stands it in keeps its own price.
class NamesOnly : public plat::DynamicObject {
public:
    unsigned answeredMethods() const override { return GetPropertyNames; }
    std::vector<std::string> getPropertyNames() override { return {"price"}; }
};

// A declared class whose objects each say whether they answer the dynamic-object methods: one that
// holds a stand-in answers through it, the others are read by their declared member.
class StandIn : public plat::Object {
public:
    PLAT_CLASS()
    plat::DynamicObject* asDynamicObject() override { return standIn.get(); }
    double price = 0;
    std::shared_ptr<plat::DynamicObject> standIn;
};
PLAT_DEFINE_CLASS(StandIn, plat::Object, plat::property("price", &StandIn::price))

// The same, with its key at another offset.
class OtherStandIn : public StandIn {
public:
    PLAT_CLASS()
    std::array<double, 5> padding{};
    double price2 = 0;
};
PLAT_DEFINE_CLASS(OtherStandIn, StandIn, plat::property("price", &OtherStandIn::price2))

std::shared_ptr<Leaf> leaf(double price, std::string name) {
    auto l = std::make_shared<Leaf>();
    l->price = price;
    l->name = std::move(name);
    return l;
}

}  // namespace

TEST(KivoPropertyReader, ReadsMixedItemsAsTheReflectorDoes) {
    auto branch = std::make_shared<Branch>();
    branch->price2 = 7;
    branch->name = "branch";
    auto dynamic = std::make_shared<Dynamic>();
    const plat::Array items = {
        plat::Value(leaf(1.5, "a")), plat::Value(branch), plat::Value(plat::Dictionary{{"price", 3}, {"name", "dict"}}),
        plat::Value(dynamic),        plat::Value(),       plat::Value(leaf(2.5, "b")),
    };
    for (const char* key : {"price", "name"}) {
        SCOPED_TRACE(key);
        const auto reader = KivoPropertyReader::forKey(key);
        for (int pass = 0; pass < 2; ++pass)  // the second pass reads from the remembered classes
            for (const auto& item : items) EXPECT_EQ(reader.read(item), KivoReflector::getValue(item, key)) << item.description();
    }

    // Typed reads answer plain numbers and texts, and decline the rest without asking the item.
    const auto price = KivoPropertyReader::forKey("price");
    const auto name = KivoPropertyReader::forKey("name");
    double number = 0;
    std::string_view text;
    std::vector<double> numbers;
    std::vector<std::string_view> texts;
    for (const auto& item : items) {
        numbers.push_back(price.readNumber(item, number) ? number : -1);
        texts.push_back(name.readString(item, text) ? text : "-");
    }
    EXPECT_EQ(numbers, (std::vector<double>{1.5, 7, 3, -1, -1, 2.5}));
    EXPECT_EQ(texts, (std::vector<std::string_view>{"a", "branch", "dict", "-", "-", "b"}));
    EXPECT_EQ(dynamic->asked, 8) << "once per read() and per reflector read, never by the typed reads";
}

TEST(KivoPropertyReader, RemembersAFewClassesAndStillReadsEveryOther) {
    const plat::Array items = {
        plat::Value(std::make_shared<Shaped<1>>()),  plat::Value(std::make_shared<Shaped<2>>()),
        plat::Value(std::make_shared<Shaped<3>>()),  plat::Value(std::make_shared<Shaped<4>>()),
        plat::Value(std::make_shared<Shaped<5>>()),  plat::Value(std::make_shared<Shaped<6>>()),
        plat::Value(std::make_shared<Shaped<7>>()),  plat::Value(std::make_shared<Shaped<8>>()),
        plat::Value(std::make_shared<Shaped<9>>()),  plat::Value(std::make_shared<Shaped<10>>()),
        plat::Value(std::make_shared<Shaped<11>>()), plat::Value(std::make_shared<Shaped<12>>()),
    };
    const auto price = KivoPropertyReader::forKey("price");
    const auto name = KivoPropertyReader::forKey("name");
    // Forwards, backwards and in a stride, so that classes leave the cache and come back.
    std::vector<size_t> order;
    for (size_t i = 0; i < items.size(); ++i) order.push_back(i);
    for (size_t i = items.size(); i-- > 0;) order.push_back(i);
    for (size_t i = 0; i < 3 * items.size(); ++i) order.push_back(i * 5 % items.size());
    for (size_t i : order) {
        double number = 0;
        std::string_view text;
        ASSERT_TRUE(price.readNumber(items[i], number));
        EXPECT_EQ(number, static_cast<double>(i + 1));
        EXPECT_EQ(price.read(items[i]), plat::Value(static_cast<double>(i + 1)));
        ASSERT_TRUE(name.readString(items[i], text));
        EXPECT_EQ(text, "shape " + std::to_string(i + 1));
    }
}

TEST(KivoPropertyReader, GettersRunOnceAndNumbersADoubleCannotHoldStayValues) {
    auto l = leaf(1, "x");
    l->big = (std::int64_t{1} << 60) + 1;
    plat::Value item(l);
    double number = 0;
    std::string_view text;

    const auto counted = KivoPropertyReader::forKey("counted");
    EXPECT_EQ(counted.read(item), plat::Value(1));
    ASSERT_TRUE(counted.readNumber(item, number));
    EXPECT_EQ(number, 2);
    EXPECT_EQ(l->calls, 2);

    // A string getter is no member to point into, a 64-bit integer may not fit a double: both decline
    // untouched, and read() gives them whole.
    const auto shout = KivoPropertyReader::forKey("shout");
    EXPECT_FALSE(shout.readString(item, text));
    EXPECT_EQ(shout.read(item), plat::Value("x!"));
    const auto big = KivoPropertyReader::forKey("big");
    EXPECT_FALSE(big.readNumber(item, number));
    EXPECT_EQ(big.read(item).asInteger(), l->big);
    plat::Value hugeEntry(plat::Dictionary{{"big", l->big}, {"small", std::int64_t{42}}});
    EXPECT_FALSE(big.readNumber(hugeEntry, number));
    ASSERT_TRUE(KivoPropertyReader::forKey("small").readNumber(hugeEntry, number));
    EXPECT_EQ(number, 42);
}

TEST(KivoPropertyReader, HoldsTheItemWhileItsGetterDropsIt) {
    const std::function<double(const KivoPropertyReader&, const plat::Value&)> reads[] = {
        [](const KivoPropertyReader& r, const plat::Value& item) { return r.read(item).asDouble(); },
        [](const KivoPropertyReader& r, const plat::Value& item) {
            double n = 0;
            return r.readNumber(item, n) ? n : -1;
        },
    };
    const auto reader = KivoPropertyReader::forKey("value");
    for (const auto& read : reads) {
        auto list = std::make_shared<plat::Array>();
        auto item = std::make_shared<Dropper>();
        item->list = list;
        list->push_back(plat::Value(std::move(item)));
        EXPECT_EQ(read(reader, (*list)[0]), 4);  // the very slot the getter empties
        EXPECT_TRUE(list->empty());
    }
}

TEST(KivoPropertyReader, FollowsPathsLikeABinding) {
    plat::testing::LogCapture log;
    auto root = leaf(1, "root");
    root->next = leaf(2, "middle");
    root->next->next = leaf(3, "end");
    plat::Value item(root);
    double number = 0;
    std::string_view text;

    const KivoPropertyReader twoDeep("next.next.price");
    EXPECT_EQ(twoDeep.read(item), plat::Value(3.0));
    ASSERT_TRUE(twoDeep.readNumber(item, number));
    EXPECT_EQ(number, 3);
    ASSERT_TRUE(KivoPropertyReader("next.name").readString(item, text));
    EXPECT_EQ(text, "middle");
    ASSERT_TRUE(KivoPropertyReader("row.name").readString(plat::Value(plat::Dictionary{{"row", root}}), text));
    EXPECT_EQ(text, "root");
    EXPECT_EQ(KivoPropertyReader::forKey("next.name").read(plat::Value(plat::Dictionary{{"next.name", 5}})), plat::Value(5));

    // A nil part reads as the null value at the next part, which the part after that cannot read: the
    // typed reads decline without logging, read() logs once as the binding does.
    root->next->next = nullptr;
    EXPECT_TRUE(twoDeep.read(item).isNull());
    EXPECT_TRUE(log.lines().empty());
    const KivoPropertyReader threeDeep("next.next.next.price");
    EXPECT_FALSE(threeDeep.readNumber(item, number));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(threeDeep.read(item).isNil());
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Exception:the key price is not available!"});

    // A getter along the way declines the typed read untouched; read() runs it once.
    log.clear();
    auto counting = std::make_shared<Leaf>();
    KivoPropertyReader throughGetter("counted.price");
    EXPECT_FALSE(throughGetter.readNumber(plat::Value(counting), number));
    EXPECT_EQ(counting->calls, 0);
    EXPECT_TRUE(throughGetter.read(plat::Value(counting)).isNil());  // a number has no keys
    EXPECT_EQ(counting->calls, 1);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Exception:the key price is not available!"});
}

TEST(KivoReflector, AGetterMayReadThroughTheReflectorWhileItIsRead) {
    auto r = std::make_shared<Reentrant>();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(KivoReflector::getValue(plat::Value(r), "total"), plat::Value(15.0));
}

// The bulk read against a model of the items: each generated item either holds its number in a data
// member (read as it is, NaN and infinities included) or stops the read, whatever classes come before
// it and in whatever order; no getter and no dynamic answer runs.
TEST(KivoPropertyReader, ReadsRunsOfMemberNumbersAndStopsAtTheFirstItemThatHoldsNone) {
    std::mt19937 random(2026);
    auto dynamic = std::make_shared<Dynamic>();
    auto getter = std::make_shared<GetterPrice>();
    const double specials[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -0.0, 1e308};
    struct Made {
        plat::Value item;
        std::optional<double> number;  // none: the read stops here
    };
    const auto make = [&](int kind, double v) -> Made {
        switch (kind) {
            case 0:
                return {plat::Value(leaf(v, "l")), v};
            case 1: {
                auto b = std::make_shared<Branch>();
                b->price = -v;  // Leaf's member, which Branch's key does not read
                b->price2 = v;
                return {plat::Value(b), v};
            }
            case 2:
                return {plat::Value(std::make_shared<Shaped<3>>()), 3.0};
            case 3:
                return {plat::Value(std::make_shared<Shaped<11>>()), 11.0};
            case 4: {
                auto f = std::make_shared<FloatPrice>();
                f->price = static_cast<float>(v);
                return {plat::Value(f), static_cast<double>(f->price)};
            }
            case 5: {
                auto a = std::make_shared<AfterTag>();
                a->price = v;
                return {plat::Value(a), v};
            }
            case 6: {
                auto h = std::make_shared<HeldBefore>();
                h->price = v;
                return {plat::Value(h), v};
            }
            case 7:
                return {plat::Value(getter), std::nullopt};
            case 8:
                return {plat::Value(std::make_shared<BigPrice>()), std::nullopt};
            case 9:
                return {plat::Value(std::make_shared<QuietDynamic>()), std::nullopt};
            case 10:
                return {plat::Value(dynamic), std::nullopt};
            case 11:
                return {plat::Value(plat::Dictionary{{"price", v}}), std::nullopt};
            case 12:
                return {plat::Value(), std::nullopt};
            default:
                return {plat::Value(v), std::nullopt};
        }
    };
    const auto price = KivoPropertyReader::forKey("price");
    for (int list = 0; list < 400; ++list) {
        // Mostly members, so that runs grow long; now and then an item that stops them.
        const std::size_t n = random() % 40;
        std::vector<Made> made;
        plat::Array items;
        for (std::size_t i = 0; i < n; ++i) {
            const int kind = random() % 4 == 0 ? static_cast<int>(random() % 14) : static_cast<int>(random() % 7);
            const double v = random() % 8 == 0 ? specials[random() % 4] : static_cast<double>(random() % 2001) / 8 - 125;
            made.push_back(make(kind, v));
            items.push_back(made.back().item);
        }
        for (std::size_t from = 0; from <= n; ++from) {
            std::vector<double> numbers(n - from + 1, 12345.0);
            const std::size_t read = price.readMemberNumbers(items.data() + from, n - from, numbers.data());
            std::size_t expected = from;
            while (expected < n && made[expected].number) ++expected;
            ASSERT_EQ(read, expected - from) << "list " << list << " from " << from;
            for (std::size_t k = 0; k < read; ++k) {
                const double want = *made[from + k].number;
                EXPECT_EQ(std::memcmp(&numbers[k], &want, sizeof want), 0) << numbers[k] << " for " << want << " at " << from + k;
            }
            EXPECT_EQ(numbers[read], 12345.0) << "nothing written past the items read";
        }
    }
    EXPECT_EQ(getter->calls, 0);
    EXPECT_EQ(dynamic->asked, 0);

    // A path of several parts is not read in bulk; its items are left to readNumber.
    auto root = leaf(1, "root");
    root->next = leaf(2, "next");
    const plat::Value item(root);
    double number = 0;
    EXPECT_EQ(KivoPropertyReader("next.price").readMemberNumbers(&item, 1, &number), 0u);
}

// Whether an item answers the read itself is the item's own to say, not its class's: objects of two
// classes, each of them standing in a dynamic object for itself or not, in any order and among other
// items, each read by a reader that meets them first in that order. Every item taken reads as
// readNumber() reads it, and the read stops exactly at the items that hold no member number or may
// answer for themselves; no item is asked for its value.
TEST(KivoPropertyReader, ABulkReadAsksEveryObjectWhetherItAnswersTheReadItself) {
    std::mt19937 random(97);
    auto answering = std::make_shared<Dynamic>();
    auto namesOnly = std::make_shared<NamesOnly>();
    for (int list = 0; list < 300; ++list) {
        const std::size_t n = random() % 40;
        plat::Array items;
        std::vector<std::optional<double>> model;  // none: the read stops here
        for (std::size_t i = 0; i < n; ++i) {
            const double v = static_cast<double>(random() % 2001) / 4 - 250;
            const unsigned kind = random() % 8;
            if (kind >= 6) {
                if (kind == 6) items.push_back(plat::Value(leaf(v, "l")));
                else items.push_back(random() % 2 ? plat::Value() : plat::Value(plat::Dictionary{{"price", v}}));
                model.push_back(kind == 6 ? std::optional<double>(v) : std::nullopt);
                continue;
            }
            std::shared_ptr<StandIn> s;
            if (kind % 2) {
                auto other = std::make_shared<OtherStandIn>();
                other->price = -v;  // StandIn's member, which OtherStandIn's key does not read
                other->price2 = v;
                s = other;
            } else {
                s = std::make_shared<StandIn>();
                s->price = v;
            }
            // Plain mostly, so that runs grow long.
            const unsigned standIn = random() % 6;
            if (standIn == 0) s->standIn = answering;
            if (standIn == 1) s->standIn = namesOnly;
            items.push_back(plat::Value(s));
            model.push_back(s->standIn ? std::nullopt : std::optional<double>(v));
        }
        const auto price = KivoPropertyReader::forKey("price");
        for (std::size_t from = 0; from <= n; ++from) {
            std::vector<double> numbers(n - from + 1, 12345.0);
            const std::size_t read = price.readMemberNumbers(items.data() + from, n - from, numbers.data());
            std::size_t expected = from;
            while (expected < n && model[expected]) ++expected;
            ASSERT_EQ(read, expected - from) << "list " << list << " from " << from;
            for (std::size_t k = 0; k < read; ++k) {
                double one = 0;
                ASSERT_TRUE(price.readNumber(items[from + k], one));
                EXPECT_EQ(numbers[k], one) << "at " << from + k;
                EXPECT_EQ(numbers[k], *model[from + k]) << "at " << from + k;
            }
        }
    }
    EXPECT_EQ(answering->asked, 0);
}

