/*
 * Drives menus with simulated touches and checks which items fire, which picture shows and where
 * alignment puts them. Touches go in through the harness in screen coordinates, pass the event
 * dispatcher to the menu, and end in callbacks that record the sender. The fixture places one
 * button in a menu at the origin, so item positions and touch positions use the same coordinates.
 * Most tests count the recorded presses after a press and release.
 */
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/MenuItemLabel.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/MenuItemToggle.h"

using namespace engine;

namespace {

// Stands in for a picture: a plain node with a size, which is all that hit testing and layout need
// here.
Node* image(float width, float height) {
    Node* node = Node::create();
    node->setContentSize(Size(width, height));
    return node;
}

class MenuTest : public SceneFixture {
protected:
    void SetUp() override {
        // The base goes first, as it provides the `scene` that the menu is added to.
        SceneFixture::SetUp();
        // The button covers (300..400, 500..540) on the screen.
        button = MenuItemSprite::create(image(100, 40), image(100, 40), image(100, 40),
                                        [this](Ref* sender) { presses.push_back(sender); });
        // The position is the centre of the 100 x 40 button, hence 350 ± 50 and 520 ± 20.
        button->setPosition(350, 520);
        menu = Menu::create(button);
        menu->setPosition(0, 0);
        scene->addChild(menu);
    }

    // Plain pointers; the scene keeps the menu alive, and the menu its button.
    MenuItemSprite* button = nullptr;
    Menu* menu = nullptr;
    std::vector<Ref*> presses;
};

TEST_F(MenuTest, AnItemFiresWhenTheTouchIsReleasedInsideIt) {
    struct Case {
        const char* name;
        Vec2 down;
        std::vector<Vec2> moves;
        Vec2 up;
        size_t presses;
    };
    // The touch must start on the item and end on it, with the edges counted as inside. What
    // happens between does not matter: leaving and coming back still fires, while sliding in from
    // outside does not.
    const std::vector<Case> cases = {
        {"tap inside", {350, 520}, {}, {350, 520}, 1},
        {"tap on the edge", {300, 500}, {}, {400, 540}, 1},
        {"released outside", {350, 520}, {{350, 600}}, {350, 600}, 0},
        {"out and back in", {350, 520}, {{500, 520}, {360, 530}}, {360, 530}, 1},
        {"pressed outside", {250, 520}, {{350, 520}}, {350, 520}, 0},
    };
    for (const Case& c : cases) {
        presses.clear();
        harness->touchDown(c.down.x, c.down.y);
        for (const Vec2& m : c.moves) {
            harness->touchMove(m.x, m.y);
        }
        harness->touchUp(c.up.x, c.up.y);
        EXPECT_EQ(presses.size(), c.presses) << c.name;
        if (!presses.empty()) {
            EXPECT_EQ(presses[0], button);
        }
        // However the touch ended, the item must not stay selected.
        EXPECT_FALSE(button->isSelected()) << c.name;
    }
}

TEST_F(MenuTest, ThePressedItemShowsItsSelectedImageUntilReleased) {
    // The press alone switches the pictures; no callback is needed for it.
    harness->touchDown(350, 520);
    EXPECT_TRUE(button->isSelected());
    EXPECT_TRUE(button->getSelectedImage()->isVisible());
    EXPECT_FALSE(button->getNormalImage()->isVisible());
    harness->touchUp(350, 520);
    EXPECT_TRUE(button->getNormalImage()->isVisible());
    EXPECT_FALSE(button->getSelectedImage()->isVisible());

    button->setEnabled(false);
    EXPECT_TRUE(button->getDisabledImage()->isVisible());
    EXPECT_FALSE(button->getNormalImage()->isVisible());
}

TEST_F(MenuTest, DisabledHiddenOrOffSceneItemsDoNotFire) {
    // Each obstacle is lifted before the next is set, so every tap meets exactly one: a disabled
    // item, a hidden menu, a disabled menu, a menu outside the scene.
    button->setEnabled(false);
    harness->tap(350, 520);
    button->setEnabled(true);
    menu->setVisible(false);
    harness->tap(350, 520);
    menu->setVisible(true);
    menu->setEnabled(false);
    harness->tap(350, 520);
    menu->setEnabled(true);
    // Holds a reference, since removal from the parent could otherwise free the menu that is added
    // again below.
    RefPtr<Menu> kept = menu;
    menu->removeFromParent();
    harness->tap(350, 520);
    EXPECT_TRUE(presses.empty());
    scene->addChild(menu);
    // The same tap fires once the menu is back, so the silence before came from the obstacles and
    // not from a wrong position.
    harness->tap(350, 520);
    EXPECT_EQ(presses.size(), 1u);
}

TEST_F(MenuTest, TheMenuSwallowsTouchesOnItsItemsOnly) {
    // A layer behind the menu that claims every touch.
    int layerTouches = 0;
    Node* layer = Node::create();
    // The order -1 puts the layer behind the menu, so the menu is asked first.
    scene->addChild(layer, -1);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [&](Touch*, Event*) {
        ++layerTouches;
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);

    harness->tap(350, 520);
    EXPECT_EQ(presses.size(), 1u);
    // The menu kept the touch on its button to itself; the tap at (100, 100) hits no item and
    // reaches the layer.
    EXPECT_EQ(layerTouches, 0);
    harness->tap(100, 100);
    EXPECT_EQ(layerTouches, 1);
}

TEST_F(MenuTest, ToggleMovesToItsNextItemBeforeTheCallback) {
    std::vector<unsigned> indices;
    // Declared ahead of the call because the callback captures it by reference and reads it only
    // when a tap comes, after it has been assigned.
    MenuItemToggle* toggle = nullptr;
    toggle = MenuItemToggle::createWithCallback([&](Ref*) { indices.push_back(toggle->getSelectedIndex()); },
                                                MenuItemSprite::create(image(80, 80), nullptr),
                                                MenuItemSprite::create(image(80, 80), nullptr));
    toggle->setPosition(100, 100);
    menu->addChild(toggle);
    EXPECT_EQ(toggle->getContentSize(), Size(80, 80));
    for (int i = 0; i < 3; ++i) {
        harness->tap(100, 100);
    }
    // Two items starting at index 0: three taps move to 1, 0 and 1, and the callback already sees
    // the new index.
    EXPECT_EQ(indices, (std::vector<unsigned>{1, 0, 1}));
    EXPECT_EQ(toggle->getSelectedItem()->getParent(), toggle);
    // Only the selected item is a child; the other one stays in the list of sub-items.
    EXPECT_EQ(toggle->getChildrenCount(), 1u);
    toggle->setSelectedIndex(0);
    EXPECT_EQ(toggle->getSelectedItem(), toggle->getSubItems()[0].get());
}

TEST_F(MenuTest, AlignmentCentresTheRowOrColumnOnTheMenuOrigin) {
    Menu* row = Menu::create(MenuItemSprite::create(image(100, 10), nullptr),
                             MenuItemSprite::create(image(50, 30), nullptr),
                             MenuItemSprite::create(image(150, 20), nullptr));
    row->alignItemsHorizontallyWithPadding(10);
    std::vector<Vec2> positions;
    for (Node* item : row->getChildren()) {
        positions.push_back(item->getPosition());
    }
    // Width 100 + 50 + 150 + 2 x 10 = 320, starting at -160.
    EXPECT_EQ(positions, (std::vector<Vec2>{{-110, 0}, {-25, 0}, {85, 0}}));

    // The scale counts in the layout: the middle item, 30 high, takes up 60.
    row->getChildren()[1]->setScale(2);
    row->alignItemsVerticallyWithPadding(5);
    positions.clear();
    for (Node* item : row->getChildren()) {
        positions.push_back(item->getPosition());
    }
    // Height 10 + 60 + 20 + 2 x 5 = 100, starting at 50.
    EXPECT_EQ(positions, (std::vector<Vec2>{{0, 45}, {0, 5}, {0, -40}}));
}

TEST_F(MenuTest, LabelItemGrowsWhilePressed) {
    Node* label = image(60, 20);
    MenuItemLabel* item = MenuItemLabel::create(label, [this](Ref* sender) { presses.push_back(sender); });
    item->setPosition(100, 300);
    menu->addChild(item);
    harness->touchDown(100, 300);
    // The zoom lasts only while the finger is down; the release restores the scale and fires the
    // callback.
    EXPECT_FLOAT_EQ(item->getScale(), MenuItemLabel::kSelectedZoom);
    harness->touchUp(100, 300);
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f);
    EXPECT_EQ(presses, (std::vector<Ref*>{item}));
}

