#include <gtest/gtest.h>

#include <SDL_touch.h>

#include <vector>

#include "engine/backend/sdl/SdlInput.h"

namespace {

using engine::KeyCode;
using namespace engine::sdl;

// The defaults describe the left button of a real mouse. Passing SDL_TOUCH_MOUSEID as which makes
// it a mouse event that SDL derived from a touch.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    e.button.which = which;
    return e;
}

SDL_Event mouseMove(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// A repeat other than 0 marks a key-down that comes from holding the key.
SDL_Event key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

// Window events share one type; what happened to the window is in the inner event field.
SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

SDL_Event plain(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

TEST(DesignMappingTest, WidthFillsAndYGrowsUpward) {
    struct Case {
        float w, h;      // window
        float x, y;      // window point
        float dx, dy;    // design point
        float visibleH;  // design height
    };
    for (const Case& c :
         {Case{450, 800, 0, 0, 0, 1333.3333f, 1333.3333f}, Case{450, 800, 450, 800, 750, 0, 1333.3333f},
          Case{450, 800, 90, 600, 150, 333.3333f, 1333.3333f}, Case{375, 667, 187.5f, 333.5f, 375, 667, 1334},
          Case{900, 1600, 300, 400, 250, 1000, 1333.3333f}}) {
        const DesignMapping m = DesignMapping::filling(c.w, c.h);
        const engine::Vec2 p = m.fromWindow(c.x, c.y);
        EXPECT_NEAR(p.x, c.dx, 1e-3) << c.w << "x" << c.h;
        EXPECT_NEAR(p.y, c.dy, 1e-3) << c.w << "x" << c.h;
        EXPECT_NEAR(m.design.height, c.visibleH, 1e-3);
    }
    const DesignMapping m = DesignMapping::filling(450, 800);
    // 0.2 and 0.75 of 450 x 800 are the window point 90, 600, so both ways in must agree with the
    // third case above.
    EXPECT_NEAR(m.fromFraction(0.2f, 0.75f).x, 150, 1e-3);
    EXPECT_NEAR(m.fromFraction(0.2f, 0.75f).y, 333.3333f, 1e-3);
}

TEST(DesignMappingTest, LetterboxedPictureMapsItsCornersToTheDesignsCorners) {
    // The design of a 450 x 800 window (750 x 1333.33 units) shown in windows of other shapes and
    // densities; the drawable is `density` times the window.
    const engine::Size design(750, 750 * 800 / 450.0f);
    struct Case {
        float w, h;   // window
        int density;  // drawable pixels per window coordinate
        float x, y;   // window point
        float dx, dy;
    };
    // In a 900 x 800 window the picture is 450 wide and starts at x = 225. The point x = 100 gives
    // (100 - 225) * 750 / 450 = -208.33: points in the bars are not clamped to the edge. In a 450
    // x 1600 window the bar above is 400 high, so y = 400 is the top of the design.
    for (const Case& c : {
             Case{900, 800, 1, 225, 0, 0, 1333.333f},     // bars left and right: top left of the picture
             Case{900, 800, 1, 675, 800, 750, 0},         // its bottom right
             Case{900, 800, 1, 450, 400, 375, 666.667f},  // the centre stays the centre
             Case{900, 800, 1, 100, 400, -208.333f, 666.667f},  // in the left bar: beyond the edge
             Case{450, 1600, 1, 0, 400, 0, 1333.333f},          // bars above and below
             Case{450, 1600, 1, 450, 1200, 750, 0},
             Case{900, 1600, 1, 90, 400, 75, 1000},  // same shape, twice the size
             Case{450, 800, 2, 90, 200, 150, 1000},  // high density: the window is still 450 x 800
             Case{900, 800, 2, 675, 800, 750, 0},
         }) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + "@" + std::to_string(c.density));
        const int pw = int(c.w) * c.density;
        const int ph = int(c.h) * c.density;
        const engine::PixelRect picture = engine::letterbox(engine::Size(450, 800), pw, ph);
        // The picture is measured in drawable pixels but the point in window coordinates, so the
        // mapping needs both sizes to bring them together. At density 2 the 900 x 800 window has a
        // picture starting at pixel 450, which is window x = 225.
        const DesignMapping m = DesignMapping::fitted(engine::Size(c.w, c.h), pw, ph, picture, design);
        const engine::Vec2 p = m.fromWindow(c.x, c.y);
        EXPECT_NEAR(p.x, c.dx, 0.01);
        EXPECT_NEAR(p.y, c.dy, 0.01);
    }
}

