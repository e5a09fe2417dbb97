#include "engine/app/Scheduler.h"
#include "rules/GameBoard.h"
#include "screens/game/GameLayer.h"

namespace {
constexpr const char* kKeyRepeatKey = "keyRepeat";
}

void GameLayer::onLayerKeyPressed(engine::KeyCode key) {
    switch (key) {
        case engine::KeyCode::LEFT_ARROW:
        case engine::KeyCode::RIGHT_ARROW:
            holdSidewaysKey(key);
            break;
        case engine::KeyCode::UP_ARROW:
        case engine::KeyCode::PAD_A:
            onTransform(nullptr);
            break;
        case engine::KeyCode::DOWN_ARROW:
            isFastFallKeyHeld = true;
            board->setIsPress(true);
            break;
        case engine::KeyCode::SPACE:
        case engine::KeyCode::PAD_B:
            onDown(nullptr);
            break;
        case engine::KeyCode::P:
            onPause(nullptr);
            break;
        default:
            break;
    }
}

void GameLayer::onLayerKeyReleased(engine::KeyCode key) {
    if (key == repeatingKey) {
        repeatingKey = engine::KeyCode::NONE;
        unschedule(kKeyRepeatKey);
    } else if (key == engine::KeyCode::DOWN_ARROW && isFastFallKeyHeld) {
        isFastFallKeyHeld = false;
        board->setIsPress(false);
    }
}

void GameLayer::holdSidewaysKey(engine::KeyCode key) {
    // The key pressed last steers, as on the desktop's other games.
    repeatingKey = key;
    const auto move = [this, key] {
        key == engine::KeyCode::LEFT_ARROW ? onLeft(nullptr) : onRight(nullptr);
    };
    move();
    schedule([move](float) { move(); }, kKeyRepeatKey, kKeyRepeatInterval, engine::REPEAT_FOREVER,
             kKeyRepeatDelay);
}

void GameLayer::letGoOfKeysUnderAPanel() {
    if ((repeatingKey != engine::KeyCode::NONE || isFastFallKeyHeld) && findOpenPanel() != nullptr) {
        letGoOfKeys();
    }
}

void GameLayer::letGoOfKeys() {
    if (repeatingKey != engine::KeyCode::NONE) {
        repeatingKey = engine::KeyCode::NONE;
        unschedule(kKeyRepeatKey);
    }
    if (isFastFallKeyHeld) {
        isFastFallKeyHeld = false;
        board->setIsPress(false);
    }
}
