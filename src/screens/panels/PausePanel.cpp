/*
 * Builds the pause panel's contents and answers its buttons. init lays a title, an inner board and
 * two menus on one body picture, placing them by fractions of its size. Continue and restart close
 * the panel and then run the callback the owner set, while home replaces the whole scene. These
 * three do nothing once the panel is closing; the sound switch leaves it open.
 */
#include "screens/panels/PausePanel.h"

#include "engine/app/Director.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/MenuItemToggle.h"
#include "screens/MenuScene.h"
#include "screens/panels/PanelButtons.h"
#include "toolkit/RHButtonUtils.h"
#include "toolkit/RHLabelUtils.h"
#include "toolkit/RHSoundEngine.h"
#include "toolkit/RHTextManager.h"
#include "toolkit/RHTextureManager.h"

namespace {

constexpr char kPanelImage[] = "imgs/common_panel.png";
constexpr char kBoardImage[] = "imgs/common_board.png";

std::string text(const std::string& key) {
    return RHTextManager::getInstance()->getStringByName(key);
}

engine::MenuItemImage* longButton(const std::string& key) {
    return RHButtonUtils::createFlashBtnWithLabel(
        "btn_long_nor.png", "btn_long_flash.png", text(key), 0.4f, engine::Color4B(254, 245, 237, 255), 4,
        engine::Color4B(65, 131, 29, 255), engine::Vec2(0.5f, 0.5f));
}

}  // namespace

PausePanel::PausePanel() : _heldImages{kPanelImage, kBoardImage} {}

bool PausePanel::init() {
    if (!BasePanel::init()) {
        return false;
    }
    engine::Sprite* body = engine::Sprite::create(kPanelImage);
    engine::MenuItemImage* resume = longButton("str_continue");
    engine::MenuItemImage* restart = longButton("str_restart");
    engine::MenuItemImage* home = panelbuttons::circleButton("icon_home_fill.png", "str_home_page");
    engine::MenuItemToggle* sound = makeSoundSwitch();
    // The parts are checked together before any is attached or used, so a failure leaves nothing
    // half laid out on the panel.
    if (body == nullptr || resume == nullptr || restart == nullptr || home == nullptr || sound == nullptr) {
        return false;
    }
    addCentredBody(body);
    const engine::Size board = body->getContentSize();

    // The font size follows the picture's width: a board 600 wide gives a title of size 66.
    engine::Label* title = RHLabelUtils::createLabelWithSizeColorAndOutline(
        text("pause_title"), board.width * 0.11f, engine::Color4B(254, 235, 237, 255), 4,
        engine::Color4B(117, 56, 32, 255));
    title->setPosition(board.width * 0.5f, board.height * 0.93f);
    body->addChild(title);

    engine::Sprite* inner = engine::Sprite::create(kBoardImage);
    inner->setPosition(board.width * 0.5f, board.height * 0.45f);
    body->addChild(inner);

    // The lambdas hold a plain pointer to the panel, so the buttons must not outlive it. A counted
    // reference here would form a cycle through the panel's own children.
    resume->setCallback([this](engine::Ref* sender) { onResume(sender); });
    restart->setCallback([this](engine::Ref* sender) { onRestart(sender); });
    engine::Menu* upper = engine::Menu::create(resume, restart);
    upper->alignItemsVerticallyWithPadding(board.height * 0.04f);
    upper->setPosition(board.width * 0.5f, board.height * 0.52f);
    body->addChild(upper);

    home->setCallback([this](engine::Ref* sender) { onBackHome(sender); });
    engine::Menu* lower = engine::Menu::create(home, sound);
    lower->alignItemsHorizontallyWithPadding(board.width * 0.02f);
    lower->setPosition(board.width * 0.5f, board.height * 0.2f);
    body->addChild(lower);
    return true;
}

engine::MenuItemToggle* PausePanel::makeSoundSwitch() {
    engine::MenuItemImage* on = panelbuttons::circleButton("sound_on_fill.png", "btn_sound_on_str");
    engine::MenuItemImage* off = panelbuttons::circleButton("sound_off_fill.png", "btn_sound_off_str");
    if (on == nullptr || off == nullptr) {
        return nullptr;
    }
    engine::MenuItemToggle* toggle =
        engine::MenuItemToggle::createWithCallback([this](engine::Ref* sender) { onSound(sender); }, on, off);
    if (toggle != nullptr) {
        // Index 0 is the "on" item because it is passed first above; onSound reads the index the
        // same way, so the order and both tests must change together.
        toggle->setSelectedIndex(RHSoundEngine::getInstance()->isSoundEnable() ? 0 : 1);
    }
    return toggle;
}

void PausePanel::onResume(engine::Ref* /*sender*/) {
    // A second press, or the back key during closing, must not run the callback again.
    if (isClosing()) {
        return;
    }
    // removePanel may drop the last reference to the panel, yet the callback is a member read
    // after it; this reference keeps the panel alive until the method returns.
    engine::RefPtr<PausePanel> keep(this);
    playButtonSound();
    removePanel();
    runCallback(_resumeCallback);
}

void PausePanel::onRestart(engine::Ref* /*sender*/) {
    if (isClosing()) {
        return;
    }
    engine::RefPtr<PausePanel> keep(this);
    playButtonSound();
    removePanel();
    runCallback(_restartCallback);
}

void PausePanel::onBackHome(engine::Ref* /*sender*/) {
    if (isClosing()) {
        return;
    }
    playButtonSound();
    // The panel goes with the old scene; the paused game was saved when play was paused.
    engine::Director::getInstance()->replaceScene(MenuScene::create());
}

void PausePanel::onSound(engine::Ref* sender) {
    playButtonSound();
    // A null sender or one of another type gives null here and leaves the sound setting as it was.
    auto* toggle = dynamic_cast<engine::MenuItemToggle*>(sender);
    if (toggle != nullptr) {
        RHSoundEngine::getInstance()->setSoundEnable(toggle->getSelectedIndex() == 0);
    }
}

void PausePanel::onKeyBackHandle() {
    // onResume ignores its sender, so null will do, and its closing check covers the back key too.
    onResume(nullptr);
}
