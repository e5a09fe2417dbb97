#pragma once

#include <functional>
#include <memory>

#include "engine/backend/Backend.h"

namespace app::session {

// The platform's backend with a say of the session's in every frame's input: the window, clock and
// drawing are the platform's; reading the input calls `pump`, which may read the platform's own.
class SessionBackend : public engine::Backend {
public:
    using Pump = std::function<bool(engine::Director& director, engine::Backend& platform)>;

    SessionBackend(std::unique_ptr<engine::Backend> platform, Pump pump)
        : _platform(std::move(platform)), _pump(std::move(pump)) {}

    bool openView(const std::string& name) override { return _platform->openView(name); }
    int getFrameWidth() const override { return _frameWidth > 0 ? _frameWidth : _platform->getFrameWidth(); }
    int getFrameHeight() const override {
        return _frameWidth > 0 ? _frameHeight : _platform->getFrameHeight();
    }
    bool pumpEvents(engine::Director& director) override { return _pump(director, *_platform); }
    engine::Renderer* getRenderer() override { return _platform->getRenderer(); }
    void present() override { _platform->present(); }
    double now() const override { return _platform->now(); }
    void waitFor(double seconds) override { _platform->waitFor(seconds); }
    bool waitForInput(double seconds) override { return _platform->waitForInput(seconds); }

    engine::Backend& platform() { return *_platform; }
    // The frame the game is laid out in, whatever the platform's: a replay's window may have been made
    // smaller than its recording's, and the layout, which follows the frame's shape, must not change.
    void keepFrame(int width, int height) {
        _frameWidth = width;
        _frameHeight = height;
    }

private:
    std::unique_ptr<engine::Backend> _platform;
    Pump _pump;
    int _frameWidth = 0;  // 0: the platform's
    int _frameHeight = 0;
};

}  // namespace app::session
