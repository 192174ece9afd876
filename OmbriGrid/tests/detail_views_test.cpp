// Where the provider puts its views: the six clip views, the detail views in DT and DB, and the
// "+"/"-" buttons over the row headers.

#include <optional>

#include "detail_fixture.h"

namespace {

using grid_test::DetailScene;
using kivo::detail::DetailClip;
using kivo::detail::Region;

// Headers of 35 × 28 points; the frozen row ends 28 points and the frozen column 112 points into the
// cells, so the frozen corner spans 147 × 56.
constexpr double RowHeaderWidth = 35, HeaderHeight = 28, FrozenRight = 147, FrozenBottom = 56;

// Adds multiple mode to the shared scene and draws again, so rows can be opened without changing
// the mode first.
class DetailViewsScene : public DetailScene {
protected:
    void SetUp() override {
        DetailScene::SetUp();
        provider()->setDetailVisibilityMode(GridDetailVisibilityModeMultiple);
        draw();
    }
    std::vector<std::shared_ptr<plat::View>> shownIn(DetailClip which) { return shown(views().detailClip(which)); }
    // The middle of row r's header, the grid not scrolled.
    static plat::Point headerCentre(std::int32_t r) { return {RowHeaderWidth / 2, HeaderHeight + r * 28.0 + 14}; }
};

// The four region rects are listed by Region's value, 0 to 3. The corner is 147 × 56, the left
// strip lies under it, the top strip lies right of it and the scrolling part fills the rest of the
// 320 × 568 grid.
TEST_F(DetailViewsScene, TheSixClipViewsFollowTheHeadersAndFrozenCellsNotTheScrollPosition) {
    const plat::Rect expected[] = {
        {0, 0, FrozenRight, FrozenBottom},
        {0, FrozenBottom, FrozenRight, Height - FrozenBottom},
        {FrozenRight, 0, Width - FrozenRight, FrozenBottom},
        {FrozenRight, FrozenBottom, Width - FrozenRight, Height - FrozenBottom},
    };
    // SCOPED_TRACE labels each failure with the pass it came from, at rest or scrolled.
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(views().regionClip(static_cast<Region>(i))->frame(), expected[i]);
        // DT and DB start right of the 35-point row headers. DT covers the frozen band's height
        // and DB covers the rest.
        EXPECT_EQ(views().detailClip(DetailClip::Top)->frame(),
                  plat::Rect(RowHeaderWidth, 0, Width - RowHeaderWidth, FrozenBottom));
        EXPECT_EQ(views().detailClip(DetailClip::Bottom)->frame(),
                  plat::Rect(RowHeaderWidth, FrozenBottom, Width - RowHeaderWidth, Height - FrozenBottom));
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(views().regionClip(static_cast<Region>(i))->clipsToBounds());
        EXPECT_TRUE(views().detailClip(DetailClip::Top)->clipsToBounds());
        EXPECT_TRUE(views().detailClip(DetailClip::Bottom)->clipsToBounds());
    };
    check("at rest");
    // A scroll of (60, 90) must leave every clip frame as it was.
    grid->setScrollPosition({60, 90});
    draw();
    check("scrolled");

    // The order they lie in over the grid: the four regions, then DT and DB.
    const auto& subviews = grid->subviews();
    // Gives a view's index in the grid's subviews. A larger index lies above, so the details draw
    // over the scrolling region and DB over DT.
    auto at = [&](const std::shared_ptr<plat::View>& v) {
        return std::find(subviews.begin(), subviews.end(), v) - subviews.begin();
    };
    EXPECT_LT(at(views().regionClip(Region::Scrolling)), at(views().detailClip(DetailClip::Top)));
    EXPECT_LT(at(views().detailClip(DetailClip::Top)), at(views().detailClip(DetailClip::Bottom)));
}

// Rows are opened in this order: row 0 first, which puts its detail at index 1, and then index 3,
// which is now data row 2. Row 0's detail lies inside the frozen band and row 2's lies below it.
TEST_F(DetailViewsScene, DetailViewsSpanTheWidthRightOfTheRowHeadersInsetByAPoint) {
    provider()->doExpandCollapse(0);  // frozen: the frozen rows grow to 2
    provider()->doExpandCollapse(3);  // row 2 below it
    draw();
    const double w = Width - RowHeaderWidth - 2;
    // The frozen band now ends below the detail: 28 + 28 + 200.
    const double bandTop = HeaderHeight + 28 + 200;
    // Detail rows are 200 tall here, and each view is inset by a point. Width is 320 − 35 − 2 =
    // 283 and height is 198. DT's view sits at 28 + 28 + 1 = 57.
    ASSERT_EQ(shownIn(DetailClip::Top).size(), 1u);
    EXPECT_EQ(shownIn(DetailClip::Top)[0]->frame(), plat::Rect(1, HeaderHeight + 28 + 1, w, 198));
    auto lower = [&] {
        const auto v = shownIn(DetailClip::Bottom);
        return v.size() == 1 ? v[0]->frame() : plat::Rect{};
    };
    // Row 2's detail row follows row 0, the frozen detail, rows 1 and 2.
    const double y = HeaderHeight + 28 + 200 + 2 * 28;
    // Row 2's detail row starts at 28 + 28 + 200 + 56 = 312 in the grid. Less the band's top of
    // 256 and plus the 1-point inset, the view lies at y 57 in DB.
    EXPECT_EQ(lower(), plat::Rect(1, y - bandTop + 1, w, 198));

    grid->setScrollPosition({80, 0});
    draw();
    EXPECT_EQ(lower(), plat::Rect(1, y - bandTop + 1, w, 198)) << "a sideways scroll moves no detail view";

    grid->setScrollPosition({0, 100});
    draw();
    // After scrolling down 100, y is 57 − 100 = −43, so the view's top is clipped by DB.
    EXPECT_EQ(lower(), plat::Rect(1, y - 100 - bandTop + 1, w, 198)) << "it scrolls under the frozen band, cut at DB's top";
    EXPECT_LT(lower().y(), 0);
}

