#include "engine/app/Director.h"
#include "platform/PlatformHandler.h"
#include "platform/RHAdManager.h"
#include "rules/GameBoard.h"
#include "save/GameData.h"
#include "screens/game/GameLayer.h"
#include "screens/panels/ConfirmPanel.h"
#include "screens/panels/GameOverPanel.h"
#include "screens/panels/HelpPanel.h"
#include "screens/panels/PausePanel.h"
#include "screens/panels/RHToastManager.h"
#include "toolkit/RHSoundEngine.h"
#include "toolkit/RHTextManager.h"

namespace {
constexpr const char* kButtonSound = "sounds/effect_button.wav";
}

void GameLayer::startGame() {
    isStarted = true;
    isStartPending = false;
    forgetRewardRequest();
    isPaused = false;
    isGameOver = false;
    isReviving = false;
    removePreview();
    board->startGame();
}

void GameLayer::restartGame() {
    board->resetGameBoard();
    startGame();
}

void GameLayer::resumeFromPanel() {
    isPaused = false;
    if (isFinished()) {
        return;
    }
    if (!isStarted) {
        // Paused before the start: the board waits for it again, and a start that fell due meanwhile
        // comes now.
        board->setGameState(GAME_STATE_NONE);
        if (isStartPending) {
            isStartPending = false;
            checkGameHelp(0);
        }
        return;
    }
    if (isWaitingForReward()) {
        // The overflowed board goes back to waiting, and an answer that came meanwhile is taken now.
        board->setGameState(GAME_STATE_WAIT_REVIVE);
        onRewardResult();
        return;
    }
    board->resumeGame();
}

bool GameLayer::isFinished() const {
    return isGameOver || board->getGameState() == GAME_STATE_OVER;
}

bool GameLayer::isWaitingForReward() const {
    return isReviving && RHAdManager::getInstance()->getRewardTag() == RHAdManager::kReviveRewardTag;
}

void GameLayer::forgetRewardRequest() {
    // A late answer must not revive or end the game that follows.
    if (isWaitingForReward()) {
        RHAdManager::getInstance()->rewardRecieved();
    }
}

void GameLayer::checkGameHelp(float) {
    // A panel opened in the first moment stays alone on screen; the start follows when it closes.
    if (isPaused) {
        isStartPending = true;
        return;
    }
    GameData* data = GameData::getInstance();
    if (!data->getIsNeedHelp()) {
        startGame();
        return;
    }
    if (HelpPanel* help = HelpPanel::create()) {
        help->setCloseCallback([this] { startGame(); });
        help->showView(HELP_SHOW_GAME);
    } else {
        // Without its help the first game would never start.
        startGame();
    }
    data->setIsNeedHelp(false);
    data->saveData();
}

void GameLayer::onPause(engine::Ref*) {
    RHSoundEngine::getInstance()->playEffect(kButtonSound);
    if (isPaused) {
        return;
    }
    PausePanel* panel = PausePanel::create();
    if (panel == nullptr) {
        return;
    }
    panel->setResumeCallback([this] { resumeFromPanel(); });
    panel->setRestartCallback([this] { restartGame(); });
    panel->showPanel();
    board->pauseGame();
    isPaused = true;
}

void GameLayer::onHelp(engine::Ref*) {
    RHSoundEngine::getInstance()->playEffect(kButtonSound);
    if (isPaused) {
        return;
    }
    HelpPanel* help = HelpPanel::create();
    if (help == nullptr) {
        return;
    }
    help->setCloseCallback([this] { resumeFromPanel(); });
    help->showView(HELP_SHOW_GAME);
    board->pauseGame();
    isPaused = true;
}

void GameLayer::showRevivePanel() {
    if (isReviving) {
        return;
    }
    isReviving = true;
    ConfirmPanel* offer = ConfirmPanel::create("str_relive", "str_cancel");
    if (offer == nullptr) {
        board->setGameState(GAME_STATE_OVER_ANIMATION);
        return;
    }
    offer->setMessage(RHTextManager::getInstance()->getStringByName("str_relive_msg"));
    offer->setConfirmCallback([] {
        RHAdManager* ads = RHAdManager::getInstance();
        ads->rewardRecieved();  // no answer left from an earlier request counts for this one
        ads->setRewardTag(RHAdManager::kReviveRewardTag);
        PlatformHandler::showRewardAd();
    });
    offer->setCancelCallback([this] { board->setGameState(GAME_STATE_OVER_ANIMATION); });
    offer->showPanel();
}

void GameLayer::onRewardResult() {
    RHAdManager* ads = RHAdManager::getInstance();
    // Readiness changes reach here too, with no result yet; only an answer ends the wait.
    if (ads->getRewardTag() != RHAdManager::kReviveRewardTag || ads->getRewardResult() == 0) {
        return;
    }
    // Under a pause or help panel the answer waits until the game goes on.
    if (isPaused) {
        return;
    }
    if (ads->getRewardResult() == 1) {
        board->reviveGame();
    } else {
        RHToastManager::showToastWithPlist("str_reward_failed", kRewardFailedToastTime);
        board->setGameState(GAME_STATE_OVER_ANIMATION);
    }
    isReviving = false;
    ads->rewardRecieved();
}

void GameLayer::showGameOver() {
    if (isGameOver) {
        return;
    }
    isGameOver = true;
    if (GameOverPanel* panel = GameOverPanel::create()) {
        panel->setRestartCallback([this] { restartGame(); });
        panel->showPanel();
    }
    GameData::getInstance()->cleanIncompleteGame();
}

void GameLayer::onLayerKeyBack() {
    if (board->getGameState() == GAME_STATE_OVER_ANIMATION) {
        return;
    }
    onPause(nullptr);
}
