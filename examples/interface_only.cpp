// interface_only <dashboard.plist> <file.png>: loads an interface file and draws it, naming none of its
// control classes in code; the file alone says which controls there are. Each library whose controls
// the file may name is asked to register them, so that a linker that drops unused libraries keeps them.

#include <iostream>
#include <memory>

#include "KivoCalendar/KivoCalendarDynamicKitVersion.h"
#include "OmbriChart/KivoOmbriChartDynamicKitVersion.h"
#include "OmbriGauge/KivoGaugeDynamicKitVersion.h"
#include "OmbriGrid/KivoOmbriGridDynamicKitVersion.h"
#include "OmbriPie/KivoOmbriPieDynamicKitVersion.h"
#include "Platform/runtime/run_loop.h"
#include "Platform/ui/view_coding.h"
#include "Platform/ui/window.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: interface_only <file.plist> <file.png>\n";
        return 2;
    }
    KivoOmbriChartDynamicKitRegisterViews();
    KivoOmbriPieDynamicKitRegisterViews();
    KivoOmbriGridDynamicKitRegisterViews();
    KivoGaugeDynamicKitRegisterViews();
    KivoCalendarDynamicKitRegisterViews();

    std::shared_ptr<plat::View> root;
    try {
        root = plat::loadInterfaceFile(argv[1]);
    } catch (const plat::CoderException& e) {
        std::cerr << "interface_only: " << e.what() << "\n";
        return 1;
    }
    auto window = plat::Window::create(root->frame());
    window->addSubview(root);
    plat::RunLoop::main().runUntilIdle();
    if (!window->writePNG(argv[2], 1)) {
        std::cerr << "interface_only: could not write " << argv[2] << "\n";
        return 1;
    }
    std::cout << "interface_only: loaded " << root->subviews().size() << " controls and wrote " << argv[2] << "\n";
    return 0;
}
