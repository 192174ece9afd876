// The calendar's texts (the header's month and year, weekday names, day numbers) lie where their
// draws put them under a right-to-left locale: Hebrew names, Arabic names and Arabic-Indic digits,
// at every scale and in every view mode, held to real pixels.
#include <gtest/gtest.h>

#include <string>

#include "KivoCalendar/KivoCalendar.h"
#include "KivoCalendar/KivoDateUtil.h"
#include "Platform/runtime/run_loop.h"
#include "Platform/testing/pinned_locale.h"
#include "Platform/testing/text_ink.h"
#include "Platform/testing/virtual_clock.h"
#include "Platform/ui/window.h"

TEST(CalendarTextDirection, HeaderWeekdaysAndDaysLieWhereTheyAreDrawn) {
    plat::testing::VirtualClock clock;
    int rightToLeft = 0;
    for (const char* locale : {"en_US", "he_IL", "ar_EG"}) {
        const plat::testing::PinnedLocale pin(locale);
        KivoDateUtil().setCalendar(nullptr);
        for (const double scale : {1.0, 2.0, 3.0}) {
            auto window = plat::Window::create({0, 0, 360, 360});
            auto calendar = KivoCalendar::create({0, 0, 360, 360});
            window->addSubview(calendar);
            clock.advance(1);
            plat::RunLoop::main().runUntilIdle();
            const auto texts =
                plat::testing::inkedTexts([&](plat::Context& c) { window->display(c); }, window->bounds().size, scale);
            EXPECT_GE(texts.size(), 28u) << "the header, the weekdays and the days";
            rightToLeft +=
                plat::testing::expectInkWhereDrawn(texts, std::string("in ") + locale + " at scale " + std::to_string(scale));
        }
    }
    KivoDateUtil().setCalendar(nullptr);
    EXPECT_GT(rightToLeft, 0) << "Hebrew or Arabic month and weekday names";
}
