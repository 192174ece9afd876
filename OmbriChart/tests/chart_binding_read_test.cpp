// How the chart reads its items when it binds them: by position from the view, with no list of the
// items made for the one read, and safely when the application's getters shorten the source list
// while they are read.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "KivoCore/KivoCollectionView.h"
#include "KivoCore/KivoSortDescription.h"
#include "OmbriChart/KivoDataInfo.h"
#include "OmbriChart/KivoSeries.h"
#include "Platform/foundation/reflect.h"
#include "chart_test_access.h"
#include "test_chart.h"

namespace {

// A point whose getters may empty the list it sits in, as application code may.
class ShrinkingPoint : public plat::Object {
public:
    PLAT_CLASS()
    double x = 0, y = 0;
    plat::ArrayPtr emptiedByX, emptiedByY;
    double readX() const {
        if (emptiedByX) *emptiedByX = plat::Array();  // its memory goes too
        return x;
    }
    double readY() const {
        if (emptiedByY) *emptiedByY = plat::Array();  // its memory goes too
        return y;
    }
};
PLAT_DEFINE_CLASS(ShrinkingPoint, plat::Object, plat::property("x", &ShrinkingPoint::readX),
                  plat::property("y", &ShrinkingPoint::readY))

// Model classes whose X member is a whole number, a real number or a Boolean.
class WholeX : public plat::Object {
public:
    PLAT_CLASS()
    int x = 0;
    double y = 0;
};
PLAT_DEFINE_CLASS(WholeX, plat::Object, plat::property("x", &WholeX::x), plat::property("y", &WholeX::y))
class RealX : public plat::Object {
public:
    PLAT_CLASS()
    double x = 0, y = 0;
};
PLAT_DEFINE_CLASS(RealX, plat::Object, plat::property("x", &RealX::x), plat::property("y", &RealX::y))
class FlagX : public plat::Object {
public:
    PLAT_CLASS()
    bool x = false;
    double y = 0;
};
PLAT_DEFINE_CLASS(FlagX, plat::Object, plat::property("x", &FlagX::x), plat::property("y", &FlagX::y))

// Y held in a whole-number member, and Y answered by the item itself.
class WholeY : public plat::Object {
public:
    PLAT_CLASS()
    int y = 0;
};
PLAT_DEFINE_CLASS(WholeY, plat::Object, plat::property("y", &WholeY::y))
class AnsweringY : public plat::DynamicObject {
public:
    unsigned answeredMethods() const override { return GetPropertyValue; }
    plat::Value getPropertyValue(const std::string&) override { return plat::Value(y); }
    double y = 0;
};

// Answers the names of its keys and no read: the item that stands it in keeps its own Y.
class NamingY : public plat::DynamicObject {
public:
    unsigned answeredMethods() const override { return GetPropertyNames; }
    std::vector<std::string> getPropertyNames() override { return {"y"}; }
};

// A point that says for itself whether it answers the dynamic-object methods: one that holds a
// stand-in answers through it, the others are read by their member.
class StandInY : public plat::Object {
public:
    PLAT_CLASS()
    plat::DynamicObject* asDynamicObject() override { return standIn.get(); }
    double y = 0;
    std::shared_ptr<plat::DynamicObject> standIn;
};
PLAT_DEFINE_CLASS(StandInY, plat::Object, plat::property("y", &StandInY::y))

template <class Item>
plat::Value withY(double y) {
    auto item = std::make_shared<Item>();
    item->y = y;
    return plat::Value(item);
}

template <class Item, class X>
plat::Value made(X x) {
    auto item = std::make_shared<Item>();
    item->x = x;
    item->y = 1;
    return plat::Value(item);
}

// A view that counts how often its list of visible items is asked for.
class CountingView : public KivoCollectionView {
public:
    const plat::ArrayPtr& items() const override {
        ++listsAsked;
        return KivoCollectionView::items();
    }
    mutable int listsAsked = 0;
};

struct Points {
    std::vector<std::shared_ptr<ShrinkingPoint>> kept;  // alive whatever happens to the list
    plat::ArrayPtr list = std::make_shared<plat::Array>();
};

Points points(const std::vector<double>& ys) {
    Points p;
    for (std::size_t i = 0; i < ys.size(); ++i) {
        auto point = std::make_shared<ShrinkingPoint>();
        point->x = double(i) * 10;
        point->y = ys[i];
        p.kept.push_back(point);
        p.list->push_back(plat::Value(point));
    }
    return p;
}

class ChartBindingReadTest : public ChartInWindowTest<TestChart> {
protected:
    void bind(const std::shared_ptr<KivoCollectionView>& view) {
        chart->setIsAnimated(false);
        chart->setChartType(OmbriChartTypeLine);
        chart->setBindingX("x");
        chart->series()->addObject(plat::Value(KivoSeries::create(chart, "y", "s")));
        chart->setCollectionView(view);
        window->addSubview(chart);
        draw();
    }
    // A fresh line chart of one series, "y", over `list`; the series' column of Y values.
    kivo::detail::ColumnPtr plotY(const plat::ArrayPtr& list) {
        chart->removeFromSuperview();
        chart = TestChart::create();
        chart->setIsAnimated(false);
        chart->setChartType(OmbriChartTypeLine);
        auto series = KivoSeries::create(chart, "y", "s");
        chart->series()->addObject(plat::Value(series));
        chart->setItemsSource(list);
        window->addSubview(chart);
        draw();
        return OmbriChartTestAccess::keptValues(*series, 0);
    }
};

TEST_F(ChartBindingReadTest, AViewIsReadByPositionWithoutItsItemList) {
    const Points p = points({3, -1, 4, 1, -5});
    const auto view = KivoCollectionView::create<CountingView>(p.list);
    bind(view);
    EXPECT_EQ(view->listsAsked, 0);
    const auto& info = chart->dataInfo();
    EXPECT_EQ(info->getMinX(), 0);
    EXPECT_EQ(info->getMaxX(), 40);
    EXPECT_EQ(info->getMinY(), -5);
    EXPECT_EQ(info->getMaxY(), 4);
    ASSERT_TRUE(chart->xvals());
    ASSERT_EQ(chart->xvals()->size(), 5u);
    EXPECT_EQ((*chart->xvals())[4].asDouble(), 40);

    // Sorted, the view's order is the one read, item by item through the view: the X values follow it.
    view->sortDescriptions()->addObject(plat::Value(std::make_shared<KivoSortDescription>("y", true)));
    draw();
    EXPECT_EQ(view->listsAsked, 0);
    EXPECT_EQ(info->getMinY(), -5);
    ASSERT_EQ(chart->xvals()->size(), 5u);
    const double sortedXs[] = {40, 10, 30, 0, 20};
    for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ((*chart->xvals())[k].asDouble(), sortedXs[k]) << k;
}

TEST_F(ChartBindingReadTest, AGetterThatEmptiesTheSourceWhileItIsReadEndsTheReadSafely) {
    // The X values are read first (by the chart), the Y values then (by the series): either getter
    // empties the list under the read.
    for (const bool byX : {true, false}) {
        SCOPED_TRACE(byX ? "emptied by the X getter" : "emptied by the Y getter");
        const Points p = points({1, 2, 3, 4});
        (byX ? p.kept[1]->emptiedByX : p.kept[1]->emptiedByY) = p.list;
        chart = TestChart::create();
        bind(KivoCollectionView::create(p.list));
        EXPECT_TRUE(p.list->empty());
        // What was read before the list went stays within the items' values.
        const auto& info = chart->dataInfo();
        if (!std::isnan(info->getMaxY())) {
            EXPECT_LE(info->getMaxY(), 4);
        }
    }
}

TEST_F(ChartBindingReadTest, XValuesKeepTheKindTheirMembersHoldWhateverTheClassesMix) {
    const auto list = std::make_shared<plat::Array>(
        plat::Array{made<WholeX>(1), made<WholeX>(2), made<RealX>(2.5), made<RealX>(3.5), made<WholeX>(4),
                    plat::Value(plat::Dictionary{{"x", 5}, {"y", 1}}), made<RealX>(6.25), made<WholeX>(7)});
    bind(KivoCollectionView::create(list));
    ASSERT_TRUE(chart->xvals());
    ASSERT_EQ(chart->xvals()->size(), list->size());
    const double xs[] = {1, 2, 2.5, 3.5, 4, 5, 6.25, 7};
    const bool whole[] = {true, true, false, false, true, true, false, true};
    for (std::size_t k = 0; k < list->size(); ++k) {
        const plat::Value& x = (*chart->xvals())[k];
        EXPECT_EQ(x.asDouble(), xs[k]) << k;
        EXPECT_EQ(x.isInteger(), whole[k]) << k;
    }
    EXPECT_EQ(chart->dataInfo()->getMaxX(), 7);

    // Booleans make a category axis, after numbers of the same class or not.
    const auto flags = std::make_shared<plat::Array>(plat::Array{made<WholeX>(1), made<FlagX>(true), made<FlagX>(false)});
    chart->setItemsSource(flags);
    EXPECT_TRUE(chart->xvals()->empty());
    EXPECT_EQ(chart->xlabels().size(), 3u);
}

// Each item's Y as the series reads it, against a model of the items: a number wherever the item holds
// one (in a member, through a getter, in a dictionary or answered by the item), NaN and no number
// elsewhere, in any mix of kinds; and when a getter empties the list under the read, every item after
// it reads as nil.
TEST_F(ChartBindingReadTest, EachItemsYIsItsNumberWhateverTheItemsMixAndWhereverAGetterEmptiesTheList) {
    std::mt19937 random(93);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int round = 0; round < 120; ++round) {
        SCOPED_TRACE(round);
        const std::size_t n = 1 + random() % 700;  // past a stretch of a bulk read now and then
        const std::size_t emptiedAt = round % 3 == 0 ? random() % n : n;
        Points p;  // keeps the points alive when the list goes
        std::vector<std::optional<double>> model;
        for (std::size_t i = 0; i < n; ++i) {
            const double v = random() % 10 == 0 ? std::numeric_limits<double>::infinity() * (random() % 2 ? 1 : -1)
                                                : static_cast<double>(static_cast<int>(random() % 4001) - 2000) / 4;
            const unsigned kind = i == emptiedAt ? 4 : (random() % 3 ? random() % 3 : random() % 8);
            std::optional<double> number = v;
            switch (kind) {
                case 0:
                    p.list->push_back(withY<RealX>(v));
                    break;
                case 1:
                    p.list->push_back(withY<FlagX>(v));
                    break;
                case 2:
                    number = std::isfinite(v) ? static_cast<int>(v) : 7;
                    p.list->push_back(withY<WholeY>(*number));
                    break;
                case 3:
                    p.list->push_back(plat::Value(plat::Dictionary{{"y", v}}));
                    break;
                case 4: {
                    auto point = std::make_shared<ShrinkingPoint>();
                    point->y = v;
                    if (i == emptiedAt) point->emptiedByY = p.list;
                    p.kept.push_back(point);
                    p.list->push_back(plat::Value(point));
                    break;
                }
                case 5:
                    p.list->push_back(withY<AnsweringY>(v));
                    break;
                case 6:
                    p.list->push_back(plat::Value());
                    number.reset();
                    break;
                default:
                    p.list->push_back(plat::Value(plat::Dictionary{{"x", v}}));
                    number.reset();
                    break;
            }
            model.push_back(i > emptiedAt ? std::nullopt : number);
        }
        const auto column = plotY(p.list);
        // An emptied list may have been read again in the same pass, as the empty list it now is.
        if (emptiedAt < n && !column) continue;
        ASSERT_TRUE(column);
        ASSERT_EQ(column->size(), n);
        for (std::size_t k = 0; k < n; ++k) {
            const double want = model[k].value_or(nan);
            EXPECT_EQ(column->isNumber(static_cast<std::int64_t>(k)), model[k].has_value()) << k;
            EXPECT_TRUE(std::memcmp(&column->values[k], &want, sizeof want) == 0 ||
                        (std::isnan(want) && std::isnan(column->values[k])))
                << k << ": " << column->values[k] << " for " << want;
        }
    }
}

