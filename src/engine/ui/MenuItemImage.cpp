/*
 * Turns image files or sprite-frame names into sprites and hands them to initWithImages of the
 * base class, which adds them as children and shows the one that fits the current state. Both
 * sources share this path and differ only in the helper that makes the sprite.
 */
#include "engine/ui/MenuItemImage.h"

#include "engine/base/Unowned.h"
#include "engine/nodes/Sprite.h"

namespace engine {

namespace {
// Returning null for an unnamed picture avoids a load; a selected or disabled slot left null falls
// back to the normal image.
Node* spriteFromFile(const std::string& file) {
    return file.empty() ? nullptr : Sprite::create(file);
}

Node* spriteFromFrame(const std::string& frame) {
    return frame.empty() ? nullptr : Sprite::createWithSpriteFrameName(frame);
}
}  // namespace

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, Callback callback) {
    return makeUnowned(new (std::nothrow) MenuItemImage, [&](MenuItemImage* item) {
        // The order matters: normal, selected, disabled. The first one also sets the item's size.
        return item->initWithImages(spriteFromFile(normalFile), spriteFromFile(selectedFile),
                                    spriteFromFile(disabledFile), std::move(callback));
    });
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     Callback callback) {
    return create(normalFile, selectedFile, "", std::move(callback));
}

MenuItemImage* MenuItemImage::createWithSpriteFrameNames(const std::string& normalFrame,
                                                         const std::string& selectedFrame,
                                                         const std::string& disabledFrame,
                                                         Callback callback) {
    return makeUnowned(new (std::nothrow) MenuItemImage, [&](MenuItemImage* item) {
        return item->initWithImages(spriteFromFrame(normalFrame), spriteFromFrame(selectedFrame),
                                    spriteFromFrame(disabledFrame), std::move(callback));
    });
}

}  // namespace engine
