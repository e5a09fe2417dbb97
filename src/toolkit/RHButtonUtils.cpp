/*
 * Assembles menu items from sprites, with optional icons and labels, in four image styles and one
 * of plain text. The public functions turn their arguments into ButtonText and ButtonIcon values
 * and pass them to a few shared builders, which end in imageItem. Flash buttons carry an icon and
 * label inside each state's image; the other image buttons carry one tagged label on the item
 * itself, above whichever image is showing. Sizes and positions are worked out from the finished
 * background, so images must exist before their text and icons.
 */
#include "toolkit/RHButtonUtils.h"

#include "engine/nodes/Label.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/nodes/Sprite.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/MenuItemLabel.h"
#include "toolkit/RHLabelUtils.h"

using engine::Color3B;
using engine::Color4B;
using engine::Label;
using engine::MenuItemImage;
using engine::Node;
using engine::Size;
using engine::Sprite;
using engine::Vec2;

namespace {

// Used by the labelled colour-scale buttons, whose callers cannot choose a disabled tint; the
// constant below does the same for labelled nine-slice buttons.
const Color3B kColorScaleDisabledTint(180, 180, 180);
const Color3B kNineSliceDisabledTint(166, 166, 166);

// What a button's text looks like; `fontSize` is already absolute.
struct ButtonText {
    // The members are references, so a ButtonText is meant to live no longer than the call that
    // builds it; storing one would leave it pointing at arguments that are gone.
    const std::string& text;
    float fontSize;
    const Color4B& textColor;
    int outlineSize;
    const Color4B& outlineColor;
    const Vec2& placement;
    const std::string& fontFile;
};

// The scale is the icon's share of the button's height, not a factor on the icon's own size. An
// empty frame means no icon. The references limit its lifetime as in ButtonText.
struct ButtonIcon {
    const std::string& frame;
    float scale;
    const Vec2& placement;
};

// Null images are left out.
MenuItemImage* imageItem(Node* normal, Node* selected, Node* disabled) {
    MenuItemImage* item = MenuItemImage::create("", "", "");
    if (item != nullptr) {
        item->setNormalImage(normal);
        item->setSelectedImage(selected);
        item->setDisabledImage(disabled);
    }
    return item;
}

// Null means either that no frame was asked for or that the sprite could not be made; callers
// treat both as an element to leave out.
Sprite* optionalFrame(const std::string& frame) {
    return frame.empty() ? nullptr : Sprite::createWithSpriteFrameName(frame);
}

// Puts the child's middle, not its corner, at the given fraction of the box. In a box of 200 by
// 100, a placement of (0.5, 0.08) gives the point (100, 8).
void centreOn(Node* child, const Size& box, const Vec2& placement) {
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(box.width * placement.x, box.height * placement.y);
}

// Null when there is no text.
Label* makeLabel(const ButtonText& style, const Size& box) {
    if (style.text.empty()) {
        return nullptr;
    }
    Label* label = RHLabelUtils::createLabelWithSizeColorAndOutline(
        style.text, style.fontSize, style.textColor, style.outlineSize, style.outlineColor, style.fontFile);
    // The box must be the size of the node that will receive the label, since the position is
    // counted in that node's space.
    if (label != nullptr) {
        centreOn(label, box, style.placement);
    }
    return label;
}

void addIcon(Node* image, const ButtonIcon& icon) {
    Sprite* sprite = optionalFrame(icon.frame);
    if (sprite == nullptr) {
        return;
    }
    const Size box = image->getContentSize();
    const float iconHeight = sprite->getContentSize().height;
    // Guards the division below; an icon without height keeps its own scale.
    if (iconHeight > 0) {
        // With a box 200 high, a scale of 0.55 and an icon 88 high, the factor is 110 / 88 = 1.25.
        // One factor serves both axes, so the icon keeps its proportions.
        sprite->setScale(box.height * icon.scale / iconHeight);
    }
    centreOn(sprite, box, icon.placement);
    image->addChild(sprite);
}

// Makes a new label for each image, because a node can have only one parent. These labels get no
// tag, so code that looks up kButtonLabelTag on a flash button's item finds none.
void addLabelCopy(Node* image, const ButtonText& style) {
    if (Label* label = makeLabel(style, image->getContentSize())) {
        image->addChild(label);
    }
}

// The label hangs on the item rather than on one of its images, so it stays in place when the
// state changes and is not scaled with the pressed image. The tag lets other code find it later,
// for instance to change the text.
void addTaggedLabel(MenuItemImage* item, const ButtonText& style) {
    if (Label* label = makeLabel(style, item->getContentSize())) {
        item->addChild(label, 0, RHButtonUtils::kButtonLabelTag);
    }
}

// The text's font size is `fontScale` of the button's height.
MenuItemImage* withScaledLabel(MenuItemImage* item, const std::string& text, float fontScale,
                               const Color4B& textColor, int outlineSize, const Color4B& outlineColor,
                               const Vec2& placement, const std::string& fontFile) {
    if (item != nullptr) {
        // An item 100 high with a scale of 0.4 gets a font size of 40. The height is read from the
        // item, so its images must already be set.
        const float fontSize = item->getContentSize().height * fontScale;
        addTaggedLabel(item, {text, fontSize, textColor, outlineSize, outlineColor, placement, fontFile});
    }
    return item;
}

// Each state carries its own icon and label; the flash overlay goes on last so it covers both.
MenuItemImage* makeFlashButton(const std::string& backgroundFrame, const std::string& flashFrame,
                               const std::string& disabledFrame, const ButtonIcon& icon, float fontScale,
                               const ButtonText& text) {
    // The same frame is used for two separate sprites, since each state needs a node of its own to
    // hold its icon and label.
    Sprite* normal = Sprite::createWithSpriteFrameName(backgroundFrame);
    Sprite* selected = Sprite::createWithSpriteFrameName(backgroundFrame);
    Sprite* overlay = Sprite::createWithSpriteFrameName(flashFrame);
    // Background and flash are required, and a missing one makes the whole button null. The
    // disabled frame is optional and is not checked.
    if (normal == nullptr || selected == nullptr || overlay == nullptr) {
        return nullptr;
    }
    const Size box = normal->getContentSize();
    // Replaces the caller's fontSize with one worked out from the background's height; the other
    // members still refer to the caller's values.
    const ButtonText scaled{text.text,         box.height * fontScale, text.textColor, text.outlineSize,
                            text.outlineColor, text.placement,         text.fontFile};
    for (Sprite* image : {normal, selected}) {
        addIcon(image, icon);
        addLabelCopy(image, scaled);
    }
    // The flash is centred but not scaled, so its frame should be drawn at a size that suits the
    // background.
    centreOn(overlay, box, Vec2(0.5f, 0.5f));
    selected->addChild(overlay);
    // The disabled image is the bare frame: it gets neither icon nor label, so anything it should
    // show must be part of the picture.
    return imageItem(normal, selected, optionalFrame(disabledFrame));
}

// Must run after the item has received its images, because it fetches the pressed one from the
// item, and that image must not be null.
void shrinkPressed(MenuItemImage* item) {
    Node* selected = item->getSelectedImage();
    const Size box = selected->getContentSize();
    // Half of the lost size goes to each side. At 0.9 the offset is 0.05, so an image of 200 by
    // 100 shrinks to 180 by 90 and moves by (10, 5), which keeps it centred when it is placed by
    // its lower-left corner.
    const float offset = (1 - RHButtonUtils::kPressedScale) / 2;
    selected->setScale(RHButtonUtils::kPressedScale);
    selected->setPosition(box.width * offset, box.height * offset);
}

// Hands back the sprite it was given, and lets null through, so it can wrap a creation call
// directly.
Sprite* tinted(Sprite* sprite, const Color3B& tint) {
    if (sprite != nullptr) {
        sprite->setColor(tint);
    }
    return sprite;
}

MenuItemImage* makeScaleButton(Sprite* normal, Sprite* selected, Sprite* disabled) {
    // shrinkPressed uses the pressed image without a check, so a missing one has to stop here. A
    // null disabled image is allowed.
    if (normal == nullptr || selected == nullptr) {
        return nullptr;
    }
    MenuItemImage* item = imageItem(normal, selected, disabled);
    if (item != nullptr) {
        shrinkPressed(item);
    }
    return item;
}

engine::Scale9Sprite* nineSlice(const std::string& frame, const Size& size, const Color3B& tint) {
    engine::Scale9Sprite* sprite = engine::Scale9Sprite::createWithSpriteFrameName(frame);
    if (sprite != nullptr) {
        // Setting the content size, rather than a scale, stretches the middle slices and leaves
        // the corners undistorted.
        sprite->setContentSize(size);
        sprite->setColor(tint);
    }
    return sprite;
}

// These constants stand for "no icon" and "no text". The last two refer to the ones above them,
// which works because all of them last as long as the program.
const std::string kNone;
const Vec2 kCentre(0.5f, 0.5f);
const Color4B kNoColor;
// With an empty frame addIcon returns before it reads the scale or placement, so those values have
// no effect; makeLabel treats the empty text of kNoText likewise.
const ButtonIcon kNoIcon{kNone, 0, kCentre};
const ButtonText kNoText{kNone, 0, kNoColor, 0, kNoColor, kCentre, kNone};

}  // namespace

