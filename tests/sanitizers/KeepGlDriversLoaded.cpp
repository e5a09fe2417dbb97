// Built into every program of a sanitized build. LeakSanitizer checks for leaks at exit, after
// Mesa's GL drivers have been unloaded with the display: what their globals held then looks lost
// and cannot even be named. Loaded here first and never unloaded, the drivers keep their globals
// to the end, as in a program that never closes its display.
#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <string>

namespace {

const bool kept = [] {
    if (std::getenv("DISPLAY") == nullptr) {
        return false;  // no display, no GL driver
    }
    void* glx = dlopen("libGLX_mesa.so.0", RTLD_LAZY | RTLD_NODELETE);
    char origin[4096];
    if (glx == nullptr || dlinfo(glx, RTLD_DI_ORIGIN, origin) != 0) {
        return false;
    }
    // The software driver, which virtual displays get (absent on machines without one).
    dlopen((std::string(origin) + "/dri/swrast_dri.so").c_str(), RTLD_LAZY | RTLD_NODELETE);
    return true;
}();

}  // namespace
