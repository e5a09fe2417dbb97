#pragma once

#include "engine/app/Application.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/base/Types.h"

// The game inside the engine: the first screen at launch, and the frame loop and audio stopped while
// the application is in the background.
class AppDelegate : public engine::Application {
public:
    static constexpr const char* kViewName = "brickvale";
    static constexpr float kFrameInterval = 1.0f / 60;
    static const engine::Size designResolutionSize;

    // The drawing surface asked for before the view is made: RGBA 8 bits each, depth 24, stencil 8,
    // no multisampling.
    static engine::sdl::ContextBits glContextAttrs() { return {8, 8, 8, 8, 24, 8, 0}; }

    // Work for the first screen that can start before the window exists.
    static void prepareFirstScreen();

    AppDelegate() = default;
    // Shuts the audio engine down.
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    // Nothing is saved here: a game in progress simply stands still until the application returns.
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
