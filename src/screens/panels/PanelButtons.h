#pragma once

#include <string>

namespace engine {
class MenuItemImage;
}

// The round button the pause and game-over panels share; its text is given by key.
namespace panelbuttons {

// A round green button with an icon and a caption at its foot.
engine::MenuItemImage* circleButton(const std::string& iconFrame, const std::string& textKey);

}  // namespace panelbuttons