// Items r1 (Y 1), r2 (Y 2, answering 500 itself) and r3 (Y 3) of one class: r2's answer is its Y
// whether or not an item of its class that does not answer comes first.
TEST_F(ChartBindingReadTest, AnItemAnsweringItsYItselfAmongItemsOfItsClassThatDoNotReadsItsAnswer) {
    for (const bool answeringFirst : {false, true}) {
        SCOPED_TRACE(answeringFirst ? "r2 first" : "r1 first");
        std::shared_ptr<StandInY> r[3];
        for (int i = 0; i < 3; ++i) {
            r[i] = std::make_shared<StandInY>();
            r[i]->y = i + 1;
        }
        auto answer = std::make_shared<AnsweringY>();
        answer->y = 500;
        r[1]->standIn = answer;
        const auto list = answeringFirst ? std::make_shared<plat::Array>(plat::Array{plat::Value(r[1]), plat::Value(r[0]), plat::Value(r[2])})
                                         : std::make_shared<plat::Array>(plat::Array{plat::Value(r[0]), plat::Value(r[1]), plat::Value(r[2])});
        plotY(list);
        EXPECT_EQ(chart->dataInfo()->getMaxY(), 500);
        EXPECT_EQ(chart->dataInfo()->getMinY(), 1);
    }
}

