#include "screens/MenuLayer.h"

#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Unowned.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/MenuItemToggle.h"
#include "platform/PlatformHandler.h"
#include "save/GameData.h"
#include "screens/GameScene.h"
#include "screens/panels/ConfirmPanel.h"
#include "screens/panels/HelpPanel.h"
#include "toolkit/RHButtonUtils.h"
#include "toolkit/RHLabelUtils.h"
#include "toolkit/RHRandom.h"
#include "toolkit/RHShaderNode.h"
#include "toolkit/RHSoundEngine.h"
#include "toolkit/RHTextManager.h"
#include "toolkit/RHTools.h"

namespace {

constexpr const char* kButtonSound = "sounds/effect_button.wav";
const engine::Color4B kWhite(255, 255, 255, 255);

std::string text(const std::string& key) {
    return RHTextManager::getInstance()->getStringByName(key);
}

// Gives the bar's buttons one look, so they differ only in icon and caption. The result may be
// null, which the callers check.
engine::MenuItemImage* circleButton(const std::string& icon, const std::string& key) {
    return RHButtonUtils::createFlashBtnWithIconLabel(
        "btn_circle_green.png", "btn_circle_flash.png", icon, 0.55f, engine::Vec2(0.5f, 0.5f), text(key),
        0.2f, kWhite, 1, MenuLayer::kOutlineGreen, engine::Vec2(0.5f, 0.08f));
}

void replaceWithGame() {
    // If the scene cannot be created, the menu simply stays on screen.
    if (GameScene* game = GameScene::create()) {
        engine::Director::getInstance()->replaceScene(game);
    }
}

}  // namespace

MenuLayer* MenuLayer::create() {
    return engine::makeUnownedInit(new (std::nothrow) MenuLayer);
}

bool MenuLayer::init() {
    if (!BaseLayer::init()) {
        return false;
    }
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    addFullScreenBackground("imgs/menu_bg.png");
    addScoreCircle();

    // Without its button pictures the play button is left out, but the rest of the menu is still
    // built.
    if (engine::MenuItemImage* play =
            RHButtonUtils::createNormalBtn("btn_play_nor.png", "btn_play_dow.png", "")) {
        play->setCallback([this](engine::Ref* sender) { onPlay(sender); });
        play->setPosition(window.width * 0.5f, window.height * 0.48f);
        engine::Menu* mainMenu = engine::Menu::create(play);
        // With the menu at the origin, the button's position can be given in window coordinates.
        mainMenu->setPosition(0, 0);
        addChild(mainMenu);
    }
    addBottomBar();

    // Every visit to the menu starts the piece sequence afresh.
    RHRandom::reseed();
    return true;
}

void MenuLayer::addScoreCircle() {
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const engine::Vec2 centre(window.width * 0.5f, window.height * 0.78f);
    const float diameter = window.width * 0.5f;

    if (RHShaderNode* circle = RHShaderNode::create("", "shaders/circle.frag", diameter, diameter)) {
        circle->setMainColor(kCircleColor);
        circle->setStillArea(scoreCircleStillArea(diameter));
        circle->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        circle->setPosition(centre);
        addChild(circle);
    }
    if (engine::Sprite* trophy = engine::Sprite::createWithSpriteFrameName("icon_trophy.png")) {
        trophy->setAnchorPoint(engine::Vec2(0.5f, 0));
        trophy->setPosition(centre.x, centre.y + 0.15f * diameter);
        addChild(trophy);
    }
    engine::Label* best = RHLabelUtils::createLabelWithFontSizeAndColor(
        RHTools::rhIntToStr(GameData::getInstance()->getHighScore(), -1), window.width * 0.06f, kWhite);
    best->setPosition(centre);
    addChild(best);
    engine::Label* caption =
        RHLabelUtils::createLabelWithFontSizeAndColor(text("str_best_record"), window.width * 0.05f, kWhite);
    caption->setAnchorPoint(engine::Vec2(0.5f, 1));
    caption->setPosition(centre.x, centre.y - 0.2f * diameter);
    addChild(caption);
}

engine::Rect MenuLayer::scoreCircleStillArea(float diameter) {
    // Its corners lie at 0.82 of the radius, inside the disc's antialiased edge.
    const float side = 0.58f * diameter;
    return engine::Rect((diameter - side) / 2, (diameter - side) / 2, side, side);
}

