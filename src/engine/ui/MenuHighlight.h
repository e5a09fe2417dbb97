#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class MenuItem;
class Node;

// One button among the menus under a node, shown with its own selected image as while a finger is on
// it, for keys and controllers: it steps to the nearest button in a direction and presses the way a
// tap presses. Only enabled, visible buttons of enabled menus on the running scene take part. The node
// owns the highlight, which holds none of it but the highlighted button.
class MenuHighlight {
public:
    enum class Direction { UP, DOWN, LEFT, RIGHT };

    explicit MenuHighlight(Node* root);
    ~MenuHighlight();
    MenuHighlight(const MenuHighlight&) = delete;
    MenuHighlight& operator=(const MenuHighlight&) = delete;

    // Steps to the nearest button that lies within 45 degrees of the direction, if there is one. While
    // none is shown the first key shows it instead: on the button it was last on, or else on the first
    // button in child order.
    void move(Direction direction);
    // Presses the highlighted button as a tap would, sound and all, and keeps it highlighted while it
    // stays on screen; while none is shown, shows it as move() does.
    void press();
    // Shows the button as not pressed, remembering it for the next key.
    void hide();

    // The button shown as highlighted, or none.
    MenuItem* getItem() const;

private:
    std::vector<MenuItem*> candidates() const;
    bool isShown() const;
    // Shows the highlight, if there is a button to show it on.
    void show();
    void select(MenuItem* item);

    Node* _root;
    RefPtr<MenuItem> _item;
    bool _shown = false;
};

}  // namespace engine
