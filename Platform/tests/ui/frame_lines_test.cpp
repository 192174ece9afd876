// The frames round views (a layer's border, square or rounded, as every control's frame is drawn)
// held to the rule of lines in real pixels: each side covers
// max(1, round(w·s)) whole device pixels in the frame's colour, with nothing partly painted beside
// it, at whole and fractional scales and wherever the view lies.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/graphics/image.h"
#include "Platform/testing/line_profile.h"
#include "Platform/testing/virtual_clock.h"
#include "Platform/ui/layer.h"
#include "Platform/ui/window.h"

namespace frame_lines_test {

using plat::Color;
using plat::testing::inkRuns;
using plat::testing::linePixels;
using plat::testing::paintedPixel;

const Color Frame(0.2, 0.4, 0.6);
constexpr double Scales[] = {1, 1.25, 1.5, 1.75, 2, 3};

// What is wrong with the four sides of the frame of `frame` (points) in `image`, each crossed through
// its middle from outside to the middle of the frame: one run of `width` pixels of `ink` on white.
std::string sidesProblem(const plat::Image& image, const plat::Rect& frame, double scale, std::uint32_t ink, int width) {
    const std::vector<std::uint32_t> white{paintedPixel(Color::white(), Color::white())};
    const auto px = [&](double v) { return static_cast<int>(std::floor(v * scale)); };
    const int midX = px(frame.midX()), midY = px(frame.midY());
    struct Side {
        const char* name;
        bool alongRow;
        int at, from, to;
    };
    const Side sides[] = {{"left", true, midY, px(frame.x()) - 4, midX},
                          {"right", true, midY, midX, px(frame.maxX()) + 4},
                          {"top", false, midX, px(frame.y()) - 4, midY},
                          {"bottom", false, midX, midY, px(frame.maxY()) + 4}};
    std::ostringstream out;
    for (const Side& side : sides) {
        const auto runs = inkRuns(image, side.alongRow, side.at, side.from, side.to, white);
        const std::string problem = plat::testing::lineProfileProblem(runs, {ink}, width);
        if (!problem.empty()) out << side.name << ": " << problem << "; ";
    }
    return out.str();
}

// The reproduction: a one-point frame at 1.5 was a full pixel and a half-tone one (the border a path
// inset by half its width, never snapped; a square one as much as a rounded one). Generated: widths,
// corner radii and places, each scale.
TEST(FrameLines, LayerBordersCoverWholePixelsInTheirColourAtEveryScale) {
    plat::testing::VirtualClock clock;
    for (double width : {0.5, 1.0, 1.5, 2.0})
        for (double radius : {0.0, 6.0})
            for (double at : {10.0, 10.5, 10.3, 11.75}) {
                auto window = plat::Window::create({0, 0, 120, 90});
                window->setBackgroundColor(Color::white());
                const plat::Rect frame{at, at * 0.7, 71.3, 50.6};
                auto view = plat::View::create(frame);
                view->layer()->setBorderWidth(width);
                view->layer()->setBorderColor(Frame);
                view->layer()->setCornerRadius(radius);
                window->addSubview(view);
                for (double scale : Scales) {
                    SCOPED_TRACE(::testing::Message()
                                 << width << " pt, radius " << radius << ", at " << at << ", scale " << scale);
                    const auto image = window->renderImage(scale);
                    ASSERT_TRUE(image);
                    EXPECT_EQ(sidesProblem(*image, frame, scale, paintedPixel(Frame, Color::white()), linePixels(width, scale)),
                              "");
                }
            }
}

}  // namespace frame_lines_test
