#include <cmath>

#include "engine/app/Director.h"
#include "engine/events/Touch.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "rules/GameBoard.h"
#include "screens/game/GameLayer.h"
#include "toolkit/RHButtonUtils.h"
#include "toolkit/RHTextManager.h"

void GameLayer::initBottomButtons(float y) {
    const float width = engine::Director::getInstance()->getWinSize().width;
    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(width / 2, y);
    addChild(menu);

    struct Entry {
        const char* icon;
        const char* key;
        void (GameLayer::*handler)(engine::Ref*);
    };
    const Entry entries[] = {
        {"con_left.png", "str_move_left", &GameLayer::onLeft},
        {"con_right.png", "str_move_right", &GameLayer::onRight},
        {"con_rotate.png", "str_transform", &GameLayer::onTransform},
        {"con_down.png", "str_move_down", &GameLayer::onDown},
    };
    for (const Entry& entry : entries) {
        engine::MenuItemImage* button = RHButtonUtils::createFlashBtnWithIconLabel(
            "btn_square_nor.png", "btn_square_flash.png", entry.icon, 0.8f, engine::Vec2(0.5f, 0.5f),
            RHTextManager::getInstance()->getStringByName(entry.key), 0.28f,
            engine::Color4B(255, 255, 255, 255), 1, kButtonOutline, engine::Vec2(0.5f, -0.1f));
        // A button that fails to build is left out, and the alignment below spreads the others
        // without a gap.
        if (button == nullptr) {
            continue;
        }
        // Copied out because entry refers to an array that is gone when this method returns, long
        // before the button is tapped.
        auto handler = entry.handler;
        button->setCallback([this, handler](engine::Ref* sender) { (this->*handler)(sender); });
        menu->addChild(button);
    }
    menu->alignItemsHorizontallyWithPadding(0.05f * width);
}

void GameLayer::onLeft(engine::Ref*) {
    board->moveCurrentBlockToLeft();
}

void GameLayer::onRight(engine::Ref*) {
    board->moveCurrentBlockToRight();
}

void GameLayer::onTransform(engine::Ref*) {
    board->transformCurrentBlock();
}

void GameLayer::onDown(engine::Ref*) {
    board->moveCurrentBlockDown();
}

bool GameLayer::onTouchBeganHandler(engine::Touch* touch, engine::Event*) {
    touchStart = touch->getLocation();
    // The first move step is thus measured from the starting point. The touch is accepted wherever
    // it lands.
    touchLast = touchStart;
    board->setIsPress(true);
    isGestureCancelled = false;
    return true;
}

void GameLayer::onTouchMovedHandler(engine::Touch* touch, engine::Event*) {
    const engine::Vec2 p = touch->getLocation();
    if (!isGestureCancelled) {
        const engine::Vec2 d = p - touchStart;
        const bool horizontal = std::fabs(d.x) > std::fabs(d.y);
        const float along = horizontal ? d.x : d.y;
        // The step since the last event is taken along the main axis of the whole drag. A drag
        // from x 100 to 180 and back to 160 has 60 along and a step of -20: the signs differ and
        // 20 reaches the limit of 15, so it is cancelled. Going back in steps of 10 does not
        // cancel, since each step is judged alone.
        const float step = horizontal ? p.x - touchLast.x : p.y - touchLast.y;
        if (along * step < 0 && std::fabs(step) >= kTurnBackStep) {
            isGestureCancelled = true;
        }
    }
    touchLast = p;
}

void GameLayer::onTouchEndedHandler(engine::Touch* touch, engine::Event*) {
    // Read before the press is released, so it describes the press that is ending. A press that
    // sped the piece up has had its effect and must not also move or turn it.
    const bool wasSpeedUp = board->getIsSpeedUp();
    board->setIsPress(false);
    if (wasSpeedUp || isGestureCancelled) {
        return;
    }
    const engine::Vec2 d = touch->getLocation() - touchStart;
    // An offset of 9 and 12 is 15 long and counts as a tap. From 16 on the longer axis decides,
    // with a tie going sideways; y grows upward, so a negative one means down, and an upward swipe
    // turns the piece like a tap.
    if (std::hypot(d.x, d.y) < kTapDistance) {
        board->transformCurrentBlock();
    } else if (std::fabs(d.x) >= std::fabs(d.y)) {
        if (d.x > 0) {
            board->moveCurrentBlockToRight();
        } else if (d.x < 0) {
            board->moveCurrentBlockToLeft();
        }
    } else if (d.y < 0) {
        board->moveCurrentBlockDown();
    } else {
        board->transformCurrentBlock();
    }
}

void GameLayer::onTouchCancelledHandler(engine::Touch* touch, engine::Event* event) {
    // A cancelled touch must release the press too. It goes through the same choice of move, so it
    // can still steer the piece.
    onTouchEndedHandler(touch, event);
}
