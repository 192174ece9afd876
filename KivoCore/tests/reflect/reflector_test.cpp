/*
 * Tests KivoReflector, KivoBinding and KivoPropertyInfo against a declared class and its subclass
 * (Part and Bolt), a dynamic object whose answered methods are chosen per instance (Bag), and an
 * object whose getter disturbs the list that holds it (Shifty). Reads go through
 * KivoReflector::getValue or a KivoBinding path, and writes go through KivoBinding::setValue.
 * Failures are checked through LogCapture, which collects lines of the form "Exception:the key ...
 * is not available!". The formatting tests pin a locale and zone with PinnedLocale, then compare
 * formatValue against formatters built for the same settings.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <random>
#include <string>

#include "KivoCore/KivoBinding.h"
#include "KivoCore/KivoReflector.h"
#include "Platform/foundation/locale/date_formatter.h"
#include "Platform/foundation/locale/number_formatter.h"
#include "Platform/foundation/reflect.h"
#include "Platform/testing/log_capture.h"
#include "Platform/testing/pinned_locale.h"

namespace {

// Part registers one key for each kind of member the reflector classifies: double, 64-bit integer,
// bool, string, date, array, optional double, object pointer, and a const getter.
class Part : public plat::Object {
public:
    PLAT_CLASS()
    double weight = 0;
    int64_t count = 0;
    bool fragile = false;
    std::string label;
    plat::Date made;
    plat::Array tags;
    // An optional double, which getProperties still reports as a number (type 3).
    std::optional<double> price;
    std::shared_ptr<Part> child;
    // A getter with a visible side effect.
    double probed() const { return ++probes; }
    // Mutable so the const getter can count its calls; the tests read it to learn how often a read
    // ran the getter.
    mutable int probes = 0;
};
// ListsOnlyTheClassesOwnPropertiesNeverReadOnly expects getProperties to list Part's keys in this
// order.
PLAT_DEFINE_CLASS(Part, plat::Object, plat::property("weight", &Part::weight), plat::property("count", &Part::count),
                  plat::property("fragile", &Part::fragile), plat::property("label", &Part::label),
                  plat::property("made", &Part::made), plat::property("tags", &Part::tags), plat::property("price", &Part::price),
                  plat::property("child", &Part::child), plat::property("probed", &Part::probed))

class Bolt : public Part {
public:
    // Bolt registers only thread and grade; its inherited keys resolve through Part's entries.
    PLAT_CLASS()
    int thread = 0;
    // A uint8_t that starts at 1, so a write of 300 cannot fit and must leave it unchanged.
    std::uint8_t grade = 1;
};
PLAT_DEFINE_CLASS(Bolt, Part, plat::property("thread", &Bolt::thread), plat::property("grade", &Bolt::grade))

// An item that answers the dynamic-object methods chosen by `methods`.
class Bag : public plat::DynamicObject {
public:
    // methods is a mask of plat::DynamicObject flags; each Bag picks which dynamic-object methods
    // the reflector may call on it.
    explicit Bag(unsigned methods) : methods(methods) {}
    unsigned answeredMethods() const override { return methods; }
    // Counts each call so the tests can tell how often the reflector asked; an unknown key reads
    // as a default Value.
    plat::Value getPropertyValue(const std::string& key) override {
        ++reads;
        auto it = values.find(key);
        return it == values.end() ? plat::Value() : it->second;
    }
    void setPropertyValue(const std::string& key, const plat::Value& v) override { values[key] = v; }
    // Two descriptors: "a" is a read-only date and "b" is a string. The descriptor test checks
    // that the first is read-only.
    plat::ArrayPtr getPropertyDescriptors() override {
        return std::make_shared<plat::Array>(plat::Array{std::make_shared<KivoPropertyInfo>("a", KivoDataTypeDate, true),
                                                         std::make_shared<KivoPropertyInfo>("b", KivoDataTypeString)});
    }
    // Gives names without types; with only GetPropertyNames set, the test expects each name to
    // report KivoDataTypeObject.
    std::vector<std::string> getPropertyNames() override { return {"x", "y"}; }
    unsigned methods;
    int reads = 0;
    std::map<std::string, plat::Value> values;
};

// An item whose getter grows the list that holds it (moving every element) or empties it (dropping
// the item itself), while the reader still has the item in hand.
class Shifty : public plat::Object {
public:
    PLAT_CLASS()
    std::int64_t shift() const {
        // The lock succeeds because the test keeps the list's shared_ptr alive for the whole read.
        auto l = list.lock();
        if (drop)
            l->clear();
        else
            l->reserve(l->capacity() * 2 + 16);
        return 7;
    }
    // Weak, so that list to item to list forms no ownership cycle.
    std::weak_ptr<plat::Array> list;
    bool drop = false;
};
PLAT_DEFINE_CLASS(Shifty, plat::Object, plat::property("shift", &Shifty::shift))

constexpr unsigned AllMethods = plat::DynamicObject::GetPropertyValue | plat::DynamicObject::SetPropertyValue |
                                plat::DynamicObject::GetPropertyDescriptors | plat::DynamicObject::GetPropertyNames;

}  // namespace

// Reading a getter key on a declared object runs the getter twice, so probes ends at 2. A dynamic
// object's getPropertyValue runs once per read.
TEST(KivoReflector, GetterRunsTwiceOnPlainObjectsAndOnceOnDynamicOnes) {
    auto part = std::make_shared<Part>();
    EXPECT_EQ(KivoReflector::getValue(part, "probed").asDouble(), 2.0);
    EXPECT_EQ(part->probes, 2);
    auto bag = std::make_shared<Bag>(AllMethods);
    bag->values["k"] = 5;
    EXPECT_EQ(KivoReflector::getValue(bag, "k"), plat::Value(5));
    EXPECT_EQ(bag->reads, 1);
}

// Each reader is handed the list's own slot. Because the getter moves or empties that slot
// mid-call, the reader must take its own hold on the item before running the getter.
TEST(KivoReflector, ReadersHoldTheItemWhileItsGetterMovesOrDropsIt) {
    const std::function<plat::Value(const plat::Value&)> readers[] = {
        [](const plat::Value& item) { return KivoReflector::getValue(item, "shift"); },
        [](const plat::Value& item) { return KivoBinding("shift").getValueForTarget(item); },
    };
    for (const auto& read : readers) {
        for (bool drop : {false, true}) {
            auto list = std::make_shared<plat::Array>();
            auto item = std::make_shared<Shifty>();
            item->list = list;
            item->drop = drop;
            // After the move, the list holds the only strong reference to the Shifty.
            list->push_back(plat::Value(std::move(item)));
            // The reader gets the very slot in the list, which the getter moves or empties.
            EXPECT_EQ(read((*list)[0]), plat::Value(7)) << (drop ? "dropped" : "moved");
        }
    }
}

// A missing key on an object, and any key on Value::null(), each log one line and read as nil.
TEST(KivoReflector, MissingKeyIsLoggedAndReadsNil) {
    plat::testing::LogCapture log;
    auto part = std::make_shared<Part>();
    EXPECT_TRUE(KivoReflector::getValue(part, "nope").isNil());
    EXPECT_TRUE(KivoReflector::getValue(plat::Value::null(), "weight").isNil());
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Exception:the key nope is not available!",
                                                     "Exception:the key weight is not available!"}));
    // A default Value is handled differently from Value::null(): it reads as null, not nil.
    EXPECT_TRUE(KivoReflector::getValue(plat::Value(), "weight").isNull());
    // The null value is classified as an object, not as none.
    EXPECT_EQ(KivoReflector::getDataType(plat::Value::null()), KivoDataTypeObject);
}

TEST(KivoReflector, ReadsDictionariesAndInheritedKeys) {
    plat::Value row(plat::Dictionary{{"name", "Ann"}, {"age", 31}});
    EXPECT_EQ(KivoReflector::getValue(row, "name").asString(), "Ann");
    EXPECT_TRUE(KivoReflector::getValue(row, "missing").isNil());
    auto bolt = std::make_shared<Bolt>();
    bolt->weight = 2.5;
    EXPECT_EQ(KivoReflector::getValue(bolt, "weight").asDouble(), 2.5);
    // Alternating classes and keys must not confuse the lookup cache.
    auto part = std::make_shared<Part>();
    part->weight = 1;
    // Three rounds that alternate Part and Bolt with different keys, so the later rounds read from
    // the reflector's cached lookups.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(KivoReflector::getValue(part, "weight").asDouble(), 1);
        EXPECT_EQ(KivoReflector::getValue(bolt, "weight").asDouble(), 2.5);
        EXPECT_EQ(KivoReflector::getValue(bolt, "thread").asInteger(), 0);
    }
}

// Expected codes from this table: none 0, object and dictionary 1, string 2, number 3 (integers
// and doubles alike), bool 4, date 5, array 6.
TEST(KivoReflector, ClassifiesValues) {
    struct Case {
        plat::Value v;
        std::int64_t type;
    } cases[] = {{plat::Value(), 0},
                 {plat::Value(true), 4},
                 {plat::Value(1), 3},
                 {plat::Value(1.5), 3},
                 {plat::Value("s"), 2},
                 {plat::Value(plat::Date(5)), 5},
                 {plat::Value(plat::Array{}), 6},
                 {plat::Value(plat::Dictionary{}), 1},
                 {plat::Value(std::make_shared<Part>()), 1}};
    for (const auto& c : cases) EXPECT_EQ(KivoReflector::getDataType(c.v), c.type) << c.v.description();
}

// Each info starts with type -1 and read-only, and parseAttributes sets only the type. NSNumber
// and the single-letter numeric codes give 3, NSDate gives 5, NSString gives 2, and B, C and c
// give 4. NSArray, structs, pointers and empty strings leave -1.
TEST(KivoPropertyInfo, ParseAttributesTable) {
    struct Case {
        const char* attributes;
        std::int64_t type;
    } cases[] = {
        {"T@\"NSNumber\",&,N,V_n", 3},
        {"T@\"NSDate\",&,N,V_d", 5},
        {"T@\"NSString\",C,N,V_s", 2},
        {"TI,N", 3},
        {"TL,N", 3},
        {"TQ,N", 3},
        {"TS,N", 3},
        {"Td,N", 3},
        {"Tf,N", 3},
        {"Ti,N", 3},
        {"Tl,N", 3},
        {"Tq,N", 3},
        {"Ts,N", 3},
        {"TB,N", 4},
        {"TC,N", 4},
        {"Tc,N", 4},
        {"T@\"NSArray\",&,N", -1},
        {"T{CGRect=dddd},N", -1},
        {"T^v,N", -1},
        {"T", -1},
        {"", -1},
    };
    for (const auto& c : cases) {
        KivoPropertyInfo info("p", -1, true);
        info.parseAttributes(c.attributes);
        EXPECT_EQ(info.dataType(), c.type) << c.attributes;
        // Parsing never clears the read-only flag given at construction.
        EXPECT_TRUE(info.isReadOnly());
    }
}

// Bolt lists only its own two keys, not those inherited from Part.
TEST(KivoReflector, ListsOnlyTheClassesOwnPropertiesNeverReadOnly) {
    auto props = KivoReflector::getProperties(std::make_shared<Bolt>());
    ASSERT_EQ(props.size(), 2u);
    EXPECT_EQ(props[0]->name(), "thread");
    EXPECT_EQ(props[0]->dataType(), KivoDataTypeNumber);

    props = KivoReflector::getProperties(std::make_shared<Part>());
    std::vector<std::pair<std::string, std::int64_t>> got;
    for (const auto& p : props) {
        got.emplace_back(p->name(), p->dataType());
        EXPECT_FALSE(p->isReadOnly()) << p->name();  // also the computed, read-only "probed"
    }
    // The array tags and the pointer child both report 0, while the optional price reports 3.
    EXPECT_EQ(got, (std::vector<std::pair<std::string, std::int64_t>>{{"weight", 3},
                                                                      {"count", 3},
                                                                      {"fragile", 4},
                                                                      {"label", 2},
                                                                      {"made", 5},
                                                                      {"tags", 0},
                                                                      {"price", 3},
                                                                      {"child", 0},
                                                                      {"probed", 3}}));
    // A default Value has no properties and gives an empty list rather than logging.
    EXPECT_TRUE(KivoReflector::getProperties(plat::Value()).empty());
}

TEST(KivoReflector, DynamicObjectsDescribeThemselves) {
    auto withDescriptors = std::make_shared<Bag>(AllMethods);
    // With descriptors, only listed keys get a type; the unknown "zzz" reports KivoDataTypeNone.
    auto props = KivoReflector::getProperties(withDescriptors);
    ASSERT_EQ(props.size(), 2u);
    EXPECT_TRUE(props[0]->isReadOnly());
    EXPECT_EQ(KivoReflector::getProperty(withDescriptors, "a")->dataType(), KivoDataTypeDate);
    EXPECT_EQ(KivoReflector::getProperty(withDescriptors, "zzz")->dataType(), KivoDataTypeNone);

    // With names only, any key, listed or not, reports KivoDataTypeObject.
    auto withNames = std::make_shared<Bag>(plat::DynamicObject::GetPropertyNames);
    props = KivoReflector::getProperties(withNames);
    ASSERT_EQ(props.size(), 2u);
    EXPECT_EQ(props[1]->name(), "y");
    EXPECT_EQ(props[1]->dataType(), KivoDataTypeObject);
    EXPECT_EQ(KivoReflector::getProperty(withNames, "anything")->dataType(), KivoDataTypeObject);
}

TEST(KivoReflector, DescribesOnePropertyIncludingInheritedOnes) {
    auto bolt = std::make_shared<Bolt>();
    EXPECT_EQ(KivoReflector::getProperty(bolt, "label")->dataType(), KivoDataTypeString);
    EXPECT_EQ(KivoReflector::getProperty(bolt, "thread")->dataType(), KivoDataTypeNumber);
    // tags reports None here, matching the 0 that getProperties gives it.
    EXPECT_EQ(KivoReflector::getProperty(bolt, "tags")->dataType(), KivoDataTypeNone);
    EXPECT_EQ(KivoReflector::getProperty(bolt, "nope")->dataType(), KivoDataTypeNone);
    // Even for a default Value, getProperty returns a descriptor that carries the requested name
    // rather than nullptr.
    auto none = KivoReflector::getProperty(plat::Value(), "x");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->name(), "x");
}

// child holds a Bolt through shared_ptr<Part>. The path reads through it, and setValue writes only
// the last part, label, onto that child.
TEST(KivoBinding, FollowsPathsAndWritesTheLastPart) {
    plat::testing::LogCapture log;
    auto root = std::make_shared<Part>();
    root->child = std::make_shared<Bolt>();
    root->child->label = "inner";
    KivoBinding path("child.label");
    EXPECT_EQ(path.getValueForTarget(root).asString(), "inner");
    path.setValue("changed", root);
    EXPECT_EQ(root->child->label, "changed");
    EXPECT_EQ(path.getDataTypeForTarget(root), KivoDataTypeString);
    EXPECT_EQ(KivoBinding("weight").getDataTypeForTarget(root), KivoDataTypeNumber);
    EXPECT_TRUE(log.lines().empty());

    // A nil in the middle becomes the null value at the next step, which the step after cannot read.
    root->child = nullptr;
    EXPECT_TRUE(KivoBinding("child.label").getValueForTarget(root).isNull());
    EXPECT_TRUE(log.lines().empty());
    // The first child yields the null value, so reading the second child gives null and label
    // fails, logging once.
    EXPECT_TRUE(KivoBinding("child.child.label").getValueForTarget(root).isNil());
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Exception:the key label is not available!"});
}

// Five bad writes give four log lines, because the write whose owner is nil logs nothing. The
// fourth line therefore comes from the write through the null value.
TEST(KivoBinding, BadWritesAreLoggedAndChangeNothing) {
    plat::testing::LogCapture log;
    auto part = std::make_shared<Part>();
    part->weight = 3;
    KivoBinding("missing").setValue(1, part);
    KivoBinding("weight").setValue("heavy", part);
    KivoBinding("probed").setValue(1, part);
    KivoBinding("child.label").setValue("x", part);        // the owner is nil: nothing happens
    KivoBinding("child.child.label").setValue("x", part);  // the owner is the null value: no keys
    EXPECT_EQ(part->weight, 3);
    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Exception:the key missing is not available!");
    EXPECT_EQ(lines[3], "Exception:the key label is not available!");

    // A number that does not fit the member is refused whole, never stored wrapped round.
    auto bolt = std::make_shared<Bolt>();
    log.clear();
    // 300 exceeds the uint8_t maximum of 255; stored wrapped it would become 44. The test expects
    // grade to stay 1 and exactly one log line.
    KivoBinding("grade").setValue(300, bolt);
    EXPECT_EQ(bolt->grade, 1);
    EXPECT_EQ(log.lines().size(), 1u);

    // A Bag answering only SetPropertyValue accepts a write to any key, stored in its map.
    auto bag = std::make_shared<Bag>(plat::DynamicObject::SetPropertyValue);
    KivoBinding("anything").setValue(7, bag);
    EXPECT_EQ(bag->values["anything"], plat::Value(7));
}

TEST(KivoReflector, ShallowCopyCopiesEveryListedProperty) {
    auto a = std::make_shared<Bolt>();
    a->thread = 8;
    auto b = std::make_shared<Bolt>();
    // Copies from a to b. The two calls below, each with a default Value on one side, carry no
    // expectation beyond returning.
    KivoReflector::shallowCopyTo(b, a);
    EXPECT_EQ(b->thread, 8);
    KivoReflector::shallowCopyTo(plat::Value(), a);
    KivoReflector::shallowCopyTo(b, plat::Value());
}

TEST(KivoReflector, FormatValueByKind) {
    // Under en_US and UTC, doubles keep two fraction digits and are grouped (1234.567 becomes
    // "1,234.57"), and dates use the short style (Date(0) becomes "1/1/70").
    const plat::testing::PinnedLocale pinned("en_US", "UTC");
    EXPECT_EQ(KivoReflector::formatValue(plat::Value()), "");
    EXPECT_EQ(KivoReflector::formatValue(1234.567), "1,234.57");
    EXPECT_EQ(KivoReflector::formatValue(1234567), "1,234,567");
    EXPECT_EQ(KivoReflector::formatValue(plat::Date(0)), "1/1/70");
    EXPECT_EQ(KivoReflector::formatValue("text"), "text");
}

TEST(KivoReflector, DefaultFormatsFollowEveryChangeOfTheCurrentLocaleOrZone) {
    // Switches between locales and zones, one of them or both at a time, each followed by formatting
    // numbers, integers and dates (late in the day, so that the zone moves the date) the default way:
    // the text must be that of formatters made afresh for the defaults of that moment.
    const plat::testing::PinnedLocale pinned("en_US", "UTC");
    const char* const locales[] = {"en_US", "de_DE", "fr_FR", "ja_JP", "ar_EG", "hi_IN", "ru_RU", "pt_BR"};
    const char* const zones[] = {"UTC", "Europe/Berlin", "America/Los_Angeles", "Asia/Tokyo", "Pacific/Kiritimati"};
    std::mt19937 random(20240301);
    for (int step = 0; step < 60; ++step) {
        const int change = static_cast<int>(random() % 3);  // 0 the locale, 1 the zone, 2 both
        if (change != 1) plat::Locale::setCurrent(plat::Locale::withIdentifier(locales[random() % std::size(locales)]));
        if (change != 0) plat::TimeZone::setCurrent(*plat::TimeZone::named(zones[random() % std::size(zones)]));
        const std::string where = plat::Locale::current().identifier() + " " + plat::TimeZone::current().identifier();
        // These formatters are rebuilt at every step from the current locale and zone. formatValue
        // matches them only if it follows the current settings, not those of an earlier step.
        plat::NumberFormatter number(plat::NumberFormatter::Style::Decimal, plat::Locale::current());
        number.setMaximumFractionDigits(2);
        plat::DateFormatter date(plat::Locale::current(), plat::TimeZone::current());
        date.setDateStyle(plat::DateFormatter::Style::Short);
        // Values below 100000 with three decimals, so rounding to two fraction digits and digit
        // grouping are both exercised.
        const double real = static_cast<double>(random() % 100'000'000) / 1000.0;
        const auto integer = static_cast<std::int64_t>(random() % 10'000'000);
        // Whole-day offsets spread the dates over about ten years, while the time of day stays the
        // same.
        const plat::Date when(1709251200.0 + static_cast<double>(random() % 3650) * 86400.0 + 22.5 * 3600.0);
        EXPECT_EQ(KivoReflector::formatValue(real), number.format(real)) << where;
        EXPECT_EQ(KivoReflector::formatValue(integer), number.format(integer)) << where;
        EXPECT_EQ(KivoReflector::formatValue(when), date.format(when)) << where;
    }
}
