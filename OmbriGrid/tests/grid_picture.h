#pragma once
// A grid drawn into a picture of its own on white, at a scale: the pixels the pixel tests read.

#include <memory>

#include "OmbriGrid/OmbriGrid.h"
#include "Platform/graphics/image.h"
#include "Platform/graphics/image_context.h"

namespace grid_test {

inline std::shared_ptr<plat::Image> drawGridPicture(OmbriGrid& grid, double scale) {
    const plat::Size size = grid.bounds().size;
    plat::ImageContext image(size, scale, true);
    image.context().setFillColor(plat::Color::white());
    image.context().fillRect({{0, 0}, size});
    grid.drawRect(image.context(), grid.bounds());
    return image.finish();
}

}  // namespace grid_test