// In mode None the detail row still takes its 200 points, but no handler is called and the regions
// and DB stay empty.
TEST_F(DetailViewsScene, InMode0NoViewOrButtonIsPlacedAndADetailIsAnEmptyBand) {
    provider()->setDetailVisibilityMode(GridDetailVisibilityModeNone);
    provider()->showDetail(row(2));
    draw();
    EXPECT_EQ(grid->rows()->renderSizeAt(3), 200);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(shown(views().regionClip(static_cast<Region>(i))).empty());
    EXPECT_TRUE(shownIn(DetailClip::Bottom).empty());
    EXPECT_EQ(detailCalls, 0);
}

// Button frames are relative to their clip. Row 0 is frozen and its button sits in the corner at y
// 28. Row 4 is in the left strip at 28 + 112 − 56 = 84.
TEST_F(DetailViewsScene, ButtonsShowPlusOrMinusByTheOpenStateAndATapToggles) {
    ASSERT_TRUE(buttonOf(0));
    EXPECT_EQ(buttonOf(0)->buttonType(), plat::ButtonType::System);
    EXPECT_EQ(buttonOf(4)->title(), "+");
    EXPECT_EQ(buttonOf(4)->frame(), plat::Rect(0, HeaderHeight + 4 * 28 - FrozenBottom, RowHeaderWidth, 28));
    EXPECT_EQ(buttonOf(0)->frame(), plat::Rect(0, HeaderHeight, RowHeaderWidth, 28));

    plat::testing::Touches(window).tap(headerCentre(4));
    // The tap toggles at once, so the row is open before any draw. The new title and selected
    // state show only after the next draw.
    EXPECT_EQ(parents(), std::vector<int>{4});
    draw();
    EXPECT_EQ(buttonOf(4)->title(), "-");
    EXPECT_TRUE(buttonOf(4)->isSelected());
    EXPECT_EQ(buttonOf(3)->title(), "+");
    EXPECT_FALSE(buttonOf(5)) << "a detail row's header stays empty";
    EXPECT_EQ(buttonOf(6)->title(), "+") << "row 5 is now at 6";

    // Later than a double tap, which the grid takes.
    plat::testing::Touches(window).wait(1).tap(headerCentre(4));
    // The second tap comes a second later so the grid does not take the pair as a double tap, and
    // it closes the detail again.
    EXPECT_EQ(parents(), std::vector<int>{});
    draw();
    EXPECT_EQ(buttonOf(4)->title(), "+");
}

// With the button hidden, no header-loading event fires, yet a clear Custom button is still
// placed. Taps on the header go on opening and closing the detail.
TEST_F(DetailViewsScene, InvisibleButtonsStillToggleAndAskNoEvent) {
    provider()->setShowExpandButton(false);
    const int asked = buttonCalls;
    draw();
    EXPECT_EQ(buttonCalls, asked);
    ASSERT_TRUE(buttonOf(2));
    EXPECT_EQ(buttonOf(2)->buttonType(), plat::ButtonType::Custom);
    EXPECT_EQ(buttonOf(2)->backgroundColor(), plat::Color::clear());
    plat::testing::Touches(window).tap(headerCentre(2));
    EXPECT_EQ(parents(), std::vector<int>{2});
    draw();
    plat::testing::Touches(window).wait(1).tap(headerCentre(2));
    EXPECT_EQ(parents(), std::vector<int>{});
}

// Returns its own button only for the item in `only` and nullopt for every other row.
class ButtonDelegate : public OmbriGridDetailProviderDelegate {
public:
    std::optional<std::shared_ptr<plat::Button>> gridRowHeaderLoading(const Provider&, const std::shared_ptr<GridRow>& row,
                                                                      const std::shared_ptr<plat::Button>& given) override {
        seen = given;
        if (row->dataItem().asObject() == only) return answer;
        return std::nullopt;
    }
    std::shared_ptr<plat::Object> only;
    std::shared_ptr<plat::Button> answer = plat::Button::create(plat::ButtonType::Custom);
    std::shared_ptr<plat::Button> seen;
};

