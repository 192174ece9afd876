// The provider's views are made once per row and kept by the row's identity until the cache empties.

#include "detail_fixture.h"

namespace {

using grid_test::DetailScene;
using kivo::detail::DetailClip;

// Each test starts in multiple mode with row 2's detail open and drawn, so the detail row sits at
// index 3 and later data rows lie one index further down.
class DetailCache : public DetailScene {
protected:
    void SetUp() override {
        DetailScene::SetUp();
        // The mode is set before the expand and the draw, so row 2's detail view is asked for and
        // placed in SetUp's last pass.
        provider()->setDetailVisibilityMode(GridDetailVisibilityModeMultiple);
        provider()->doExpandCollapse(2);
        draw();
    }
    // Counts are keyed by this data item rather than by row index, so a row that moves keeps its
    // count and a replaced item starts a new one.
    std::shared_ptr<const plat::Object> itemOf(std::int64_t r) const { return row(r)->dataItem().asObject(); }
    std::shared_ptr<plat::View> detailView() {
        // Yields the one visible view in the bottom detail clip, or null if none or several are
        // shown, so identity can be compared across passes.
        const auto v = shown(views().detailClip(DetailClip::Bottom));
        return v.size() == 1 ? v[0] : nullptr;
    }
    // Every item of the bound list replaced by a new one, then the view reset: no invalidation.
    void replaceEveryItem(long start) {
        // Puts a new object in every slot; with start 1000 the 20 rows get 1000 to 1019. After the
        // refresh, each row's identity is new though nothing was invalidated.
        auto& items = *grid->itemsSource();
        for (std::size_t i = 0; i < items.size(); ++i)
            items[i] = plat::Value(std::make_shared<grid_test::Wide>(start + static_cast<long>(i)));
        grid->collectionView()->refresh();
    }
};

// SetUp has already drawn twice, and three more passes still leave one request for the detail and
// for each button, so each pass after the first is served from the cache.
TEST_F(DetailCache, EachRowIsAskedOnceOverSeveralPasses) {
    for (int pass = 0; pass < 3; ++pass) draw();
    EXPECT_EQ(detailAsked[itemOf(2)], 1);
    EXPECT_EQ(detailCalls, 1);
    ASSERT_FALSE(buttonAsked.empty());
    for (const auto& [item, count] : buttonAsked) EXPECT_EQ(count, 1);
}

// Both an invalidation and a new detail height empty the cache. The new view is 118 tall: the
// 120-point row less a point at top and bottom.
TEST_F(DetailCache, AnInvalidationOrANewHeightAsksAgain) {
    grid->invalidate();
    draw();
    EXPECT_EQ(detailAsked[itemOf(2)], 2);
    EXPECT_EQ(buttonAsked[itemOf(0)], 2);

    const auto before = detailView();
    provider()->setDetailHeight(120);
    draw();
    EXPECT_EQ(detailAsked[itemOf(2)], 3);
    EXPECT_EQ(grid->rows()->renderSizeAt(3), 120);
    ASSERT_TRUE(detailView());
    EXPECT_NE(detailView(), before);
    EXPECT_EQ(detailView()->frame().height(), 118);
    EXPECT_EQ(before->superview(), nullptr) << "the views of the emptied cache leave the grid";
}

// Opening row 1's detail inserts a row at index 2, so the button cached for the row at 4 is reused
// at 5 with its tag updated.
TEST_F(DetailCache, ADetailOpenedAboveARowKeepsItsButton) {
    const auto button = buttonOf(4);
    ASSERT_TRUE(button);
    const int asked = buttonCalls;
    provider()->doExpandCollapse(1);
    draw();
    EXPECT_EQ(buttonOf(5), button) << "the row moved down by one, its button with it";
    EXPECT_EQ(button->tag(), 5);
    EXPECT_EQ(buttonCalls, asked) << "no row was asked again";
}

// The handler sets no view, and a missing view is not kept: each of the two passes asks again.
// Index 5 is data row 4 because row 2's detail occupies index 3.
TEST_F(DetailCache, ANilDetailViewLeavesAnEmptyBandAndIsAskedAgain) {
    handOutViews = false;
    provider()->doExpandCollapse(5);  // row 4
    draw();
    draw();
    EXPECT_EQ(detailAsked[itemOf(5)], 2);
    EXPECT_EQ(shown(views().detailClip(DetailClip::Bottom)).size(), 1u) << "row 2's view only";
}

// The header buttons of the frozen corner and the left strip are shown before every item is
// replaced.
TEST_F(DetailCache, AfterEveryItemIsReplacedEachRowIsAskedAgainAndNoEarlierViewAppears) {
    std::vector<std::shared_ptr<plat::View>> earlier;
    for (auto region : {kivo::detail::Region::TopLeft, kivo::detail::Region::LeftStrip})
        for (const auto& v : shown(views().regionClip(region))) earlier.push_back(v);
    ASSERT_FALSE(earlier.empty());
    const std::size_t cached = views().cachedCount();
    const int asked = buttonCalls;

    replaceEveryItem(1000);
    draw();
    // Twenty more views are cached after the pass, and none is removed from the cache.
    EXPECT_EQ(views().cachedCount(), cached + 20) << "nothing invalidated: the old views stay cached";
    EXPECT_EQ(buttonCalls, asked + 20);
    for (const auto& v : earlier) EXPECT_EQ(v->superview(), nullptr);
    for (const auto& [item, count] : buttonAsked) EXPECT_EQ(count, 1) << "each new row once";
}

// Each pass uses new items (start grows by 100), so every pass adds views until the count reaches
// the limit.
TEST_F(DetailCache, TheCacheEmptiesAtTheStartOfThePassAfterThe256thView) {
    long start = 1000;
    while (views().cachedCount() < OmbriGridDetailProvider::CacheLimit) {
        const std::size_t before = views().cachedCount();
        replaceEveryItem(start += 100);
        draw();
        // This check also ends the loop: a pass that added nothing would otherwise loop forever.
        ASSERT_GT(views().cachedCount(), before) << "every pass below the limit only adds";
    }
    const auto kept = shown(views().regionClip(kivo::detail::Region::LeftStrip));
    replaceEveryItem(start + 100);
    draw();
    EXPECT_EQ(views().cachedCount(), 20u) << "emptied, then this pass's buttons";
    for (const auto& v : kept) EXPECT_EQ(v->superview(), nullptr);
}

}  // namespace
