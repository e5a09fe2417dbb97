/*
 * Fixes the frames, proportions and colours of a flash button, so that callers choose only its
 * icon frame and text key.
 */
#include "screens/panels/PanelButtons.h"

#include "engine/ui/MenuItemImage.h"
#include "toolkit/RHButtonUtils.h"
#include "toolkit/RHTextManager.h"

namespace panelbuttons {

engine::MenuItemImage* circleButton(const std::string& iconFrame, const std::string& textKey) {
    // On a background 200 high, the icon becomes 110 high and the caption's font size 40.
    return RHButtonUtils::createFlashBtnWithIconLabel(
        "btn_circle_green.png", "btn_circle_flash.png", iconFrame, 0.55f, engine::Vec2(0.5f, 0.5f),
        RHTextManager::getInstance()->getStringByName(textKey), 0.2f, engine::Color4B(255, 255, 255, 255), 1,
        engine::Color4B(0, 112, 79, 255), engine::Vec2(0.5f, 0.08f));
}

}  // namespace panelbuttons
