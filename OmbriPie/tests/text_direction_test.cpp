// The pie's texts (header and footer, slice labels inside and outside, the legend) lie where their
// draws put them whatever their direction: Hebrew and Arabic names and Arabic-Indic digits under a
// left-to-right and a right-to-left locale, at every scale, held to real pixels.
#include <gtest/gtest.h>

#include <string>

#include "ChartCore/KivoLegend.h"
#include "OmbriPie/OmbriPie.h"
#include "OmbriPie/OmbriPieDataLabel.h"
#include "Platform/runtime/run_loop.h"
#include "Platform/testing/pinned_locale.h"
#include "Platform/testing/text_ink.h"
#include "Platform/testing/virtual_clock.h"
#include "Platform/ui/window.h"

// Runs 3 locales × 2 label positions × 3 scales, building a fresh window and pie each time, with a
// header, a footer, a right-hand legend and "{name}: {value}" labels. Texts mix Hebrew, Arabic,
// Latin and Arabic with leading digits.
TEST(PieTextDirection, TitlesSliceLabelsAndTheLegendLieWhereTheyAreDrawn) {
    plat::testing::VirtualClock clock;
    // Sums the counts returned by each run's check; the last expectation needs at least one run to
    // report a nonzero count.
    int rightToLeft = 0;
    for (const char* locale : {"en_US", "he_IL", "ar_EG"})
        for (const std::int64_t position : {KivoPieLabelPositionInside, KivoPieLabelPositionOutside}) {
            // Pinned outside the scale loop, so all three scales of a run share one locale.
            const plat::testing::PinnedLocale pin(locale);
            for (const double scale : {1.0, 2.0, 3.0}) {
                auto window = plat::Window::create({0, 0, 480, 360});
                auto pie = OmbriPie::create({0, 0, 480, 360});
                pie->setIsAnimated(false);
                pie->setBackgroundColor(plat::Color::white());
                pie->setHeader("מכירות לפי עיר");
                pie->setFooter("(مبيعات) 2024");
                pie->legend()->setPosition(KivoAxisPositionRight);
                auto items = std::make_shared<plat::Array>();
                const std::pair<const char*, double> cities[] = {
                    {"ירושלים", 62}, {"القاهرة", 48}, {"Lyon", 35}, {"42 مرحبا", 21}};
                for (const auto& [name, sold] : cities)
                    items->push_back(plat::Value(plat::Dictionary{{"name", name}, {"sold", sold}}));
                pie->setItemsSource(items);
                pie->setBinding("sold");
                pie->setBindingName("name");
                pie->dataLabel()->setPosition(position);
                pie->dataLabel()->setContent("{name}: {value}");
                window->addSubview(pie);
                clock.advance(1);
                // Advancing the virtual clock and running the main loop until idle lets queued
                // work finish before the window is drawn for inspection.
                plat::RunLoop::main().runUntilIdle();
                const auto texts =
                    plat::testing::inkedTexts([&](plat::Context& c) { window->display(c); }, window->bounds().size, scale);
                // Two titles, four slice labels and four legend names make ten; at least eight
                // must be found.
                EXPECT_GE(texts.size(), 8u) << "the titles, the labels and the legend names";
                rightToLeft +=
                    plat::testing::expectInkWhereDrawn(texts, std::string("in ") + locale + " at scale " + std::to_string(scale));
            }
        }
    EXPECT_GT(rightToLeft, 0);
}