MenuItemImage* RHButtonUtils::createFlashBtn(const std::string& backgroundFrame,
                                             const std::string& flashFrame,
                                             const std::string& disabledFrame) {
    return makeFlashButton(backgroundFrame, flashFrame, disabledFrame, kNoIcon, 0, kNoText);
}

MenuItemImage* RHButtonUtils::createFlashBtnWithLabel(const std::string& backgroundFrame,
                                                      const std::string& flashFrame, const std::string& text,
                                                      float fontScale, const Color4B& textColor,
                                                      int outlineSize, const Color4B& outlineColor,
                                                      const Vec2& labelPlacement,
                                                      const std::string& fontFile) {
    // The font size of 0 never reaches a label, because makeFlashButton puts in the one it derives
    // from fontScale. The same holds for the variant with icon and label.
    return makeFlashButton(backgroundFrame, flashFrame, kNone, kNoIcon, fontScale,
                           {text, 0, textColor, outlineSize, outlineColor, labelPlacement, fontFile});
}

MenuItemImage* RHButtonUtils::createFlashBtnWithIcon(const std::string& backgroundFrame,
                                                     const std::string& flashFrame,
                                                     const std::string& iconFrame, float iconScale,
                                                     const Vec2& iconPlacement) {
    // The font scale of 0 has no effect, as kNoText makes no label.
    return makeFlashButton(backgroundFrame, flashFrame, kNone, {iconFrame, iconScale, iconPlacement}, 0,
                           kNoText);
}

