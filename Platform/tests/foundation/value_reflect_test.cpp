/*
 * Tests for plat::Value's comparison and number views, for the reflection layer that reads and
 * writes registered properties by key, and for the write journal that tells readers of writes to
 * the identities they hold. Item, SpecialItem and Widths are registered with PLAT_DEFINE_CLASS,
 * and every key-value call reaches their members through those lists of properties. The journal
 * tests keep a plain model of what each reader holds and what was written since its last take, and
 * check the journal against it after each step. One journal test gives each thread objects of its
 * own; another writes after holds are let go.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Platform/foundation/reflect.h"
#include "Platform/foundation/write_journal.h"

namespace {

// A registered class with one member of each kind of property: number, integer, bool, string,
// date, optional number, and a const method that can only be read.
class Item : public plat::Object {
public:
    PLAT_CLASS()
    double price = 0;
    int count = 0;
    bool active = false;
    std::string name;
    plat::Date when;
    std::optional<double> maybe;
    double total() const { return price * count; }
};
// The order of the properties listed here is the order ownProperties() returns, which the
// attribute test checks index by index; total comes from a member function, so it is read-only.
PLAT_DEFINE_CLASS(Item, plat::Object, plat::property("price", &Item::price), plat::property("count", &Item::count),
                  plat::property("active", &Item::active), plat::property("name", &Item::name),
                  plat::property("when", &Item::when), plat::property("maybe", &Item::maybe),
                  plat::property("total", &Item::total))

class SpecialItem : public Item {
public:
    PLAT_CLASS()
    std::shared_ptr<Item> parent;
};
// Lists only its own property; the inherited ones are still found through Item's class info.
PLAT_DEFINE_CLASS(SpecialItem, Item, plat::property("parent", &SpecialItem::parent))

}  // namespace

TEST(Value, NumbersCompareAcrossKindsAndNaNNever) {
    EXPECT_EQ(plat::Value(1), plat::Value(1.0));
    EXPECT_EQ(plat::Value(true), plat::Value(1));
    EXPECT_NE(plat::Value(NAN), plat::Value(NAN));
    EXPECT_NE(plat::Value("1"), plat::Value(1));
    EXPECT_EQ(plat::Value(), plat::Value(nullptr));
    // A default-made Value is nil and equals one made from nullptr, but Value::null() is a
    // different value; key reads below treat the two differently.
    EXPECT_NE(plat::Value(), plat::Value::null());
    // Arrays compare element by element with the same rule, so 1 and 1.0 in the same place match.
    EXPECT_EQ(plat::Value(plat::Array{1, "a"}), plat::Value(plat::Array{1.0, "a"}));
}

TEST(Value, IntegerViewOfOutOfRangeDoublesIsClamped) {
    // Doubles past the int64 range clamp to its ends rather than wrap, and NaN reads as 0.
    EXPECT_EQ(plat::Value(1e300).asInteger(), INT64_MAX);
    EXPECT_EQ(plat::Value(-1e300).asInteger(), INT64_MIN);
    EXPECT_EQ(plat::Value(NAN).asInteger(), 0);
    EXPECT_TRUE(std::isnan(plat::Value("x").asDouble()));
}

TEST(Reflect, AttributeStringsAndOwnProperties) {
    const auto& props = Item::staticClassInfo().ownProperties();
    ASSERT_EQ(props.size(), 7u);
    // Attribute strings follow the Objective-C runtime property format: T and the type, N for
    // nonatomic, V and the backing name, R for read-only.
    EXPECT_EQ(props[0].attributes(), "Td,N,V_price");
    EXPECT_EQ(props[1].attributes(), "Ti,N,V_count");
    EXPECT_EQ(props[2].attributes(), "TB,N,V_active");
    EXPECT_EQ(props[3].attributes(), "T@\"NSString\",N,V_name");
    EXPECT_EQ(props[4].attributes(), "T@\"NSDate\",N,V_when");
    // An optional number is typed as an object, since it can be absent.
    EXPECT_EQ(props[5].attributes(), "T@\"NSNumber\",N,V_maybe");
    EXPECT_EQ(props[6].attributes(), "Td,R,N,V_total");
    EXPECT_EQ(SpecialItem::staticClassInfo().ownProperties().size(), 1u);
    EXPECT_NE(SpecialItem::staticClassInfo().findProperty("price"), nullptr);
}

TEST(Reflect, KeyValueAccessOnObjectsDictionariesAndPaths) {
    auto child = std::make_shared<SpecialItem>();
    child->parent = std::make_shared<Item>();
    plat::Value v(child);
    plat::setValueForKey(v, "price", 2.5);
    plat::setValueForKey(v, "count", 4);
    // total is computed on read from the two writes above: 2.5 × 4 = 10.
    EXPECT_EQ(plat::valueForKey(v, "total").asDouble(), 10.0);
    EXPECT_EQ(child->className(), "SpecialItem");
    // The path goes through the parent pointer, so the write lands on the Item it points to.
    plat::setValueForKeyPath(v, "parent.name", "root");
    EXPECT_EQ(plat::valueForKeyPath(v, "parent.name").asString(), "root");
    EXPECT_EQ(child->parent->name, "root");

    EXPECT_THROW(plat::valueForKey(v, "missing"), plat::UndefinedKeyException);
    // A read-only property refuses writes, as do a NaN or a number too large for an int, and a
    // string value given a number.
    EXPECT_THROW(plat::setValueForKey(v, "total", 1), plat::InvalidArgumentException);
    EXPECT_THROW(plat::setValueForKey(v, "count", NAN), plat::InvalidArgumentException);
    EXPECT_THROW(plat::setValueForKey(v, "count", 1e20), plat::InvalidArgumentException);
    EXPECT_THROW(plat::setValueForKey(v, "name", 3), plat::InvalidArgumentException);
    // None of the refused writes touched count; it keeps the 4 set earlier.
    EXPECT_EQ(child->count, 4);
    // Reading a key of Value::null() throws, while reading one of nil just gives nil.
    EXPECT_THROW(plat::valueForKey(plat::Value::null(), "a"), plat::UndefinedKeyException);
    EXPECT_TRUE(plat::valueForKey(plat::Value(), "a").isNil());

    plat::Value dict(plat::Dictionary{{"a", 1}});
    EXPECT_EQ(plat::valueForKey(dict, "a"), plat::Value(1));
    // A dictionary gives nil for a key it lacks instead of throwing, and a write adds the key.
    EXPECT_TRUE(plat::valueForKey(dict, "b").isNil());
    plat::setValueForKey(dict, "b", "x");
    EXPECT_EQ(plat::valueForKey(dict, "b").asString(), "x");
}

TEST(Reflect, DirectNumberReadsAvoidBoxing) {
    Item it;
    it.count = 7;
    const auto* p = Item::staticClassInfo().findProperty("count");
    // A stored number member can be read as a double straight from the object; a computed property
    // like total cannot.
    ASSERT_TRUE(p->hasDirectNumber());
    EXPECT_EQ(p->number(it), 7.0);
    EXPECT_FALSE(Item::staticClassInfo().findProperty("total")->hasDirectNumber());
}

TEST(Value, AMovedFromValueIsNil) {
    plat::Value a(plat::Array{1, 2});
    // A move leaves the source nil, so it describes as "(null)" and can still be used.
    plat::Value b(std::move(a));
    EXPECT_TRUE(a.isNil());  // NOLINT(bugprone-use-after-move): the state after a move is the point
    EXPECT_EQ(a.description(), "(null)");
    plat::Value c;
    c = std::move(b);
    EXPECT_TRUE(b.isNil());  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(c, plat::Value(plat::Array{1, 2}));
}

// The class a value reports is the object's own, however the pointer it was made from was typed.
TEST(Value, KnowsTheRuntimeClassOfItsObject) {
    const auto special = std::make_shared<SpecialItem>();
    // The value is made from a pointer typed as the root class but still reports SpecialItem.
    const plat::Value typedAsRoot{plat::ObjectPtr(special)};
    EXPECT_EQ(typedAsRoot.objectClass(), &SpecialItem::staticClassInfo());
    EXPECT_EQ(plat::Value(std::make_shared<Item>()).objectClass(), &Item::staticClassInfo());
    plat::Array list{typedAsRoot, 3, "text"};
    // Inserting in front moves the elements, and the moved value still knows its object's class.
    list.insert(list.begin(), plat::Value());  // shifts the object along
    EXPECT_EQ(list[1].objectClass(), &SpecialItem::staticClassInfo());
    // Numbers and strings have no object class.
    EXPECT_EQ(list[2].objectClass(), nullptr);
    EXPECT_EQ(list[3].objectClass(), nullptr);
}

namespace {

// One member of every numeric width, to write out-of-range values into.
class Widths : public plat::Object {
public:
    PLAT_CLASS()
    std::int8_t i8 = 1;
    std::uint8_t u8 = 1;
    std::int16_t i16 = 1;
    std::uint16_t u16 = 1;
    std::int32_t i32 = 1;
    std::uint32_t u32 = 1;
    std::int64_t i64 = 1;
    std::uint64_t u64 = 1;
    float f = 1;
};
// One property per width so each range check is reached through the same key-value path.
PLAT_DEFINE_CLASS(Widths, plat::Object, plat::property("i8", &Widths::i8), plat::property("u8", &Widths::u8),
                  plat::property("i16", &Widths::i16), plat::property("u16", &Widths::u16), plat::property("i32", &Widths::i32),
                  plat::property("u32", &Widths::u32), plat::property("i64", &Widths::i64), plat::property("u64", &Widths::u64),
                  plat::property("f", &Widths::f))

}  // namespace

TEST(Reflect, NumbersThatDoNotFitTheMemberAreRefusedAtEveryWidth) {
    struct Case {
        const char* key;
        plat::Value value;
        bool fits;
    } cases[] = {
        {"i8", 127, true},
        {"i8", -128, true},
        {"i8", 300, false},
        {"i8", -129, false},
        {"i8", 127.9, true},
        {"i8", 128.0, false},
        {"u8", 255, true},
        {"u8", 300, false},
        {"u8", -1, false},
        {"u8", 256.0, false},
        {"u8", -0.5, true},
        {"i16", 40000, false},
        {"i16", -32768, true},
        {"u16", 65535, true},
        {"u16", 70000, false},
        {"i32", 3000000000LL, false},
        {"i32", -2147483648LL, true},
        {"u32", 4294967295LL, true},
        {"u32", 10000000000LL, false},
        {"u32", 1e10, false},
        {"i64", INT64_MIN, true},
        {"i64", 9223372036854775808.0, false},
        {"i64", -9223372036854775808.0, true},
        {"u64", INT64_MAX, true},
        {"u64", -1, false},
        {"u64", 18446744073709551616.0, false},
        {"u64", 18446744073709549568.0, true},
        {"f", 1e300, false},
        {"f", -1e300, false},
        {"f", 3.5e38, false},
        {"f", 3.4e38, true},
        {"f", INFINITY, true},
        {"f", 0.1, true},
    };
    for (const auto& c : cases) {
        auto w = std::make_shared<Widths>();
        plat::Value target(w);
        // Read before the write so that a refused write can be shown to leave the member as it
        // was.
        const plat::Value before = plat::valueForKey(target, c.key);
        if (c.fits) {
            EXPECT_NO_THROW(plat::setValueForKey(target, c.key, c.value)) << c.key << " " << c.value.description();
        } else {
            EXPECT_THROW(plat::setValueForKey(target, c.key, c.value), plat::InvalidArgumentException)
                << c.key << " " << c.value.description();
            EXPECT_EQ(plat::valueForKey(target, c.key), before) << c.key << " keeps its value";
        }
    }
    // Reading back: an unsigned value past the signed range does not turn negative.
    Widths w;
    w.u64 = UINT64_MAX;
    // UINT64_MAX read as a double rounds to 2^64, which the literal also becomes; a signed read
    // would give -1.
    EXPECT_EQ(Widths::staticClassInfo().findProperty("u64")->get(w).asDouble(), 18446744073709551615.0);
}

TEST(Value, CyclicArraysCompareDescribeAndReadWithoutEndlessRecursion) {
    // Each array holds itself twice: without cycle detection even a depth bound would take 2^depth steps.
    auto a = std::make_shared<plat::Array>(), b = std::make_shared<plat::Array>(), c = std::make_shared<plat::Array>();
    *a = {plat::Value(a), plat::Value(a), 1};
    *b = {plat::Value(b), plat::Value(b), 1};
    *c = {plat::Value(c), plat::Value(c), 2};
    // a and b each hold themselves twice and then 1, so they look the same at every depth.
    EXPECT_TRUE(plat::Value(a).isEqual(plat::Value(b))) << "no finite look tells them apart";
    EXPECT_FALSE(plat::Value(a).isEqual(plat::Value(c)));
    // Each self-reference prints as "..." instead of being expanded.
    EXPECT_EQ(plat::Value(a).description(), "(..., ..., 1)");
    // Reading a key through the cycle throws InvalidArgumentException instead of recursing without
    // end.
    EXPECT_THROW(plat::valueForKey(plat::Value(a), "count"), plat::InvalidArgumentException);
    EXPECT_THROW(plat::valueForKeyPath(plat::Value(plat::Array{plat::Value(b)}), "x.y"), plat::InvalidArgumentException);
    for (const auto& array : {a, b, c}) array->clear();  // break the cycles, or they leak
}

TEST(Value, NestingPastTheBoundEndsEveryRecursiveWalk) {
    // nest(depth) wraps an empty array depth - 1 times, so nest(3) is three levels of arrays,
    // described as "((()))".
    auto nest = [](int depth) {
        plat::Value v(plat::Array{});
        for (int i = 1; i < depth; ++i) v = plat::Value(plat::Array{v});
        return v;
    };
    EXPECT_TRUE(nest(100).isEqual(nest(100)));
    EXPECT_EQ(nest(3).description(), "((()))");

    const plat::Value deep = nest(plat::MaxNestingDepth + 10);
    // Two separately built values past the bound are not compared to the end, so they count as
    // unequal.
    EXPECT_FALSE(deep.isEqual(nest(plat::MaxNestingDepth + 10))) << "too deep to compare";
    // Comparing a container with itself still succeeds past the bound.
    EXPECT_TRUE(deep.isEqual(deep)) << "the same container still equals itself";
    EXPECT_EQ(deep.description(), std::string(plat::MaxNestingDepth, '(') + "..." + std::string(plat::MaxNestingDepth, ')'));
    EXPECT_THROW(plat::valueForKey(deep, "count"), plat::InvalidArgumentException);
    // Exactly MaxNestingDepth levels is still within the bound.
    EXPECT_NO_THROW(plat::valueForKey(nest(plat::MaxNestingDepth), "count"));
}

// ---- the write journal: key-value writes told to the readers that hold their targets ----

namespace {

namespace journal = plat::write_journal;

// Gathers a take into a set so the check ignores the order the journal reports.
std::set<const void*> journalTaken(journal::Reader& reader) {
    const auto written = reader.takeWritten();
    return {written.begin(), written.end()};
}

// A dictionary behind a shared pointer, so writes to it have an identity the journal can name.
plat::Value freshDictionary() { return plat::Value(std::make_shared<plat::Dictionary>()); }

// Readers are told exactly the writes to what they hold, each written identity once per take, through
// generated holds, releases and writes (key-value writes, list edits, announced changes) with two
// readers at once: the model is a plain set of what each holds and what was written since it asked.
TEST(WriteJournal, AReaderIsToldTheWritesToWhatItHoldsAndNothingElse) {
    std::vector<plat::Value> targets;
    for (int i = 0; i < 12; ++i) targets.push_back(freshDictionary());
    // The targets outlive every seed, so each identity stays the same across the whole test.
    auto identityOf = [&](std::size_t i) { return journal::identity(targets[i]); };
    for (std::uint32_t seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
        journal::Reader readers[2];
        std::set<const void*> held[2], written[2];
        for (int n = 0; n < 400; ++n) {
            const std::size_t r = pick(2);
            std::string step;
            // Out of eight picks, one holds, one may release, one takes, and five write, so holds
            // and writes build up between takes.
            switch (pick(8)) {
                case 0: {
                    std::vector<const void*> ids;
                    // Holds zero to three identities, sometimes with a null; the model skips the
                    // null, and the heldCount check confirms hold does too.
                    for (std::size_t k = pick(4); k-- > 0;) ids.push_back(identityOf(pick(targets.size())));
                    if (pick(4) == 0) ids.push_back(nullptr);
                    step = "hold " + std::to_string(ids.size());
                    readers[r].hold(ids);
                    for (const void* id : ids)
                        if (id) held[r].insert(id);
                    break;
                }
                case 1:
                    // Only a quarter of these picks release, so holds are usually kept.
                    if (pick(4) != 0) break;
                    step = "release all";
                    readers[r].releaseAll();
                    held[r].clear();
                    // Releasing all also drops the writes not yet taken.
                    written[r].clear();
                    break;
                case 2: {
                    step = "take";
                    // anyWritten must agree with the take that follows it.
                    EXPECT_EQ(readers[r].anyWritten(), !written[r].empty());
                    EXPECT_EQ(journalTaken(readers[r]), written[r]);
                    written[r].clear();
                    break;
                }
                default: {
                    const std::size_t t = pick(targets.size());
                    step = "write " + std::to_string(t);
                    // Three kinds of write (a key-value set, note on the value, noteChange on the
                    // identity) must all reach the journal alike.
                    switch (pick(3)) {
                        case 0:
                            plat::setValueForKey(targets[t], "k", plat::Value(std::int64_t{n}));
                            break;
                        case 1:
                            journal::note(targets[t]);
                            break;
                        default:
                            journal::noteChange(identityOf(t));
                            break;
                    }
                    // In the model, a write counts only for a reader holding that identity at the
                    // time of the write.
                    for (std::size_t k = 0; k < 2; ++k)
                        if (held[k].count(identityOf(t))) written[k].insert(identityOf(t));
                    break;
                }
            }
            // Put after the step runs, so it covers only the checks below.
            SCOPED_TRACE("step " + std::to_string(n) + ": " + step);
            for (std::size_t k = 0; k < 2; ++k) {
                // heldCount is the number of distinct non-null identities, so holding one twice
                // counts once.
                ASSERT_EQ(readers[k].heldCount(), held[k].size());
                ASSERT_EQ(readers[k].anyWritten(), !written[k].empty()) << "reader " << k;
            }
        }
    }
}

TEST(WriteJournal, ValuesWithoutIdentityAndListsNoteTheirOwnIdentity) {
    journal::Reader reader;
    plat::Array list;
    reader.hold(&list);
    // A number and a string have no identity, so noting them tells nobody.
    journal::note(plat::Value(3.0));
    journal::note(plat::Value("text"));
    EXPECT_FALSE(reader.anyWritten());
    // A list edit is told under the list's own address, the one held above.
    journal::noteListEdit(list);
    EXPECT_EQ(journalTaken(reader), std::set<const void*>{&list});
    // The take cleared what it returned.
    EXPECT_FALSE(reader.anyWritten());
}

// Writes from several threads at once, to objects of their own, some of which a reader holds: the
// reader is told of every held one and of nothing else, and a reader going while the threads write
// is never told anything after it went (the sanitizers watch for that).
TEST(WriteJournal, WritesFromManyThreadsReachTheReadersThatHoldTheirTargets) {
    constexpr int Threads = 4;
    constexpr int PerThread = 64;
    std::vector<std::vector<plat::Value>> own(Threads);
    for (auto& targets : own)
        for (int i = 0; i < PerThread; ++i) targets.push_back(freshDictionary());
    journal::Reader reader;
    std::set<const void*> expected;
    for (auto& targets : own)
        for (int i = 0; i < PerThread; i += 3) {
            reader.hold(journal::identity(targets[static_cast<std::size_t>(i)]));
            expected.insert(journal::identity(targets[static_cast<std::size_t>(i)]));
        }
    {
        std::vector<std::thread> writers;
        for (int t = 0; t < Threads; ++t)
            writers.emplace_back([&targets = own[static_cast<std::size_t>(t)]] {
                // A reader of its own, made and let go while the others write.
                for (int round = 0; round < 50; ++round) {
                    journal::Reader passing;
                    // targets[1] is never held by the main reader, since 1 is not a multiple of 3,
                    // so these short-lived readers add nothing to the expected set.
                    passing.hold(journal::identity(targets[1]));
                    for (const auto& target : targets) plat::setValueForKey(target, "n", plat::Value(std::int64_t{round}));
                }
            });
        // All writers finish before the take, so every write has been posted.
        for (auto& w : writers) w.join();
    }
    EXPECT_EQ(journalTaken(reader), expected);
}

// Many holds at once, let go and taken again, by two readers holding overlapping halves: every write
// to a held identity is told to each reader holding it, and nothing else.
TEST(WriteJournal, ManyHoldsTakenAndLetGoAgain) {
    std::vector<plat::Value> targets;
    for (int i = 0; i < 3000; ++i) targets.push_back(freshDictionary());
    std::vector<const void*> ids;
    for (const auto& t : targets) ids.push_back(journal::identity(t));
    // The halves overlap on indices 1000 to 1999, which both readers hold.
    const std::vector<const void*> low(ids.begin(), ids.begin() + 2000), high(ids.begin() + 1000, ids.end());
    journal::Reader first, second;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        first.hold(low);
        second.hold(high);
        second.hold(high);  // held once however often it is held
        EXPECT_EQ(first.heldCount(), low.size());
        EXPECT_EQ(second.heldCount(), high.size());
        std::set<const void*> toFirst, toSecond;
        // Writes every seventh target starting at the round number, so each round writes a
        // different set.
        for (std::size_t i = static_cast<std::size_t>(round); i < targets.size(); i += 7) {
            plat::setValueForKey(targets[i], "k", plat::Value(std::int64_t{round}));
            if (i < 2000) toFirst.insert(ids[i]);
            if (i >= 1000) toSecond.insert(ids[i]);
        }
        EXPECT_EQ(journalTaken(first), toFirst);
        EXPECT_EQ(journalTaken(second), toSecond);
        first.releaseAll();
        // The second reader is released only on odd rounds, so on even rounds its next holds
        // repeat identities it already holds.
        if (round % 2 == 1) second.releaseAll();
        // Written after the first reader let go, so it must not be told.
        plat::setValueForKey(targets[0], "k", plat::Value(std::int64_t{-1}));
        EXPECT_FALSE(first.anyWritten()) << "let go: told nothing";
    }
}

}  // namespace
