// Feeds arbitrary text to the controller mappings reader as the file BRICKVALE_CONTROLLER_MAPPINGS
// names. A file is taken whole, every line it takes holding a device id, or refused naming the file and,
// for a line that cannot be used, a line it has.
#include <SDL.h>

#include <cctype>
#include <fstream>
#include <memory>
#include <sstream>

#include "FuzzSupport.h"
#include "engine/backend/sdl/SdlController.h"
#include "engine/testing/TemporaryDir.h"

namespace {

std::string trimmed(const std::string& line) {
    const size_t first = line.find_first_not_of(" \t\r");
    return first == std::string::npos ? "" : line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

bool startsWithDeviceId(const std::string& mapping) {
    if (mapping.size() < 33 || mapping[32] != ',') {
        return false;
    }
    for (size_t i = 0; i < 32; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(mapping[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const engine::testing::TemporaryDir dir("fuzz-mappings");
    static const std::string path = dir.path() + "/mappings.txt";
    // SDL keeps every mapping added until its controller subsystem ends: it starts afresh now and
    // then, so that a long run's memory stays flat.
    static std::unique_ptr<engine::sdl::SdlController> controller;
    static unsigned inputs = 0;
    if (inputs++ % 4096 == 0) {
        controller.reset();
        controller = std::make_unique<engine::sdl::SdlController>();
        bvfuzz::require(SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0, "SDL's controllers start", "");
    }
    const std::string text = bvfuzz::text(data, size);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    std::string error;
    size_t lines = 0;
    bool everyLineHasAnId = true;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line); ++lines) {
        const std::string mapping = trimmed(line);
        everyLineHasAnId =
            everyLineHasAnId && (mapping.empty() || mapping[0] == '#' || startsWithDeviceId(mapping));
    }
    if (controller->addMappingsFromFile(path, error)) {
        bvfuzz::require(error.empty(), "a file taken says nothing", text);
        bvfuzz::require(everyLineHasAnId, "every line taken names a device", text);
        return 0;
    }
    bvfuzz::require(error.find(path) != std::string::npos, "a refusal names the file", text);
    const size_t at = error.find(path + ":");
    if (at != std::string::npos) {
        const size_t line = std::strtoul(error.c_str() + at + path.size() + 1, nullptr, 10);
        bvfuzz::require(line >= 1 && line <= lines, "the line named is one the file has", text);
    }
    return 0;
}
