#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "KivoCore/KivoCollectionView.h"
#include "KivoCore/KivoReflector.h"
#include "OmbriGrid/GridColumn.h"
#include "OmbriGrid/GridDataMap.h"
#include "OmbriGrid/GridPanel.h"
#include "OmbriGrid/GridRowColCollection.h"
#include "OmbriGrid/OmbriGrid.h"
#include "Platform/foundation/reflect.h"
#include "Platform/testing/log_capture.h"
#include "Platform/testing/virtual_clock.h"
#include "grid_access.h"
#include "grid_model.h"

using grid_test::labelled;

namespace {

plat::Value text(const char* s) { return plat::Value(s); }

// An item of a data map: its key at "k" and its text at "d".
plat::Value entry(plat::Value key, std::string shown) {
    auto d = std::make_shared<plat::Dictionary>();
    if (!key.isNil()) (*d)["k"] = std::move(key);
    (*d)["d"] = plat::Value(std::move(shown));
    return plat::Value(d);
}

// An object equal to any other of its class with the same number.
class Token : public plat::Object {
public:
    explicit Token(int n) : n(n) {}
    bool isEqual(const plat::Object& other) const override {
        const auto* token = dynamic_cast<const Token*>(&other);
        return token && token->n == n;
    }
    int n;
};
plat::Value token(int n) { return plat::Value(std::make_shared<Token>(n)); }

// A map entry whose shown text is worked out from a member: it changes when the member is written.
class TitledEntry : public plat::Object {
public:
    PLAT_CLASS()
    TitledEntry(long rank, std::string name) : rank(rank), name(std::move(name)) {}
    long rank = 0;
    std::string name;
    std::string title() const { return name; }
};
PLAT_DEFINE_CLASS(TitledEntry, plat::Object, plat::property("rank", &TitledEntry::rank),
                  plat::property("name", &TitledEntry::name), plat::property("title", &TitledEntry::title))

// The lookup as a walk of the source in order: what the map must answer.
std::int32_t walk(const KivoCollectionView& view, const plat::Value& value, const std::string& path) {
    if (value.isNil()) return -1;
    const auto& source = *view.sourceCollection();
    for (std::size_t i = 0; i < source.size(); ++i) {
        const plat::Value v = KivoReflector::getValue(source[i], path);
        if (!v.isNil() && v.isEqual(value)) return static_cast<std::int32_t>(i);
    }
    return -1;
}

plat::Value list(std::initializer_list<plat::Value> values) { return plat::Value(std::make_shared<plat::Array>(values)); }

TEST(DataMap, Lookups) {
    auto strings = std::make_shared<GridDataMap>(std::make_shared<plat::Array>(plat::Array{text("red"), text("green")}));
    // Labelled items: key "rank", shown "label"; two share the label "blue"; one has no label (nil reads).
    auto items = std::make_shared<plat::Array>(plat::Array{labelled("blue", 1), labelled("blue", 2), labelled("Teal", 3)});
    auto view = KivoCollectionView::create(items);
    auto labels = std::make_shared<GridDataMap>(view, "rank", "label");
    auto numbers = std::make_shared<GridDataMap>(std::make_shared<plat::Array>(plat::Array{plat::Value(std::int64_t{1})}));
    struct Case {
        const char* name;
        std::shared_ptr<GridDataMap> map;
        bool toKey;
        plat::Value in, out;
    };
    const Case cases[] = {
        {"a string maps to itself", strings, true, text("green"), text("green")},
        {"a string not there", strings, true, text("blue"), plat::Value()},
        {"the first of two equal display values", labels, true, text("blue"), plat::Value(std::int64_t{1})},
        {"display of a key", labels, false, plat::Value(std::int64_t{2}), text("blue")},
        {"case counts", labels, true, text("teal"), plat::Value()},
        {"nil finds nothing", labels, false, plat::Value(), plat::Value()},
        {"numbers are text keys", numbers, false, plat::Value(std::int64_t{1}), plat::Value()},
        {"the text of a number is a key", numbers, false, text("1"), text("1")},
    };
    for (const auto& c : cases) {
        const plat::Value got = c.toKey ? c.map->getKeyValue(c.in) : c.map->getDisplayValue(c.in);
        EXPECT_TRUE(got.isEqual(c.out) || (got.isNil() && c.out.isNil())) << c.name << ": " << got.description();
    }
    // Filtered and sorted away, still found, in source order.
    view->setFilter([](const plat::Value& v) { return v.as<grid_test::Labelled>()->rank != 3; });
    EXPECT_EQ(labels->displayIndexOf(text("Teal")), 2);
    EXPECT_EQ(labels->getDisplayValues().size(), 3u);
    EXPECT_EQ(labels->getKeyValues()[2].asInteger(), 3);
}

TEST(DataMap, AnswersAsAWalkOfTheSourceForKeysOfEveryKind) {
    constexpr std::int64_t big = std::int64_t{1} << 53;  // past it, integers share doubles
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto items = std::make_shared<plat::Array>(plat::Array{entry(plat::Value(std::int64_t{1}), "one"),
                                                           entry(plat::Value(1.0), "one again"),
                                                           entry(text("1"), "text one"),
                                                           entry(plat::Value(true), "yes"),
                                                           entry(plat::Value(2.5), "two and a half"),
                                                           entry(plat::Value(big + 1), "big+1"),
                                                           entry(plat::Value(big), "big"),
                                                           entry(plat::Value(static_cast<double>(big)), "big double"),
                                                           entry(text("a"), "a"),
                                                           entry(text("a"), "a again"),
                                                           entry(plat::Value::null(), "null"),
                                                           entry(plat::Value(plat::Date(100)), "date"),
                                                           entry(plat::Value(-0.0), "minus zero"),
                                                           entry(plat::Value(std::int64_t{0}), "zero"),
                                                           entry(plat::Value(nan), "nan"),
                                                           entry(token(5), "token"),
                                                           entry(token(5), "token again"),
                                                           entry(list({plat::Value(std::int64_t{1}), text("x")}), "list"),
                                                           entry(plat::Value(), "no key"),
                                                           entry(plat::Value(false), "no"),
                                                           entry(plat::Value(plat::Date(nan)), "no date")});
    auto view = KivoCollectionView::create(items);
    GridDataMap map(view, "k", "d");
    const plat::Value keys[] = {plat::Value(std::int64_t{1}),
                                plat::Value(1.0),
                                plat::Value(true),
                                text("1"),
                                plat::Value(2.5),
                                plat::Value(std::int64_t{2}),
                                plat::Value(big),
                                plat::Value(big + 1),
                                plat::Value(static_cast<double>(big)),
                                plat::Value(static_cast<double>(big + 2)),
                                text("a"),
                                text("A"),
                                text(""),
                                plat::Value::null(),
                                plat::Value(),
                                plat::Value(plat::Date(100)),
                                plat::Value(plat::Date(101)),
                                plat::Value(0.0),
                                plat::Value(-0.0),
                                plat::Value(std::int64_t{0}),
                                plat::Value(false),
                                plat::Value(nan),
                                plat::Value(plat::Date(nan)),
                                token(5),
                                token(6),
                                list({plat::Value(1.0), text("x")}),
                                list({plat::Value(std::int64_t{1})}),
                                entry(text("a"), "a"),
                                text("one"),
                                text("yes")};
    for (const auto& key : keys) {
        SCOPED_TRACE(key.description() + " (kind " + std::to_string(static_cast<int>(key.kind())) + ")");
        EXPECT_EQ(grid_test::Access::indexOf(map, key, "k", true), walk(*view, key, "k"));
        EXPECT_EQ(map.displayIndexOf(key), walk(*view, key, "d"));
        const std::int32_t at = walk(*view, key, "k");
        const plat::Value shown = map.getDisplayValue(key);
        EXPECT_TRUE(at < 0 ? shown.isNil() : shown.isEqual(KivoReflector::getValue((*items)[static_cast<std::size_t>(at)], "d")));
    }
    EXPECT_EQ(map.getKeyValue(text("a again")).asString(), "a");
    EXPECT_EQ(grid_test::Access::indexOf(map, text("a"), "", true), -1) << "no path";
    EXPECT_EQ(grid_test::Access::indexOf(map, text("1"), "missing", true), -1);
}

TEST(DataMap, FollowsChangesOfItsSource) {
    auto items = std::make_shared<plat::Array>(plat::Array{entry(text("r"), "red"), entry(text("g"), "green")});
    auto view = KivoCollectionView::create(items);
    GridDataMap map(view, "k", "d");
    auto shows = [&](const char* key) {
        const plat::Value v = map.getDisplayValue(text(key));
        return v.isNil() ? std::string("-") : v.asString();
    };
    ASSERT_EQ(shows("g"), "green");
    ASSERT_EQ(shows("b"), "-");

    struct Step {
        const char* name;
        std::function<void()> change;
        const char* key;
        std::string expected;
    };
    auto blue = entry(text("b"), "blue");
    const Step steps[] = {
        {"added through the view", [&] { view->addObject(blue); }, "b", "blue"},
        {"an earlier item with the same key wins", [&] { view->insertObject(entry(text("b"), "navy"), 0); }, "b", "navy"},
        {"removed through the view", [&] { view->removeAt(0); }, "b", "blue"},
        {"replaced through the view", [&] { view->replaceObjectAtIndex(0, entry(text("r"), "crimson")); }, "r", "crimson"},
        {"edited through the view",
         [&] {
             const plat::Value first = (*items)[0];
             view->editItem(first);
             (*first.asDictionary())["k"] = text("c");
             view->commitEdit();
         },
         "c", "crimson"},
        {"a filter hides nothing from the map",
         [&] { view->setFilter([](const plat::Value& v) { return KivoReflector::getValue(v, "k").asString() != "g"; }); }, "g",
         "green"},
        {"added to the source behind the view's back", [&] { items->push_back(entry(text("w"), "white")); }, "w", "white"},
        {"the key of an entry written in place", [&] { plat::setValueForKey(items->back(), "k", text("v")); }, "w", "-"},
        {"a key written in place is found under its new one", [&] { plat::setValueForKey(items->back(), "k", text("u")); }, "u",
         "white"},
        {"a key looked for in vain, then written in place",
         [&] {
             ASSERT_EQ(shows("q"), "-");
             plat::setValueForKey(items->back(), "k", text("q"));
         },
         "q", "white"},
        {"a key set directly, then the view refreshed",
         [&] {
             ASSERT_EQ(shows("p"), "-");
             (*items->back().asDictionary())["k"] = text("p");
             view->refresh();
         },
         "p", "white"},
        {"a source changed in place and refreshed",
         [&] {
             (*items)[0] = entry(text("o"), "orange");
             view->refresh();
         },
         "o", "orange"},
        {"another source",
         [&] { view->setSourceCollection(std::make_shared<plat::Array>(plat::Array{entry(text("k"), "black")})); }, "k", "black"},
        {"the old source's keys are gone", [] {}, "g", "-"},
    };
    for (const auto& step : steps) {
        step.change();
        EXPECT_EQ(shows(step.key), step.expected) << step.name;
    }
}

TEST(DataMap, NilValuesStandInTheLists) {
    plat::testing::LogCapture log;  // what the test provokes is logged, not printed
    auto items = std::make_shared<plat::Array>(
        plat::Array{labelled("a", 1), plat::Value(std::make_shared<grid_test::Record>(5)), labelled("c", 3)});
    GridDataMap map(items, "rank", "label");
    const auto shown = map.getDisplayValues();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_TRUE(shown[1].isNil());
    EXPECT_EQ(map.displayIndexOf(text("c")), 2) << "indices follow the list";
    EXPECT_TRUE(GridDataMap(items, "", "label").getKeyValues().empty());
    EXPECT_THAT(log.lines(), ::testing::Contains(::testing::HasSubstr("not available")));
}

TEST(DataMap, ColumnsShowTheDisplayValue) {
    plat::testing::VirtualClock clock;
    auto grid = OmbriGrid::create({0, 0, 300, 200});
    auto items = std::make_shared<plat::Array>();
    auto record = std::make_shared<grid_test::Record>(2);
    items->push_back(plat::Value(record));
    grid->setItemsSource(items);
    auto id = grid->columns()->objectForKeyedSubscript("id");
    auto names = std::make_shared<plat::Array>(plat::Array{labelled("two", 2)});
    id->setDataMap(std::make_shared<GridDataMap>(KivoCollectionView::create(names), "rank", "label"));
    const auto col = static_cast<std::int32_t>(id->index());
    EXPECT_EQ(grid->cells()->getCellData(0, col, true).asString(), "two");
    EXPECT_EQ(id->horizontalAlignment(), GridHorizontalAlignmentLeft) << "mapped numbers read as texts";
    record->id = 7;
    EXPECT_EQ(grid->cells()->getCellData(0, col, true).asString(), "7") << "no entry: the number rules";
}

// Whether the map's answer is the walk's: the same value, or nil for both.
bool same(const plat::Value& got, const plat::Value& expected) {
    return got.isNil() ? expected.isNil() : !expected.isNil() && got.isEqual(expected);
}

plat::Value valueAtWalk(const KivoCollectionView& view, std::int32_t at, const std::string& path) {
    return at < 0 ? plat::Value() : KivoReflector::getValue((*view.sourceCollection())[static_cast<std::size_t>(at)], path);
}

TEST(DataMap, AKeyWrittenInPlaceIsFoundWhereAWalkFindsIt) {
    // Entries {1 One} {2 Two} {3 Three}: a key given in place to an earlier entry wins over the entry
    // found before, and a key taken away is missed. The texts are read where they are written, and through
    // a property worked out from the one written.
    struct Case {
        const char* name;
        std::function<plat::Value(std::int64_t, const char*)> make;
        const char* keyPath;
        const char* textPath;
        std::function<void(const plat::Value&, const char*)> writeText;
    };
    const Case cases[] = {
        {"dictionaries", [](std::int64_t k, const char* t) { return entry(plat::Value(k), t); }, "k", "d",
         [](const plat::Value& e, const char* t) { plat::setValueForKey(e, "d", text(t)); }},
        {"objects", [](std::int64_t k, const char* t) { return labelled(t, k); }, "rank", "label",
         [](const plat::Value& e, const char* t) { plat::setValueForKey(e, "label", text(t)); }},
        {"a property worked out from the one written",
         [](std::int64_t k, const char* t) { return plat::Value(std::make_shared<TitledEntry>(static_cast<long>(k), t)); },
         "rank", "title", [](const plat::Value& e, const char* t) { plat::setValueForKey(e, "name", text(t)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto items = std::make_shared<plat::Array>(plat::Array{c.make(1, "One"), c.make(2, "Two"), c.make(3, "Three")});
        GridDataMap map(items, c.keyPath, c.textPath);
        const plat::Value three(std::int64_t{3});
        ASSERT_EQ(map.getDisplayValue(three).asString(), "Three");
        plat::setValueForKey((*items)[0], c.keyPath, three);
        EXPECT_EQ(map.getDisplayValue(three).asString(), "One") << "the first entry that holds the key";
        EXPECT_EQ(GridDataMap(items, c.keyPath, c.textPath).getDisplayValue(three).asString(), "One") << "as a fresh map";
        plat::setValueForKey((*items)[0], c.keyPath, plat::Value(std::int64_t{7}));
        EXPECT_EQ(map.getDisplayValue(three).asString(), "Three") << "the key taken away again";
        EXPECT_TRUE(map.getDisplayValue(plat::Value(std::int64_t{1})).isNil()) << "a key no entry holds now";
        EXPECT_EQ(map.getKeyValue(text("One")).asInteger(), 7);
        ASSERT_EQ(map.displayIndexOf(text("Drei")), -1);
        c.writeText((*items)[2], "Drei");
        EXPECT_EQ(map.getKeyValue(text("Drei")).asInteger(), 3) << "a display value written in place";
        EXPECT_EQ(map.displayIndexOf(text("Three")), -1);
        c.writeText((*items)[1], "Drei");
        EXPECT_EQ(map.getKeyValue(text("Drei")).asInteger(), 2) << "an earlier entry given the same display value";
    }
}

// The map against a walk of its items through generated sequences of in-place writes (through
// key-value access, of keys and texts, to dictionaries and objects, to an item held twice), edits of
// the list through the view, changes behind the view's back (a longer list, an entry set directly and
// then refreshed), and lookups of keys and texts present and missing, hits and misses alike.
TEST(DataMap, AnswersAsAWalkOfItsItemsThroughGeneratedEdits) {
    plat::testing::LogCapture log;  // an object's key written with a text is refused with a log line
    const plat::Value keys[] = {plat::Value(std::int64_t{0}),
                                plat::Value(std::int64_t{1}),
                                plat::Value(std::int64_t{2}),
                                plat::Value(std::int64_t{3}),
                                plat::Value(2.0),
                                plat::Value(2.5),
                                text("2"),
                                text("x"),
                                plat::Value::null(),
                                plat::Value(true)};
    const char* const texts[] = {"a", "b", "c", "d", "e"};
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
        auto anyKey = [&] { return keys[pick(std::size(keys))]; };
        auto anyText = [&] { return text(texts[pick(std::size(texts))]); };
        auto fresh = [&]() -> plat::Value {
            if (pick(3) == 0) return labelled(texts[pick(std::size(texts))], static_cast<long>(pick(4)));
            return entry(anyKey(), texts[pick(std::size(texts))]);
        };
        auto items = std::make_shared<plat::Array>();
        for (int i = 0; i < 8; ++i) items->push_back(fresh());
        auto view = KivoCollectionView::create(items);
        // Objects hold their key at "rank" and their text at "label"; dictionaries at "k" and "d". One
        // map reads the dictionaries' paths, another the objects': each misses the other kind's entries.
        GridDataMap byDictionary(view, "k", "d");
        GridDataMap byObject(view, "rank", "label");
        auto scratch = std::make_shared<plat::Dictionary>();
        std::string step;
        bool flooded = false;
        bool filtered = false;
        // One edit of the kind asked for.
        auto edit = [&](std::size_t kind) {
            const auto& source = *view->sourceCollection();
            const std::size_t size = source.size();
            switch (kind) {
                case 0:
                case 1:
                case 2: {
                    const std::size_t i = pick(size);
                    const bool isObject = source[i].isObject();
                    step = "key of " + std::to_string(i) + " written";
                    // A key an object cannot hold is refused, and changes nothing.
                    try {
                        plat::setValueForKey(source[i], isObject ? "rank" : "k",
                                             pick(5) == 0 && !isObject ? plat::Value() : anyKey());
                    } catch (const plat::Exception&) {
                    }
                    break;
                }
                case 3: {
                    const std::size_t i = pick(size);
                    step = "text of " + std::to_string(i) + " written";
                    plat::setValueForKey(source[i], source[i].isObject() ? "label" : "d", anyText());
                    break;
                }
                case 4:
                    step = "inserted through the view";
                    view->insertObject(fresh(), pick(size + 1));
                    break;
                case 5:
                    if (size <= 2) break;
                    step = "removed through the view";
                    view->removeAt(static_cast<std::int32_t>(pick(size)));
                    break;
                case 6:
                    step = "replaced through the view";
                    view->replaceObjectAtIndex(static_cast<std::int32_t>(pick(size)), fresh());
                    break;
                case 7: {
                    step = "an item held twice";
                    const plat::Value again = source[pick(size)];
                    view->insertObject(again, pick(size + 1));
                    break;
                }
                case 8:
                    step = "added behind the view's back";
                    items->push_back(fresh());
                    break;
                case 9: {
                    const std::size_t i = pick(size);
                    if (!source[i].isDictionary()) break;
                    step = "key set directly, then refreshed";
                    (*source[i].asDictionary())["k"] = anyKey();
                    view->refresh();
                    break;
                }
                case 10:
                    // Thousands of writes elsewhere: the maps hear of none of them.
                    if (flooded) break;
                    flooded = true;
                    step = "many writes elsewhere";
                    for (int w = 0; w < 5000; ++w) plat::setValueForKey(plat::Value(scratch), "k", plat::Value(std::int64_t{w}));
                    break;
                default:
                    step = "lookups only";
                    break;
            }
            if (view->sourceCollection()->size() > 24) view->removeAt(0);
        };
        auto check = [&] {
            for (GridDataMap* map : {&byDictionary, &byObject}) {
                const std::string& k = map->selectedValuePath();
                const std::string& d = map->displayMemberPath();
                for (const auto& key : keys) {
                    const std::int32_t at = walk(*view, key, k);
                    ASSERT_EQ(grid_test::Access::indexOf(*map, key, k, true), at) << key.description() << " at " << k;
                    ASSERT_TRUE(same(map->getDisplayValue(key), valueAtWalk(*view, at, d))) << key.description();
                }
                for (const char* t : texts) {
                    const std::int32_t at = walk(*view, text(t), d);
                    ASSERT_EQ(map->displayIndexOf(text(t)), at) << t;
                    ASSERT_TRUE(same(map->getKeyValue(text(t)), valueAtWalk(*view, at, k))) << t;
                }
            }
        };
        for (int n = 0; n < 300; ++n) {
            const std::size_t kind = pick(14);
            if (kind < 12) {
                edit(kind);
            } else if (kind == 12) {
                // Rows that show no entry: edits of those entries through the view announce nothing.
                filtered = !filtered;
                step = filtered ? "filtered" : "unfiltered";
                if (filtered)
                    view->setFilter([](const plat::Value& v) {
                        return KivoReflector::getValue(v, v.isObject() ? "label" : "d").asString() != "a";
                    });
                else
                    view->setFilter(nullptr);
            } else {
                // Edits inside a batch are announced when it ends; the maps answer within it all the same
                // (a refresh waits for the batch's end, so nothing is set past the view here).
                view->beginUpdate();
                for (int e = 0; e < 3 && !testing::Test::HasFatalFailure(); ++e) {
                    edit(pick(9));
                    SCOPED_TRACE("step " + std::to_string(n) + ", inside a batch: " + step);
                    check();
                }
                view->endUpdate();
                step = "a batch of edits";
            }
            SCOPED_TRACE("step " + std::to_string(n) + ": " + step);
            check();
            if (testing::Test::HasFatalFailure()) return;
        }
    }
}

TEST(DataMap, AWriteInPlaceCostsTheWrittenEntryNotTheMap) {
    auto items = std::make_shared<plat::Array>();
    for (std::int64_t k = 0; k < 2000; ++k) items->push_back(entry(plat::Value(k), "entry " + std::to_string(k)));
    GridDataMap map(items, "k", "d");
    const plat::Value missing(std::int64_t{-1});
    ASSERT_TRUE(map.getDisplayValue(missing).isNil());
    ASSERT_EQ(map.getKeyValue(text("entry 5")).asInteger(), 5);
    const auto whole = grid_test::Access::wholeReadings(map);
    ASSERT_EQ(whole, 2u) << "each path read once";
    // Misses and hits again, writes to other items under the map's key names, and writes to entries.
    auto other = plat::Value(std::make_shared<plat::Dictionary>());
    for (std::int64_t n = 0; n < 100; ++n) {
        EXPECT_TRUE(map.getDisplayValue(missing).isNil());
        plat::setValueForKey(other, "k", plat::Value(n));
        EXPECT_EQ(map.getDisplayValue(plat::Value(n)).asString(), "entry " + std::to_string(n));
    }
    EXPECT_EQ(grid_test::Access::entryReadings(map), 0u) << "no entry was written";
    for (std::int64_t n = 0; n < 100; ++n) {
        plat::setValueForKey((*items)[static_cast<std::size_t>(n)], "k", plat::Value(-2 - n));
        EXPECT_EQ(map.getDisplayValue(plat::Value(-2 - n)).asString(), "entry " + std::to_string(n));
        EXPECT_TRUE(map.getDisplayValue(missing).isNil());
    }
    EXPECT_EQ(grid_test::Access::wholeReadings(map), whole) << "no miss or hit read the map again";
    EXPECT_EQ(grid_test::Access::entryReadings(map), 200u) << "each written entry read again, at both paths";
}

}  // namespace

namespace {

// Writes to anything a map does not hold (objects and dictionaries, under the map's own key names or
// others, one or thousands between two lookups) cost the map nothing: no path read again, no entry read
// again, no pass over its items; lookups still answer as a walk does. Writes to its entries cost those
// entries alone. One unrelated write used to make the next lookup index every entry, and more than a
// few thousand anywhere made it read every entry again.
TEST(DataMap, WritesToAnythingElseCostTheMapNothing) {
    auto items = std::make_shared<plat::Array>();
    constexpr std::int64_t Entries = 3000;
    for (std::int64_t k = 0; k < Entries; ++k) items->push_back(entry(plat::Value(k), "entry " + std::to_string(k)));
    auto view = KivoCollectionView::create(items);
    GridDataMap map(view, "k", "d");
    ASSERT_EQ(map.getDisplayValue(plat::Value(std::int64_t{1})).asString(), "entry 1");
    ASSERT_EQ(map.getKeyValue(text("entry 2")).asInteger(), 2);
    const auto whole = grid_test::Access::wholeReadings(map);
    auto passes = grid_test::Access::itemPasses(map);
    std::vector<plat::Value> others;
    for (int i = 0; i < 6; ++i) others.push_back(plat::Value(std::make_shared<plat::Dictionary>()));
    for (int i = 0; i < 3; ++i) others.push_back(labelled("other", i));
    std::mt19937 rng(7);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    std::int64_t entryWrites = 0;
    for (int round = 0; round < 40; ++round) {
        // The named shapes first: one write, then 5,000; then random counts.
        const std::size_t writes = round == 0 ? 1 : round == 1 ? 5000 : pick(3) == 0 ? 4097 + pick(200) : pick(20);
        SCOPED_TRACE("round " + std::to_string(round) + ": " + std::to_string(writes) + " writes elsewhere");
        for (std::size_t w = 0; w < writes; ++w) {
            const plat::Value& target = others[pick(others.size())];
            if (target.isDictionary())
                plat::setValueForKey(target, pick(2) == 0 ? "k" : "d", plat::Value(static_cast<std::int64_t>(w)));
            else
                plat::setValueForKey(target, "rank", plat::Value(static_cast<std::int64_t>(w)));
        }
        if (round % 5 == 4) {
            // A write to an entry: that entry alone is read again, at both paths.
            const auto i = static_cast<std::int64_t>(pick(static_cast<std::size_t>(Entries)));
            plat::setValueForKey((*items)[static_cast<std::size_t>(i)], "d", text("written"));
            ++entryWrites;
            EXPECT_TRUE(same(map.getKeyValue(text("written")), valueAtWalk(*view, walk(*view, text("written"), "d"), "k")));
            // The first write to an entry may index the entries once; no later one does.
            if (entryWrites > 1) {
                EXPECT_EQ(grid_test::Access::itemPasses(map), passes);
            }
            passes = grid_test::Access::itemPasses(map);
        }
        const auto key = static_cast<std::int64_t>(pick(static_cast<std::size_t>(Entries)));
        EXPECT_TRUE(same(map.getDisplayValue(plat::Value(key)), valueAtWalk(*view, walk(*view, plat::Value(key), "k"), "d")));
        EXPECT_TRUE(map.getDisplayValue(plat::Value(std::int64_t{-1})).isNil());
        ASSERT_EQ(grid_test::Access::wholeReadings(map), whole) << "no path read again";
        ASSERT_EQ(grid_test::Access::itemPasses(map), passes) << "no pass over the items";
        ASSERT_EQ(grid_test::Access::entryReadings(map), static_cast<std::uint64_t>(2 * entryWrites))
            << "only written entries read again";
    }
}

// The view's announcements reach the map whichever event carries them: an event set in place of the
// view's own (once, and back again), or none at all.
TEST(DataMap, FollowsARefreshAnnouncedOnAReplacedEvent) {
    struct Case {
        const char* name;
        std::function<void(KivoCollectionView&)> beforeRefresh;
    };
    const Case cases[] = {
        {"a new event", [](KivoCollectionView& v) { v.setCollectionChanged(std::make_shared<KivoEvent>()); }},
        {"no event", [](KivoCollectionView& v) { v.setCollectionChanged(nullptr); }},
    };
    for (const bool restore : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (restore ? ", the old event set back after the refresh" : ""));
            auto items = std::make_shared<plat::Array>(
                plat::Array{entry(plat::Value(std::int64_t{1}), "One"), entry(plat::Value(std::int64_t{2}), "Two")});
            auto view = KivoCollectionView::create(items);
            GridDataMap map(view, "k", "d");
            ASSERT_EQ(map.getDisplayValue(plat::Value(std::int64_t{1})).asString(), "One");
            const auto original = view->collectionChanged();
            c.beforeRefresh(*view);
            (*(*items)[0].asDictionary())["k"] = plat::Value(std::int64_t{7});
            view->refresh();
            if (restore) view->setCollectionChanged(original);
            EXPECT_EQ(map.getDisplayValue(plat::Value(std::int64_t{7})).description(), "One");
            EXPECT_TRUE(map.getDisplayValue(plat::Value(std::int64_t{1})).isNil());
            EXPECT_EQ(map.getKeyValue(text("One")).asInteger(), 7);
        }
}

}  // namespace

namespace {

// A write that moves the first entry holding a value costs that entry, however far the next entry
// holding it stands: renaming, one by one, the first half of a list whose texts each stand twice, half
// the list apart, looks at a few holders a write, not at the entries in between.
TEST(DataMap, MovingTheFirstHolderOfAValueCostsTheWrittenEntry) {
    constexpr std::int64_t Entries = 4000;
    auto items = std::make_shared<plat::Array>();
    for (std::int64_t k = 0; k < Entries; ++k)
        items->push_back(entry(plat::Value(k), "name " + std::to_string(k % (Entries / 2))));
    auto view = KivoCollectionView::create(items);
    GridDataMap map(view, "k", "d");
    ASSERT_EQ(map.getKeyValue(text("name 0")).asInteger(), 0);
    const auto whole = grid_test::Access::wholeReadings(map);
    const auto steps = grid_test::Access::holderSteps(map);
    for (std::int64_t k = 0; k < Entries / 2; ++k) {
        const std::string renamed = "renamed " + std::to_string(k);
        plat::setValueForKey((*items)[static_cast<std::size_t>(k)], "d", text(renamed.c_str()));
        ASSERT_EQ(map.getKeyValue(text(renamed.c_str())).asInteger(), k);
        ASSERT_EQ(map.getKeyValue(text(("name " + std::to_string(k)).c_str())).asInteger(), k + Entries / 2)
            << "the next entry with the old text comes first now";
    }
    EXPECT_EQ(grid_test::Access::wholeReadings(map), whole) << "no write read the texts again whole";
    EXPECT_LE(grid_test::Access::holderSteps(map) - steps, static_cast<std::uint64_t>(4 * (Entries / 2)))
        << "a few holders looked at a write";
}

// Many writes moving entries between a few values (so that the first holder of a value leaves it, comes
// back before or after the others, and holders pile up past the list's length): every lookup answers as
// a walk of the items in order, and the holders looked at stay within a few for each write.
TEST(DataMap, AnswersAsAWalkThroughManyWritesAmongFewValues) {
    const plat::Value keys[] = {plat::Value(std::int64_t{0}), plat::Value(std::int64_t{1}),
                                plat::Value(std::int64_t{2}), plat::Value(2.0),
                                plat::Value::null(),          text("2")};
    const char* const texts[] = {"a", "b", "c"};
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
        const std::size_t size = 8 + pick(40);
        auto items = std::make_shared<plat::Array>();
        for (std::size_t i = 0; i < size; ++i)
            items->push_back(entry(keys[pick(std::size(keys))], texts[pick(std::size(texts))]));
        // An item held twice moves in two places at once.
        (*items)[size - 1] = (*items)[pick(size - 1)];
        auto view = KivoCollectionView::create(items);
        GridDataMap map(view, "k", "d");
        ASSERT_EQ(map.getKeyValue(text("a")).isNil(), walk(*view, text("a"), "d") < 0);
        const auto steps = grid_test::Access::holderSteps(map);
        constexpr int Writes = 1500;
        for (int n = 0; n < Writes; ++n) {
            const std::size_t i = pick(size);
            // Often the first holder of its value, the case that moves the first holder.
            const std::size_t at =
                pick(2) == 0 ? std::max<std::int32_t>(0, walk(*view, KivoReflector::getValue((*items)[i], "d"), "d")) : i;
            if (pick(2) == 0)
                plat::setValueForKey((*items)[at], "k", keys[pick(std::size(keys))]);
            else
                plat::setValueForKey((*items)[at], "d", text(texts[pick(std::size(texts))]));
            SCOPED_TRACE("write " + std::to_string(n) + " to " + std::to_string(at));
            for (const auto& key : keys)
                ASSERT_EQ(grid_test::Access::indexOf(map, key, "k", true), walk(*view, key, "k")) << key.description();
            for (const char* t : texts) ASSERT_EQ(map.displayIndexOf(text(t)), walk(*view, text(t), "d")) << t;
        }
        EXPECT_EQ(grid_test::Access::wholeReadings(map), 2u) << "no write read a path again whole";
        EXPECT_LE(grid_test::Access::holderSteps(map) - steps, static_cast<std::uint64_t>(8 * (Writes + size)));
    }
}

}  // namespace
