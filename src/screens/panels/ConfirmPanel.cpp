/*
 * Builds a question board and sends every way of answering it down one path. initPanel creates the
 * board and wires its buttons to onConfirm and onCancel, and the back key also goes to onCancel.
 * Both end in answer, which sounds the button, runs the chosen callback and starts the base
 * panel's pop-out.
 */
#include "screens/panels/ConfirmPanel.h"

#include "engine/base/Unowned.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "toolkit/RHButtonUtils.h"
#include "toolkit/RHLabelUtils.h"
#include "toolkit/RHTextManager.h"

namespace {

engine::MenuItemImage* answerButton(const std::string& key) {
    return RHButtonUtils::createFlashBtnWithLabel(
        "btn_mid_nor.png", "btn_mid_flash.png", RHTextManager::getInstance()->getStringByName(key), 0.35f,
        engine::Color4B(254, 245, 236, 255), 2, engine::Color4B(62, 128, 26, 255), engine::Vec2(0.5f, 0.53f));
}

}  // namespace

ConfirmPanel* ConfirmPanel::create(const std::string& confirmKey, const std::string& cancelKey) {
    return engine::makeUnowned(new (std::nothrow) ConfirmPanel,
                               [&](ConfirmPanel* panel) { return panel->initPanel(confirmKey, cancelKey); });
}

bool ConfirmPanel::initPanel(const std::string& confirmKey, const std::string& cancelKey) {
    if (!BasePanel::init()) {
        return false;
    }
    engine::Sprite* body = engine::Sprite::createWithSpriteFrameName("bg_prompt.png");
    engine::MenuItemImage* confirm = answerButton(confirmKey);
    engine::MenuItemImage* cancel = answerButton(cancelKey);
    // The parts are checked together before the first is added, so a failure leaves the panel
    // without a body.
    if (body == nullptr || confirm == nullptr || cancel == nullptr) {
        return false;
    }
    addCentredBody(body);
    const engine::Size board = body->getContentSize();

    // The label starts empty and is filled by setMessage. Sizes follow the board: at a width of
    // 600 the font is 36 and lines wrap at 480.
    _messageLabel = RHLabelUtils::createLabelWithFontSize("", board.width * 0.06f);
    _messageLabel->setMaxLineWidth(board.width * 0.8f);
    _messageLabel->setPosition(board.width * 0.5f, board.height * 0.64f);
    body->addChild(_messageLabel);

    confirm->setCallback([this](engine::Ref* sender) { onConfirm(sender); });
    cancel->setCallback([this](engine::Ref* sender) { onCancel(sender); });
    engine::Menu* menu = engine::Menu::create(confirm, cancel);
    menu->alignItemsHorizontallyWithPadding(board.width * 0.08f);
    menu->setPosition(board.width * 0.5f, board.height * 0.2f);
    body->addChild(menu);
    return true;
}

void ConfirmPanel::setMessage(const std::string& text) {
    if (_messageLabel != nullptr) {
        _messageLabel->setString(text);
    }
}

void ConfirmPanel::onConfirm(engine::Ref* /*sender*/) {
    answer(_confirmCallback);
}

void ConfirmPanel::onCancel(engine::Ref* /*sender*/) {
    answer(_cancelCallback);
}

void ConfirmPanel::onKeyBackHandle() {
    onCancel(nullptr);
}

void ConfirmPanel::answer(const Callback& callback) {
    if (isClosing()) {
        return;
    }
    // runCallback holds the panel only during the call. This share lasts through removePanel as
    // well, which still uses the panel after a callback that may have dropped it.
    engine::RefPtr<ConfirmPanel> keep(this);
    playButtonSound();
    runCallback(callback);
    // Comes after the answer's callback, so the answer takes effect before the pop-out, while the
    // remove callback waits until the pop-out ends.
    removePanel();
}
