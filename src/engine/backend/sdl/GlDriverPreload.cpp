#include "engine/backend/sdl/GlDriverPreload.h"

#include <dlfcn.h>

#if defined(__linux__) && !defined(__ANDROID__)
#include <link.h>

#include <cstdlib>
#include <string>
#endif

namespace engine::sdl {

#if defined(__linux__) && !defined(__ANDROID__)
namespace {

// GLX's Mesa vendor library; the drivers live in "dri" beside it unless Mesa is told otherwise.
const char* const kMesaVendorLibrary = "libGLX_mesa.so.0";
// Mesa installs its drivers as one file under many names; the software one is always among them.
const char* const kMesaDriver = "swrast_dri.so";

std::string driverDirectory(void* vendor) {
    // Mesa's own override: the first directory it would search.
    if (const char* path = std::getenv("LIBGL_DRIVERS_PATH"); path != nullptr && path[0] != '\0') {
        const std::string paths = path;
        return paths.substr(0, paths.find(':'));
    }
    char origin[4096] = {};
    if (dlinfo(vendor, RTLD_DI_ORIGIN, origin) != 0) {
        return "";
    }
    return std::string(origin) + "/dri";
}

}  // namespace
#endif

GlDriverPreload::GlDriverPreload() {
#if defined(__linux__) && !defined(__ANDROID__)
    thread_ = std::thread([this] {
        void* vendor = dlopen(kMesaVendorLibrary, RTLD_NOW | RTLD_LOCAL);
        if (vendor == nullptr) {
            return;  // not Mesa: its vendor's libraries load as they would have
        }
        libraries_.push_back(vendor);
        const std::string directory = driverDirectory(vendor);
        if (!directory.empty()) {
            if (void* driver = dlopen((directory + "/" + kMesaDriver).c_str(), RTLD_NOW | RTLD_LOCAL)) {
                libraries_.push_back(driver);
            }
        }
    });
#endif
}

GlDriverPreload::~GlDriverPreload() {
    if (thread_.joinable()) {
        thread_.join();
    }
    for (auto library = libraries_.rbegin(); library != libraries_.rend(); ++library) {
        dlclose(*library);
    }
}

}  // namespace engine::sdl