// The handler's button is used for row 3 and the delegate's for row 5. Row 4 gets neither, so it
// keeps a default "+" button.
TEST_F(DetailViewsScene, TheHandlersButtonAndThenTheDelegatesAreUsed) {
    auto handlers = plat::Button::create(plat::ButtonType::System);
    provider()->gridRowHeaderLoading()->addHandler(
        [&](const std::shared_ptr<KivoEventContainer>& c) {
            auto args = c->args<GridRowHeaderLoadingEventArgs>();
            if (args->row() == row(3)) args->setButton(handlers);
        },
        owner);
    auto delegate = std::make_shared<ButtonDelegate>();
    delegate->only = row(5)->dataItem().asObject();
    provider()->setStrongDelegate(delegate);
    // SetUp's passes already cached buttons, so the cache is emptied to make every row ask the new
    // handler and delegate.
    provider()->clearCache();
    draw();
    EXPECT_EQ(buttonOf(3), handlers);
    EXPECT_EQ(buttonOf(5), delegate->answer);
    EXPECT_NE(buttonOf(4), nullptr);
    EXPECT_EQ(buttonOf(4)->title(), "+");
}

// A nil button is not cached: row 3 is asked once more on the second pass and shows nothing.
TEST_F(DetailViewsScene, ANilButtonShowsNoneAndIsAskedForAgain) {
    provider()->gridRowHeaderLoading()->addHandler(
        [&](const std::shared_ptr<KivoEventContainer>& c) {
            auto args = c->args<GridRowHeaderLoadingEventArgs>();
            if (args->row() == row(3)) args->setButton(nullptr);
        },
        owner);
    provider()->clearCache();
    draw();
    const auto key = row(3)->dataItem().asObject();
    const int first = buttonAsked[key];
    draw();
    EXPECT_FALSE(buttonOf(3));
    EXPECT_EQ(buttonAsked[key], first + 1);
    // Row 4 was asked once before clearCache and once after it. Its made button then serves the
    // last pass, so the count is 2.
    EXPECT_EQ(buttonAsked[row(4)->dataItem().asObject()], 2) << "a made button is kept";
}

// Inserting at 3 and 6 shifts later rows, so the hidden row 8 and row 9 are counted after both
// insertions.
TEST_F(DetailViewsScene, GroupAndHiddenRowsGetNoButtonAndSpacerRowsOne) {
    grid->rows()->insertObject(plat::Value(std::make_shared<GridEmptyRow>()), 3);
    auto group = std::make_shared<GridGroupRow>();
    grid->rows()->insertObject(plat::Value(group), 6);
    row(8)->setVisible(false);
    draw();
    EXPECT_TRUE(buttonOf(3)) << "spacer";
    EXPECT_FALSE(buttonOf(6)) << "group";
    EXPECT_FALSE(buttonOf(8)) << "hidden";
    EXPECT_TRUE(buttonOf(9));
}

}  // namespace

namespace {

// An empty pointer is an answer (a view-less band), while nullopt leaves the handler's view in
// place.
class ViewDelegate : public OmbriGridDetailProviderDelegate {
public:
    std::optional<std::shared_ptr<plat::View>> detailCellCreating(const Provider&, const std::shared_ptr<GridRow>& row) override {
        ++asked;
        if (row->dataItem().asObject() == blank) return std::shared_ptr<plat::View>();
        if (row->dataItem().asObject() == own) return view;
        return std::nullopt;
    }
    std::shared_ptr<plat::Object> blank, own;
    std::shared_ptr<plat::View> view = plat::View::create();
    int asked = 0;
};

// Rows are opened from the bottom up, so each insertion leaves the indices still to be opened
// unchanged.
TEST_F(DetailViewsScene, TheDelegatesAnswerReplacesTheHandlersViewAnEmptyOneIncluded) {
    auto delegate = std::make_shared<ViewDelegate>();
    delegate->blank = row(1)->dataItem().asObject();
    delegate->own = row(2)->dataItem().asObject();
    provider()->setDelegate(delegate);
    EXPECT_EQ(provider()->delegate(), delegate);
    provider()->doExpandCollapse(3);  // row 3: the delegate does not answer
    provider()->doExpandCollapse(2);  // row 2: its own view
    provider()->doExpandCollapse(1);  // row 1: an empty answer
    draw();
    EXPECT_EQ(delegate->asked, 3);
    EXPECT_EQ(detailCalls, 3) << "the event comes first for every row";
    const auto views = shownIn(DetailClip::Bottom);
    // Row 3 shows the handler's view and row 2 the delegate's. Row 1 got an empty answer, which
    // replaced the handler's view, so it shows none.
    EXPECT_EQ(views.size(), 2u) << "row 1's detail is an empty band";
    EXPECT_NE(std::find(views.begin(), views.end(), delegate->view), views.end());
}

}  // namespace
