#pragma once

#include "engine/scene/Scene.h"

// Pictures and font of the splash screen.
extern const char* const img_game_age;
extern const char* const splash_font;

// The age rating and the health advice, shown at start when the platform asks for it, then the menu.
class SplashScene : public engine::Scene {
public:
    static constexpr float kShowDuration = 3.5f;
    // Configured texts of the build (settings of the build system).
    static const char* const kHolderName;
    static const char* const kDefaultRegistrationNum;
    // Tags of the two labels that show them.
    static constexpr int kHolderTag = 1;
    static constexpr int kRegistrationTag = 2;

    static SplashScene* create();
    ~SplashScene() override;

    bool init() override;
    void onEnter() override;
    // Replaces the splash with the menu at once.
    void showEndCallback();

private:
    SplashScene() = default;
};
