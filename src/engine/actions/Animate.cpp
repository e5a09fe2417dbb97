/*
 * Plays an animation by turning progress into a frame index and setting that frame on the node.
 * The frame shown at the start is kept so that stop can put it back if the animation asks for
 * that.
 */
#include "engine/actions/Animate.h"

#include <cmath>

#include "engine/animation/Animation.h"
#include "engine/base/Unowned.h"
#include "engine/scene/Node.h"
#include "engine/textures/SpriteFrame.h"

namespace engine {

Animate* Animate::create(Animation* animation) {
    if (animation == nullptr) {
        return nullptr;
    }
    return makeUnowned(new (std::nothrow)
                           Animate(animation, animation->getDuration() * float(animation->getLoops())));
}

Animate::Animate(Animation* animation, float duration) : ActionInterval(duration), _animation(animation) {}

Animate::~Animate() = default;

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _originalFrame = target->getDisplayFrame();
    // No index matches -1, so the first update sets a frame even on a rerun.
    _shownIndex = -1;
}

void Animate::update(float progress) {
    const auto& frames = _animation->getFrames();
    if (frames.empty()) {
        return;
    }
    const long count = long(frames.size());
    const long loops = long(_animation->getLoops() == 0 ? 1 : _animation->getLoops());
    // Frame i of a loop shows from i * delay to (i + 1) * delay; the end shows the last frame.
    long index = count - 1;
    if (progress < 1) {
        // With 4 frames, 2 loops and progress 0.625, floor(5.0) is 5 and 5 % 4 shows frame 1, in
        // the second loop.
        index = long(std::floor(double(progress) * double(count * loops))) % count;
    }
    // Sets the frame only when the index changes, not on every step.
    if (index != _shownIndex) {
        _shownIndex = index;
        _target->setDisplayFrame(frames[size_t(index)].get());
    }
}

void Animate::stop() {
    if (_animation->getRestoreOriginalFrame() && _originalFrame) {
        _target->setDisplayFrame(_originalFrame.get());
    }
    ActionInterval::stop();
}

}  // namespace engine
