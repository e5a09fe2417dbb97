#pragma once

#include <memory>

#include "engine/backend/Backend.h"
#include "engine/renderer/Renderer.h"

namespace engine {

// No window and no input; draws only into a renderer given to it; its clock moves only when waited on.
class HeadlessBackend : public Backend {
public:
    HeadlessBackend(int frameWidth, int frameHeight) : _frameWidth(frameWidth), _frameHeight(frameHeight) {}

    bool openView(const std::string&) override { return true; }
    int getFrameWidth() const override { return _frameWidth; }
    int getFrameHeight() const override { return _frameHeight; }
    bool pumpEvents(Director&) override { return true; }
    Renderer* getRenderer() override { return _renderer.get(); }
    void present() override {}
    double now() const override { return _now; }
    void waitFor(double seconds) override { _now += seconds; }

    // Frames are drawn into this renderer when one is set (to look at what would be drawn, or to time it).
    void setRenderer(std::unique_ptr<Renderer> renderer) { _renderer = std::move(renderer); }

private:
    int _frameWidth;
    int _frameHeight;
    double _now = 0;
    std::unique_ptr<Renderer> _renderer;
};

}  // namespace engine
