#include "screens/panels/MessageToast.h"

#include <new>

#include "engine/actions/DelayTime.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Unowned.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "toolkit/RHLabelUtils.h"

MessageToast* MessageToast::create() {
    return engine::makeUnownedInit(new (std::nothrow) MessageToast);
}

void MessageToast::setData(const std::string& text, float duration) {
    engine::Label* label =
        RHLabelUtils::createLabelWithFontSizeAndColor(text, kFontSize, engine::Color4B(255, 255, 255, 255));
    if (label == nullptr) {
        return;
    }
    const engine::Size measured = label->getContentSize();
    const float maxWidth = engine::Director::getInstance()->getWinSize().width * kMaxWidthFraction;
    if (measured.width > maxWidth) {
        label->setDimensions(maxWidth, 0);
    }
    engine::logDebug("Toast msg ---> %s  =========size:(%.2f, %.2f)", text.c_str(), measured.width,
                     measured.height);
    label->setPosition(0, 0);
    addChild(label);
    _duration = duration;

    const engine::Size shown = label->getContentSize();
    const engine::Size box(shown.width * kBoxScale, shown.height * kBoxScale);
    engine::LayerColor* background =
        engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), box.width, box.height);
    if (background != nullptr) {
        background->setPosition(-box.width / 2, -box.height / 2);
        addChild(background, -1);
    }
}

void MessageToast::onEnter() {
    Node::onEnter();
    runAction(engine::Sequence::create(engine::DelayTime::create(_duration), engine::RemoveSelf::create()));
}
