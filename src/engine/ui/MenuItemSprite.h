#pragma once

#include "engine/ui/MenuItem.h"

namespace engine {

// A button showing one of three images: normal, selected (while pressed) and disabled. A missing
// selected or disabled image shows the normal one. The item takes the normal image's size.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr,
                                  Callback callback = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Callback callback);

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return _normal; }
    Node* getSelectedImage() const { return _selected; }
    Node* getDisabledImage() const { return _disabled; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemSprite() = default;
    bool initWithImages(Node* normal, Node* selected, Node* disabled, Callback callback);

private:
    void replaceImage(Node*& slot, Node* image);
    void showCurrentImage();

    Node* _normal = nullptr;
    Node* _selected = nullptr;
    Node* _disabled = nullptr;
};

}  // namespace engine