// What one step should give. Without a phase no pointer is expected and x and y are not looked at,
// which is what {} means in the lists below.
struct Expect {
    std::optional<PointerPhase> phase;
    float x = 0, y = 0;
};

void expectPointers(const std::vector<std::pair<SDL_Event, Expect>>& steps) {
    // One instance for all steps, so a pointer begun in one step is still held in the next.
    SdlInput input;
    const DesignMapping m = DesignMapping::filling(450, 800);
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        const Translated t = input.translate(steps[i].first, m);
        const Expect& e = steps[i].second;
        // Ends the helper when one side has a pointer and the other has none, so that the optional
        // is not read while empty.
        ASSERT_EQ(t.pointer.has_value(), e.phase.has_value());
        if (e.phase) {
            EXPECT_EQ(t.pointer->phase, *e.phase);
            EXPECT_NEAR(t.pointer->location.x, e.x, 1e-3);
            EXPECT_NEAR(t.pointer->location.y, e.y, 1e-3);
        }
    }
}

// At 450 x 800 the press at 90, 200 lands on 150, 1000. A finger is turned away while the mouse
// holds the pointer, and the end is reported where the button came up, not at the last move. The
// finger made from the mouse stays ignored even when the pointer is free, or one click would count
// twice.
TEST(SdlInputTest, MouseIsTheFingerWhileTheLeftButtonIsDown) {
    expectPointers({
        {mouseMove(10, 10), {}},  // hovering is no touch
        {mouseButton(SDL_MOUSEBUTTONDOWN, 90, 200, SDL_BUTTON_RIGHT), {}},
        {mouseButton(SDL_MOUSEBUTTONDOWN, 90, 200), {PointerPhase::Began, 150, 1000}},
        {mouseMove(180, 200), {PointerPhase::Moved, 300, 1000}},
        {finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), {}},  // the mouse holds the pointer
        {mouseButton(SDL_MOUSEBUTTONUP, 180, 400), {PointerPhase::Ended, 300, 666.6667f}},
        {finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID), {}},  // the mouse again, as a finger
        {mouseMove(10, 10), {}},
    });
}

// Finger 3 keeps the pointer until it lifts, and what finger 4 does meanwhile is dropped. Lifting
// finger 3 does not hand the pointer over: finger 4 gets it by going down again, at the bottom
// left of the window, which is 0, 0 in the design. The mouse events SDL derives from the touch
// give nothing, during the touch or after it.
TEST(SdlInputTest, FirstFingerOnlyAndNoDoubleFromSyntheticMouse) {
    expectPointers({
        {finger(SDL_FINGERDOWN, 3, 0.1f, 0.25f), {PointerPhase::Began, 75, 1000}},
        {mouseButton(SDL_MOUSEBUTTONDOWN, 45, 200, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), {}},
        {finger(SDL_FINGERDOWN, 4, 0.9f, 0.9f), {}},
        {finger(SDL_FINGERMOTION, 4, 0.8f, 0.8f), {}},
        {finger(SDL_FINGERMOTION, 3, 0.2f, 0.25f), {PointerPhase::Moved, 150, 1000}},
        {finger(SDL_FINGERUP, 4, 0.8f, 0.8f), {}},
        {finger(SDL_FINGERUP, 3, 0.2f, 0.5f), {PointerPhase::Ended, 150, 666.6667f}},
        {mouseButton(SDL_MOUSEBUTTONUP, 45, 200, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), {}},
        {finger(SDL_FINGERDOWN, 4, 0.0f, 1.0f), {PointerPhase::Began, 0, 0}},
    });
}

// A minimize event carries no position, so the cancel reports the last known one, 150, 1000. The
// pointer is free from then on, and the late button-up must not end it a second time.
TEST(SdlInputTest, LeavingCancelsAHeldPointer) {
    expectPointers({
        {mouseButton(SDL_MOUSEBUTTONDOWN, 90, 200), {PointerPhase::Began, 150, 1000}},
        {windowEvent(SDL_WINDOWEVENT_MINIMIZED), {PointerPhase::Cancelled, 150, 1000}},
        {mouseButton(SDL_MOUSEBUTTONUP, 90, 200), {}},
    });
}

