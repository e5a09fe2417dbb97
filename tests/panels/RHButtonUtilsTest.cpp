/*
 * Builds buttons and labels through the toolkit's factories and checks the resulting node trees:
 * which images exist, where labels and icons hang, and how sizes, tints and fonts come out. Most
 * tests walk a table of cases, where a stored function makes the button inside the loop. Flash
 * buttons carry a label on each of their two images, while the other labelled buttons carry a
 * single tagged label on the item itself, and the counting helpers are there to tell these apart.
 * One test puts a button in a menu and presses it.
 */
#include <functional>
#include <string>
#include <vector>

#include "PanelWorld.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/MenuItemLabel.h"
#include "toolkit/RHButtonUtils.h"
#include "toolkit/RHLabelUtils.h"

namespace {

using engine::Color3B;
using engine::Color4B;
using engine::Label;
using engine::MenuItemImage;
using engine::Node;
using engine::Size;
using engine::Vec2;

const Color4B kText(254, 245, 237, 255);
const Color4B kOutline(65, 131, 29, 255);

std::vector<Label*> labelsOf(const Node* node) {
    std::vector<Label*> labels;
    // Looks at direct children only, which lets a test say on which image a label hangs.
    for (Node* child : node->getChildren()) {
        if (auto* label = dynamic_cast<Label*>(child)) {
            labels.push_back(label);
        }
    }
    return labels;
}

// Every label anywhere under the node.
size_t labelCount(const Node* node) {
    // Counts the node's own children first and then adds each subtree; the node itself is not
    // counted. A button with one label on each of two images gives 0 + 1 + 1 = 2.
    size_t count = labelsOf(node).size();
    for (Node* child : node->getChildren()) {
        count += labelCount(child);
    }
    return count;
}

float frameHeight(const std::string& frame) {
    // The unscaled height of the picture, by which the icon test divides to get the expected
    // scale.
    return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame)->getOriginalSize().height;
}

bool showsFrame(const Node* node, const std::string& frame) {
    // A null node or one that is not a sprite gives false here instead of a crash, so a missing
    // image shows up as a failed expectation.
    auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    return sprite != nullptr &&
           sprite->isFrameDisplayed(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame));
}

using ButtonFactoriesTest = panelstest::PanelWorld;

