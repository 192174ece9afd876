// The chart's texts (header and footer, axis labels and titles, data labels, the legend) lie where
// their draws put them whatever their direction: Hebrew and Arabic names and Arabic-Indic digits
// under a left-to-right and a right-to-left locale, at every scale, held to real pixels.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ChartCore/KivoLegend.h"
#include "OmbriChart/KivoAxis.h"
#include "OmbriChart/KivoSeries.h"
#include "OmbriChart/OmbriChart.h"
#include "OmbriChart/OmbriChartDataLabel.h"
#include "Platform/testing/pinned_locale.h"
#include "Platform/testing/text_ink.h"
#include "Platform/testing/virtual_clock.h"
#include "Platform/ui/window.h"

// Each of three pinned locales is rendered at three scales, each on a new window and chart. The
// test checks that every inked text lies where it was drawn, and adds up what each check returns;
// that sum must end above zero.
TEST(ChartTextDirection, TitlesAxisLabelsDataLabelsAndTheLegendLieWhereTheyAreDrawn) {
    plat::testing::VirtualClock clock;
    int rightToLeft = 0;
    for (const char* locale : {"en_US", "he_IL", "ar_EG"}) {
        // The pinned locale lasts for the whole scale loop and is undone when the next locale
        // begins.
        const plat::testing::PinnedLocale pin(locale);
        for (const double scale : {1.0, 2.0, 3.0}) {
            auto window = plat::Window::create({0, 0, 520, 340});
            auto chart = OmbriChart::create({0, 0, 520, 340});
            chart->setIsAnimated(false);
            chart->setBackgroundColor(plat::Color::white());
            chart->setHeader("מכירות לפי עיר");
            chart->setFooter("(مبيعات) 2024");
            chart->setBindingX("name");
            auto rows = std::make_shared<plat::Array>();
            // The names mix Hebrew, Arabic and Latin, and one begins with digits. 42.5 gives a
            // data label with a fraction, and b halves each value.
            const std::pair<const char*, double> cities[] = {{"ירושלים", 42.5}, {"القاهرة", 63}, {"Lyon", 28}, {"42 مرحبا", 51}};
            for (const auto& [name, value] : cities)
                rows->push_back(plat::Value(plat::Dictionary{{"name", name}, {"a", value}, {"b", value / 2}}));
            chart->setItemsSource(rows);
            chart->series()->addObject(plat::Value(KivoSeries::create(chart, "a", "צפון")));
            chart->series()->addObject(plat::Value(KivoSeries::create(chart, "b", "الجنوب")));
            chart->legend()->setPosition(KivoAxisPositionRight);
            chart->axisX()->setTitle("עיר");
            chart->dataLabel()->setPosition(KivoDataLabelPositionAbove);
            chart->dataLabel()->setContent("{y}");
            window->addSubview(chart);
            // The window's display is rendered into a context at the given scale, and the texts
            // that left ink are returned.
            const auto texts =
                plat::testing::inkedTexts([&](plat::Context& c) { window->display(c); }, window->bounds().size, scale);
            // Each run must find at least 12 texts; fewer would mean some of the listed parts went
            // undrawn.
            EXPECT_GE(texts.size(), 12u) << "header, footer, axis labels and title, data labels, legend";
            rightToLeft +=
                plat::testing::expectInkWhereDrawn(texts, std::string("in ") + locale + " at scale " + std::to_string(scale));
        }
    }
    EXPECT_GT(rightToLeft, 0);
}