TEST(SdlInputTest, KeysAndLifeEvents) {
    struct Case {
        SDL_Event event;
        std::optional<KeyPress> key;
        std::optional<LifeInput> life;
    };
    const std::vector<Case> cases = {
        {key(SDL_KEYDOWN, SDLK_ESCAPE), KeyPress{KeyCode::BACK, true}, {}},
        {key(SDL_KEYUP, SDLK_ESCAPE), KeyPress{KeyCode::BACK, false}, {}},
        {key(SDL_KEYUP, SDLK_AC_BACK), KeyPress{KeyCode::BACK, false}, {}},
        {key(SDL_KEYDOWN, SDLK_ESCAPE, 1), {}, {}},  // holding the back key does not repeat it
        {key(SDL_KEYDOWN, SDLK_LEFT), KeyPress{KeyCode::LEFT_ARROW, true}, {}},
        // A held key's repeats are the game's own, by its clock; the system's are dropped.
        {key(SDL_KEYDOWN, SDLK_LEFT, 1), {}, {}},
        {key(SDL_KEYUP, SDLK_LEFT), KeyPress{KeyCode::LEFT_ARROW, false}, {}},
        {key(SDL_KEYDOWN, SDLK_RIGHT), KeyPress{KeyCode::RIGHT_ARROW, true}, {}},
        {key(SDL_KEYDOWN, SDLK_RIGHT, 1), {}, {}},
        {key(SDL_KEYDOWN, SDLK_UP), KeyPress{KeyCode::UP_ARROW, true}, {}},
        {key(SDL_KEYDOWN, SDLK_DOWN, 1), {}, {}},
        {key(SDL_KEYUP, SDLK_DOWN), KeyPress{KeyCode::DOWN_ARROW, false}, {}},
        {key(SDL_KEYDOWN, SDLK_p), KeyPress{KeyCode::P, true}, {}},
        {key(SDL_KEYDOWN, SDLK_p, 1), {}, {}},
        {key(SDL_KEYDOWN, SDLK_SPACE), KeyPress{KeyCode::SPACE, true}, {}},
        {key(SDL_KEYDOWN, SDLK_SPACE, 1), {}, {}},
        {key(SDL_KEYUP, SDLK_SPACE), KeyPress{KeyCode::SPACE, false}, {}},
        {key(SDL_KEYDOWN, SDLK_RETURN), KeyPress{KeyCode::ENTER, true}, {}},
        {key(SDL_KEYUP, SDLK_KP_ENTER), KeyPress{KeyCode::ENTER, false}, {}},
        {key(SDL_KEYDOWN, SDLK_q), {}, {}},
        {key(SDL_KEYDOWN, SDLK_F11), {}, {}},  // the window's key (checked below), not the game's
        {windowEvent(SDL_WINDOWEVENT_MINIMIZED), {}, LifeInput::Background},
        {windowEvent(SDL_WINDOWEVENT_RESTORED), {}, LifeInput::Foreground},
        {windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), {}, {}},  // the window is still in sight
        {plain(SDL_APP_WILLENTERBACKGROUND), {}, LifeInput::Background},
        {plain(SDL_APP_DIDENTERFOREGROUND), {}, LifeInput::Foreground},
        {plain(SDL_QUIT), {}, LifeInput::Quit},
    };
    SdlInput input;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        const Translated t = input.translate(cases[i].event, DesignMapping{});
        ASSERT_EQ(t.key.has_value(), cases[i].key.has_value());
        if (t.key) {
            EXPECT_EQ(t.key->key, cases[i].key->key);
            EXPECT_EQ(t.key->pressed, cases[i].key->pressed);
        }
        EXPECT_EQ(t.life, cases[i].life);
        EXPECT_FALSE(t.pointer.has_value());
    }
}

// Only the first key-down sets the flag. If repeats set it as well, holding F11 would flip the
// window back and forth, and a flag on the key-up would undo the switch at once.
TEST(SdlInputTest, F11SwitchesFullscreenOncePerPress) {
    SdlInput input;
    EXPECT_TRUE(input.translate(key(SDL_KEYDOWN, SDLK_F11), DesignMapping{}).toggleFullscreen);
    EXPECT_FALSE(input.translate(key(SDL_KEYDOWN, SDLK_F11, 1), DesignMapping{}).toggleFullscreen);
    EXPECT_FALSE(input.translate(key(SDL_KEYUP, SDLK_F11), DesignMapping{}).toggleFullscreen);
    EXPECT_FALSE(input.translate(key(SDL_KEYDOWN, SDLK_F10), DesignMapping{}).toggleFullscreen);
}

}  // namespace
