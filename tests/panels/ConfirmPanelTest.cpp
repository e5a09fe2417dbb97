/*
 * Checks a panel that asks a question with two buttons: its layout, its message and what each
 * answer does. The tests reach the buttons by walking the panel's nodes, press them or the back
 * key, and compare the callbacks noted in a shared list with the sounds played. An answer must
 * sound and call back at once, while the panel leaves only after its pop-out. Several tests run
 * many cases on one scene, so each case lets its panel go before the next opens.
 */
#include <string>
#include <vector>

#include "PanelWorld.h"
#include "engine/nodes/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "screens/panels/ConfirmPanel.h"
#include "toolkit/RHTextManager.h"

namespace {

using engine::Label;
using engine::MenuItemImage;
using engine::Node;

// Returns the first menu among the direct children, or null. button() uses the result unchecked,
// so the body it is given must have a menu.
engine::Menu* menuOf(const Node* body) {
    for (Node* child : body->getChildren()) {
        if (auto* menu = dynamic_cast<engine::Menu*>(child)) {
            return menu;
        }
    }
    return nullptr;
}

// The caption is a child of the button's normal image, not of the button. A button without one
// reads as empty, which is why the layout test also asks for text that is not empty.
std::string buttonText(const MenuItemImage* button) {
    for (Node* child : button->getNormalImage()->getChildren()) {
        if (auto* label = dynamic_cast<Label*>(child)) {
            return label->getString();
        }
    }
    return "";
}

class ConfirmPanelTest : public panelstest::PanelWorld {
protected:
    ConfirmPanel* open(const char* confirmKey = "str_continue", const char* cancelKey = "str_restart") {
        ConfirmPanel* panel = ConfirmPanel::create(confirmKey, cancelKey);
        // The callback notes whether the panel was still on the scene. A plain "confirm" therefore
        // proves that it ran before the removal, and "confirm late" would make the comparison
        // fail.
        panel->setConfirmCallback(
            [this, panel] { calls.push_back(onScreen(panel) ? "confirm" : "confirm late"); });
        panel->setCancelCallback(
            [this, panel] { calls.push_back(onScreen(panel) ? "cancel" : "cancel late"); });
        panel->showPanel();
        // The pop-in is over before a test presses anything, and the sounds made so far are taken
        // away, so a later takeEffects() reports only what the presses caused.
        settle();
        takeEffects();
        return panel;
    }
    bool onScreen(const Node* panel) const { return scene->getChildByTag(PANEL_TAG) == panel; }
    // Index 0 is confirm and 1 is cancel, in the order of the menu's children. The cast is
    // unchecked and relies on each of them being an image button.
    MenuItemImage* button(const ConfirmPanel* panel, size_t index) const {
        return static_cast<MenuItemImage*>(menuOf(panel->getBody())->getChildren().at(index));
    }

