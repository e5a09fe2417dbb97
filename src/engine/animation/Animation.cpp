/*
 * Builds autoreleased animations, with both factories and the file loader passing their frames
 * through addSpriteFrame, the one place that drops nulls.
 */
#include "engine/animation/Animation.h"

namespace engine {

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops) {
    auto* animation = new Animation();
    for (SpriteFrame* frame : frames) {
        animation->addSpriteFrame(frame);
    }
    animation->_delayPerUnit = delayPerUnit;
    animation->_loops = loops;
    animation->autorelease();
    return animation;
}

Animation* Animation::createEmpty() {
    return create({}, 0);
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame) {
        _frames.emplace_back(frame);
    }
}

bool Animation::addSpriteFrameWithFile(const std::string& imagePath) {
    SpriteFrame* frame = SpriteFrame::createWithFile(imagePath);
    // A failed load arrives here as null and leaves the frames unchanged; only the result tells.
    addSpriteFrame(frame);
    return frame != nullptr;
}

}  // namespace engine
