#include "engine/backend/sdl/SdlController.h"

#include <SDL.h>

#include <sstream>

#include "engine/base/Log.h"
#include "engine/files/OutsideFile.h"

namespace engine::sdl {

namespace {

KeyCode keyOf(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return KeyCode::LEFT_ARROW;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return KeyCode::RIGHT_ARROW;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return KeyCode::UP_ARROW;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return KeyCode::DOWN_ARROW;
        case SDL_CONTROLLER_BUTTON_A:
            return KeyCode::PAD_A;
        case SDL_CONTROLLER_BUTTON_B:
            return KeyCode::PAD_B;
        case SDL_CONTROLLER_BUTTON_START:
            return KeyCode::P;
        case SDL_CONTROLLER_BUTTON_BACK:
            return KeyCode::BACK;
        default:
            return KeyCode::NONE;
    }
}

// The carriage return is stripped too, because getline leaves it at the end of lines from files
// with Windows line endings.
std::string trimmed(const std::string& line) {
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return "";
    }
    // For " ab\r" the first kept index is 1 and the last is 2, so the length is 2 - 1 + 1 = 2.
    return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

// SDL reads any text before the first comma as a device id; a real one is 32 hex digits.
bool hasDeviceId(const std::string& mapping) {
    const size_t comma = mapping.find(',');
    // The first character that is no hex digit must be the comma itself, so both searches have to
    // give 32. A 31-digit id fails the first test, a stray letter such as 'g' the second.
    return comma == 32 && mapping.find_first_not_of("0123456789abcdefABCDEF") == 32;
}

}  // namespace

SdlController::SdlController() {
    // The result is kept so that the destructor gives back only a start that succeeded; SDL counts
    // the starts of a subsystem.
    started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!started_) {
        engine::log("controllers: none can be used (%s)", SDL_GetError());
    }
}

SdlController::~SdlController() {
    // Controllers are closed while the subsystem that owns them is still running.
    for (auto& entry : pads_) {
        SDL_GameControllerClose(entry.second.controller);
    }
    if (started_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

bool SdlController::addMappingsFromFile(const std::string& path, std::string& error) {
    const OutsideFile file = OutsideFile::read(path, kMaxMappingsBytes);
    if (file.status != OutsideFile::Status::Read) {
        error = "cannot read the controller mappings '" + path +
                "': " + (file.status == OutsideFile::Status::Missing ? "no such file" : file.problem);
        return false;
    }
    return addMappings(file.contents, path, error);
}

bool SdlController::addMappings(const std::string& text, const std::string& source, std::string& error) {
    if (!started_) {
        error = "no controller mappings can be added: " + std::string(SDL_GetError());
        return false;
    }
    std::istringstream lines(text);
    std::string line;
    // Blank and comment lines are counted as well, so the number in an error is the line an editor
    // shows.
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string mapping = trimmed(line);
        if (mapping.empty() || mapping[0] == '#') {
            continue;
        }
        const std::string where = "controller mapping " + source + ":" + std::to_string(number);
        if (!hasDeviceId(mapping)) {
            error = where + " is not understood (it must start with a device id of 32 hex digits)";
            return false;
        }
        // SDL returns 1 for a new mapping and 0 for an updated one; only a negative result is a
        // failure. Mappings from earlier lines stay in force when a later line is rejected.
        if (SDL_GameControllerAddMapping(mapping.c_str()) < 0) {
            error = where + " is not understood (" + SDL_GetError() + ")";
            return false;
        }
    }
    return true;
}

std::vector<KeyPress> SdlController::translate(const SDL_Event& event) {
    std::vector<KeyPress> out;
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // Here SDL gives a device index, while the removal, button and axis events carry the
            // instance id that pads_ is keyed by.
            open(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            close(event.cdevice.which, out);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const auto pad = pads_.find(event.cbutton.which);
            const KeyCode key = keyOf(event.cbutton.button);
            // Input from a pad that is not open here is ignored.
            if (pad != pads_.end() && key != KeyCode::NONE) {
                press(pad->second, key, event.type == SDL_CONTROLLERBUTTONDOWN, out);
            }
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const auto pad = pads_.find(event.caxis.which);
            if (pad != pads_.end() && event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                moveStick(pad->second, event.caxis.value, out);
            }
            break;
        }
        default:
            break;
    }
    return out;
}

void SdlController::open(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) {
        engine::log("controller %d cannot be opened: %s", deviceIndex, SDL_GetError());
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (pads_.count(id) != 0) {
        // Announced twice (plugged in while the subsystem started): keep the first share.
        SDL_GameControllerClose(controller);
        return;
    }
    pads_[id].controller = controller;
    const char* name = SDL_GameControllerName(controller);
    engine::log("controller connected: %s", name ? name : "unnamed");
}

void SdlController::close(SDL_JoystickID id, std::vector<KeyPress>& out) {
    const auto pad = pads_.find(id);
    if (pad == pads_.end()) {
        return;
    }
    // A key held by two inputs is in the set twice and is released twice, matching the two presses
    // sent for it.
    for (KeyCode key : pad->second.held) {
        out.push_back(KeyPress{key, false});
    }
    SDL_GameControllerClose(pad->second.controller);
    pads_.erase(pad);
    engine::log("controller disconnected");
}

void SdlController::press(Pad& pad, KeyCode key, bool pressed, std::vector<KeyPress>& out) {
    if (pressed) {
        pad.held.insert(key);
    } else {
        // One copy is erased through its iterator; erasing by key would drop every copy and lose
        // an input that is still down.
        const auto held = pad.held.find(key);
        if (held == pad.held.end()) {
            return;  // pressed before this game saw the controller
        }
        pad.held.erase(held);
    }
    out.push_back(KeyPress{key, pressed});
}

// Between the two thresholds the stick keeps its side. From the centre, 17000 presses right, 12000
// changes nothing and 7000 releases it; a jump from 17000 to -17000 releases right and presses
// left in one call.
void SdlController::moveStick(Pad& pad, int value, std::vector<KeyPress>& out) {
    KeyCode side = pad.stick;
    if (value <= -kStickPress) {
        side = KeyCode::LEFT_ARROW;
    } else if (value >= kStickPress) {
        side = KeyCode::RIGHT_ARROW;
    } else if (value > -kStickRelease && value < kStickRelease) {
        side = KeyCode::NONE;
    }
    if (side == pad.stick) {
        return;
    }
    // The old side is released before the new one is pressed, so the stick never holds both
    // directions. pad.stick changes last because the release still needs the old value.
    if (pad.stick != KeyCode::NONE) {
        press(pad, pad.stick, false, out);
    }
    if (side != KeyCode::NONE) {
        press(pad, side, true, out);
    }
    pad.stick = side;
}

}  // namespace engine::sdl