TEST_F(ButtonFactoriesTest, FlashLabelsAreSizedByTheButtonHeightOnBothImagesUnderTheOverlay) {
    struct Case {
        const char* name;
        std::function<MenuItemImage*()> make;
        float fontScale;
        Vec2 placement;
        bool hasIcon;
    };
    // The second case places its label low, at 0.08 of the height, so a factory that ignored the
    // given position would fail.
    const Case cases[] = {
        {"label",
         [] {
             return RHButtonUtils::createFlashBtnWithLabel("btn_long_nor.png", "btn_long_flash.png", "Go",
                                                           0.4f, kText, 4, kOutline, Vec2(0.5f, 0.5f));
         },
         0.4f, Vec2(0.5f, 0.5f), false},
        {"icon label",
         [] {
             return RHButtonUtils::createFlashBtnWithIconLabel("btn_circle_green.png", "btn_circle_flash.png",
                                                               "icon_home_fill.png", 0.55f, Vec2(0.5f, 0.5f),
                                                               "Home", 0.2f, Color4B(255, 255, 255, 255), 1,
                                                               Color4B(0, 112, 79, 255), Vec2(0.5f, 0.08f));
         },
         0.2f, Vec2(0.5f, 0.08f), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuItemImage* button = c.make();
        ASSERT_NE(button, nullptr);
        // The normal image is the measure for everything below. With an image 100 high, a font
        // scale of 0.4 means size 40 and one of 0.2 means size 20.
        const Size box = button->getNormalImage()->getContentSize();
        ASSERT_GT(box.height, 0);
        EXPECT_EQ(button->getContentSize().width, box.width);
        EXPECT_EQ(button->getDisabledImage(), nullptr);
        // A press swaps one image for the other, so each needs its own label, of the same size and
        // at the same place, or the caption would jump or vanish.
        for (Node* image : {button->getNormalImage(), button->getSelectedImage()}) {
            const std::vector<Label*> labels = labelsOf(image);
            ASSERT_EQ(labels.size(), 1u);
            EXPECT_FLOAT_EQ(labels[0]->getFontSize(), box.height * c.fontScale);
            EXPECT_FLOAT_EQ(labels[0]->getPosition().x, box.width * c.placement.x);
            EXPECT_FLOAT_EQ(labels[0]->getPosition().y, box.height * c.placement.y);
            EXPECT_EQ(labels[0]->getTag(), Node::INVALID_TAG);
            EXPECT_EQ(labels[0]->getFontFile(), "fonts/roundhand.ttf");
        }
        // The normal image holds the label and, where there is one, the icon. The selected image
        // holds one child more, the overlay, which makes 2 or 3.
        EXPECT_EQ(button->getNormalImage()->getChildrenCount(), c.hasIcon ? 2u : 1u);
        EXPECT_EQ(labelCount(button), 2u) << "the flash variants tag no label on the item";
        EXPECT_EQ(button->getChildByTag(RHButtonUtils::kButtonLabelTag), nullptr);
        Node* selected = button->getSelectedImage();
        // The last child is taken as the overlay, because children are drawn in order and it has
        // to cover the label.
        Node* overlay = selected->getChildren().back();
        EXPECT_EQ(selected->getChildrenCount(), c.hasIcon ? 3u : 2u);
        EXPECT_EQ(dynamic_cast<Label*>(overlay), nullptr) << "the overlay is drawn last, above the label";
        EXPECT_FLOAT_EQ(overlay->getPosition().x, box.width / 2);
        EXPECT_FLOAT_EQ(overlay->getPosition().y, box.height / 2);
    }
}

TEST_F(ButtonFactoriesTest, IconsAreScaledToAShareOfTheButtonHeight) {
    struct Case {
        const char* icon;
        float iconScale;
        Vec2 placement;
    };
    for (const Case& c : {Case{"icon_home_fill.png", 0.55f, Vec2(0.5f, 0.5f)},
                          Case{"sound_on_fill.png", 0.6f, Vec2(0.3f, 0.7f)}}) {
        SCOPED_TRACE(c.icon);
        MenuItemImage* button = RHButtonUtils::createFlashBtnWithIcon(
            "btn_circle_green.png", "btn_circle_flash.png", c.icon, c.iconScale, c.placement);
        const Size box = button->getNormalImage()->getContentSize();
        // The share of the button's height divided by the picture's own height. On a button 120
        // high, a share of 0.55 is 66, so a picture 132 high is scaled by 0.5.
        const float expected = box.height * c.iconScale / frameHeight(c.icon);
        for (Node* image : {button->getNormalImage(), button->getSelectedImage()}) {
            // The icon is the first child, so it lies below whatever else the image carries.
            Node* icon = image->getChildren().front();
            EXPECT_TRUE(showsFrame(icon, c.icon));
            // Both axes are expected to have the same factor, which keeps the icon's proportions.
            EXPECT_FLOAT_EQ(icon->getScaleX(), expected);
            EXPECT_FLOAT_EQ(icon->getScaleY(), expected);
            EXPECT_FLOAT_EQ(icon->getPosition().x, box.width * c.placement.x);
            EXPECT_FLOAT_EQ(icon->getPosition().y, box.height * c.placement.y);
        }
        EXPECT_EQ(labelCount(button), 0u);
    }
}

TEST_F(ButtonFactoriesTest, EmptyTextIconOrDisabledFrameMakesNoSuchPart) {
    const Vec2 mid(0.5f, 0.5f);
    struct Case {
        const char* name;
        std::function<MenuItemImage*()> make;
        size_t normalChildren;  // on the normal image
        size_t labels;          // anywhere in the button
    };
    // An empty name or text must leave the part out altogether, not add an empty node. The two
    // counts differ for flash buttons, since a label on the normal image has a twin on the
    // selected one.
    const Case cases[] = {
        {"flash", [] { return RHButtonUtils::createFlashBtn("btn_mid_nor.png", "btn_mid_flash.png", ""); }, 0,
         0},
        {"flash label",
         [&] {
             return RHButtonUtils::createFlashBtnWithLabel("btn_mid_nor.png", "btn_mid_flash.png", "", 0.4f,
                                                           kText, 2, kOutline, mid);
         },
         0, 0},
        {"flash icon label, no icon",
         [&] {
             // Without an icon the normal image holds just its label, and the twin on the selected
             // image brings the total to 2.
             return RHButtonUtils::createFlashBtnWithIconLabel("btn_circle_green.png", "btn_circle_flash.png",
                                                               "", 0.5f, mid, "Home", 0.2f, kText, 1,
                                                               kOutline, mid);
         },
         1, 2},
        {"flash icon label, no text",
         [&] {
             // The reverse of the case above: the one child is the icon, and no label is found
             // anywhere.
             return RHButtonUtils::createFlashBtnWithIconLabel("btn_circle_green.png", "btn_circle_flash.png",
                                                               "icon_home_fill.png", 0.5f, mid, "", 0.2f,
                                                               kText, 1, kOutline, mid);
         },
         1, 0},
        {"normal", [] { return RHButtonUtils::createNormalBtn("btn_play_nor.png", "btn_play_dow.png", ""); },
         0, 0},
        {"normal label",
         [&] {
             return RHButtonUtils::createNormalBtnWithLabel("btn_play_nor.png", "btn_play_dow.png", "", 0.4f,
                                                            kText, 2, kOutline, mid);
         },
         0, 0},
        {"scale", [] { return RHButtonUtils::createScaleBtn("btn_play_nor.png", ""); }, 0, 0},
        {"scale label",
         [&] {
             return RHButtonUtils::createScaleBtnWithLabel("btn_play_nor.png", "", 0.4f, kText, 2, kOutline,
                                                           mid);
         },
         0, 0},
        {"colour scale label",
         [&] {
             return RHButtonUtils::createColorScaleBtnWithLabel("btn_play_nor.png", Color3B(200, 10, 10), "",
                                                                0.4f, kText, 2, kOutline, mid);
         },
         0, 0},
        {"nine-slice label",
         [&] {
             return RHButtonUtils::create9SpriteBtnWithLabel("btn_mid_nor.png", Size(300, 90),
                                                             Color3B(255, 255, 255), Color3B(200, 200, 200),
                                                             "", 30, kText, 2, kOutline, mid);
         },
         0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuItemImage* button = c.make();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(labelCount(button), c.labels);
        // No case here leaves a tagged label on the item. Those with a caption have it on their
        // images, and the rest have none.
        EXPECT_EQ(button->getChildByTag(RHButtonUtils::kButtonLabelTag), nullptr);
        EXPECT_EQ(button->getNormalImage()->getChildrenCount(), c.normalChildren);
    }
    // An empty name for the disabled frame gives no disabled image at all, while the loop below
    // gives a name and expects that frame to be shown.
    EXPECT_EQ(RHButtonUtils::createFlashBtn("btn_mid_nor.png", "btn_mid_flash.png", "")->getDisabledImage(),
              nullptr);
    EXPECT_EQ(RHButtonUtils::createNormalBtn("btn_play_nor.png", "btn_play_dow.png", "")->getDisabledImage(),
              nullptr);
    EXPECT_EQ(RHButtonUtils::createScaleBtn("btn_play_nor.png", "")->getDisabledImage(), nullptr);
    for (MenuItemImage* button :
         {RHButtonUtils::createFlashBtn("btn_mid_nor.png", "btn_mid_flash.png", "btn_mid_nor.png"),
          RHButtonUtils::createNormalBtn("btn_play_nor.png", "btn_play_dow.png", "btn_mid_nor.png"),
          RHButtonUtils::createScaleBtn("btn_play_nor.png", "btn_mid_nor.png")}) {
        EXPECT_TRUE(showsFrame(button->getDisabledImage(), "btn_mid_nor.png"));
    }
}

TEST_F(ButtonFactoriesTest, SingleLabelVariantsTagOneLabelOnTheItem) {
    // Slightly above the middle, so a label that was merely centred would not pass.
    const Vec2 at(0.5f, 0.53f);
    const Size nine(320, 96);
    struct Case {
        const char* name;
        std::function<MenuItemImage*()> make;
        float fontSize;  // 0: the button height times 0.4
    };
    // The order matters: the nine-slice case is used again by its index after the loop.
    const Case cases[] = {
        {"normal",
         [&] {
             return RHButtonUtils::createNormalBtnWithLabel("btn_play_nor.png", "btn_play_dow.png", "Play",
                                                            0.4f, kText, 2, kOutline, at);
         },
         0},
        {"scale",
         [&] {
             return RHButtonUtils::createScaleBtnWithLabel("btn_play_nor.png", "Play", 0.4f, kText, 2,
                                                           kOutline, at);
         },
         0},
        {"colour scale",
         [&] {
             return RHButtonUtils::createColorScaleBtnWithLabel("btn_play_nor.png", Color3B(90, 200, 90),
                                                                "Play", 0.4f, kText, 2, kOutline, at);
         },
         0},
        {"nine-slice",
         [&] {
             // This factory takes the font size itself and not a share of the height, hence the 36
             // in its case.
             return RHButtonUtils::create9SpriteBtnWithLabel("btn_mid_nor.png", nine, Color3B(255, 255, 255),
                                                             Color3B(200, 200, 200), "Play", 36, kText, 2,
                                                             kOutline, at);
         },
         36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuItemImage* button = c.make();
        const Size box = button->getContentSize();
        // The label is found by tag among the item's own children, which is what sets these
        // buttons apart from the flash ones. The cast also gives null if nothing has the tag.
        auto* label = dynamic_cast<Label*>(button->getChildByTag(RHButtonUtils::kButtonLabelTag));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), "Play");
        // A size of 0 in the table selects the share: a button 100 high gives 40. The nine-slice
        // case gives 36 whatever its height.
        EXPECT_FLOAT_EQ(label->getFontSize(), c.fontSize > 0 ? c.fontSize : box.height * 0.4f);
        EXPECT_FLOAT_EQ(label->getPosition().x, box.width * at.x);
        EXPECT_FLOAT_EQ(label->getPosition().y, box.height * at.y);
        EXPECT_EQ(label->getOutlineSize(), 2);
        // One label serves both images, since it hangs on the item and stays when the images are
        // swapped.
        EXPECT_EQ(labelCount(button), 1u);
    }
    MenuItemImage* stretched = cases[3].make();
    // The item takes the size asked for, not that of the source picture.
    EXPECT_EQ(stretched->getContentSize(), nine);
}

TEST_F(ButtonFactoriesTest, TintsAndShrinkFeedback) {
    const Color3B tint(90, 200, 90);
    // The tint goes on both the normal and the selected image, and the last colour goes on the
    // disabled one only.
    MenuItemImage* colour = RHButtonUtils::createColorScaleBtn("btn_play_nor.png", tint, Color3B(10, 20, 30));
    EXPECT_EQ(colour->getNormalImage()->getColor(), tint);
    EXPECT_EQ(colour->getSelectedImage()->getColor(), tint);
    EXPECT_EQ(colour->getDisabledImage()->getColor(), Color3B(10, 20, 30));
    MenuItemImage* colourLabel = RHButtonUtils::createColorScaleBtnWithLabel(
        "btn_play_nor.png", tint, "Play", 0.4f, kText, 2, kOutline, Vec2(0.5f, 0.5f));
    // This variant is given no colour for the disabled state, so the factory's own grey is
    // expected.
    EXPECT_EQ(colourLabel->getDisabledImage()->getColor(), Color3B(180, 180, 180));
    // Nine different numbers make sure that a colour put on the wrong image, or channels in the
    // wrong order, would be noticed.
    MenuItemImage* nine = RHButtonUtils::create9SpriteBtn("btn_mid_nor.png", Size(400, 80), Color3B(1, 2, 3),
                                                          Color3B(4, 5, 6), Color3B(7, 8, 9));
    EXPECT_EQ(nine->getNormalImage()->getColor(), Color3B(1, 2, 3));
    EXPECT_EQ(nine->getSelectedImage()->getColor(), Color3B(4, 5, 6));
    EXPECT_EQ(nine->getDisabledImage()->getColor(), Color3B(7, 8, 9));
    // All three images have to be stretched alike, or the button would change size with its state.
    for (Node* image : {nine->getNormalImage(), nine->getSelectedImage(), nine->getDisabledImage()}) {
        EXPECT_EQ(image->getContentSize(), Size(400, 80));
    }
    MenuItemImage* nineLabel = RHButtonUtils::create9SpriteBtnWithLabel(
        "btn_mid_nor.png", Size(400, 80), Color3B(1, 2, 3), Color3B(4, 5, 6), "Go", 30, kText, 0, kOutline,
        Vec2(0.5f, 0.5f));
    // Again no disabled colour is passed; the default grey here differs from that of the tinted
    // button above.
    EXPECT_EQ(nineLabel->getDisabledImage()->getColor(), Color3B(166, 166, 166));

    for (MenuItemImage* shrink :
         {RHButtonUtils::createScaleBtn("btn_play_nor.png", ""), colour, colourLabel}) {
        const Size box = shrink->getContentSize();
        Node* pressed = shrink->getSelectedImage();
        // The pressed image loses a tenth of its size and is moved by half of that tenth, which
        // keeps it centred. At a width of 200 it is drawn 180 wide and starts at 10, leaving 10 on
        // the other side.
        EXPECT_FLOAT_EQ(pressed->getScale(), 0.9f);
        EXPECT_FLOAT_EQ(pressed->getPosition().x, box.width * 0.05f);
        EXPECT_FLOAT_EQ(pressed->getPosition().y, box.height * 0.05f);
        // Only the selected image is scaled, so the button returns to full size as soon as the
        // normal one is shown again.
        EXPECT_FLOAT_EQ(shrink->getNormalImage()->getScale(), 1.0f);
    }
    Node* label = colourLabel->getChildByTag(RHButtonUtils::kButtonLabelTag);
    EXPECT_EQ(label->getParent(), colourLabel) << "the label is not shrunk with the image";
    EXPECT_FLOAT_EQ(label->getScale(), 1.0f);
}

TEST_F(ButtonFactoriesTest, APressShowsTheSelectedImageUntilTheFingerLifts) {
    MenuItemImage* button = RHButtonUtils::createFlashBtnWithLabel(
        "btn_long_nor.png", "btn_long_flash.png", "Go", 0.4f, kText, 4, kOutline, Vec2(0.5f, 0.5f));
    int presses = 0;
    // Counts by reference, so the test can tell at which moment of the press the callback runs.
    button->setCallback([&](engine::Ref*) { ++presses; });
    engine::Menu* menu = engine::Menu::create(button);
    menu->setPosition(window.width / 2, window.height / 2);
    layer->addChild(menu);
    // The button is placed in the world and drawn once before its centre is asked for and touched.
    harness.frame();

    const Vec2 centre = centreOf(button);
    harness.touchDown(centre.x, centre.y);
    harness.frame();
    EXPECT_TRUE(button->getSelectedImage()->isVisible());
    EXPECT_FALSE(button->getNormalImage()->isVisible());
    // Touching down changes the image but does not yet count as a press.
    EXPECT_EQ(presses, 0);
    harness.touchUp(centre.x, centre.y);
    harness.frame();
    EXPECT_TRUE(button->getNormalImage()->isVisible());
    EXPECT_FALSE(button->getSelectedImage()->isVisible());
    // The callback runs on release, and once only.
    EXPECT_EQ(presses, 1);
}

TEST_F(ButtonFactoriesTest, LabelButtonUsesTheOutlinedLabel) {
    engine::MenuItemLabel* button =
        RHButtonUtils::createLabelBtn("About", 40, Color4B(1, 2, 3, 255), 3, Color4B(4, 5, 6, 255));
    // The text is reached through the item's label node, and the cast confirms that it is a real
    // label whose font and outline can be read.
    auto* label = dynamic_cast<Label*>(button->getLabel());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "About");
    EXPECT_FLOAT_EQ(label->getFontSize(), 40);
    EXPECT_EQ(label->getTextColor(), Color4B(1, 2, 3, 255));
    EXPECT_EQ(label->getOutlineSize(), 3);
    EXPECT_EQ(label->getOutlineColor(), Color4B(4, 5, 6, 255));
    EXPECT_EQ(label->getFontFile(), "fonts/roundhand.ttf");
}

