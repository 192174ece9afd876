#pragma once
// A grid drawn into a picture of its own on white, at a scale: the pixels the pixel tests read.

#include <memory>

#include "OmbriGrid/OmbriGrid.h"
#include "Platform/graphics/image.h"
#include "Platform/graphics/image_context.h"

namespace grid_test {

// Headers shown, no lines, no selection, and every background white, so that only text leaves ink.
inline void showOnlyText(OmbriGrid& grid) {
    grid.setHeadersVisibility(1);
    grid.setGridLinesVisibility(0);
    grid.setHeaderGridLinesColor(plat::Color::white());
    grid.setColumnHeaderBackgroundColor(plat::Color::white());
    grid.setAlternatingRowBackgroundColor(plat::Color::white());
    grid.setSelectionMode(GridSelectionModeNone);
}

inline std::shared_ptr<plat::Image> drawGridPicture(OmbriGrid& grid, double scale) {
    const plat::Size size = grid.bounds().size;
    plat::ImageContext image(size, scale, true);
    image.context().setFillColor(plat::Color::white());
    image.context().fillRect({{0, 0}, size});
    grid.drawRect(image.context(), grid.bounds());
    return image.finish();
}

}  // namespace grid_test
