#pragma once

#include "engine/ui/MenuItem.h"

namespace engine {

// A button made of a text label (any node); it grows a little while pressed and is greyed when disabled.
class MenuItemLabel : public MenuItem {
public:
    static constexpr float kSelectedZoom = 1.2f;

    static MenuItemLabel* create(Node* label, Callback callback = nullptr);

    Node* getLabel() const { return _label; }
    void setDisabledColor(const Color3B& color) { _disabledColor = color; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    MenuItemLabel() = default;

    Node* _label = nullptr;
    float _originalScale = 1;
    Color3B _enabledColor;
    Color3B _disabledColor{126, 126, 126};
};

}  // namespace engine
