/*
 * Builds animations that play once from numbered frames and stay on the last one. Frames come
 * either from the sprite-frame cache, with the result shared through the animation cache, or from
 * separate picture files, with a new animation on each call.
 */
#include "toolkit/RHAnimationManager.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationCache.h"
#include "engine/textures/SpriteFrameCache.h"

namespace {

RHAnimationManager* instance = nullptr;

// Frame names are bounded by a 64-byte buffer: at most 63 characters.
std::string frameName(const std::string& name, int index) {
    char buffer[64];
    // "walk" and 3 give "walk_3.png". With a one-digit index the base name can have 57 characters
    // before the ending is cut.
    std::snprintf(buffer, sizeof(buffer), "%s_%d.png", name.c_str(), index);
    return buffer;
}

}  // namespace

RHAnimationManager* RHAnimationManager::getInstance() {
    if (!instance) {
        instance = new RHAnimationManager();
    }
    return instance;
}

void RHAnimationManager::releaseInstance() {
    // The pointer is cleared as the object is deleted, so a second call does nothing and a later
    // getInstance makes a new manager.
    delete std::exchange(instance, nullptr);
}

engine::Animation* RHAnimationManager::getAnimationByName(const std::string& name, int count, float delay) {
    engine::AnimationCache* cache = engine::AnimationCache::getInstance();
    // The base name alone is the key: on a hit, count and delay are ignored and the animation
    // first built under that name is returned.
    if (engine::Animation* cached = cache->getAnimation(name)) {
        return cached;
    }
    std::vector<engine::SpriteFrame*> frames;
    for (int i = 0; i < count; ++i) {
        frames.push_back(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName(name, i)));
    }
    // Eight frames with a delay of 0.1 play for 0.8 seconds, once.
    engine::Animation* animation = engine::Animation::create(frames, delay, 1);
    if (animation) {
        animation->setRestoreOriginalFrame(false);
        cache->addAnimation(animation, name);
    }
    return animation;
}

engine::Animation* RHAnimationManager::getAnimationByNameFromPic(const std::string& name, int count,
                                                                 float delay) {
    engine::Animation* animation = engine::Animation::createEmpty();
    if (!animation) {
        return nullptr;
    }
    for (int i = 0; i < count; ++i) {
        animation->addSpriteFrameWithFile(frameName(name, i));
    }
    animation->setDelayPerUnit(delay);
    animation->setLoops(1);
    animation->setRestoreOriginalFrame(false);
    return animation;
}

engine::Animation* RHAnimationManager::getAnimationByFirstFrameName(const std::string& firstFrameName,
                                                                    int count, float delay) {
    // Cutting at the last underscore keeps earlier ones: "hero_run_0.png" gives "hero_run". The
    // number in the given name is dropped, so frames start at 0 whatever it was.
    const size_t underscore = firstFrameName.rfind('_');
    // Callers always pass a name with an underscore; without one the whole name is the base.
    const std::string base =
        underscore == std::string::npos ? firstFrameName : firstFrameName.substr(0, underscore);
    return getAnimationByName(base, count, delay);
}
