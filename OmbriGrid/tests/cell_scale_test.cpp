// Kept cell images against the slow road: a grid drawn several times, under draw states that change
// between frames (the picture's scale, a scale set inside it, the alpha in force, the backdrop, a clip
// through pixels, a transparency group, the scroll position), shows on its last frame what a fresh
// grid drawn once under that frame's state shows, pixel for pixel.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "OmbriGrid/GridCellRange.h"
#include "OmbriGrid/GridPanel.h"
#include "OmbriGrid/GridRowColCollection.h"
#include "OmbriGrid/OmbriGrid.h"
#include "Platform/graphics/image.h"
#include "Platform/graphics/image_context.h"
#include "Platform/testing/pixel_difference.h"
#include "Platform/testing/virtual_clock.h"
#include "Platform/ui/screen.h"
#include "Platform/ui/window.h"
#include "grid_model.h"

namespace cell_scale_test {

using plat::Color;

constexpr plat::Rect GridFrame{0, 0, 150, 90};

// Everything a frame is drawn under.
struct DrawState {
    double scale = 1;  // the picture's
    double inner = 1;  // set by the caller inside the picture
    double alpha = 1;
    Color backdrop = Color::white();
    bool partPixelClip = false;
    bool group = false;
    double scrollY = 0;
};

std::string describe(const DrawState& s) {
    std::ostringstream out;
    out << "scale " << s.scale << " inner " << s.inner << " alpha " << s.alpha << " backdrop (" << s.backdrop.r << ","
        << s.backdrop.g << "," << s.backdrop.b << ")" << (s.partPixelClip ? " clipped through pixels" : "")
        << (s.group ? " in a group" : "") << " scrolled " << s.scrollY;
    return out.str();
}

std::shared_ptr<OmbriGrid> makeGrid(int rows = 12) {
    auto grid = OmbriGrid::create(GridFrame);
    auto source = std::make_shared<plat::Array>();
    for (int i = 0; i < rows; ++i) source->push_back(plat::Value(std::make_shared<grid_test::Record>(i)));
    grid->setItemsSource(source);
    // A see-through fill over the grid's background, and a selection: the layers a cell lays.
    grid->setAlternatingRowBackgroundColor(Color(0.2, 0.6, 0.9, 0.5));
    grid->setSelectionMode(GridSelectionModeCellRange);
    grid->setSelection(std::make_shared<GridCellRange>(2, 1, 3, 2));
    return grid;
}

std::shared_ptr<plat::Image> drawFrame(OmbriGrid& grid, const DrawState& s) {
    grid.setScrollPosition({0, -s.scrollY});
    const plat::Size size{GridFrame.width() * s.inner, GridFrame.height() * s.inner};
    plat::ImageContext image(size, s.scale, true);
    plat::Context& c = image.context();
    c.setFillColor(s.backdrop);
    c.fillRect({{0, 0}, size});
    c.scale(s.inner, s.inner);
    // 0.3 points in from each edge: through pixels at every scale drawn here (1 to 6).
    if (s.partPixelClip) c.clipToRect(GridFrame.insetBy(0.3, 0.3));
    c.setAlpha(s.alpha);
    if (s.group) c.beginTransparencyGroup();
    grid.drawRect(c, grid.bounds());
    if (s.group) c.endTransparencyGroup();
    return image.finish();
}

std::size_t differingPixels(const plat::Image& a, const plat::Image& b) {
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight()) return SIZE_MAX;
    std::size_t n = 0;
    for (std::size_t i = 0, end = static_cast<std::size_t>(a.pixelWidth()) * a.pixelHeight(); i < end; ++i)
        n += a.data()[i] != b.data()[i] ? 1 : 0;
    return n;
}

// The last of `frames` drawn by one grid against a fresh grid drawn once under the last state.
void expectKeptLikeFresh(const std::vector<DrawState>& frames, const std::string& name) {
    auto kept = makeGrid();
    std::shared_ptr<plat::Image> last;
    for (const auto& s : frames) last = drawFrame(*kept, s);
    const auto fresh = drawFrame(*makeGrid(), frames.back());
    ASSERT_TRUE(last && fresh);
    std::string states;
    for (const auto& s : frames) states += "\n  " + describe(s);
    EXPECT_EQ(differingPixels(*last, *fresh), 0u)
        << name << ": " << plat::testing::firstPixelDifference(*last, *fresh) << " after" << states;
}

class CellScale : public ::testing::Test {
protected:
    plat::testing::VirtualClock clock;
};