    std::vector<std::string> calls;
};

TEST_F(ConfirmPanelTest, LaysOutTheBoardAndTheTwoLocalizedButtons) {
    // These keys differ from the defaults of open(), so the check shows that the given keys reach
    // the buttons.
    ConfirmPanel* panel = open("str_relive", "str_cancel");
    Node* body = panel->getBody();
    const engine::Size board = body->getContentSize();
    EXPECT_EQ(body->getPosition(), engine::Vec2(window.width / 2, window.height / 2));
    EXPECT_EQ(body->getParent(), panel);

    MenuItemImage* confirm = button(panel, 0);
    MenuItemImage* cancel = button(panel, 1);
    RHTextManager* texts = RHTextManager::getInstance();
    EXPECT_EQ(buttonText(confirm), texts->getStringByName("str_relive"));
    EXPECT_EQ(buttonText(cancel), texts->getStringByName("str_cancel"));
    EXPECT_FALSE(buttonText(confirm).empty());
    EXPECT_NE(buttonText(confirm), buttonText(cancel));

    engine::Menu* menu = menuOf(body);
    EXPECT_EQ(menu->getPosition(), engine::Vec2(board.width * 0.5f, board.height * 0.2f));
    // Measured from the right edge of confirm to the left edge of cancel, taking each position as
    // the button's centre. On a board 500 wide the gap must be 40.
    const float gap = (cancel->getPositionX() - cancel->getContentSize().width / 2) -
                      (confirm->getPositionX() + confirm->getContentSize().width / 2);
    EXPECT_NEAR(gap, board.width * 0.08f, 0.01f);
    // Positions count from the menu's own origin, so a centred pair such as -120 and 120 adds up
    // to 0.
    EXPECT_NEAR(confirm->getPositionX() + cancel->getPositionX(), 0, 0.01f)
        << "the row is centred on the menu";

    Label* message = panel->getMessageLabel();
    EXPECT_EQ(message->getString(), "");
    EXPECT_FLOAT_EQ(message->getFontSize(), board.width * 0.06f);
    EXPECT_EQ(message->getPosition(), engine::Vec2(board.width * 0.5f, board.height * 0.64f));
}

TEST_F(ConfirmPanelTest, EachAnswerSoundsRunsItsCallbackAtOnceAndCloses) {
    struct Case {
        const char* name;
        int press;  // 0 confirm, 1 cancel, -1 the back key
        bool withCallbacks;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"confirm", 0, true, {"confirm"}},
        {"cancel", 1, true, {"cancel"}},
        {"back key", -1, true, {"cancel"}},
        {"confirm without callback", 0, false, {}},
        {"back key without callback", -1, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        ConfirmPanel* panel = open();
        if (!c.withCallbacks) {
            // The callbacks set by open() are taken away again: an answer without one must still
            // sound and close the panel.
            panel->setConfirmCallback(nullptr);
            panel->setCancelCallback(nullptr);
        }
        if (c.press < 0) {
            harness.back();
        } else {
            tapNode(button(panel, size_t(c.press)));
        }
        EXPECT_EQ(calls, c.expected);
        // The list must hold this one sound and nothing else, so a sound played twice fails as
        // well.
        EXPECT_EQ(takeEffects(), std::vector<std::string>{"sounds/effect_button.wav"});
        EXPECT_TRUE(onScreen(panel)) << "closing takes the pop-out";
        // The pop-out must end before the next round, which opens a new panel under the same tag.
        settle();
        EXPECT_EQ(scene->getChildByTag(PANEL_TAG), nullptr);
        EXPECT_EQ(calls, c.expected) << "nothing more once gone";
        // The back key belongs to the open panel, so none of the cases may let it through to the
        // screen below.
        EXPECT_EQ(layerBacks, 0);
    }
}

TEST_F(ConfirmPanelTest, ALongMessageWrapsAtEightyPercentAndStaysCentred) {
    ConfirmPanel* panel = open();
    const engine::Size board = panel->getBody()->getContentSize();
    Label* message = panel->getMessageLabel();
    panel->setMessage("Short");
    // The height of a one-line message is the measure for the wrapped one below.
    const float oneLine = message->getContentSize().height;
    EXPECT_LT(message->getContentSize().width, board.width * 0.8f);

    const std::string longText =
        "Out of room! Watch a short video to clear the top eight rows and keep playing?";
    panel->setMessage(longText);
    EXPECT_EQ(message->getString(), longText);
    EXPECT_LE(message->getContentSize().width, board.width * 0.8f);
    // Two lines are about twice as high as one, so 1.5 times the height tells a wrapped message
    // from an unwrapped one.
    EXPECT_GT(message->getContentSize().height, 1.5f * oneLine);
    const engine::Vec2 middle = PanelWorld::centreOf(message);
    // The expected place is given in the body's own coordinates and is converted to world ones
    // before it is compared with the label's centre.
    const engine::Vec2 target =
        panel->getBody()->convertToWorldSpace(engine::Vec2(board.width / 2, board.height * 0.64f));
    EXPECT_NEAR(middle.x, target.x, 0.01f);
    EXPECT_NEAR(middle.y, target.y, 0.01f);
}

}  // namespace

TEST_F(ConfirmPanelTest, AClosingPanelTakesNoSecondAnswer) {
    struct Case {
        const char* name;
        int first;  // 0 confirm, 1 cancel, -1 the back key
        int second;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"confirm twice", 0, 0, {"confirm"}},
        {"confirm then the back key", 0, -1, {"confirm"}},
        {"cancel then confirm", 1, 0, {"cancel"}},
        {"the back key twice", -1, -1, {"cancel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        ConfirmPanel* panel = open();
        // Nothing settles between the two presses, so the second one meets a panel that is still
        // popping out.
        for (int press : {c.first, c.second}) {
            if (press < 0) {
                harness.back();
            } else {
                tapNode(button(panel, size_t(press)));
            }
            EXPECT_TRUE(onScreen(panel)) << "still popping out";
        }
        EXPECT_EQ(calls, c.expected);
        // One sound for two presses: the second answer is ignored completely, not just kept from
        // its callback.
        EXPECT_EQ(takeEffects(), std::vector<std::string>{"sounds/effect_button.wav"});
        settle();
        EXPECT_EQ(scene->getChildByTag(PANEL_TAG), nullptr);
        EXPECT_EQ(calls, c.expected);
        EXPECT_EQ(layerBacks, 0);
    }
}
