/*
 * Checks that a combo box decoded from an interface file with the given frame matches, on each
 * listed getter, one made by create, and that an archive with a bad key is refused.
 */
#include <gtest/gtest.h>

#include "KivoComboBox/KivoComboBox.h"
#include "Platform/testing/archives.h"

namespace {

// Makes one getter-comparison entry for KivoComboBox.
#define SAME(getter) PLAT_SAME_GETTER(KivoComboBox, getter)

TEST(ComboBoxCoding, AComboBoxFromAnInterfaceFileStartsAsFromAFrame) {
    plat::testing::expectSameAsFromFrame<KivoComboBox>(
        "KivoComboBox", {20, 40, 200, 30},
        {SAME(displayMemberPath), SAME(selectedValuePath), SAME(text), SAME(placeholder), SAME(isEditable), SAME(autoComplete),
         SAME(selectedBackgroundColor), SAME(textColor), SAME(showButton), SAME(dropDownHeight), SAME(isDropDownOpen)});
}

TEST(ComboBoxCoding, AnArchiveWithABadKeyIsRefused) { plat::testing::expectBadKeysRefused("KivoComboBox"); }

}  // namespace

#undef SAME