MenuItemImage* RHButtonUtils::createFlashBtnWithIconLabel(
    const std::string& backgroundFrame, const std::string& flashFrame, const std::string& iconFrame,
    float iconScale, const Vec2& iconPlacement, const std::string& text, float fontScale,
    const Color4B& textColor, int outlineSize, const Color4B& outlineColor, const Vec2& labelPlacement,
    const std::string& fontFile) {
    return makeFlashButton(backgroundFrame, flashFrame, kNone, {iconFrame, iconScale, iconPlacement},
                           fontScale,
                           {text, 0, textColor, outlineSize, outlineColor, labelPlacement, fontFile});
}

MenuItemImage* RHButtonUtils::createNormalBtn(const std::string& normalFrame,
                                              const std::string& selectedFrame,
                                              const std::string& disabledFrame) {
    // Unlike the flash and scale builders, this one does not give up when a picture is missing:
    // the item is still returned without that image.
    return imageItem(Sprite::createWithSpriteFrameName(normalFrame),
                     Sprite::createWithSpriteFrameName(selectedFrame), optionalFrame(disabledFrame));
}

MenuItemImage* RHButtonUtils::createNormalBtnWithLabel(
    const std::string& normalFrame, const std::string& selectedFrame, const std::string& text,
    float fontScale, const Color4B& textColor, int outlineSize, const Color4B& outlineColor,
    const Vec2& labelPlacement, const std::string& fontFile) {
    // Passing kNone means the labelled variant has no disabled image of its own.
    return withScaledLabel(createNormalBtn(normalFrame, selectedFrame, kNone), text, fontScale, textColor,
                           outlineSize, outlineColor, labelPlacement, fontFile);
}

