#include "screens/panels/HelpPanel.h"

#include <string>

#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/app/Director.h"
#include "engine/files/Device.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/ScrollView.h"
#include "toolkit/RHButtonUtils.h"
#include "toolkit/RHLabelUtils.h"
#include "toolkit/RHTextManager.h"
#include "toolkit/RHTextureManager.h"

using engine::Color4B;
using engine::Size;
using engine::Vec2;

namespace {

constexpr char kSheetPlist[] = "res/help.plist";
constexpr char kSheetImage[] = "res/help.png";
constexpr int kPages = 4;

std::string text(const std::string& key) {
    return RHTextManager::getInstance()->getStringByName(key);
}

Size windowSize() {
    return engine::Director::getInstance()->getWinSize();
}

}  // namespace

HelpPanel::HelpPanel() {
    // Loaded during construction because the pages and bars built later look up their sprite
    // frames by name.
    RHTextureManager::getInstance()->addTextureByPlistFile(kSheetPlist, kSheetImage);
}

HelpPanel::~HelpPanel() {
    RHTextureManager::getInstance()->removeTextureByPlistFile(kSheetPlist, kSheetImage);
}

bool HelpPanel::init() {
    if (!BasePanel::init()) {
        return false;
    }
    const Size window = windowSize();
    engine::LayerColor* body = engine::LayerColor::create(kBodyColor, window.width, window.height);
    if (body == nullptr) {
        return false;
    }
    addChild(body);
    // Set directly instead of through addCentredBody, which would place the body at the window's
    // middle. This body is as large as the window, and the side sheet moves it by its x position.
    _body = body;
    return true;
}

void HelpPanel::showView(HELP_SHOW mode) {
    buildHelpView(mode);
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) {
        scene->addChild(this, kLocalZOrder);
    }
}

void HelpPanel::buildHelpView(HELP_SHOW mode) {
    // onClose chooses its animation by this value, so it has to match what was built.
    _showMode = mode;
    const Size window = windowSize();
    if (mode == HELP_SHOW_MENU) {
        buildMenuPage(window);
    } else if (mode == HELP_SHOW_GAME) {
        buildGameSheet(window);
    }
}

engine::ScrollView* HelpPanel::buildScrollView(int start) {
    const Size window = windowSize();
    engine::ScrollView* view = engine::ScrollView::create(window);
    float y = static_cast<float>(start);
    for (int i = 0; i < kPages; ++i) {
        const std::string page = std::to_string(i);
        const float textHeight = addPageText(view, "info_help_" + page, y);
        engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName("bg_help_" + page + ".png");
        picture->setAnchorPoint(Vec2(0.5f, 0));
        picture->setPosition(window.width * 0.5f, y + textHeight);
        view->addChild(picture);

        y += textHeight + picture->getContentSize().height + (i < kPages - 1 ? kPageGap : 0);
    }
    if (engine::Device::hasKeyboard()) {
        // The keys on top, where the help opens.
        y += kPageGap;
        y += addPageText(view, kKeysPage, y);
    }
    view->setInnerContainerSize(Size(window.width, y));
    return view;
}

float HelpPanel::addPageText(engine::ScrollView* view, const std::string& key, float y) {
    const Size window = windowSize();
    engine::Label* words = RHLabelUtils::createLabelWithFontSize(text(key), window.width * 0.04f);
    words->setAnchorPoint(Vec2(0.5f, 0));
    words->setMaxLineWidth(window.width * 0.56f);
    words->setPosition(window.width * 0.5f, y);
    view->addChild(words);
    return words->getContentSize().height;
}

