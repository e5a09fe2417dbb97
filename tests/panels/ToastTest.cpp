/*
 * Shows toasts through the manager, or adds one by hand, and then inspects the nodes that end up
 * in the scene. Each check searches the scene's children for toasts and a toast's children for its
 * label and box, so the tests depend on the node tree and not on accessors of the manager. Time
 * moves only when the harness advances it, which lets durations be checked to a fraction of a
 * second. The captured log is shared by a whole test, so it is drained before a later count relies
 * on it.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "PanelWorld.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "screens/panels/MessageToast.h"
#include "screens/panels/RHToastManager.h"
#include "toolkit/RHTextManager.h"

namespace {

using engine::Label;
using engine::Node;

class ToastTest : public panelstest::PanelWorld {
protected:
    // Searches the scene anew on each call, in child order, so a toast that has left is simply
    // absent from the result. The pointers are borrowed and should not be kept across an advance.
    std::vector<MessageToast*> toasts() const {
        std::vector<MessageToast*> found;
        for (Node* child : scene->getChildren()) {
            if (auto* toast = dynamic_cast<MessageToast*>(child)) {
                found.push_back(toast);
            }
        }
        return found;
    }
    // Gives the first label among the direct children, or null when there is none.
    static Label* textOf(const MessageToast* toast) {
        for (Node* child : toast->getChildren()) {
            if (auto* label = dynamic_cast<Label*>(child)) {
                return label;
            }
        }
        return nullptr;
    }
    static engine::LayerColor* boxOf(const MessageToast* toast) {
        for (Node* child : toast->getChildren()) {
            if (auto* box = dynamic_cast<engine::LayerColor*>(child)) {
                return box;
            }
        }
        return nullptr;
    }
    // Rebuilds the expected log line with sizes rounded to two decimals. Text that does not fit
    // the 512-byte buffer would be cut.
    static std::string logLine(const std::string& text, float width, float height) {
        char line[512];
        std::snprintf(line, sizeof line, "Toast msg ---> %s  =========size:(%.2f, %.2f)", text.c_str(), width,
                      height);
        return line;
    }
};

TEST_F(ToastTest, TextIsBoxedAndWrapsAtSixtyPercentOfTheWindow) {
    struct Case {
        const char* name;
        std::string text;
        bool wraps;
    };
    const Case cases[] = {
        {"short", "No video right now", false},
        {"long", "The video could not be shown, so this game ends here; better luck in the next one", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A reference label with the same font and size but no width limit. Its size decides
        // whether the text should wrap, and it is also the size the toast logs.
        const Label* unwrapped = engine::Label::createWithTTF(c.text, "fonts/roundhand.ttf", 46);
        const engine::Size measured = unwrapped->getContentSize();
        RHToastManager::showToast(c.text, engine::Vec2(200, 300), 4);
        // No time passes between the cases, so the first toast is still in the scene and the new
        // one has to be taken from the end.
        MessageToast* toast = toasts().back();
        EXPECT_EQ(toast->getLocalZOrder(), 999);
        EXPECT_EQ(toast->getPosition(), engine::Vec2(200, 300));
        Label* text = textOf(toast);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getString(), c.text);
        EXPECT_FLOAT_EQ(text->getFontSize(), 46);
        EXPECT_EQ(text->getPosition(), engine::Vec2(0, 0));
        // Checks the sample itself: in a window 1000 wide the limit is 600, and the text must fall
        // on the side its case claims.
        EXPECT_EQ(measured.width > window.width * 0.6f, c.wraps);
        const engine::Size shown = text->getContentSize();
        if (c.wraps) {
            EXPECT_FLOAT_EQ(shown.width, window.width * 0.6f);
            // A single line would keep the measured height, so exceeding it by half shows that
            // another line was added.
            EXPECT_GT(shown.height, 1.5f * measured.height);
        } else {
            EXPECT_EQ(shown, measured);
        }
        engine::LayerColor* box = boxOf(toast);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getLocalZOrder(), -1);
        EXPECT_EQ(box->getColor(), engine::Color3B(0, 0, 0));
        EXPECT_EQ(box->getOpacity(), 255);
        EXPECT_FLOAT_EQ(box->getContentSize().width, shown.width * 1.2f);
        EXPECT_FLOAT_EQ(box->getContentSize().height, shown.height * 1.2f);
        // The box is placed by its corner, so minus half its size centres it on the text at the
        // origin. A text 100 wide gives a box 120 wide at x = -60.
        EXPECT_FLOAT_EQ(box->getPosition().x, -box->getContentSize().width / 2);
        EXPECT_FLOAT_EQ(box->getPosition().y, -box->getContentSize().height / 2);
        EXPECT_EQ(harness.takeLog(),
                  std::vector<std::string>{logLine(c.text, measured.width, measured.height)});
    }
}

TEST_F(ToastTest, AToastStaysForItsDurationAfterEnteringTheScreen) {
    MessageToast* late = MessageToast::create();
    EXPECT_FLOAT_EQ(late->getDuration(), 4.0f);
    // Holds a reference during the second in which no parent owns the toast.
    engine::RefPtr<MessageToast> keep(late);
    late->setData("late", 1.5f);
    // This second must not count. If the time ran from setData, the toast would leave 0.5 seconds
    // after entering instead of 1.5.
    harness.advance(1.0f);
    scene->addChild(late, 999);
    RHToastManager::showToast("centre", 4);
    ASSERT_EQ(toasts().size(), 2u);
    EXPECT_EQ(toasts().back()->getPosition(), engine::Vec2(window.width / 2, window.height / 2));

    // The steps add up to 1.4, 1.6, 3.9 and 4.1 seconds after both toasts entered, just before and
    // just after the limits of 1.5 and 4.
    harness.advance(1.4f);
    EXPECT_EQ(toasts().size(), 2u);
    harness.advance(0.2f);
    EXPECT_EQ(toasts().size(), 1u) << "the late toast counts from its entering";
    harness.advance(2.3f);
    EXPECT_EQ(toasts().size(), 1u);
    harness.advance(0.2f);
    EXPECT_TRUE(toasts().empty());
}

TEST_F(ToastTest, KeysAreLookedUpAndNoRunningSceneShowsNothing) {
    const std::string failed = RHTextManager::getInstance()->getStringByName("str_reward_failed");
    // An empty text here would let the comparison below pass for a toast that shows nothing.
    ASSERT_FALSE(failed.empty());
    RHToastManager::showToastWithPlist("str_reward_failed", 4);
    RHToastManager::showToastWithPlist("str_reward_failed", engine::Vec2(100, 120), 4);
    ASSERT_EQ(toasts().size(), 2u);
    EXPECT_EQ(textOf(toasts()[0])->getString(), failed);
    EXPECT_EQ(toasts()[0]->getPosition(), engine::Vec2(window.width / 2, window.height / 2));
    EXPECT_EQ(toasts()[1]->getPosition(), engine::Vec2(100, 120));
    // Drops the lines of the two toasts above, so the count below covers just the one made after
    // the end.
    harness.takeLog();

    engine::Director::getInstance()->end();
    RHToastManager::showToast("nobody sees this", 4);
    harness.frame();
    const std::vector<std::string> log = harness.takeLog();
    ASSERT_EQ(log.size(), 1u) << "the toast is still made and filled";
    // Searching backwards from position 0 can match only at the start, so this compares the prefix
    // and leaves the measured size open.
    EXPECT_EQ(log[0].rfind("Toast msg ---> nobody sees this  =========size:(", 0), 0u);
}

}  // namespace