MenuItemImage* RHButtonUtils::createScaleBtn(const std::string& frame, const std::string& disabledFrame) {
    // Both states use the same frame; only the second sprite is shrunk. If it cannot be made the
    // result is null.
    return makeScaleButton(Sprite::createWithSpriteFrameName(frame), Sprite::createWithSpriteFrameName(frame),
                           optionalFrame(disabledFrame));
}

MenuItemImage* RHButtonUtils::createScaleBtnWithLabel(const std::string& frame, const std::string& text,
                                                      float fontScale, const Color4B& textColor,
                                                      int outlineSize, const Color4B& outlineColor,
                                                      const Vec2& labelPlacement,
                                                      const std::string& fontFile) {
    return withScaledLabel(createScaleBtn(frame, kNone), text, fontScale, textColor, outlineSize,
                           outlineColor, labelPlacement, fontFile);
}

MenuItemImage* RHButtonUtils::createColorScaleBtn(const std::string& frame, const Color3B& tint,
                                                  const Color3B& disabledTint) {
    // Each state needs its own sprite because the tint belongs to the sprite. The disabled one
    // keeps its full size and differs only in colour.
    return makeScaleButton(tinted(Sprite::createWithSpriteFrameName(frame), tint),
                           tinted(Sprite::createWithSpriteFrameName(frame), tint),
                           tinted(Sprite::createWithSpriteFrameName(frame), disabledTint));
}

MenuItemImage* RHButtonUtils::createColorScaleBtnWithLabel(const std::string& frame, const Color3B& tint,
                                                           const std::string& text, float fontScale,
                                                           const Color4B& textColor, int outlineSize,
                                                           const Color4B& outlineColor,
                                                           const Vec2& labelPlacement,
                                                           const std::string& fontFile) {
    return withScaledLabel(createColorScaleBtn(frame, tint, kColorScaleDisabledTint), text, fontScale,
                           textColor, outlineSize, outlineColor, labelPlacement, fontFile);
}

MenuItemImage* RHButtonUtils::create9SpriteBtn(const std::string& frame, const Size& size,
                                               const Color3B& normalTint, const Color3B& selectedTint,
                                               const Color3B& disabledTint) {
    // All three images get the same size, so a press changes the colour and not the shape.
    return imageItem(nineSlice(frame, size, normalTint), nineSlice(frame, size, selectedTint),
                     nineSlice(frame, size, disabledTint));
}

MenuItemImage* RHButtonUtils::create9SpriteBtnWithLabel(
    const std::string& frame, const Size& size, const Color3B& normalTint, const Color3B& selectedTint,
    const std::string& text, float fontSize, const Color4B& textColor, int outlineSize,
    const Color4B& outlineColor, const Vec2& labelPlacement, const std::string& fontFile) {
    MenuItemImage* item = create9SpriteBtn(frame, size, normalTint, selectedTint, kNineSliceDisabledTint);
    if (item != nullptr) {
        // Skips withScaledLabel because fontSize is already absolute here; multiplying it by the
        // item's height would make the text far too large.
        addTaggedLabel(item,
                       {text, fontSize, textColor, outlineSize, outlineColor, labelPlacement, fontFile});
    }
    return item;
}

engine::MenuItemLabel* RHButtonUtils::createLabelBtn(const std::string& text, float fontSize,
                                                     const Color4B& textColor, int outlineSize,
                                                     const Color4B& outlineColor,
                                                     const std::string& fontFile) {
    Label* label = RHLabelUtils::createLabelWithSizeColorAndOutline(text, fontSize, textColor, outlineSize,
                                                                    outlineColor, fontFile);
    // The label itself is the button, with no background images and no tag; if it cannot be made,
    // the caller gets null.
    return label != nullptr ? engine::MenuItemLabel::create(label) : nullptr;
}
