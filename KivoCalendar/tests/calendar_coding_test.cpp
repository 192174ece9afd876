/*
 * Checks that a KivoCalendar decoded from an interface file starts with the same property values
 * as one made from a frame, and that an archive with a bad key is refused. Both checks are done by
 * the platform's archive test helpers, each given the class's archive name "KivoCalendar", so that
 * name must stay in step with the class.
 */
#include <gtest/gtest.h>

#include "KivoCalendar/KivoCalendar.h"
#include "Platform/testing/archives.h"

namespace {

// Fixes the class to KivoCalendar, so each entry of the list below names only a getter; it is
// undefined again at the end of the file.
#define SAME(getter) PLAT_SAME_GETTER(KivoCalendar, getter)

// The calendar lays out its header and month views from the decoded frame, as from a frame.
TEST(CalendarCoding, ACalendarFromAnInterfaceFileStartsAsFromAFrame) {
    // The frame is 320 by 300 points, and each getter listed is one property the two calendars are
    // compared on. A property left out of the list is not compared, so a new coded property needs
    // an entry here.
    plat::testing::expectSameAsFromFrame<KivoCalendar>("KivoCalendar", {0, 0, 320, 300},
                                                       {SAME(textColor),
                                                        SAME(backgroundColor),
                                                        SAME(borderColor),
                                                        SAME(borderWidth),
                                                        SAME(disabledTextColor),
                                                        SAME(adjacentDayTextColor),
                                                        SAME(dayBorderColor),
                                                        SAME(dayBorderWidth),
                                                        SAME(todayBackgroundColor),
                                                        SAME(todayTextColor),
                                                        SAME(selectionBackgroundColor),
                                                        SAME(selectionTextColor),
                                                        SAME(dayOfWeekBackgroundColor),
                                                        SAME(dayOfWeekFormat),
                                                        SAME(dayOfWeekTextColor),
                                                        SAME(headerBackgroundColor),
                                                        SAME(headerTextColor),
                                                        SAME(showHeader),
                                                        SAME(showNavigationButtons),
                                                        SAME(viewMode),
                                                        SAME(orientation),
                                                        SAME(firstDayOfWeek),
                                                        SAME(currentViewIndex),
                                                        SAME(isAnimated),
                                                        SAME(isEnabled),
                                                        SAME(isMultiSelected)});
}

// Uses the same archive name as the comparison above.
TEST(CalendarCoding, AnArchiveWithABadKeyIsRefused) { plat::testing::expectBadKeysRefused("KivoCalendar"); }

}  // namespace

#undef SAME
