/*
 * Turns the end of a game into a result board and settles the game's data while building it. init
 * reads the score and the stored best, records a new best, draws both numbers and only then resets
 * the level data, so its order matters. The play-again button and the back key share onNewGame,
 * which closes the panel with the base pop-out, while onHomePage replaces the whole scene. The
 * other two buttons hand over to the platform and leave the panel open.
 */
#include "screens/panels/GameOverPanel.h"

#include <vector>

#include "engine/app/Director.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "platform/PlatformHandler.h"
#include "rules/LevelData.h"
#include "save/GameData.h"
#include "screens/MenuScene.h"
#include "screens/panels/PanelButtons.h"
#include "toolkit/RHButtonUtils.h"
#include "toolkit/RHLabelUtils.h"
#include "toolkit/RHSoundEngine.h"
#include "toolkit/RHTextManager.h"
#include "toolkit/RHTextureManager.h"
#include "toolkit/RHTools.h"

using engine::Color4B;
using engine::Vec2;

namespace {

constexpr char kPanelImage[] = "imgs/common_panel.png";
constexpr char kFireworks[] = "particles/particle_lihua.plist";

std::string text(const std::string& key) {
    return RHTextManager::getInstance()->getStringByName(key);
}

engine::ParticleSystemQuad* firework(const Vec2& position, float angle) {
    engine::ParticleSystemQuad* emitter = engine::ParticleSystemQuad::create(kFireworks);
    if (emitter != nullptr) {
        // No caller keeps a pointer to the emitter, so it has to take itself off the scene when it
        // finishes.
        emitter->setAutoRemoveOnFinish(true);
        emitter->setPosition(position);
        emitter->setAngle(angle);
    }
    return emitter;
}

}  // namespace

// The picture is held from construction on, before init creates the body sprite from it.
GameOverPanel::GameOverPanel() : _heldImages{kPanelImage} {}

bool GameOverPanel::init() {
    if (!BasePanel::init()) {
        return false;
    }
    engine::Sprite* body = engine::Sprite::create(kPanelImage);
    engine::MenuItemImage* again = RHButtonUtils::createFlashBtnWithLabel(
        "btn_long_nor.png", "btn_long_flash.png", text("str_play_again"), 0.38f, Color4B(254, 245, 236, 255),
        2, Color4B(62, 128, 26, 255), Vec2(0.5f, 0.5f));
    // Checked before any game data is touched: a failed set-up records no score, asks for no
    // advertisement and resets nothing.
    if (body == nullptr || again == nullptr) {
        return false;
    }
    addCentredBody(body);
    const engine::Size board = body->getContentSize();

    engine::Label* title = RHLabelUtils::createLabelWithSizeColorAndOutline(
        text("game_over_title"), board.width * 0.12f, Color4B(254, 235, 237, 255), 4,
        Color4B(117, 56, 32, 255));
    title->setPosition(board.width * 0.5f, board.height * 0.93f);
    body->addChild(title);

    engine::Sprite* scoreFrame = engine::Sprite::createWithSpriteFrameName("score_border.png");
    scoreFrame->setPosition(board.width * 0.5f, board.height * 0.73f);
    body->addChild(scoreFrame);

    // Copied before resetData runs near the end of init, so the board, the record check and the
    // stored best all use the finished game's score.
    const int score = LevelData::getInstance()->getScore();
    engine::Label* scoreLabel = RHLabelUtils::createLabelWithSizeColorAndOutline(
        RHTools::rhIntToStr(score, -1), 56, Color4B(137, 255, 231, 255), 4, Color4B(3, 102, 144, 255));
    const engine::Size frameSize = scoreFrame->getContentSize();
    // The label is a child of the frame, so its position is measured in the frame, not on the
    // board.
    scoreLabel->setPosition(frameSize.width * 0.5f, frameSize.height * 0.5f);
    scoreFrame->addChild(scoreLabel);

    engine::Label* caption = RHLabelUtils::createLabelWithSizeColorAndOutline(
        text("best_record"), 56, Color4B(254, 205, 165, 255), 2, Color4B(117, 56, 32, 255));
    // Anchored at its left edge, the caption starts at a fifth of the board's width however long
    // the translated text is.
    caption->setAnchorPoint(Vec2(0, 0.5f));
    caption->setPosition(board.width * 0.2f, board.height * 0.55f);
    body->addChild(caption);

    // A score equal to the stored best is recorded again and counts as a record.
    const int storedBest = GameData::getInstance()->getHighScore();
    // With a stored best of 500, a score of 499 leaves it alone and 501 replaces it. A stored best
    // of 0 makes even a game without points a record.
    const bool isRecord = score >= storedBest;
    if (isRecord) {
        GameData::getInstance()->recordHighScore(score);
    }
    engine::Label* bestLabel = RHLabelUtils::createLabelWithFontSizeAndColor(
        RHTools::rhIntToStr(isRecord ? score : storedBest, -1), 42, Color4B(255, 244, 171, 255));
    bestLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
    bestLabel->setPosition(board.width * 0.5f, board.height * 0.45f);
    body->addChild(bestLabel);

    again->setCallback([this](engine::Ref* sender) { onNewGame(sender); });
    again->setPosition(board.width * 0.5f, board.height * 0.32f);
    engine::Menu* againMenu = engine::Menu::create(again);
    // With the menu at the board's origin, the button's own position counts directly in board
    // coordinates.
    againMenu->setPosition(0, 0);
    body->addChild(againMenu);

    addBottomMenu(body);

    PlatformHandler::showInterstitialAd();
    // Must stay below the last use of the level data. The effect that follows needs only isRecord,
    // which was worked out earlier.
    LevelData::getInstance()->resetData();
    if (isRecord) {
        showNewRecordEffect();
    }
    return true;
}

