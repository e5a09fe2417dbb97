#pragma once

#include "engine/actions/Action.h"

namespace engine {

class Animation;
class SpriteFrame;

// Shows the frames of an animation on the node, each for the animation's delay per unit, for all its loops.
class Animate : public ActionInterval {
public:
    // None when `animation` is null.
    static Animate* create(Animation* animation);
    void startWithTarget(Node* target) override;
    void update(float progress) override;
    void stop() override;

private:
    ~Animate() override;
    explicit Animate(Animation* animation, float duration);

    RefPtr<Animation> _animation;
    RefPtr<SpriteFrame> _originalFrame;
    long _shownIndex = -1;
};

}  // namespace engine
