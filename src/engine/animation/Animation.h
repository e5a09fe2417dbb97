#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/textures/SpriteFrame.h"

namespace engine {

// Frames shown one after another, each for delayPerUnit seconds, `loops` times.
class Animation : public Ref {
public:
    // Missing (null) frames are skipped.
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops = 1);
    static Animation* createEmpty();

    void addSpriteFrame(SpriteFrame* frame);
    // Adds the whole image as a frame; false (and one log line) when it cannot be loaded.
    bool addSpriteFrameWithFile(const std::string& imagePath);

    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return _frames; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    void setDelayPerUnit(float delay) { _delayPerUnit = delay; }
    unsigned getLoops() const { return _loops; }
    void setLoops(unsigned loops) { _loops = loops; }
    // Whether the sprite shows its earlier picture again when the animation ends (default false).
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    // One loop's length in seconds.
    float getDuration() const { return _delayPerUnit * float(_frames.size()); }

private:
    Animation() = default;

    std::vector<RefPtr<SpriteFrame>> _frames;
    float _delayPerUnit = 0;
    unsigned _loops = 1;
    bool _restoreOriginalFrame = false;
};

}  // namespace engine
