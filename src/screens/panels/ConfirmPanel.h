#pragma once

#include <string>

#include "screens/panels/BasePanel.h"

namespace engine {
class Label;
}

// A question with a message and two buttons: confirm on the left, cancel on the right. Either button,
// and the back key as cancel, runs its callback at once and then closes the panel.
class ConfirmPanel : public BasePanel {
public:
    // Both arguments are text keys; their texts label the two buttons.
    static ConfirmPanel* create(const std::string& confirmKey, const std::string& cancelKey);
    bool initPanel(const std::string& confirmKey, const std::string& cancelKey);

    // The text is already localized. Nothing happens before set-up.
    void setMessage(const std::string& text);
    void setConfirmCallback(const Callback& callback) { _confirmCallback = callback; }
    void setCancelCallback(const Callback& callback) { _cancelCallback = callback; }

    void onConfirm(engine::Ref* sender);
    void onCancel(engine::Ref* sender);
    void onKeyBackHandle() override;

    engine::Label* getMessageLabel() const { return _messageLabel; }

private:
    ConfirmPanel() = default;
    void answer(const Callback& callback);

    Callback _confirmCallback;
    Callback _cancelCallback;
    engine::Label* _messageLabel = nullptr;
};