TEST_F(MenuTest, ImageItemsTakeTheSizeOfTheirNormalPicture) {
    // Four bytes per pixel for 64 x 32 pixels. Both frames are smaller than the texture, so the
    // item's size has to come from its frame.
    RefPtr<Texture2D> texture = Texture2D::createWithPixels(std::vector<uint8_t>(64 * 32 * 4, 255), 64, 32);
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::create(texture.get(), Rect(0, 0, 40, 30)),
                                                    "nor.png");
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::create(texture.get(), Rect(0, 0, 20, 10)),
                                                    "sel.png");

    MenuItemImage* framed = MenuItemImage::createWithSpriteFrameNames(
        "nor.png", "sel.png", "", [this](Ref* sender) { presses.push_back(sender); });
    ASSERT_NE(framed, nullptr);
    EXPECT_EQ(framed->getContentSize(), Size(40, 30));
    EXPECT_EQ(framed->getDisabledImage(), nullptr);
    framed->setPosition(100, 100);
    menu->addChild(framed);
    // The item covers 80..120 by 85..115, so this tap is just inside its corner. With the 20 x 10
    // selected picture as its size it would miss.
    harness->tap(119, 114);
    EXPECT_EQ(presses, (std::vector<Ref*>{framed}));

    // A picture that cannot be found still gives an item; it has no size, so no touch lands on it.
    MenuItemImage* missing = MenuItemImage::create("imgs/no_such_image.png", "");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getContentSize(), Size(0, 0));
    // The missing picture is reported in the log, though an item is still returned.
    EXPECT_FALSE(harness->takeLog().empty());
}

}  // namespace
