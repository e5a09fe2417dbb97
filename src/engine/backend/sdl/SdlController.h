#pragma once

#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlInput.h"

namespace engine::sdl {

// Game controllers as keys: the d-pad is the arrows and the left stick left and right, A and B are
// keys of their own (PAD_A, PAD_B), Start is P and Back the back key. Controllers may come and go at
// any time; one that goes releases the keys it held.
class SdlController {
public:
    // Stick travel (of 32767) that presses a direction, and the travel it must fall back under to
    // release it, so a stick resting near the edge does not chatter.
    static constexpr int kStickPress = 16000;
    static constexpr int kStickRelease = 8000;
    // The environment variable naming a file of extra mappings, for controllers SDL does not know.
    static constexpr const char* kMappingsVariable = "BRICKVALE_CONTROLLER_MAPPINGS";
    // Twice a full community mapping database.
    static constexpr size_t kMaxMappingsBytes = 1 << 20;

    // Starts SDL's controller subsystem; the controllers already plugged in arrive as events.
    SdlController();
    ~SdlController();
    SdlController(const SdlController&) = delete;
    SdlController& operator=(const SdlController&) = delete;

    // Adds the mappings of a file in SDL's controller database format ("#" starts a comment). False,
    // with the file and line in `error`, when SDL rejects a line or the file cannot be read, is not a
    // regular file of this user's own or is larger than kMaxMappingsBytes.
    bool addMappingsFromFile(const std::string& path, std::string& error);
    bool addMappings(const std::string& text, const std::string& source, std::string& error);

    // The keys an event presses or releases: none, one, or two when a stick swings across.
    std::vector<KeyPress> translate(const SDL_Event& event);
    size_t connectedCount() const { return pads_.size(); }

private:
    struct Pad {
        SDL_GameController* controller = nullptr;
        std::multiset<KeyCode> held;    // several inputs may hold one key (the stick and the d-pad)
        KeyCode stick = KeyCode::NONE;  // the side the left stick is pushed to
    };
    void open(int deviceIndex);
    void close(SDL_JoystickID id, std::vector<KeyPress>& out);
    static void press(Pad& pad, KeyCode key, bool pressed, std::vector<KeyPress>& out);
    static void moveStick(Pad& pad, int value, std::vector<KeyPress>& out);

    bool started_ = false;
    std::map<SDL_JoystickID, Pad> pads_;
};

}  // namespace engine::sdl
