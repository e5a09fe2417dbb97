#pragma once

#include <cstdint>
#include <string>

#include "screens/panels/BasePanel.h"

namespace engine {
class ScrollView;
}

// How the help is presented.
enum HELP_SHOW : int32_t {
    HELP_SHOW_GAME = 0,  // a sheet sliding in from the right, closed by an arrow
    HELP_SHOW_MENU = 1,  // a full page zooming in, with a title bar and a back button
};

// The game's instructions: four pages of text and picture in a vertical scroll view, and at a desktop
// the keys above them. It opens and closes with animations of its own rather than the base panel's.
class HelpPanel : public BasePanel {
public:
    static constexpr float kAnimationDuration = 0.2f;
    // Width of the strip at the left edge that the open sheet leaves uncovered.
    static constexpr float kSheetLeftGap = 100;
    static constexpr float kPageGap = 80;
    // With a keyboard (Device::hasKeyboard), a page of text telling the keys tops the four.
    static constexpr const char* kKeysPage = "info_help_keys";
    static constexpr engine::Color4B kBodyColor{124, 74, 55, 255};

    static HelpPanel* create() { return engine::makeUnownedInit(new (std::nothrow) HelpPanel); }
    ~HelpPanel() override;

    bool init() override;

    // Runs once the panel has finished closing.
    void setCloseCallback(const Callback& callback) { _closeCallback = callback; }
    // Builds the presentation and puts the panel on the running scene, if there is one.
    void showView(HELP_SHOW mode);
    // Builds the presentation with its opening animation; an unknown mode builds nothing.
    void buildHelpView(HELP_SHOW mode);
    // The four pages stacked upwards from `start` (design pixels), and the keys' page above them.
    engine::ScrollView* buildScrollView(int start);
    void onClose(engine::Ref* sender);
    // Closes, like the close button.
    void onKeyBackHandle() override;

    HELP_SHOW getShowMode() const { return _showMode; }

private:
    // Holds the help sheet for as long as the panel lives.
    HelpPanel();
    void buildMenuPage(const engine::Size& window);
    void buildGameSheet(const engine::Size& window);
    // A page's text with its lower edge at height y; returns its height.
    static float addPageText(engine::ScrollView* view, const std::string& key, float y);

    HELP_SHOW _showMode = HELP_SHOW_MENU;
    Callback _closeCallback;
};