using LabelFactoriesTest = panelstest::PanelWorld;

TEST_F(LabelFactoriesTest, DefaultsOutlineAndFont) {
    // Text and outline colours all differ, so a factory that mixed them up would fail on one of
    // the cases.
    const Color4B white(255, 255, 255, 255);
    const Color4B red(200, 20, 20, 255);
    const Color4B brown(117, 56, 32, 255);
    struct Case {
        const char* name;
        Label* label;
        float fontSize;
        Color4B color;
        int outline;
        const char* font;
    };
    // These labels are made while the table is built, and no frame runs before they are checked.
    // An empty font name and the default font's own path must lead to the same font.
    const Case cases[] = {
        {"plain", RHLabelUtils::createLabel("a", ""), 32, white, 0, "fonts/roundhand.ttf"},
        {"sized", RHLabelUtils::createLabelWithFontSize("a", 20, ""), 20, white, 0, "fonts/roundhand.ttf"},
        {"coloured", RHLabelUtils::createLabelWithFontSizeAndColor("a", 21, red, "fonts/roundhand.ttf"), 21,
         red, 0, "fonts/roundhand.ttf"},
        {"outline 0", RHLabelUtils::createLabelWithSizeColorAndOutline("a", 22, red, 0, brown, ""), 22, red,
         0, "fonts/roundhand.ttf"},
        {"outline -3", RHLabelUtils::createLabelWithSizeColorAndOutline("a", 22, red, -3, brown, ""), 22, red,
         0, "fonts/roundhand.ttf"},
        {"outline 1", RHLabelUtils::createLabelWithSizeColorAndOutline("a", 23, red, 1, brown, ""), 23, red,
         1, "fonts/roundhand.ttf"},
        {"outline 4", RHLabelUtils::createLabelWithSizeColorAndOutline("a", 24, white, 4, brown, ""), 24,
         white, 4, "fonts/roundhand.ttf"},
    };
    // An outline width of 0 or below means no outline: the case with -3 must report 0, not a
    // negative width.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.label, nullptr);
        EXPECT_EQ(c.label->getString(), "a");
        EXPECT_FLOAT_EQ(c.label->getFontSize(), c.fontSize);
        EXPECT_EQ(c.label->getTextColor(), c.color);
        // Width and colour are checked as a pair. The width alone would not show that the brown
        // passed in was left unused in the cases without an outline.
        EXPECT_EQ(c.label->getOutlineSize(), c.outline);
        // A label never given an outline keeps the engine's own outline colour.
        EXPECT_EQ(c.label->getOutlineColor() == brown, c.outline > 0);
        EXPECT_EQ(c.label->getFontFile(), c.font);
        EXPECT_GT(c.label->getContentSize().width, 0) << "measured in the shipped font";
    }
    // The path the empty names above fall back to is also what the utility reports as its default.
    EXPECT_EQ(RHLabelUtils::getDefaultFontFile(), "fonts/roundhand.ttf");
}

}  // namespace
