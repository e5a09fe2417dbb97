#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuHighlight.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/MenuItemToggle.h"

using namespace engine;

namespace {

using Direction = MenuHighlight::Direction;

Node* image(float width, float height) {
    Node* node = Node::create();
    node->setContentSize(Size(width, height));
    return node;
}

// Buttons laid out as on a panel, by name:
//
//              top (375, 900)
//   left (200, 500)  middle (375, 500)  right (550, 500)
//              low (375, 200)     corner (680, 150)
//
// `top` sits alone in a menu of its own; the others share one, so that both a layer's several menus
// and one menu's several buttons take part.
class MenuHighlightTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        root = Node::create();
        scene->addChild(root);
        highlight = std::make_unique<MenuHighlight>(root);
        Menu* upper = Menu::create();
        upper->setPosition(0, 0);
        root->addChild(upper);
        add(upper, "top", Vec2(375, 900));
        lower = Menu::create();
        lower->setPosition(0, 0);
        root->addChild(lower);
        for (const auto& [name, place] : std::vector<std::pair<std::string, Vec2>>{{"left", {200, 500}},
                                                                                   {"middle", {375, 500}},
                                                                                   {"right", {550, 500}},
                                                                                   {"low", {375, 200}},
                                                                                   {"corner", {680, 150}}}) {
            add(lower, name, place);
        }
    }

    void TearDown() override {
        highlight.reset();
        SceneFixture::TearDown();
    }

    void add(Menu* menu, const std::string& name, const Vec2& place) {
        MenuItemSprite* button = MenuItemSprite::create(image(100, 60), image(100, 60),
                                                        [this, name](Ref*) { presses.push_back(name); });
        button->setPosition(place);
        menu->addChild(button);
        buttons[name] = button;
    }

    std::string highlighted() const {
        for (const auto& [name, button] : buttons) {
            if (highlight->getItem() == button) {
                return name;
            }
        }
        return highlight->getItem() != nullptr ? "?" : "";
    }

    // Only the highlighted button shows its pressed image.
    void expectOnlyShownPressed(const std::string& name) {
        for (const auto& [other, button] : buttons) {
            EXPECT_EQ(button->getSelectedImage()->isVisible(), other == name) << other;
        }
    }

    std::unique_ptr<MenuHighlight> highlight;
    Node* root = nullptr;
    Menu* lower = nullptr;
    std::map<std::string, MenuItemSprite*> buttons;
    std::vector<std::string> presses;
};

TEST_F(MenuHighlightTest, TheFirstKeyShowsTheFirstButtonAndArrowsStepToTheNearestInTheirDirection) {
    highlight->move(Direction::DOWN);
    EXPECT_EQ(highlighted(), "top") << "the first key only shows the highlight";
    expectOnlyShownPressed("top");

    struct Case {
        const char* from;
        Direction direction;
        const char* to;  // the same as `from`: nothing lies that way
    };
    for (const Case& c : {
             Case{"top", Direction::DOWN, "middle"},     // straight below before those to the side
             Case{"top", Direction::RIGHT, "top"},       // the row below is more down than right
             Case{"left", Direction::UP, "top"},         // 175 across, 400 up: within 45 degrees
             Case{"left", Direction::RIGHT, "middle"},   // the nearer of two in a row
             Case{"middle", Direction::RIGHT, "right"},  //
             Case{"right", Direction::RIGHT, "right"},   // the corner lies more down than right
             Case{"right", Direction::DOWN, "corner"},   // 130 across, 350 down beats 175 across, 300 down
             Case{"middle", Direction::DOWN, "low"},     //
             Case{"low", Direction::RIGHT, "corner"},    // 305 across, 50 down
             Case{"corner", Direction::UP, "right"},     //
             Case{"low", Direction::LEFT, "low"},        // nothing to its left
         }) {
        SCOPED_TRACE(std::string(c.from) + " " + std::to_string(int(c.direction)));
        highlight = std::make_unique<MenuHighlight>(root);
        highlight->move(Direction::UP);
        // Walk to `from` through the layout first: top, then as given.
        const std::map<std::string, std::vector<Direction>> paths = {
            {"top", {}},
            {"middle", {Direction::DOWN}},
            {"left", {Direction::DOWN, Direction::LEFT}},
            {"right", {Direction::DOWN, Direction::RIGHT}},
            {"low", {Direction::DOWN, Direction::DOWN}},
            {"corner", {Direction::DOWN, Direction::RIGHT, Direction::DOWN}},
        };
        for (Direction step : paths.at(c.from)) {
            highlight->move(step);
        }
        ASSERT_EQ(highlighted(), c.from);
        highlight->move(c.direction);
        EXPECT_EQ(highlighted(), c.to);
        expectOnlyShownPressed(c.to);
    }
    EXPECT_TRUE(presses.empty()) << "moving presses nothing";
}