// Builds the row from a table of icon, text key and handler. Home is always offered, and the other
// two entries depend on what the platform reports.
void GameOverPanel::addBottomMenu(engine::Node* body) {
    struct Choice {
        const char* icon;
        const char* textKey;
        void (GameOverPanel::*handler)(engine::Ref*);
    };
    std::vector<Choice> choices{{"icon_home_fill.png", "str_home_page", &GameOverPanel::onHomePage}};
    if (PlatformHandler::isShowMoreGameBtn()) {
        choices.push_back({"icon_more_fill.png", "btn_more_game_str", &GameOverPanel::onMoreGame});
    }
    if (PlatformHandler::isShowRateGameBtn()) {
        choices.push_back({"icon_rate_fill.png", "btn_rate_str", &GameOverPanel::onRate});
    }
    engine::Menu* menu = engine::Menu::create();
    for (const Choice& choice : choices) {
        engine::MenuItemImage* button = panelbuttons::circleButton(choice.icon, choice.textKey);
        if (button == nullptr) {
            // A button that could not be created is left out, and the rest of the row is still
            // built.
            continue;
        }
        // Copied by value because the table is gone when this method returns, long before the
        // button is tapped.
        const auto handler = choice.handler;
        button->setCallback([this, handler](engine::Ref* sender) { (this->*handler)(sender); });
        menu->addChild(button);
    }
    const engine::Size board = body->getContentSize();
    // Fewer buttons stand further apart: one entry gives a padding of 30, two give 15 and three
    // give 0. A fourth entry would make the padding negative.
    menu->alignItemsHorizontallyWithPadding(15.0f * float(3 - int(choices.size())));
    menu->setPosition(board.width * 0.5f, board.height * 0.125f);
    body->addChild(menu);
}

// init calls this before the panel itself is shown, so the emitters go straight on the running
// scene. Their order of 999 draws them above the panel, which showPanel adds at 900.
void GameOverPanel::showNewRecordEffect() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr) {
        return;
    }
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    // The angles mirror each other about 90 degrees, 110 at the right edge and 70 at the left.
    for (engine::ParticleSystemQuad* emitter : {firework(Vec2(window.width, window.height * 0.5f), 110),
                                                firework(Vec2(0, window.height * 0.5f), 70)}) {
        if (emitter != nullptr) {
            scene->addChild(emitter, kEffectZOrder);
        }
    }
    // The sound plays even when neither emitter could be created.
    RHSoundEngine::getInstance()->playEffect("sounds/effect_new_record.mp3");
}

void GameOverPanel::onNewGame(engine::Ref* /*sender*/) {
    if (isClosing()) {
        return;
    }
    // The restart callback may drop the panel, and removePanel still needs it afterwards.
    engine::RefPtr<GameOverPanel> keep(this);
    playButtonSound();
    // Runs before the pop-out starts, unlike the remove callback, which runs when it ends.
    runCallback(_restartCallback);
    removePanel();
}

void GameOverPanel::onHomePage(engine::Ref* /*sender*/) {
    if (isClosing()) {
        return;
    }
    playButtonSound();
    // The panel leaves together with the scene it sits on, so there is no pop-out and the remove
    // callback does not run.
    engine::Director::getInstance()->replaceScene(MenuScene::create());
}

void GameOverPanel::onMoreGame(engine::Ref* /*sender*/) {
    playButtonSound();
    PlatformHandler::showMoreGame();
}

void GameOverPanel::onRate(engine::Ref* /*sender*/) {
    playButtonSound();
    PlatformHandler::rateGame();
}

void GameOverPanel::onKeyBackHandle() {
    onNewGame(nullptr);
}