// Items of one class that each answer their Y themselves or not (answering through a stand-in, or
// holding one that answers no read), among items of another class and nil, in any order and past a
// stretch of the bulk read: each item's Y is its own answer where it gives one and its member elsewhere.
TEST_F(ChartBindingReadTest, EachItemSaysForItselfWhetherItAnswersItsY) {
    std::mt19937 random(97);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto naming = std::make_shared<NamingY>();
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        const std::size_t n = 1 + random() % 600;
        const auto list = std::make_shared<plat::Array>();
        std::vector<std::optional<double>> model;
        for (std::size_t i = 0; i < n; ++i) {
            const double v = static_cast<double>(static_cast<int>(random() % 4001) - 2000) / 4;
            const unsigned kind = random() % 4 ? 0 : random() % 5;
            if (kind == 3) {
                list->push_back(withY<RealX>(v));
            } else if (kind == 4) {
                list->push_back(plat::Value());
            } else {
                auto item = std::make_shared<StandInY>();
                item->y = kind == 1 ? -v : v;
                if (kind == 1) {
                    auto answer = std::make_shared<AnsweringY>();
                    answer->y = v;
                    item->standIn = answer;
                }
                if (kind == 2) item->standIn = naming;
                list->push_back(plat::Value(item));
            }
            model.push_back(kind == 4 ? std::nullopt : std::optional<double>(v));
        }
        const auto column = plotY(list);
        ASSERT_TRUE(column);
        ASSERT_EQ(column->size(), n);
        double lowest = nan, highest = nan;
        for (std::size_t k = 0; k < n; ++k) {
            EXPECT_EQ(column->isNumber(static_cast<std::int64_t>(k)), model[k].has_value()) << k;
            if (!model[k]) {
                EXPECT_TRUE(std::isnan(column->values[k])) << k;
                continue;
            }
            EXPECT_EQ(column->values[k], *model[k]) << k;
            lowest = std::isnan(lowest) ? *model[k] : std::min(lowest, *model[k]);
            highest = std::isnan(highest) ? *model[k] : std::max(highest, *model[k]);
        }
        if (!std::isnan(highest)) {
            EXPECT_EQ(chart->dataInfo()->getMaxY(), highest);
            EXPECT_EQ(chart->dataInfo()->getMinY(), lowest);
        }
    }
}

}  // namespace
