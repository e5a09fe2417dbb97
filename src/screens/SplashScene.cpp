/*
 * Shows a white page with the age mark, the health advice and the registration texts, then moves
 * on to the menu. init builds the whole page once, with sizes and positions as shares of the
 * window so that it scales. onEnter starts the timer that ends in showEndCallback, which can also
 * be called directly to skip the wait.
 */
#include "screens/SplashScene.h"

#include <new>
#include <string>

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/app/Director.h"
#include "engine/base/Unowned.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Sprite.h"
#include "engine/textures/TextureCache.h"
#include "platform/PlatformHandler.h"
#include "screens/MenuScene.h"
#include "toolkit/RHLabelUtils.h"

const char* const img_game_age = "res/game_age.png";
const char* const splash_font = "fonts/roundhand.ttf";

const char* const SplashScene::kHolderName = BRICKVALE_HOLDER_NAME;
const char* const SplashScene::kDefaultRegistrationNum = BRICKVALE_DEFAULT_REGISTRATION_NUM;

namespace {

const engine::Color4B kAdviceColor(83, 51, 38, 255);

engine::Label* splashLabel(const std::string& text, float fontSize, const engine::Color4B& color,
                           const std::string& font = splash_font) {
    return RHLabelUtils::createLabelWithFontSizeAndColor(text, fontSize, color, font);
}

}  // namespace

SplashScene* SplashScene::create() {
    return engine::makeUnownedInit(new (std::nothrow) SplashScene);
}

SplashScene::~SplashScene() {
    // Takes the age picture out of the texture cache under the same path init loaded it with, so
    // it does not stay cached after the splash.
    engine::TextureCache::getInstance()->removeTextureForKey(img_game_age);
}

bool SplashScene::init() {
    if (!engine::Scene::init()) {
        return false;
    }
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    addChild(engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), window.width, window.height));

    // A picture that cannot be loaded costs only the age mark; the advice and the registration
    // texts are still built.
    if (engine::Sprite* age = engine::Sprite::create(img_game_age)) {
        age->setPosition(window.width * 0.8f, window.height * 0.8f);
        addChild(age);
        const engine::Size ageSize = age->getContentSize();
        std::string ageText = PlatformHandler::getGameAgeStr();
        if (ageText.empty()) {
            ageText = "8+";
        }
        // Both labels are children of the picture, so they are sized and placed by its own size,
        // not the window's: a picture 200 wide gives a font size of 112 here and 40 for the
        // caption.
        engine::Label* ageLabel =
            splashLabel(ageText, ageSize.width * 0.56f, engine::Color4B(255, 255, 255, 255), "");
        ageLabel->setPosition(ageSize.width * 0.5f, ageSize.height * 0.56f);
        age->addChild(ageLabel);
        engine::Label* caption = splashLabel("适龄提示", ageSize.width * 0.2f, engine::Color4B(0, 0, 0, 255));
        caption->setPosition(ageSize.width * 0.5f, ageSize.height * 0.14f);
        age->addChild(caption);
    }

    engine::Label* title = splashLabel("健康游戏忠告", window.width * 0.064f, kAdviceColor);
    title->setPosition(window.width * 0.5f, window.height * 0.725f);
    addChild(title);
    engine::Label* advice = splashLabel(
        "抵制不良游戏，拒绝盗版游戏。\n\n注意自我保护，谨防受骗上当。\n\n适度游戏益脑，沉迷游戏伤身。\n\n"
        "合理安排时间，享受健康生活。",
        window.width * 0.043f, kAdviceColor);
    advice->setPosition(window.width * 0.5f, window.height * 0.45f);
    addChild(advice);

    std::string registration = PlatformHandler::getRegistrationNum();
    // The platform's number wins; the build's configured one fills in when the platform gives
    // none.
    if (registration.empty()) {
        registration = kDefaultRegistrationNum;
    }
    engine::Label* holder = splashLabel(kHolderName, window.width * 0.03f, kAdviceColor);
    holder->setPosition(window.width * 0.5f, window.height * 0.1f);
    holder->setTag(kHolderTag);
    addChild(holder);
    engine::Label* number = splashLabel(registration, window.width * 0.03f, kAdviceColor);
    number->setPosition(window.width * 0.5f, window.height * 0.06f);
    number->setTag(kRegistrationTag);
    addChild(number);
    return true;
}

void SplashScene::onEnter() {
    engine::Scene::onEnter();
    // The action runs on this scene and captures it by plain pointer, so the wait of 3.5 seconds
    // counts from entering, not from creation.
    runAction(engine::Sequence::create(engine::DelayTime::create(kShowDuration),
                                       engine::CallFunc::create([this] { showEndCallback(); })));
}

void SplashScene::showEndCallback() {
    // If the menu cannot be created, the splash stays on screen instead of being replaced by
    // nothing.
    if (MenuScene* menu = MenuScene::create()) {
        engine::Director::getInstance()->replaceScene(menu);
    }
}
