#pragma once

#include "engine/app/Application.h"
#include "engine/base/Types.h"

// The game inside the engine: the first screen at launch, and the frame loop and audio stopped while
// the application is in the background.
class AppDelegate : public engine::Application {
public:
    static constexpr const char* kViewName = "brickvale";
    static constexpr float kFrameInterval = 1.0f / 60;
    static const engine::Size designResolutionSize;

    AppDelegate() = default;
    // Shuts the audio engine down.
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    // Nothing is saved here: a game in progress simply stands still until the application returns.
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
