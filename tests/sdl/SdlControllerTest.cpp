#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>

#include <fstream>
#include <vector>

#include "engine/backend/sdl/SdlController.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/VirtualPad.h"

namespace {

using bvtest::VirtualPad;
using engine::KeyCode;
using engine::sdl::KeyPress;
using engine::sdl::SdlController;

class SdlControllerTest : public ::testing::Test {
protected:
    // The keys SDL's queued events come to.
    std::vector<KeyPress> drain() {
        // Pumping makes SDL read the devices and queue what has changed, so a change made on a
        // virtual pad just before is among the events polled below.
        SDL_PumpEvents();
        std::vector<KeyPress> keys;
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            // One event can come to several presses or none: a stick flung from left to right
            // gives a release and a press, in that order.
            for (const KeyPress& key : controller_.translate(event)) {
                keys.push_back(key);
            }
        }
        return keys;
    }

    // googletest builds a new fixture for each test, so a test starts with no pads known and no
    // keys held.
    SdlController controller_;
};

TEST_F(SdlControllerTest, ButtonsAreTheGamesKeys) {
    VirtualPad pad;
    ASSERT_TRUE(pad.attached()) << SDL_GetError();
    drain();
    ASSERT_EQ(controller_.connectedCount(), 1u);
    struct Case {
        SDL_GameControllerButton button;
        KeyCode key;  // KeyCode::NONE: the game never hears of it
    };
    for (const Case& c :
         {Case{SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyCode::LEFT_ARROW},
          Case{SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KeyCode::RIGHT_ARROW},
          Case{SDL_CONTROLLER_BUTTON_DPAD_UP, KeyCode::UP_ARROW},
          Case{SDL_CONTROLLER_BUTTON_DPAD_DOWN, KeyCode::DOWN_ARROW},
          Case{SDL_CONTROLLER_BUTTON_A, KeyCode::PAD_A},  // turns, or presses a button
          Case{SDL_CONTROLLER_BUTTON_B, KeyCode::PAD_B},  // drops, or goes back
          Case{SDL_CONTROLLER_BUTTON_START, KeyCode::P}, Case{SDL_CONTROLLER_BUTTON_BACK, KeyCode::BACK},
          Case{SDL_CONTROLLER_BUTTON_X, KeyCode::NONE}, Case{SDL_CONTROLLER_BUTTON_GUIDE, KeyCode::NONE}}) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.button));
        pad.button(c.button, true);
        const std::vector<KeyPress> down = drain();
        pad.button(c.button, false);
        const std::vector<KeyPress> up = drain();
        if (c.key == KeyCode::NONE) {
            EXPECT_TRUE(down.empty());
            EXPECT_TRUE(up.empty());
        } else {
            EXPECT_EQ(down, (std::vector<KeyPress>{{c.key, true}}));
            EXPECT_EQ(up, (std::vector<KeyPress>{{c.key, false}}));
        }
    }
}

// The stick presses at one mark and lets go at a lower one, so a value trembling around a single
// mark cannot send a stream of presses. The rows put the press mark above 10000 and the release
// mark between 2000 and 10000.
TEST_F(SdlControllerTest, LeftStickMovesSidewaysWithoutChattering) {
    VirtualPad pad;
    ASSERT_TRUE(pad.attached()) << SDL_GetError();
    drain();
    struct Step {
        SDL_GameControllerAxis axis;
        Sint16 value;
        std::vector<KeyPress> keys;
    };
    // The rows are one continuous movement: what a row gives depends on the key the rows before it
    // left held. 2000 gives a release only because RIGHT_ARROW is still down, so rows cannot be
    // reordered or dropped singly.
    const std::vector<Step> steps = {
        {SDL_CONTROLLER_AXIS_LEFTX, 10000, {}},  // resting travel presses nothing
        {SDL_CONTROLLER_AXIS_LEFTX, SdlController::kStickPress, {{KeyCode::RIGHT_ARROW, true}}},
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, {}},  // still held, no second press
        {SDL_CONTROLLER_AXIS_LEFTX, 10000, {}},  // between the two marks: still held
        {SDL_CONTROLLER_AXIS_LEFTX, 2000, {{KeyCode::RIGHT_ARROW, false}}},
        {SDL_CONTROLLER_AXIS_LEFTX, -20000, {{KeyCode::LEFT_ARROW, true}}},
        // Flung across in one report: the old side lets go, the new one presses.
        {SDL_CONTROLLER_AXIS_LEFTX, 30000, {{KeyCode::LEFT_ARROW, false}, {KeyCode::RIGHT_ARROW, true}}},
        {SDL_CONTROLLER_AXIS_LEFTX, 0, {{KeyCode::RIGHT_ARROW, false}}},
        {SDL_CONTROLLER_AXIS_LEFTY, 32767, {}},    // up and down on the stick do nothing
        {SDL_CONTROLLER_AXIS_RIGHTX, -32768, {}},  // nor does the right stick
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        pad.axis(steps[i].axis, steps[i].value);
        EXPECT_EQ(drain(), steps[i].keys);
    }
}

