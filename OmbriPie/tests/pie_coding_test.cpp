/*
 * Checks that the pie and its drawing view decoded from an interface file agree getter by getter
 * with ones created from a frame. It also checks that a decoded view with no pie draws nothing,
 * and that an archive with a bad key is refused for both classes.
 */
#include <gtest/gtest.h>

#include "KivoCore/KivoRenderEngine.h"
#include "OmbriPie/OmbriPie.h"
#include "Platform/graphics/recording_context.h"
#include "Platform/testing/archives.h"
#include "pie_access.h"

namespace {

// Each SAME names one getter for expectSameAsFromFrame to compare; both macros are undefined at
// the end of the file.
#define SAME(getter) PLAT_SAME_GETTER(OmbriPie, getter)
#define SAME_VIEW(getter) PLAT_SAME_GETTER(OmbriPieControl, getter)

TEST(PieCoding, APieFromAnInterfaceFileStartsAsFromAFrame) {
    plat::testing::expectSameAsFromFrame<OmbriPie>(
        "OmbriPie", {0, 0, 320, 240},
        {SAME(startAngle), SAME(offset), SAME(innerRadius), SAME(sliceBorderWidth), SAME(selectedItemOffset), SAME(reversed),
         SAME(isAnimated), SAME(rotation), SAME(isUpdateAnimated), SAME(selectedIndex), SAME(selectedItemPosition), SAME(scale),
         SAME(radius), SAME(borderColor), SAME(borderWidth), SAME(header), SAME(footer)});
}

TEST(PieCoding, TheDrawingViewFromAnInterfaceFileStartsAsFromAFrame) {
    plat::testing::expectSameAsFromFrame<OmbriPieControl>(
        "OmbriPieControl", {10, 20, 200, 160},
        {SAME_VIEW(pie), SAME_VIEW(startAngle), SAME_VIEW(innerRadius), SAME_VIEW(offset), SAME_VIEW(selectedItemOffset),
         SAME_VIEW(sliceBorderWidth), SAME_VIEW(reversed), SAME_VIEW(isAnimated), SAME_VIEW(isUpdateAnimated),
         SAME_VIEW(firstLoad), SAME_VIEW(animationMode), SAME_VIEW(padding), SAME_VIEW(selectedIndex), SAME_VIEW(sum),
         SAME_VIEW(rotationAngle)});
}

// It has no pie to take its labels, colours and selection from: handed everything else, it still
// draws nothing and plays no load animation.
TEST(PieCoding, ADrawingViewFromAnInterfaceFileDrawsNothingWithoutItsPie) {
    // Decoded with no pie attached. The next lines give it an engine, a square and the values 1
    // and 2, so the missing pie is the only thing left to stop it drawing.
    const auto view = plat::testing::decodeView<OmbriPieControl>("OmbriPieControl", {0, 0, 200, 200});
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->pie());
    const auto engine = std::make_shared<KivoRenderEngine>();
    view->setEngine(engine);
    view->setRectPie(KivoRect::create(0, 0, 200, 200));
    kivo::detail::PieTestAccess::setValues(*view, {1, 2});
    plat::RecordingContext rec;
    {
        // Makes rec the current context for render as well as for drawRect, so drawing from either
        // call would be recorded.
        plat::CurrentContextScope current(rec);
        view->drawRect(rec, view->bounds());
        view->render(engine);
    }
    EXPECT_TRUE(rec.ops().empty());
    // No hit areas were built either, so taps would find no slice.
    EXPECT_TRUE(view->areas().empty());
    EXPECT_FALSE(view->isLoadAnimating());
}

TEST(PieCoding, AnArchiveWithABadKeyIsRefused) {
    for (const char* cls : {"OmbriPie", "OmbriPieControl"}) {
        SCOPED_TRACE(cls);
        // Run once per class name; SCOPED_TRACE tags any failure with the class.
        plat::testing::expectBadKeysRefused(cls);
    }
}

}  // namespace

#undef SAME
#undef SAME_VIEW
