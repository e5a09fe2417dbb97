#include "screens/game/GameLayer.h"

#include <string>

#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/base/Unowned.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "platform/PlatformHandler.h"
#include "platform/RHAdManager.h"
#include "rules/BaseBlockGroup.h"
#include "rules/GameBoard.h"
#include "rules/LevelData.h"
#include "toolkit/RHButtonUtils.h"
#include "toolkit/RHLabelUtils.h"
#include "toolkit/RHTextManager.h"
#include "toolkit/RHTools.h"

namespace {

constexpr const char* kLoopKey = "gameLoop";
constexpr const char* kHelpCheckKey = "checkGameHelp";
const engine::Color4B kWhite(255, 255, 255, 255);

std::string text(const std::string& key) {
    return RHTextManager::getInstance()->getStringByName(key);
}

engine::Label* titleLabel(const std::string& key, float fontSize) {
    return RHLabelUtils::createLabelWithSizeColorAndOutline(text(key), fontSize, kWhite, 1,
                                                            GameLayer::kOutlineBrown);
}

engine::Size frameSize(const std::string& name) {
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    // An unknown frame counts as zero size, which moves the buttons placed by it to the board's
    // edge but does not stop the layout.
    return frame != nullptr ? frame->getOriginalSize() : engine::Size();
}

engine::MenuItemImage* smallButton(const std::string& icon) {
    return RHButtonUtils::createFlashBtnWithIcon("btn_small_nor.png", "btn_small_flash.png", icon, 0.52f,
                                                 engine::Vec2(0.5f, 0.55f));
}

}  // namespace

GameLayer* GameLayer::create() {
    return engine::makeUnownedInit(new (std::nothrow) GameLayer);
}

bool GameLayer::init() {
    if (!BaseLayer::init()) {
        return false;
    }
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    addFullScreenBackground("imgs/game_bg.png");

    // Whichever way the player came back, a game begins from the first numbers; a continued one
    // restores its own from the record when the board is set up.
    LevelData::getInstance()->resetData();
    board = GameBoard::create();
    // The loop and the controls use the board without checking it, so a layer without one must not
    // come into being.
    if (board == nullptr) {
        return false;
    }
    const engine::Size boardSize = board->getContentSize();
    // boardY is the board's lower edge, chosen so that its top meets the top of the window. With a
    // window 2200 high and a board of 1500 it is 700; a notched screen takes off another 88,
    // giving 612.
    float boardY = window.height - boardSize.height;
    if (PlatformHandler::isBangsScreen()) {
        boardY -= kNotchShare * window.height;
    }
    board->setPosition(0, boardY);
    addChild(board);

    addPlates(window, boardY);
    // A window of 1080 by 2400 has a ratio of 2.22 and gets the row, 108 below the board's lower
    // edge; 1080 by 1920 has 1.78 and is left with gestures and keys.
    if (window.height / window.width >= kButtonRowRatio) {
        initBottomButtons(boardY - 0.1f * window.width);
    }
    return true;
}

void GameLayer::addPlates(const engine::Size& window, float boardY) {
    const engine::Size boardSize = board->getContentSize();
    // The board starts at x 0, so the free strip lies to its right, and x1 is the middle of that
    // strip: a window 1000 wide with a board of 700 gives 850.
    const float x1 = window.width - (window.width - boardSize.width) / 2;

    if (engine::Sprite* nextPlate = engine::Sprite::createWithSpriteFrameName("next_block_bg.png")) {
        nextPlate->setPosition(x1, boardY + 0.6f * boardSize.height);
        addChild(nextPlate);
        const engine::Size plate = nextPlate->getContentSize();
        engine::Label* scoreTitle = titleLabel("str_score", 0.05f * window.width);
        scoreTitle->setPosition(0.5f * plate.width, 0.92f * plate.height);
        nextPlate->addChild(scoreTitle);
        if (engine::Sprite* backing = engine::Sprite::createWithSpriteFrameName("score_bg.png")) {
            backing->setPosition(0.5f * plate.width, 0.77f * plate.height);
            nextPlate->addChild(backing);
        }
        // Set only when the plate exists, so scoreLabel may stay null; the same holds for
        // levelLabel below. Code that updates them has to check.
        scoreLabel = RHLabelUtils::createLabelWithFontSizeAndColor("0", 0.04f * window.width, kValueCream);
        scoreLabel->setPosition(0.5f * plate.width, 0.77f * plate.height);
        nextPlate->addChild(scoreLabel);
        engine::Label* nextTitle = titleLabel("str_next", 0.05f * window.width);
        nextTitle->setPosition(0.5f * plate.width, 0.6f * plate.height);
        nextPlate->addChild(nextTitle);
        // Kept in this layer's coordinates, because the preview is added to the layer and not to
        // the plate. For a plate 300 high the anchor lies 60 below its centre, under the title.
        nextBlockAnchor = nextPlate->getPosition() + engine::Vec2(0, -0.2f * plate.height);
    }

    if (engine::Sprite* levelPlate = engine::Sprite::createWithSpriteFrameName("level_score.png")) {
        levelPlate->setPosition(x1, boardY + 0.25f * boardSize.height);
        addChild(levelPlate);
        const engine::Size plate = levelPlate->getContentSize();
        engine::Label* levelTitle = titleLabel("str_level", 36);
        levelTitle->setPosition(0.27f * plate.width, 0.81f * plate.height);
        levelPlate->addChild(levelTitle);
        levelLabel = RHLabelUtils::createLabelWithFontSizeAndColor("0", 0.04f * window.width, kValueCream);
        levelLabel->setPosition(0.5f * plate.width, 0.4f * plate.height);
        levelPlate->addChild(levelLabel);
    }

    engine::Menu* buttons = engine::Menu::create();
    // With the menu at the origin, its items can be placed in the same coordinates as the plates.
    buttons->setPosition(0, 0);
    addChild(buttons);
    const float buttonHeight = frameSize("btn_small_nor.png").height;
    if (engine::MenuItemImage* pause = smallButton("icon_pause_fill.png")) {
        pause->setCallback([this](engine::Ref* sender) { onPause(sender); });
        // Slightly more than half the button's height keeps it inside the board's top edge: at a
        // height of 100 the centre lies 52 below the edge, leaving a gap of 2. The help button
        // mirrors this at the bottom.
        pause->setPosition(x1, boardY + boardSize.height - 0.52f * buttonHeight);
        buttons->addChild(pause);
    }
    if (engine::MenuItemImage* help = smallButton("icon_help_fill.png")) {
        help->setCallback([this](engine::Ref* sender) { onHelp(sender); });
        help->setPosition(x1, boardY + 0.52f * buttonHeight);
        buttons->addChild(help);
    }
}