void HelpPanel::buildMenuPage(const Size& window) {
    // Starting the pages at 12% of the window's height leaves room at the low end, where the
    // bottom bar lies over the view.
    engine::ScrollView* view = buildScrollView(static_cast<int>(window.height * 0.12f));
    view->setPosition(0, 0);
    _body->addChild(view);

    engine::Sprite* top = engine::Sprite::createWithSpriteFrameName("bg_help_top.png");
    top->setAnchorPoint(Vec2(0.5f, 1));
    top->setPosition(window.width * 0.5f, window.height);
    // Order 2 keeps both bars above the scroll view, so the pages pass beneath them.
    _body->addChild(top, 2);
    const Size topSize = top->getContentSize();
    engine::Label* title = RHLabelUtils::createLabelWithSizeColorAndOutline(
        text("help_title"), topSize.height * 0.43f, Color4B(255, 255, 255, 255), 4,
        Color4B(126, 60, 35, 255));
    title->setPosition(topSize.width * 0.5f, topSize.height * 0.55f);
    top->addChild(title);

    engine::Sprite* bottom = engine::Sprite::createWithSpriteFrameName("bg_help_bottom.png");
    bottom->setAnchorPoint(Vec2(0.5f, 0));
    bottom->setPosition(window.width * 0.5f, 0);
    _body->addChild(bottom, 2);
    const Size bottomSize = bottom->getContentSize();
    engine::MenuItemImage* back = RHButtonUtils::createFlashBtnWithLabel(
        "btn_long_nor.png", "btn_long_flash.png", text("btn_back_str"), 0.5f, Color4B(255, 255, 255, 255), 2,
        Color4B(70, 141, 31, 255), Vec2(0.5f, 0.5f));
    back->setCallback([this](engine::Ref* sender) { onClose(sender); });
    back->setPosition(bottomSize.width * 0.5f, bottomSize.height * 0.46f);
    engine::Menu* menu = engine::Menu::create(back);
    menu->setPosition(0, 0);
    bottom->addChild(menu);

    const Size content = view->getInnerContainerSize();
    // Adds the title bar's height so that the topmost page can be scrolled clear of it: content
    // 3000 high under a bar of 150 becomes 3150.
    view->setInnerContainerSize(Size(content.width, content.height + topSize.height));

    _body->setScale(0);
    _body->runAction(engine::ScaleTo::create(kAnimationDuration, 1));
}

void HelpPanel::buildGameSheet(const Size& window) {
    engine::ScrollView* view = buildScrollView(static_cast<int>(window.height * 0.05f));
    _body->addChild(view);
    // Centres the pages in the visible part of the sheet. In a window 720 wide the open sheet
    // starts at 100 and shows 620 of its width, with its middle at 310; the pages are centred at
    // 360, and 50 to the left brings them there.
    view->setPosition(-50, 0);
    const Size content = view->getInnerContainerSize();
    // Matches the 5% margin that the start offset leaves at the bottom.
    view->setInnerContainerSize(Size(content.width, content.height + window.height * 0.05f));

    engine::MenuItemImage* arrow =
        RHButtonUtils::createNormalBtn("btn_arrow_nor.png", "btn_arrow_dow.png", "");
    arrow->setCallback([this](engine::Ref* sender) { onClose(sender); });
    engine::Menu* menu = engine::Menu::create(arrow);
    // The menu carries the position and the arrow stays at its origin. Half the arrow's width puts
    // the arrow's left side on the sheet's left edge, halfway up the window.
    menu->setPosition(arrow->getContentSize().width * 0.5f, window.height * 0.5f);
    arrow->setPosition(0, 0);
    _body->addChild(menu, 2);

    // The sheet waits one full window width to the right, out of sight, and slides in until only
    // the gap at the left remains.
    _body->setPosition(window.width, 0);
    _body->runAction(engine::MoveTo::create(kAnimationDuration, Vec2(kSheetLeftGap, 0)));
}

void HelpPanel::onClose(engine::Ref* /*sender*/) {
    if (isClosing()) {
        return;
    }
    playButtonSound();
    engine::FiniteTimeAction* closing = nullptr;
    if (_showMode == HELP_SHOW_MENU) {
        closing = engine::ScaleTo::create(kAnimationDuration, 0);
    } else if (_showMode == HELP_SHOW_GAME) {
        closing = engine::MoveTo::create(kAnimationDuration, Vec2(windowSize().width, 0));
    }
    // A mode without a closing animation leaves the panel open and not marked as closing.
    if (closing == nullptr) {
        return;
    }
    setClosing();
    _body->runAction(engine::Sequence::create(closing, engine::CallFunc::create([this] {
                                                  // Either of the next two calls can release the last
                                                  // owner. This ending replaces the base panel's, so
                                                  // the close callback runs here and the remove
                                                  // callback does not.
                                                  engine::RefPtr<HelpPanel> keep(this);
                                                  runCallback(_closeCallback);
                                                  removeFromParent();
                                              })));
}

void HelpPanel::onKeyBackHandle() {
    onClose(nullptr);
}
