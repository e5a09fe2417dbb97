// The game in a browser's page: the same application on the SDL backend, drawing into the page's
// canvas in device pixels. The page (web/index.html) preloads the asset pack at /pack, mounts the
// data folder at /data from the browser's storage before this runs, and its platform script answers
// for the Java side. Frames come from the browser's display callback once main has returned.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/AppDelegate.h"
#include "app/Launch.h"
#include "app/Options.h"
#include "engine/app/Director.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "toolkit/RHRandom.h"

namespace {

const char* const kProgram = "brickvale";
const char* const kPackDir = "/pack";
const char* const kDataDir = "/data";
const char* const kCanvas = "#canvas";

engine::sdl::SdlBackend* page = nullptr;

int fail(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
    return 1;
}

void pushKey(Uint32 type, SDL_Keycode key) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

}  // namespace

extern "C" {

// The browser's back (a history entry the page keeps): the phone's back key, pressed and released.
EMSCRIPTEN_KEEPALIVE void brickvale_back() {
    pushKey(SDL_KEYDOWN, SDLK_AC_BACK);
    pushKey(SDL_KEYUP, SDLK_AC_BACK);
}

// The page's counters: frames the game ran, frames it showed (one like the frame on screen is not
// shown again), and whether it stands in the background.
EMSCRIPTEN_KEEPALIVE double brickvale_frames_run() {
    return engine::Director::getInstance()->getTotalFrames();
}
EMSCRIPTEN_KEEPALIVE double brickvale_frames_shown() {
    return page != nullptr ? static_cast<double>(page->getPresentedFrames()) : 0;
}
EMSCRIPTEN_KEEPALIVE int brickvale_in_background() {
    return page != nullptr && page->isInBackground() ? 1 : 0;
}
}

// The page passes "--seed N" when its address asks for one, as the desktop's --seed: the same Play
// gives the same pieces.
int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--seed") == 0) {
            char* end = nullptr;
            const unsigned long seed = std::strtoul(argv[i + 1], &end, 10);
            if (end == argv[i + 1] || *end != '\0' || seed > 0xFFFFFFFFul) {
                return fail(std::string("--seed: not a seed: ") + argv[i + 1]);
            }
            RHRandom::fixSeed(static_cast<uint32_t>(seed));
        }
    }
    app::Options options;
    options.dataDir = kDataDir;
    if (const std::string error = app::applyOptions(options, {kPackDir}); !error.empty()) {
        return fail(error);
    }

    // The window is the canvas as the page lays it out; SDL makes its drawing buffer that size in
    // device pixels.
    double cssWidth = 0;
    double cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    engine::sdl::SdlBackendConfig config;
    config.width = std::max(1, static_cast<int>(std::lround(cssWidth)));
    config.height = std::max(1, static_cast<int>(std::lround(cssHeight)));
    config.bits = AppDelegate::glContextAttrs();
    auto backend = std::make_unique<engine::sdl::SdlBackend>(config);
    if (!backend->openView(AppDelegate::kViewName)) {
        return fail("cannot draw: " + backend->getFailureDetail());
    }
    // Opened at once: a page has no threads to load it on, and it costs the first frame nothing
    // worth waiting for. The page resumes its sound on the first touch, as browsers require.
    engine::sdl::SdlBackend::installAudio();
    page = backend.get();
    engine::Director::getInstance()->setBackend(std::move(backend));

    // Lives on after main returns: the browser runs its frames.
    static AppDelegate application;
    if (application.run() != 0) {
        return fail("the game could not start");
    }
    return 0;
}
