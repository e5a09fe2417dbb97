#pragma once

#include "engine/backend/Backend.h"

namespace engine {

// No window, no input, no drawing; its clock moves only when waited on.
class HeadlessBackend : public Backend {
public:
    HeadlessBackend(int frameWidth, int frameHeight) : _frameWidth(frameWidth), _frameHeight(frameHeight) {}

    bool openView(const std::string&) override { return true; }
    int getFrameWidth() const override { return _frameWidth; }
    int getFrameHeight() const override { return _frameHeight; }
    bool pumpEvents(Director&) override { return true; }
    Renderer* getRenderer() override { return nullptr; }
    void present() override {}
    double now() const override { return _now; }
    void waitFor(double seconds) override { _now += seconds; }

private:
    int _frameWidth;
    int _frameHeight;
    double _now = 0;
};

}  // namespace engine
