// Made from an interface file: the same internal initialiser as from a frame, after the platform
// view has decoded its own keys. The classes register by name when the library loads.

#include "OmbriPie/OmbriPie.h"
#include "Platform/ui/view_coding.h"

std::shared_ptr<OmbriPie> OmbriPie::create(const plat::Coder& coder) {
    return initializedFromCoder(std::shared_ptr<OmbriPie>(new OmbriPie(decodedFrame(coder))), coder);
}

// The drawing view from a coder has no pie, so it draws nothing (see OmbriPieControl.h).
std::shared_ptr<OmbriPieControl> OmbriPieControl::create(const plat::Coder& coder) {
    return initializedFromCoder(std::shared_ptr<OmbriPieControl>(new OmbriPieControl(nullptr, decodedFrame(coder))), coder);
}

namespace {

[[maybe_unused]] const bool registeredOmbriPie = plat::registerCodedView<OmbriPie>("OmbriPie");
[[maybe_unused]] const bool registeredOmbriPieControl = plat::registerCodedView<OmbriPieControl>("OmbriPieControl");

}  // namespace
