#pragma once
// What the drawing view's last pass left: the geometry its layout worked out, and what its drawing
// recorded for the pie's hit test and tooltip (one hit area and one centre point per drawn slice, in
// drawing order, and the slices' mid angles).

#include <memory>
#include <vector>

#include "ChartCore/IKivoHitArea.h"
#include "KivoCore/KivoGeometry.h"

namespace kivo::detail {

struct PiePassCache {
    // The layout: whether the pass has slices to draw, with the sum it draws with, the room the labels
    // take, the push of every slice (points) and the radii.
    bool laidOut = false;
    double sum = 0;
    double labelDimension = 0;
    double push = 0;
    double radius = 0;
    double innerR = 0;

    // The drawing.
    std::vector<double> angles;
    std::vector<std::shared_ptr<IKivoHitArea>> areas;
    std::vector<std::shared_ptr<KivoPoint>> sliceCenterPoints;
    // A pass has put a pie on screen: an update has an old pie to ease from.
    bool hasDrawn = false;

    void startLayout() {
        laidOut = false;
        labelDimension = 0;
        push = 0;
    }
    void startDrawing() {
        angles.clear();
        areas.clear();
        sliceCenterPoints.clear();
        hasDrawn = true;
    }
};

}  // namespace kivo::detail
