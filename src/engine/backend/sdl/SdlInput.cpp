#include "engine/backend/sdl/SdlInput.h"

#include <SDL_touch.h>

namespace engine::sdl {

namespace {

std::optional<KeyCode> keyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::BACK;
        case SDLK_LEFT:
            return KeyCode::LEFT_ARROW;
        case SDLK_RIGHT:
            return KeyCode::RIGHT_ARROW;
        case SDLK_UP:
            return KeyCode::UP_ARROW;
        case SDLK_DOWN:
            return KeyCode::DOWN_ARROW;
        case SDLK_p:
            return KeyCode::P;
        case SDLK_SPACE:
            return KeyCode::SPACE;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::ENTER;
        default:
            return std::nullopt;
    }
}

}  // namespace

// The picture is the whole window, so there is no letterbox, and DesignFit derives the design's
// size from the window's shape.
DesignMapping DesignMapping::filling(float windowWidth, float windowHeight, float designWidth) {
    const DesignFit fit{Size(windowWidth, windowHeight), designWidth};
    return DesignMapping{Size(windowWidth, windowHeight), Rect(0, 0, windowWidth, windowHeight),
                         fit.designSize()};
}

DesignMapping DesignMapping::fitted(const Size& window, int pixelWidth, int pixelHeight,
                                    const PixelRect& pixels, const Size& design) {
    // Without a drawable size there is no scale to divide by, so the picture is taken to fill the
    // window.
    if (pixelWidth <= 0 || pixelHeight <= 0) {
        return DesignMapping{window, Rect(0, 0, window.width, window.height), design};
    }
    // On a high-density screen one window coordinate covers several pixels.
    const float sx = window.width / float(pixelWidth);
    // With a window 800 high and a drawable of 1600 pixels, sy is 0.5, and a picture starting at
    // pixel 100 starts at window coordinate 50.
    const float sy = window.height / float(pixelHeight);
    return DesignMapping{window, Rect(pixels.x * sx, pixels.y * sy, pixels.width * sx, pixels.height * sy),
                         design};
}

Vec2 DesignMapping::fromWindow(float x, float y) const {
    // An empty picture would mean dividing by zero; the point is passed through unconverted.
    if (picture.size.width <= 0 || picture.size.height <= 0) {
        return Vec2(x, y);
    }
    // The vertical axis is flipped by subtracting from the design's height. With a picture at (0,
    // 100) sized 300 x 400 and a design of 600 x 800, the window point (150, 200) gives x = 150 *
    // 600 / 300 = 300 and y = 800 - 100 * 800 / 400 = 600.
    return Vec2((x - picture.origin.x) * design.width / picture.size.width,
                design.height - (y - picture.origin.y) * design.height / picture.size.height);
}

std::optional<LifeInput> SdlInput::lifeOf(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            return LifeInput::Quit;
        case SDL_APP_WILLENTERBACKGROUND:
            return LifeInput::Background;
        case SDL_APP_DIDENTERFOREGROUND:
            return LifeInput::Foreground;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                return LifeInput::Background;
            }
            if (event.window.event == SDL_WINDOWEVENT_RESTORED) {
                return LifeInput::Foreground;
            }
#if defined(__EMSCRIPTEN__)
            // A page's tab hidden and shown again, as a phone's application leaves and comes back.
            if (event.window.event == SDL_WINDOWEVENT_HIDDEN) {
                return LifeInput::Background;
            }
            if (event.window.event == SDL_WINDOWEVENT_SHOWN) {
                return LifeInput::Foreground;
            }
#endif
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

Translated SdlInput::translate(const SDL_Event& event, const DesignMapping& mapping) {
    Translated out;
    out.life = lifeOf(event);
    if (out.life && holder_ != Holder::None) {
        // A finger still down when the application leaves will never be lifted here.
        holder_ = Holder::None;
        out.pointer = PointerInput{PointerPhase::Cancelled, last_};
        return out;
    }
    if (out.life) {
        return out;
    }
    if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
        if (event.key.keysym.sym == SDLK_F11) {
            out.toggleFullscreen = event.type == SDL_KEYDOWN && event.key.repeat == 0;
            return out;
        }
        // A held key repeats by the game's own clock, the same on every desktop and in a replay; the
        // system's repeats would make a recording of them.
        const auto key = keyOf(event.key.keysym.sym);
        if (key && event.key.repeat == 0) {
            out.key = KeyPress{*key, event.type == SDL_KEYDOWN};
        }
        return out;
    }
    out.pointer = pointerFrom(event, mapping);
    if (out.pointer) {
        last_ = out.pointer->location;
    }
    return out;
}

// A press takes the pointer only when nobody holds it, and only the holder can move or end it. A
// second finger that was ignored stays ignored after the first lifts, until it touches down anew.
std::optional<PointerInput> SdlInput::pointerFrom(const SDL_Event& event, const DesignMapping& mapping) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Touches also arrive as synthetic mouse events; the finger events stand for them.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                holder_ != Holder::None) {
                return std::nullopt;
            }
            holder_ = Holder::Mouse;
            return PointerInput{PointerPhase::Began, mapping.fromWindow(event.button.x, event.button.y)};
        case SDL_MOUSEMOTION:
            // Movement with no button held is mere hovering and is dropped.
            if (event.motion.which == SDL_TOUCH_MOUSEID || holder_ != Holder::Mouse) {
                return std::nullopt;
            }
            return PointerInput{PointerPhase::Moved, mapping.fromWindow(event.motion.x, event.motion.y)};
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                holder_ != Holder::Mouse) {
                return std::nullopt;
            }
            holder_ = Holder::None;
            return PointerInput{PointerPhase::Ended, mapping.fromWindow(event.button.x, event.button.y)};
        case SDL_FINGERDOWN:
            // Phones also report the mouse as a finger; the mouse events stand for it.
            if (holder_ != Holder::None || event.tfinger.touchId == SDL_MOUSE_TOUCHID) {
                return std::nullopt;
            }
            holder_ = Holder::Finger;
            // SDL's finger id tells this finger's later events from those of others on the screen.
            finger_ = event.tfinger.fingerId;
            return PointerInput{PointerPhase::Began, mapping.fromFraction(event.tfinger.x, event.tfinger.y)};
        case SDL_FINGERMOTION:
            if (holder_ != Holder::Finger || event.tfinger.fingerId != finger_) {
                return std::nullopt;
            }
            return PointerInput{PointerPhase::Moved, mapping.fromFraction(event.tfinger.x, event.tfinger.y)};
        case SDL_FINGERUP:
            // Another finger lifting must not end the touch being followed.
            if (holder_ != Holder::Finger || event.tfinger.fingerId != finger_) {
                return std::nullopt;
            }
            holder_ = Holder::None;
            return PointerInput{PointerPhase::Ended, mapping.fromFraction(event.tfinger.x, event.tfinger.y)};
        default:
            return std::nullopt;
    }
}

}  // namespace engine::sdl
