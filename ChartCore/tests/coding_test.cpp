/*
 * Checks that an OmbriChartBase decoded from an interface file agrees with one made from a frame
 * on each listed getter, and that an archive carrying a bad key is refused. Both checks run
 * through the platform's archive-testing helpers.
 */
#include <gtest/gtest.h>

#include "ChartCore/OmbriChartBase.h"
#include "Platform/testing/archives.h"

namespace {

// Turns a getter name into the comparison entry that the frame check takes for OmbriChartBase.
#define SAME(getter) PLAT_SAME_GETTER(OmbriChartBase, getter)

TEST(ChartBaseCoding, AChartBaseFromAnInterfaceFileStartsAsFromAFrame) {
    plat::testing::expectSameAsFromFrame<OmbriChartBase>(
        "OmbriChartBase", {0, 0, 300, 200},
        {SAME(binding), SAME(bindingX), SAME(chartType), SAME(selectionMode), SAME(selectedBorderColor),
         SAME(selectedBorderWidth), SAME(legendToggle), SAME(isSeriesVisibilityAnimation), SAME(textColor), SAME(borderColor),
         SAME(borderWidth), SAME(plotAreaBackgroundColor), SAME(header), SAME(footer), SAME(headerTextColor),
         SAME(footerTextColor)});
}

TEST(ChartBaseCoding, AnArchiveWithABadKeyIsRefused) { plat::testing::expectBadKeysRefused("OmbriChartBase"); }

}  // namespace

#undef SAME
