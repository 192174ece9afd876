/*
 * Checks that an OmbriGrid decoded from an interface archive matches one built from a frame in
 * every listed property, and that an archive with a bad key is refused; the platform's archive
 * test helpers do both checks.
 */
#include <gtest/gtest.h>

#include "OmbriGrid/OmbriGrid.h"
#include "Platform/testing/archives.h"

namespace {

// Each entry pairs a getter name with the grid's getter through the platform macro, so the helper
// can compare that value on both grids and report it by name.
#define SAME(getter) PLAT_SAME_GETTER(OmbriGrid, getter)

TEST(GridCoding, AGridFromAnInterfaceFileStartsAsFromAFrame) {
    // The frame 0,0,480,320 sizes the grid built in code, and every getter in the list must answer
    // the same on that grid and on the decoded one.
    plat::testing::expectSameAsFromFrame<OmbriGrid>("OmbriGrid", {0, 0, 480, 320},
                                                    {SAME(selectionMode),
                                                     SAME(alternatingRowBackgroundColor),
                                                     SAME(frozenCellsBorderColor),
                                                     SAME(textColor),
                                                     SAME(columnHeaderBackgroundColor),
                                                     SAME(columnHeaderTextColor),
                                                     SAME(gridLinesColor),
                                                     SAME(groupRowBackgroundColor),
                                                     SAME(headerSelectedBackgroundColor),
                                                     SAME(rowHeaderBackgroundColor),
                                                     SAME(selectionBackgroundColor),
                                                     SAME(selectionTextColor),
                                                     SAME(fontSize),
                                                     SAME(columnHeaderFontSize),
                                                     SAME(headersVisibility),
                                                     SAME(gridLinesVisibility),
                                                     SAME(gridLinesWidth),
                                                     SAME(groupHeaderFormat),
                                                     SAME(treeIndent),
                                                     SAME(autoSizeMode),
                                                     SAME(allowMerging),
                                                     SAME(touchFeedback),
                                                     SAME(allowResizing),
                                                     SAME(autoGenerateColumns),
                                                     SAME(isEnabled)});
}

// This check is left wholly to the shared helper, keyed by the same class name as the comparison
// above.
TEST(GridCoding, AnArchiveWithABadKeyIsRefused) { plat::testing::expectBadKeysRefused("OmbriGrid"); }

}  // namespace

#undef SAME
