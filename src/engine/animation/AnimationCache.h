#pragma once

#include <map>
#include <string>

#include "engine/animation/Animation.h"
#include "engine/base/Ref.h"

namespace engine {

// Animations by name; the cache holds a share of each.
class AnimationCache {
public:
    static AnimationCache* getInstance();
    static void destroyInstance();

    // Replaces an animation stored under the same name.
    void addAnimation(Animation* animation, const std::string& name);
    // nullptr when there is none.
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);

private:
    AnimationCache() = default;

    std::map<std::string, RefPtr<Animation>> _animations;
};

}  // namespace engine