void MenuLayer::addBottomBar() {
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    engine::Sprite* bar = engine::Sprite::createWithSpriteFrameName("bottom_menu_bg.png");
    // Without the bar picture there is no bottom row at all, since the buttons are children of the
    // bar.
    if (bar == nullptr) {
        return;
    }
    bar->setAnchorPoint(engine::Vec2(0.5f, 0));
    bar->setPosition(window.width * 0.5f, 0);
    addChild(bar);
    const engine::Size barSize = bar->getContentSize();

    const bool showMore = PlatformHandler::isShowMoreGameBtn();
    const bool showRate = PlatformHandler::isShowRateGameBtn();
    const bool showAbout = PlatformHandler::isShowAboutBtn();
    // One row of the table describes one button, so a new button needs a row here and a handler
    // with this signature. The order of the rows is the order in which the buttons are added.
    struct Entry {
        const char* icon;
        const char* key;
        bool shown;
        void (MenuLayer::*handler)(engine::Ref*);
    };
    const Entry entries[] = {
        {"icon_help_fill.png", "btn_help_str", true, &MenuLayer::onHelp},
        {"icon_more_fill.png", "btn_more_game_str", showMore, &MenuLayer::onMoreGame},
        {"icon_rate_fill.png", "btn_rate_str", showRate, &MenuLayer::onRate},
        {"icon_info_fill.png", "btn_info_str", showAbout, &MenuLayer::onAbout},
    };

    engine::Menu* bottomMenu = engine::Menu::create();
    // Counts only the buttons really added, because the spacing is worked out from it. With two
    // platform entries hidden and every button created, it ends at 3: two from the table and the
    // sound toggle.
    int itemCount = 0;
    for (const Entry& entry : entries) {
        if (!entry.shown) {
            continue;
        }
        engine::MenuItemImage* button = circleButton(entry.icon, entry.key);
        if (button == nullptr) {
            continue;
        }
        // Copied out of the table because the callback runs long after this local array is gone.
        auto handler = entry.handler;
        button->setCallback([this, handler](engine::Ref* sender) { (this->*handler)(sender); });
        bottomMenu->addChild(button);
        ++itemCount;
    }
    engine::MenuItemImage* soundOn = circleButton("sound_on_fill.png", "btn_sound_on_str");
    engine::MenuItemImage* soundOff = circleButton("sound_off_fill.png", "btn_sound_off_str");
    // The toggle needs both of its faces; if either is missing, the bar goes without a sound
    // button.
    if (soundOn != nullptr && soundOff != nullptr) {
        engine::MenuItemToggle* sound = engine::MenuItemToggle::createWithCallback(
            [this](engine::Ref* sender) { onSound(sender); }, soundOn, soundOff);
        bottomMenu->addChild(sound);
        // Index 0 is the sound-on face and 1 the sound-off face, in the order they were passed.
        // onSound relies on the same order, so the two must change together.
        sound->setSelectedIndex(RHSoundEngine::getInstance()->isSoundEnable() ? 0 : 1);
        ++itemCount;
    }
    bottomMenu->alignItemsHorizontallyWithPadding(bottomRowGap(itemCount));
    // The position is relative to the bar, not the window, because the menu becomes the bar's
    // child.
    bottomMenu->setPosition(barSize.width * 0.5f, barSize.height * 0.9f);
    bar->addChild(bottomMenu);
}

void MenuLayer::onPlay(engine::Ref*) {
    RHSoundEngine::getInstance()->playEffect(kButtonSound);
    // With no record of an unfinished game there is nothing to ask, and the game opens directly.
    if (!GameData::getInstance()->isExistIncompleteGame()) {
        replaceWithGame();
        return;
    }
    ConfirmPanel* question = ConfirmPanel::create("str_continue", "str_restart");
    if (question == nullptr) {
        return;
    }
    question->setMessage(text("str_continue_game"));
    // The record is left untouched here, so it is still in GameData when the game scene is
    // created. The panel's callbacks capture nothing and so do not depend on this layer.
    question->setConfirmCallback([] { replaceWithGame(); });
    question->setCancelCallback([] { GameData::getInstance()->cleanIncompleteGame(); });
    question->showPanel();
}

void MenuLayer::onHelp(engine::Ref*) {
    RHSoundEngine::getInstance()->playEffect(kButtonSound);
    // If the panel cannot be created, the tap has no effect beyond its sound.
    if (HelpPanel* help = HelpPanel::create()) {
        help->showView(HELP_SHOW_MENU);
    }
}

void MenuLayer::onMoreGame(engine::Ref*) {
    RHSoundEngine::getInstance()->playEffect(kButtonSound);
    PlatformHandler::showMoreGame();
}

void MenuLayer::onRate(engine::Ref*) {
    RHSoundEngine::getInstance()->playEffect(kButtonSound);
    PlatformHandler::rateGame();
}

void MenuLayer::onAbout(engine::Ref*) {
    RHSoundEngine::getInstance()->playEffect(kButtonSound);
    PlatformHandler::showAbout();
}

void MenuLayer::onSound(engine::Ref* sender) {
    // The click is requested before the setting changes, so a tap that turns the sound off is
    // requested while it is still on.
    RHSoundEngine::getInstance()->playEffect(kButtonSound);
    auto* toggle = dynamic_cast<engine::MenuItemToggle*>(sender);
    // Sound is on only for index 0; a sender that is not a toggle turns it off.
    RHSoundEngine::getInstance()->setSoundEnable(toggle != nullptr && toggle->getSelectedIndex() == 0);
}

void MenuLayer::onLayerKeyBack() {
    BaseLayer::onLayerKeyBack();
    PlatformHandler::showExitView();
    engine::logDebug("=========>>>>>>>> on layer key back");
}