void GameLayer::onEnter() {
    BaseLayer::onEnter();
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
        return onTouchBeganHandler(touch, event);
    };
    touches->onTouchMoved = [this](engine::Touch* touch, engine::Event* event) {
        onTouchMovedHandler(touch, event);
    };
    touches->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) {
        onTouchEndedHandler(touch, event);
    };
    touches->onTouchCancelled = [this](engine::Touch* touch, engine::Event* event) {
        onTouchCancelledHandler(touch, event);
    };
    events->addEventListenerWithSceneGraphPriority(touches, this);

    LevelData::getInstance()->addAListener(this);
    RHAdManager::getInstance()->addAListener(this);
    schedule([this](float dt) { gameLoop(dt); }, kLoopKey, kLoopInterval, engine::REPEAT_FOREVER, 0);
    scheduleOnce([this](float dt) { checkGameHelp(dt); }, kHelpCheckDelay, kHelpCheckKey);
}

void GameLayer::onExit() {
    letGoOfKeys();
    forgetRewardRequest();
    unschedule(kLoopKey);
    LevelData::getInstance()->removeAListener(this);
    RHAdManager::getInstance()->removeAListener(this);
    BaseLayer::onExit();
}

void GameLayer::gameLoop(float dt) {
    letGoOfKeysUnderAPanel();
    board->boardLoop(dt);
    switch (board->getGameState()) {
        case GAME_STATE_WAIT_REVIVE:
            showRevivePanel();
            break;
        case GAME_STATE_OVER:
            showGameOver();
            break;
        case GAME_STATE_PLAYING:
            setNextBlockGroup(board->getNextGroup());
            break;
        default:
            break;
    }
}

void GameLayer::setNextBlockGroup(BaseBlockGroup* group) {
    // Groups are compared by address, so the nodes are touched only when the board offers a
    // different piece. Null clears the preview.
    if (group == previewGroup) {
        return;
    }
    removePreview();
    if (group == nullptr) {
        return;
    }
    const float cell = GameBoard::CELL_SIZE * kPreviewScale;
    group->setScale(kPreviewScale);
    // Moves the piece left and down by half its scaled size, so that its middle falls on the
    // anchor. A piece 3 cells wide and 2 high at scale 0.8 shifts by 1.2 cells left and 0.8 down.
    group->setPosition(nextBlockAnchor -
                       engine::Vec2(group->getXBlockCount() * cell / 2, group->getYBlockCount() * cell / 2));
    addChild(group);
    previewGroup = group;
}

void GameLayer::removePreview() {
    if (previewGroup != nullptr) {
        previewGroup->removeFromParent();
        previewGroup = nullptr;
    }
}

void GameLayer::dataChangedHandle(int code) {
    // Both sources report through this one method, and the code tells them apart. It carries no
    // values, so the current numbers are read from LevelData.
    if (code == LevelData::CHANGE_CODE) {
        LevelData* level = LevelData::getInstance();
        if (levelLabel != nullptr) {
            levelLabel->setString(RHTools::rhIntToStr(level->getDifficulty(), -1));
        }
        if (scoreLabel != nullptr) {
            scoreLabel->setString(RHTools::rhIntToStr(level->getScore(), -1));
        }
    } else if (code == RHAdManager::CHANGE_CODE) {
        // This can come without a final answer; onRewardResult sorts that out.
        onRewardResult();
    }
}
