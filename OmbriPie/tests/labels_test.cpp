/*
 * Checks the data labels. It covers how templates are filled, how much room labels claim along the
 * radius, where they stand for each position, and how an application renderer sizes its boxes and
 * hears of each pass. RecordingRenderer replaces the pie's label renderer. It answers a fixed
 * dimension or size, and it records each call and each box it is asked to render into. PieLabels
 * builds one over the pie's data label and installs it only when a test calls
 * useRecordingRenderer. The last test checks the starting state of a hit test info.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "OmbriPie/KivoPieHitTestInfo.h"
#include "Platform/testing/geometry_matchers.h"
#include "Platform/testing/special_values.h"
#include "drawing_fixture.h"

using pie_testing::PieDrawing;
using plat::testing::PointNear;

namespace {

using plat::testing::Pi;

// A renderer whose labels all need `dimension` points; it records what it is asked.
class RecordingRenderer : public OmbriPieDataLabelRenderer {
public:
    using OmbriPieDataLabelRenderer::OmbriPieDataLabelRenderer;
    // The points every label claims, whatever its text.
    double dimension = 50;
    // The answer to getLabelSize; a null answer gives no size.
    std::shared_ptr<KivoSize> answeredSize;
    // Counts dimension queries, so a test can check that a pass asks once per slice.
    int dimensionCalls = 0;
    // The calls in the order they arrived: "clear", "size" and "render" with the name.
    std::vector<std::string> heard;
    std::vector<plat::Point> centres;  // of the boxes handed to render
    std::vector<std::shared_ptr<KivoRect>> boxes;

    double dataLabelDimension(const std::string&, std::int64_t, double) override {
        ++dimensionCalls;
        return dimension;
    }
    void render(const std::string& name, const std::shared_ptr<KivoRect>& rect, std::int64_t, double,
                const std::vector<double>&) override {
        heard.push_back("render " + name);
        boxes.push_back(rect);
        centres.push_back({rect->left() + rect->width() / 2, rect->top() + rect->height() / 2});
    }
    std::shared_ptr<KivoSize> getLabelSize(const std::string&, std::int64_t, double, const std::vector<double>&) override {
        heard.push_back("size");
        return answeredSize;
    }
    void clearXamarinDataLabelIfUpdated() override { heard.push_back("clear"); }
};

class PieLabels : public PieDrawing {
protected:
    // Built over the pie's own data label, but not yet the pie's renderer.
    std::shared_ptr<RecordingRenderer> renderer = std::make_shared<RecordingRenderer>(pie, pie->dataLabel());

    void useRecordingRenderer() { pie->setDataLabelRenderer(renderer); }
    double distanceFromCentre(const plat::Point& p, double c) const { return std::hypot(p.x - c, p.y - c); }
};

}  // namespace

TEST_F(PieLabels, ATemplateIsFilledInOneScan) {
    const auto& label = pie->dataLabel();
    const auto& r = pie->dataLabelRenderer();
    struct Case {
        std::optional<std::string> content;
        std::string format, name;
        std::int64_t index;
        double value;
        std::string text;
    };
    const Case cases[] = {
        {"{name}: {value}", "", "East", 2, 62, "East: 62"},
        {"{pointIndex}", "", "East", 0, 62, "0"},
        {"{pointIndex}", "", "West", 1, 13, "1"},
        {"{pointIndex}", "", "North", 2, 80, "2"},
        {std::nullopt, "", "East", 0, 62.7, "62"},
        {std::nullopt, "", "East", 0, -3.9, "-3"},
        {"{value}", "0.00", "East", 0, 62, "62.00"},
        {"{name}|{value}|{pointIndex}", "", "{value}", 4, 7, "{value}|7|4"},  // a name is never scanned again
        {"{name}{name} {nam", "", "{pointIndex}", 0, 1, "{pointIndex}{pointIndex} {nam"},
    };
    for (const auto& c : cases) {
        label->setContent(c.content);
        label->setDataLabelFormat(c.format);
        // The content is scanned once and each placeholder's text is put in as is. A name such as
        // "{value}" is never expanded, an unclosed "{nam" stays literal, and the format "0.00"
        // shapes {value}.
        EXPECT_EQ(r->labelText(c.name, c.index, c.value), c.text) << c.content.value_or("nil");
    }
}

TEST_F(PieLabels, ABorderWidthAddsFourTimesItselfToTheDimension) {
    const auto& label = pie->dataLabel();
    const auto& r = pie->dataLabelRenderer();
    // The position is still the default, so the label claims no room.
    EXPECT_EQ(r->dataLabelDimension("East", 0, 62), 0.0);  // labels off
    label->setPosition(KivoPieLabelPositionInside);
    const double plain = r->dataLabelDimension("East", 0, 62);
    EXPECT_GT(plain, 0);
    label->setDataLabelBorderWidth(2);
    // A border of 2 adds 4 times 2 = 8 points.
    EXPECT_DOUBLE_EQ(r->dataLabelDimension("East", 0, 62), plain + 8);
}

TEST_F(PieLabels, OutsideLabelsWiderThanThePieLeaveItNoRadiusRatherThanANegativeOne) {
    useRecordingRenderer();
    renderer->dimension = 500;
    pie->dataLabel()->setPosition(KivoPieLabelPositionOutside);
    bind({1, 2});
    draw();
    // A claim of 500 leaves less than nothing; the radius stops at 0 and both slices still get
    // areas.
    EXPECT_EQ(view->radius(), 0);
    EXPECT_EQ(view->areas().size(), 2u);
}

TEST_F(PieLabels, LabelsStandInsideOutsideOrAtTheMiddleOfTheirSlices) {
    useRecordingRenderer();
    bind({1, 1, 2});
    // The middles of {1, 1, 2} from start 0: a quarter, a quarter and a half turn.
    const double mids[] = {Pi / 4, 3 * Pi / 4, 3 * Pi / 2};
    struct Case {
        std::int64_t position;
        double side, inner;
        double radius, distance;
    };
    const Case cases[] = {
        {KivoPieLabelPositionInside, 200, 0, 100, 100 - 25 - 5},
        {KivoPieLabelPositionOutside, 300, 0, 100, 133},
        {KivoPieLabelPositionCenter, 200, 0, 100, 50},
        {KivoPieLabelPositionCenter, 200, 0.5, 100, 75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        pie->dataLabel()->setPosition(c.position);
        pie->setInnerRadius(c.inner);
        renderer->centres.clear();
        renderer->boxes.clear();
        renderer->dimensionCalls = 0;
        draw(c.side);
        EXPECT_DOUBLE_EQ(view->radius(), c.radius);
        ASSERT_EQ(renderer->centres.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_THAT(renderer->centres[i], PointNear(at(c.side / 2, c.side / 2, c.distance, mids[i]))) << i;
            // The box handed to render is half the radius wide in every position.
            EXPECT_DOUBLE_EQ(renderer->boxes[i]->width(), c.radius / 2);
        }
        // Measured once per pass: one question per labelled slice.
        EXPECT_EQ(renderer->dimensionCalls, 3);
    }
}

TEST_F(PieLabels, ALabelFollowsItsPushedSliceAndAReversedPieLabelsItsOwnSlices) {
    useRecordingRenderer();
    pie->dataLabel()->setPosition(KivoPieLabelPositionCenter);
    pie->setReversed(true);
    pie->setStartAngle(90);
    pie->setOffset(0.1);
    pie->setSelectedItemOffset(0.2);
    bind({1, 3, 2});
    // Reversed from 90° with both offsets, so slice 1 is pushed 0.3 of the radius and the others
    // 0.1.
    draw(200, 1);
    ASSERT_EQ(renderer->centres.size(), 3u);
    for (std::size_t k = 0; k < view->areas().size(); ++k) {
        // Areas follow drawing order while labels are rendered by slice index; the tag links the
        // two.
        const auto tag = static_cast<std::size_t>(view->areas()[k]->tag().asInteger());
        const auto& c = view->sliceCenterPoints()[k];
        // The label stands where the slice's own centre point is, pushes included.
        EXPECT_THAT(renderer->centres[tag], PointNear({c->x(), c->y()}, 1e-9)) << tag;
        EXPECT_TRUE(view->areas()[k]->contains(KivoPoint(renderer->centres[tag].x, renderer->centres[tag].y))) << tag;
    }
}

TEST_F(PieLabels, TheDefaultBoxReachesTwoBorderWidthsBeyondTheTextAndTurnsBackWithTheView) {
    const auto& label = pie->dataLabel();
    label->setPosition(KivoPieLabelPositionInside);
    label->setDataLabelBorderWidth(2);
    label->setDataLabelBorderColor(plat::Color(1, 0, 0));
    label->setDataLabelBackgroundColor(plat::Color(0, 1, 0));
    bind({1});
    draw();
    // Labels are placed Inside with a red border of 2 on green; the single slice's label is "1".
    const plat::DrawOp* text = rec.findText("1");
    // The label's box: the red outline of width 2.
    const auto findBox = [&]() -> const plat::DrawOp* {
        for (const plat::DrawOp* op : rec.strokes())
            if (op->color == plat::Color(1, 0, 0) && op->userLineWidth == 2) return op;
        return nullptr;
    };
    const plat::DrawOp* box = findBox();
    ASSERT_TRUE(text && box);
    EXPECT_TRUE(rec.findFill(plat::Color(0, 1, 0)));
    const plat::Rect t = text->bounds(), b = box->bounds();
    // Two border widths beyond the text on each side: 4 at the left and top, 8 more in width and
    // height.
    EXPECT_NEAR(t.x() - b.x(), 4, 1e-6);
    EXPECT_NEAR(t.y() - b.y(), 4, 1e-6);
    EXPECT_NEAR(b.width() - t.width(), 8, 1e-6);
    EXPECT_NEAR(b.height() - t.height(), 8, 1e-6);
    EXPECT_NEAR(text->rotationDegrees(), 0, 1e-9);
    const plat::Point centre{t.x() + t.width() / 2, t.y() + t.height() / 2};

    // The view turned by pi / 6 draws the label turned back by -30 degrees, about the same centre,
    // so the text stays level.
    view->setRotationAngle(Pi / 6);
    draw();
    text = rec.findText("1");
    ASSERT_TRUE(text);
    EXPECT_NEAR(text->rotationDegrees(), -30, 1e-9);
    const plat::Rect turned = text->bounds();
    EXPECT_THAT((plat::Point{turned.x() + turned.width() / 2, turned.y() + turned.height() / 2}), PointNear(centre, 1e-6));
    ASSERT_TRUE(findBox());
    EXPECT_NEAR(findBox()->rotationDegrees(), -30, 1e-9);
    // Every save made to draw the turned label is restored.
    EXPECT_EQ(rec.saveDepth(), 0u);
}

TEST_F(PieLabels, PositionNoneTakesNoRoomAndDrawsNothing) {
    // Content alone shows nothing while the position is still the default.
    pie->dataLabel()->setContent("{name}");
    bind({1, 2});
    draw();
    EXPECT_EQ(view->radius(), 100);
    EXPECT_TRUE(rec.texts().empty());
    pie->dataLabel()->setPosition(KivoPieLabelPositionOutside);
    draw();
    EXPECT_LT(view->radius(), 100);
    // Outside labels take room and draw the fixture's slice names.
    EXPECT_EQ(rec.strings(), (std::vector<std::string>{"s0", "s1"}));
}

TEST_F(PieLabels, AnApplicationRendererSizesOutsideLabelsItself) {
    useRecordingRenderer();
    pie->setIsXamarinLabel(true);
    pie->dataLabel()->setPosition(KivoPieLabelPositionOutside);
    renderer->answeredSize = KivoSize::create(30, 40);
    bind({1, 1});
    draw();
    // The answered 30 by 40 size takes 50 points off the radius of 100.
    EXPECT_DOUBLE_EQ(view->radius(), 100 - 50);
    // Its box is the slice's centre and the way to the rim.
    ASSERT_EQ(renderer->boxes.size(), 2u);
    // The box starts at the slice's centre, x = 100.
    EXPECT_DOUBLE_EQ(renderer->boxes[0]->left(), 100);
    EXPECT_NEAR(renderer->boxes[0]->height(), 50, 1e-12);  // r sin(pi/2)

    renderer->answeredSize = nullptr;  // not answered: no room
    // With no size answered, the pass gives the labels no room.
    draw();
    EXPECT_EQ(view->radius(), 100);
}

// The push is a fraction of the radius that fits the pushes in the square, before the labels take
// their room out of it: labels make the slices smaller, not closer together.
TEST_F(PieLabels, OutsideLabelsShrinkTheSlicesButNotTheirPush) {
    useRecordingRenderer();
    pie->dataLabel()->setPosition(KivoPieLabelPositionOutside);
    pie->setOffset(0.2);
    bind({1, 1});
    struct Case {
        const char* what;
        bool applicationSized;
    };
    const Case cases[] = {{"labels 25 points along the radius", false}, {"an application's labels 15 by 20", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pie->setIsXamarinLabel(c.applicationSized);
        renderer->dimension = 25;
        renderer->answeredSize = KivoSize::create(15, 20);
        // The side of 300 gives a half side of 150.
        draw(300);
        // r = 150 / 1.2 = 125 gives the push 0.2 x 125 = 25; the labels leave a radius of 100.
        EXPECT_DOUBLE_EQ(view->radius(), 100);
        const auto* top = rec.findFill(pie->getColor(0));
        const auto* bottom = rec.findFill(pie->getColor(1));
        ASSERT_TRUE(top && bottom);
        // The top slice is pushed up 25 points, so its lowest point is 125, and the bottom one
        // starts at 175.
        EXPECT_NEAR(top->bounds().maxY(), 150 - 25, 1e-9);
        EXPECT_NEAR(bottom->bounds().minY(), 150 + 25, 1e-9);
        // The top slice reaches 100 above its pushed edge: the label room came off the radius and
        // not off the push.
        EXPECT_NEAR(top->bounds().minY(), 150 - 25 - 100, 1e-6);
    }
}

TEST_F(PieLabels, AnApplicationRendererHearsOfEachPassBeforeItsLabels) {
    useRecordingRenderer();
    pie->setIsXamarinLabel(true);
    pie->dataLabel()->setPosition(KivoPieLabelPositionInside);
    bind({1, 1});
    draw();
    draw();
    // Each pass begins with one clear, then renders the labels in slice order.
    EXPECT_EQ(renderer->heard, (std::vector<std::string>{"clear", "render s0", "render s1", "clear", "render s0", "render s1"}));
}

TEST(PieHitTestInfo, StartsWithAnEmptySliceAtTheOrigin) {
    auto pie = OmbriPie::create({0, 0, 100, 100});
    const auto info = KivoPieHitTestInfo::create(pie, 12, 34);
    EXPECT_EQ(info->x(), 12);
    EXPECT_EQ(info->y(), 34);
    EXPECT_EQ(info->pie(), pie);
    ASSERT_TRUE(info->dataPoint() && info->sliceCenter());
    EXPECT_EQ(info->dataPoint()->pointIndex(), 0);
    // A new info holds the given point and pie, with slice 0 at 0 percent and its centre at the
    // origin.
    EXPECT_EQ(info->dataPoint()->percentage(), 0);
    EXPECT_EQ(info->sliceCenter()->x(), 0);
}
