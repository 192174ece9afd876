// The chart's reads of a view that holds refreshes back while the application replaces records in the
// source unannounced: a binding of the X values and of every series, and a frame, each read every
// row as the view's header says (a row reads its record wherever it stands now in the source, nil,
// a gap, while the record is out) and look for the rows' records in one pass over the source at most.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "KivoCore/KivoCollectionView.h"
#include "KivoCore/KivoSortDescription.h"
#include "KivoCore/testing/source_passes.h"
#include "OmbriChart/KivoSeries.h"
#include "Platform/foundation/reflect.h"
#include "chart_test_access.h"
#include "test_chart.h"

namespace {

using kivo::testing::SourcePasses;

class HeldPoint : public plat::Object {
public:
    PLAT_CLASS()
    double x = 0, y = 0, z = 0;
};
PLAT_DEFINE_CLASS(HeldPoint, plat::Object, plat::property("x", &HeldPoint::x), plat::property("y", &HeldPoint::y),
                  plat::property("z", &HeldPoint::z))

std::shared_ptr<HeldPoint> point(double x) {
    auto p = std::make_shared<HeldPoint>();
    p->x = x;
    p->y = x * 2;
    p->z = 1000 - x;
    return p;
}

using ChartHeldBackRows = ChartInWindowTest<TestChart>;

// Generated batches: one record out, a tenth, all; plain, sorted and filtered views; a chart of three
// series bound, then drawn, each at most one pass, every X and Y its row's record's or a gap.
TEST_F(ChartHeldBackRows, ABindingAndAFrameReadEachRowsRecordInOnePass) {
    for (unsigned seed = 0; seed < 12; ++seed) {
        std::mt19937 random(seed);
        const int count = 50 + static_cast<int>(random() % 150);
        auto source = std::make_shared<plat::Array>();
        for (int i = 0; i < count; ++i) source->push_back(plat::Value(point(i)));
        std::shuffle(source->begin(), source->end(), random);
        auto view = KivoCollectionView::create(source);
        const int shape = static_cast<int>(seed % 3);
        if (shape == 1) view->sortDescriptions()->addObject(plat::Value(std::make_shared<KivoSortDescription>("y", false)));
        if (shape == 2) view->setFilter([](const plat::Value& v) { return static_cast<int>(v.as<HeldPoint>()->x) % 4 != 1; });
        std::vector<plat::Value> shown;
        view->forEachItem([&](std::int32_t, const plat::Value& item) { shown.push_back(item); });

        chart->removeFromSuperview();
        chart = TestChart::create();
        chart->setIsAnimated(false);
        chart->setChartType(OmbriChartTypeLine);
        chart->setBindingX("x");
        std::vector<std::shared_ptr<KivoSeries>> series;
        for (const char* member : {"y", "z", "x"}) {
            series.push_back(KivoSeries::create(chart, member, member));
            chart->series()->addObject(plat::Value(series.back()));
        }
        chart->setCollectionView(view);
        window->addSubview(chart);
        draw();

        const std::size_t out =
            std::array<std::size_t, 3>{1, static_cast<std::size_t>(count) / 10, static_cast<std::size_t>(count)}[(seed / 3) % 3];
        const std::string label = "shape " + std::to_string(shape) + ", " + std::to_string(count) + " points, " +
                                  std::to_string(out) + " replaced, seed " + std::to_string(seed);
        view->beginUpdate();
        std::vector<std::size_t> places(source->size());
        for (std::size_t i = 0; i < places.size(); ++i) places[i] = i;
        std::shuffle(places.begin(), places.end(), random);
        for (std::size_t k = 0; k < out; ++k) (*source)[places[k]] = plat::Value(point(5000.0 + static_cast<double>(k)));
        std::unordered_set<const plat::Object*> in;
        for (const auto& v : *source) in.insert(v.asObject().get());

        EXPECT_LE(SourcePasses::during([&] { chart->bindChart(); }), 1u) << label << ": a binding";
        EXPECT_LE(SourcePasses::during([&] { draw(); }), 1u) << label << ": a frame";

        ASSERT_TRUE(chart->xvals()) << label;
        ASSERT_EQ(chart->xvals()->size(), shown.size()) << label;
        for (std::size_t k = 0; k < shown.size(); ++k) {
            const auto p = shown[k].as<HeldPoint>();
            const bool stays = in.count(p.get()) != 0;
            const double x = (*chart->xvals())[k].asDouble();
            if (stays) {
                EXPECT_EQ(x, p->x) << label << ", row " << k;
            } else {
                EXPECT_TRUE(std::isnan(x)) << label << ", row " << k << " reads a record out of the source";
            }
            const auto ys = OmbriChartTestAccess::keptValues(*series[0], 0);
            ASSERT_TRUE(ys) << label;
            if (stays) {
                EXPECT_EQ(ys->at(static_cast<std::int64_t>(k)), p->y) << label << ", row " << k;
            } else {
                EXPECT_TRUE(std::isnan(ys->at(static_cast<std::int64_t>(k)))) << label << ", row " << k;
            }
        }
    }
}

}  // namespace
