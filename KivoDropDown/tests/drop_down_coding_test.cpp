/*
 * Checks that each drop-down class built from an interface file starts out the same as one built
 * from a frame, comparing the getters listed through SAME, and that an archive with a bad key is
 * refused for every one of the three classes.
 */
#include <gtest/gtest.h>

#include "KivoDropDown/KivoDropDown.h"
#include "KivoDropDown/KivoDropDownButton.h"
#include "KivoDropDown/KivoDropDownView.h"
#include "Platform/testing/archives.h"

namespace {

// Each SAME names one getter of T for the helper to compare between the two ways of building.
#define SAME(T, getter) PLAT_SAME_GETTER(T, getter)

TEST(DropDownCoding, DropDownViewsFromAnInterfaceFileStartAsFromAFrame) {
    // The drop-down is checked with a non-zero frame and its full getter list, then again with a
    // zero frame and no getters.
    plat::testing::expectSameAsFromFrame<KivoDropDown>(
        "KivoDropDown", {20, 40, 200, 30},
        {SAME(KivoDropDown, headerText), SAME(KivoDropDown, dropDownBehavior), SAME(KivoDropDown, headerBackgroundColor),
         SAME(KivoDropDown, headerBorderColor), SAME(KivoDropDown, headerBorderWidth), SAME(KivoDropDown, showButton),
         SAME(KivoDropDown, buttonColor), SAME(KivoDropDown, dropDownWidth), SAME(KivoDropDown, dropDownHeight),
         SAME(KivoDropDown, dropDownBackgroundColor), SAME(KivoDropDown, maxDropDownHeight),
         SAME(KivoDropDown, minDropDownHeight), SAME(KivoDropDown, dropDownDirection), SAME(KivoDropDown, dropDownMode),
         SAME(KivoDropDown, autoClose), SAME(KivoDropDown, isAnimated), SAME(KivoDropDown, duration),
         SAME(KivoDropDown, isDropDownOpen)});
    // A zero frame takes the place on the main screen that the initialiser gives it, either way.
    plat::testing::expectSameAsFromFrame<KivoDropDown>("KivoDropDown", {}, {});
    // The button and the view are checked separately, each with its own frame and only the getters
    // of its class.
    plat::testing::expectSameAsFromFrame<KivoDropDownButton>(
        "KivoDropDownButton", {0, 0, 30, 30}, {SAME(KivoDropDownButton, buttonColor), SAME(KivoDropDownButton, isDropDownOpen)});
    plat::testing::expectSameAsFromFrame<KivoDropDownView>(
        "KivoDropDownView", {0, 0, 200, 150},
        {SAME(KivoDropDownView, maxHeight), SAME(KivoDropDownView, minHeight), SAME(KivoDropDownView, autoClose),
         SAME(KivoDropDownView, isDropDownOpen), SAME(KivoDropDownView, dropDownDirection)});
}

TEST(DropDownCoding, AnArchiveWithABadKeyIsRefused) {
    // One refusal check runs per class name, so a failure points at the class it came from.
    for (const char* cls : {"KivoDropDown", "KivoDropDownButton", "KivoDropDownView"}) plat::testing::expectBadKeysRefused(cls);
}

}  // namespace

#undef SAME
