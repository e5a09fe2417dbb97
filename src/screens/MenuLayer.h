#pragma once

#include <new>

#include "screens/BaseLayer.h"

namespace engine {
class Ref;
}

// The main menu: the best score in its circle, Play, and the bottom row of help, the optional
// platform buttons and the sound switch.
class MenuLayer : public BaseLayer {
public:
    static constexpr engine::Color4B kOutlineGreen{0, 112, 79, 255};
    static constexpr engine::Color4B kCircleColor{16, 16, 16, 128};

    static MenuLayer* create();

    bool init() override;

    void onPlay(engine::Ref* sender);
    void onHelp(engine::Ref* sender);
    void onMoreGame(engine::Ref* sender);
    void onRate(engine::Ref* sender);
    void onAbout(engine::Ref* sender);
    void onSound(engine::Ref* sender);
    // Hands over to the platform's exit question.
    void onLayerKeyBack() override;

    // The square in the middle of the score circle, `diameter` across in its own space, that
    // shaders/circle.frag draws the same at every time: its disc fills the inside with one colour out to
    // 0.84 of the radius, under the turning band and the pulse.
    static engine::Rect scoreCircleStillArea(float diameter);

    // Gap between the n items of the bottom row.
    static float bottomRowGap(int itemCount) { return 43.0f - 7.0f * itemCount; }

protected:
    // The keys move a highlight over Play and the bottom row.
    bool hasKeyButtons() const override { return true; }

private:
    MenuLayer() { isKeyBackEnabled = true; }

    void addScoreCircle();
    void addBottomBar();
};