TEST_F(SdlControllerTest, ControllersComeAndGoAndAGoneOneLetsGoOfItsKeys) {
    EXPECT_EQ(controller_.connectedCount(), 0u);
    VirtualPad first;
    ASSERT_TRUE(first.attached()) << SDL_GetError();
    drain();
    EXPECT_EQ(controller_.connectedCount(), 1u);
    {
        VirtualPad second;  // a second one plugged in while playing steers too
        ASSERT_TRUE(second.attached()) << SDL_GetError();
        drain();
        EXPECT_EQ(controller_.connectedCount(), 2u);
        second.button(SDL_CONTROLLER_BUTTON_A, true);
        EXPECT_EQ(drain(), (std::vector<KeyPress>{{KeyCode::PAD_A, true}}));
        second.unplug();
        EXPECT_EQ(drain(), (std::vector<KeyPress>{{KeyCode::PAD_A, false}}));
        EXPECT_EQ(controller_.connectedCount(), 1u);
    }
    first.axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    first.button(SDL_CONTROLLER_BUTTON_BACK, true);
    EXPECT_EQ(drain(), (std::vector<KeyPress>{{KeyCode::LEFT_ARROW, true}, {KeyCode::BACK, true}}));
    first.unplug();
    const std::vector<KeyPress> released = drain();
    EXPECT_EQ(released.size(), 2u);
    for (const KeyPress& key : released) {
        EXPECT_FALSE(key.pressed);
        EXPECT_TRUE(key.key == KeyCode::LEFT_ARROW || key.key == KeyCode::BACK);
    }
    EXPECT_EQ(controller_.connectedCount(), 0u);
}

TEST_F(SdlControllerTest, MappingsFileIsTakenWholeOrRefusedWithItsLine) {
    bvtest::TempDir dir;
    // Every call overwrites the same file, which is why the cases below can all look for the name
    // mappings.txt. The stream is a temporary that closes at the end of its statement, so the text
    // is on disk before the path is returned.
    const auto write = [&dir](const std::string& text) {
        const std::string path = dir.path() + "/mappings.txt";
        std::ofstream(path) << text;
        return path;
    };
    const std::string good =
        "# a pad SDL does not know\n"
        "\n"
        "03000000de2800000112000001000000,Test Pad,a:b0,b:b1,back:b6,start:b7,dpleft:h0.8,dpright:h0.2,"
        "dpdown:h0.4,leftx:a0,lefty:a1,platform:Linux,\n";
    std::string error;
    EXPECT_TRUE(controller_.addMappingsFromFile(write(good), error)) << error;
    // Asks SDL itself, since an accepted mapping ends up in SDL's own table. The string belongs to
    // the caller and is released with SDL_free.
    char* added =
        SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString("03000000de2800000112000001000000"));
    // Must stop the test on null, because building a std::string from a null pointer is undefined.
    ASSERT_NE(added, nullptr);
    EXPECT_NE(std::string(added).find("Test Pad"), std::string::npos);
    SDL_free(added);

    struct Case {
        std::string text;
        std::string mentioned;
    };
    // The third text has 30 hex digits where 32 are needed, and its message has to say so.
    for (const Case& c : {Case{good + "not a mapping at all\n", "mappings.txt:4"},
                          Case{"03000000de2800000112000001000000\n", "mappings.txt:1"},        // no name
                          Case{"03000000de28000001120000010000,Pad,a:b0\n", "32 hex digits"},  // cut short
                          Case{"xyz,Pad,a:b0\n", "mappings.txt:1"}}) {
        SCOPED_TRACE(c.text);
        // Emptied so that a message from the case before cannot satisfy the checks.
        error.clear();
        EXPECT_FALSE(controller_.addMappingsFromFile(write(c.text), error));
        EXPECT_NE(error.find(c.mentioned), std::string::npos) << error;
        EXPECT_NE(error.find("not understood"), std::string::npos) << error;
    }
    error.clear();
    // A file that cannot be opened is refused too, with an error that names it.
    EXPECT_FALSE(controller_.addMappingsFromFile(dir.path() + "/missing.txt", error));
    EXPECT_NE(error.find("missing.txt"), std::string::npos) << error;
}

// A folder was taken as an empty file and a FIFO held the start up for ever; a file past any mapping
// database's size is no such database. Each is refused with the file named, and at once.
TEST_F(SdlControllerTest, AMappingsFileThatIsNoRegularFileOrTooLargeIsRefusedAtOnce) {
    bvtest::TempDir dir;
    const std::string folder = dir.path() + "/folder";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string fifo = dir.path() + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = dir.path() + "/large.txt";
    {
        std::ofstream out(large);
        for (size_t written = 0; written <= SdlController::kMaxMappingsBytes; written += 64) {
            out << "# " << std::string(61, '-') << "\n";
        }
    }
    for (const auto& [path, problem] : {std::pair<std::string, std::string>{folder, "not a regular file"},
                                        {fifo, "not a regular file"},
                                        {large, "larger than"}}) {
        SCOPED_TRACE(path);
        const int refused = bvtest::exitStatusOfChild([&, &path = path, &problem = problem] {
            std::string error;
            const bool added = controller_.addMappingsFromFile(path, error);
            return !added && error.find("'" + path + "'") != std::string::npos &&
                           error.find(problem) != std::string::npos
                       ? 0
                       : 1;
        });
        EXPECT_EQ(refused, 0) << "1: taken, or refused without the file and why; -1: it hung";
    }
}

}  // namespace
