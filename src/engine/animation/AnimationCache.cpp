/*
 * Keeps one lazily created map from names to animations, whose references hold each entry until it
 * is replaced, removed or the cache is destroyed.
 */
#include "engine/animation/AnimationCache.h"

namespace engine {

namespace {
AnimationCache* instance = nullptr;
}

AnimationCache* AnimationCache::getInstance() {
    if (!instance) {
        instance = new AnimationCache();
    }
    return instance;
}

void AnimationCache::destroyInstance() {
    delete instance;
    instance = nullptr;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (animation) {
        _animations[name] = animation;
    } else {
        // Null removes the name, so the map holds no null entries and a null lookup means absent.
        _animations.erase(name);
    }
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    const auto it = _animations.find(name);
    return it == _animations.end() ? nullptr : it->second.get();
}

void AnimationCache::removeAnimation(const std::string& name) {
    _animations.erase(name);
}

}  // namespace engine
