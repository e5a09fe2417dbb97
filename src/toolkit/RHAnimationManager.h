#pragma once

#include <string>

namespace engine {
class Animation;
}

// Frame animations from pictures named name_0.png, name_1.png, ...; those built from the
// sprite-frame cache are kept in the engine's animation cache under the base name.
class RHAnimationManager {
public:
    static RHAnimationManager* getInstance();
    static void releaseInstance();

    engine::Animation* getAnimationByName(const std::string& name, int count, float delay);
    engine::Animation* getAnimationByNameFromPic(const std::string& name, int count, float delay);
    engine::Animation* getAnimationByFirstFrameName(const std::string& firstFrameName, int count,
                                                    float delay);

private:
    RHAnimationManager() = default;
};