TEST_F(MenuHighlightTest, APressActsAsATapAndTheButtonStaysHighlighted) {
    highlight->press();
    EXPECT_TRUE(presses.empty()) << "the first key only shows the highlight";
    highlight->press();
    highlight->press();
    EXPECT_EQ(presses, (std::vector<std::string>{"top", "top"}));
    expectOnlyShownPressed("top");

    // A toggle steps to its next item before its callback, and the new item shows pressed.
    std::vector<unsigned> indices;
    MenuItemToggle* toggle = nullptr;
    toggle = MenuItemToggle::createWithCallback([&](Ref*) { indices.push_back(toggle->getSelectedIndex()); },
                                                MenuItemSprite::create(image(80, 80), image(80, 80)),
                                                MenuItemSprite::create(image(80, 80), image(80, 80)));
    toggle->setPosition(375, 60);
    lower->addChild(toggle);
    highlight->move(Direction::DOWN);
    highlight->move(Direction::DOWN);
    highlight->move(Direction::DOWN);
    ASSERT_EQ(highlight->getItem(), toggle);
    highlight->press();
    EXPECT_EQ(indices, (std::vector<unsigned>{1}));
    auto* shown = dynamic_cast<MenuItemSprite*>(toggle->getSelectedItem());
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->getSelectedImage()->isVisible());
    EXPECT_EQ(highlight->getItem(), toggle);
}

TEST_F(MenuHighlightTest, AButtonThatTakesItsMenuAwayLeavesNoHighlight) {
    MenuItemSprite* closing = buttons.at("top");
    RefPtr<Node> upper = closing->getParent();
    closing->setCallback([&upper](Ref*) { upper->removeFromParent(); });
    highlight->move(Direction::UP);
    highlight->press();
    EXPECT_EQ(highlight->getItem(), nullptr);
    EXPECT_FALSE(closing->isSelected());
    highlight->move(Direction::UP);
    EXPECT_EQ(highlighted(), "left") << "the first of those left";
}

TEST_F(MenuHighlightTest, DisabledAndHiddenButtonsAndThoseOfDisabledMenusAreSkipped) {
    buttons.at("top")->setEnabled(false);
    buttons.at("low")->setVisible(false);
    highlight->move(Direction::UP);
    EXPECT_EQ(highlighted(), "left");
    highlight->move(Direction::RIGHT);
    highlight->move(Direction::DOWN);
    EXPECT_EQ(highlighted(), "corner") << "past the hidden one";
    highlight->move(Direction::UP);
    highlight->move(Direction::LEFT);
    highlight->move(Direction::UP);
    EXPECT_EQ(highlighted(), "middle") << "the disabled one is not reached";

    lower->setEnabled(false);
    highlight->press();
    EXPECT_EQ(highlight->getItem(), nullptr);
    EXPECT_TRUE(presses.empty());
    highlight->move(Direction::DOWN);
    EXPECT_EQ(highlight->getItem(), nullptr) << "no button left to show it on";
}

TEST_F(MenuHighlightTest, AHiddenHighlightComesBackWhereItWas) {
    highlight->move(Direction::UP);
    highlight->move(Direction::DOWN);
    highlight->move(Direction::RIGHT);
    ASSERT_EQ(highlighted(), "right");
    highlight->hide();
    EXPECT_EQ(highlight->getItem(), nullptr);
    expectOnlyShownPressed("");
    highlight->move(Direction::LEFT);
    EXPECT_EQ(highlighted(), "right") << "the first key after hiding shows it again";

    // A finger's tap on the button shows it plain; the next key shows the highlight there again.
    const Vec2 place = buttons.at("right")->getPosition();
    harness->tap(place.x, place.y);
    EXPECT_EQ(presses, (std::vector<std::string>{"right"}));
    expectOnlyShownPressed("");
    EXPECT_EQ(highlight->getItem(), nullptr);
    highlight->move(Direction::LEFT);
    EXPECT_EQ(highlighted(), "right");
}

}  // namespace
