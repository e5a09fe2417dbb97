#pragma once

#include <string>
#include <vector>

#include "engine/app/Application.h"
// Tests reach the running scene, its nodes and their labels through the harness alone.
#include "engine/app/Director.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine::testing {

struct HarnessOptions {
    int screenWidth = 750;  // device pixels; the design width 750 fills it
    int screenHeight = 1334;
    std::string dataDir;                   // writable directory; empty: a fresh temporary one
    std::string language = "en";           // the device language the game is told: "en" or "zh"
    std::vector<std::string> searchPaths;  // asset search paths; empty: the built asset pack
};

// The engine without a window: time moves only through frame() and advance(); touches and the back
// key are injected in design coordinates. One harness at a time.
class Harness {
public:
    explicit Harness(const HarnessOptions& options = {});  // engine up, headless
    ~Harness();  // running scene ended, pool drained, engine singletons gone
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    void launch(engine::Application& app);  // runs the application's launch hook
    void frame(float dt = 1.0f / 60);       // one frame: events, timers, actions, updates, pool drain
    void advance(float seconds);            // frames of 1/60 s until that much time has passed
    void touchDown(float x, float y);       // design coordinates, origin at the lower left
    void touchMove(float x, float y);
    void touchUp(float x, float y);
    void tap(float x, float y);             // down, one frame, up
    void back();                            // back key pressed, one frame, released
    std::vector<std::string> takeSounds();  // files started as effect or music since the last call
    std::vector<std::string> takeLog();     // debug log lines since the last call

private:
    std::string _temporaryDir;
    std::vector<std::string> _log;
};

}  // namespace engine::testing
