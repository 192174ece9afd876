#pragma once
// How the drawing view draws: the settings the pie forwards (plain stores: the pie decides what it
// redraws), the turn its transform applies, and what the pie hands over before each pass (its frame of
// labels, colours and selection look, the square, the engine, the selected slice).

#include <cstdint>
#include <memory>
#include <numbers>

#include "KivoCore/IKivoRenderEngine.h"
#include "KivoCore/KivoGeometry.h"
#include "OmbriPie/OmbriPieControl.h"
#include "pass/PieFrame.h"

namespace kivo::detail {

struct PieLook {
    // Degrees; where slice 0 begins.
    double startAngle = 0;
    // Fraction of the radius; above 0 draws a doughnut.
    double innerRadius = 0;
    // Fractions of the radius: the push of every slice, and the extra push of the selected one.
    double offset = 0;
    double selectedItemOffset = 0;
    double sliceBorderWidth = 0;
    // Slices run counter-clockwise.
    bool reversed = false;
    // Gap between the pie and labels outside it.
    double padding = OmbriPieControl::DefaultPadding;
    // Radians: the turn applied to the view's transform.
    double rotationAngle = 0;

    // Handed over by the pie before each pass.
    std::shared_ptr<const PieFrame> frame;
    std::shared_ptr<KivoRect> rectPie = KivoRect::create();
    std::shared_ptr<IKivoRenderEngine> engine;
    std::int64_t selectedIndex = 0;

    // The start angle in the radians the slices are drawn in.
    double startRadians() const { return startAngle * std::numbers::pi / 180; }
    // Whether the pie's square has room in it.
    bool hasRoom() const { return rectPie && rectPie->width() > 0 && rectPie->height() > 0; }
};

}  // namespace kivo::detail