TEST_F(CellScale, AGridDrawnAgainShowsWhatAFreshGridShowsUnderEveryDrawState) {
    std::mt19937 random(20261212);
    auto pick = [&](auto const& options) { return options[random() % options.size()]; };
    const std::vector<double> scales{1, 2, 3}, inners{1, 1, 1, 1, 1.5, 2}, alphas{1, 1, 1, 0.5, 0.8}, scrolls{0, 0, 7, 28};
    const std::vector<Color> backdrops{Color::white(), Color(0, 0.8, 0), Color(0.3, 0.1, 0.5, 0.6), Color::clear()};
    for (int k = 0; k < 64; ++k) {
        const int draws = 1 + static_cast<int>(random() % 5);
        // A third of the cases draw one state again and again; the others change one part of it
        // between frames.
        const bool changing = random() % 3 != 0;
        std::vector<DrawState> frames;
        DrawState s;
        for (int d = 0; d < draws; ++d) {
            const unsigned part = d == 0 ? 7 : changing ? random() % 7 : 8;
            if (part == 0 || part == 7) s.scale = pick(scales);
            if (part == 1 || part == 7) s.inner = pick(inners);
            if (part == 2 || part == 7) s.alpha = pick(alphas);
            if (part == 3 || part == 7) s.backdrop = pick(backdrops);
            if (part == 4 || part == 7) s.partPixelClip = part == 4 ? !s.partPixelClip : random() % 5 == 0;
            if (part == 5 || part == 7) s.group = part == 5 ? !s.group : random() % 6 == 0;
            if (part == 6 || part == 7) s.scrollY = pick(scrolls);
            frames.push_back(s);
        }
        expectKeptLikeFresh(frames, "case " + std::to_string(k));
    }
}

TEST_F(CellScale, KeptCellsAcrossAScaleChangeAClipThroughPixelsAndHalfAlpha) {
    DrawState atOne, atTwo;
    atTwo.scale = 2;
    expectKeptLikeFresh({atOne, atTwo}, "drawn at scale 1, then at 2");
    expectKeptLikeFresh({atTwo, atOne}, "drawn at scale 2, then at 1");
    // Copies kept at full alpha, then drawn through a clip that cuts the edge pixels of the cells
    // along the picture's edges.
    DrawState clipped;
    clipped.partPixelClip = true;
    expectKeptLikeFresh({atOne, atOne, clipped}, "kept, then clipped through pixels");
    for (const double scale : {1.0, 2.0}) {
        DrawState halfOverGreen;
        halfOverGreen.scale = scale;
        halfOverGreen.alpha = 0.5;
        halfOverGreen.backdrop = Color(0, 0.8, 0);
        const std::string name = "alpha 0.5 over green at scale " + std::to_string(static_cast<int>(scale));
        expectKeptLikeFresh(std::vector<DrawState>(5, halfOverGreen), name + ", five draws");
        // The third draw, the first from what the second kept, shows what the first showed.
        auto grid = makeGrid(5);
        std::vector<std::shared_ptr<plat::Image>> shown;
        for (int d = 0; d < 5; ++d) shown.push_back(drawFrame(*grid, halfOverGreen));
        for (int d = 1; d < 5; ++d) EXPECT_EQ(differingPixels(*shown[0], *shown[d]), 0u) << name << ", draw " << d + 1;
    }
}

// A picture at scale 1 shows a one-point grid line as one pixel of the line's grey over the cell's
// white, whatever the screen's scale; drawn at the screen's 2 and shrunk, it would spread over two
// lighter pixels.
TEST_F(CellScale, AOnePointGridLineIsOnePixelInAPictureAtScaleOne) {
    ASSERT_EQ(plat::Screen::main().scale(), 2);
    auto grid = makeGrid(5);
    grid->setAlternatingRowBackgroundColor(std::nullopt);
    grid->setSelection(std::make_shared<GridCellRange>());
    const auto picture = drawFrame(*grid, DrawState{});
    ASSERT_TRUE(picture);
    // Down the middle of the first column, from the middle of row 0 to the middle of row 1: white
    // but for the line between them.
    const plat::Rect above = grid->cells()->getCellRect(0, 0), below = grid->cells()->getCellRect(1, 0);
    const auto x = static_cast<std::size_t>(above.midX());
    std::vector<std::uint32_t> line;
    for (auto y = static_cast<std::size_t>(above.midY()); y < static_cast<std::size_t>(below.midY()); ++y) {
        const std::uint32_t p = picture->data()[y * static_cast<std::size_t>(picture->pixelWidth()) + x];
        if (p != 0xffffffffu) line.push_back(p);
    }
    EXPECT_EQ(line, std::vector<std::uint32_t>{0xffc6c6c6u}) << "one pixel of grey 198";
}

// The screen's scale changes between frames of a window: the cells drawn at the old scale are made
// again at the new one.
TEST_F(CellScale, EightRowsDrawnAtScaleOneThenAtTheScreensNewScaleTwo) {
    auto window = plat::Window::create(GridFrame);
    auto grid = makeGrid(8);
    window->addSubview(grid);
    plat::Screen::main().setScale(1);
    // Twice: what the second draw keeps is drawn from then on.
    window->renderImage(0);
    window->renderImage(0);
    plat::Screen::main().setScale(2);
    const auto later = window->renderImage(0);
    auto freshWindow = plat::Window::create(GridFrame);
    freshWindow->addSubview(makeGrid(8));
    const auto fresh = freshWindow->renderImage(0);
    ASSERT_TRUE(later && fresh);
    EXPECT_EQ(later->scale(), 2);
    EXPECT_EQ(differingPixels(*later, *fresh), 0u) << plat::testing::firstPixelDifference(*later, *fresh);
}

}  // namespace cell_scale_test
