#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace app {

// The largest window side --window takes: larger than any screen, small enough that width * height * 4
// bytes cannot overflow an int.
inline constexpr int kMaxWindowSide = 16384;

// What the command line asks of one run of the program.
struct Options {
    int windowWidth = 450;  // device pixels
    int windowHeight = 800;
    std::string dataDir;         // writable directory; empty: the platform's default
    std::string language;        // "en" or "zh"; empty: the device's own
    std::string screenshotPath;  // write a PNG of the window after the last frame
    int frames = 0;              // frames to run before exiting; 0: until the window is closed
    std::string javaClasspath;   // start an embedded JVM with this class path; empty: no Java side
    bool headless = false;       // no window, GL or audio device
    bool fullscreen = false;     // the window starts fullscreen
    engine::LogLevel logLevel = engine::LogLevel::Info;  // what of the log reaches stderr
    bool help = false;
    bool version = false;
    std::optional<uint32_t> seed;  // of the random choices; none: from the clock
    std::string recordPath;        // write a recording of the run
    std::string replayPath;        // play a recording back
    bool autoplay = false;         // the built-in player plays
};

struct OptionsResult {
    Options options;
    std::string error;  // empty when the command line was understood
    bool ok() const { return error.empty(); }
};

// args excludes the program name. Accepts "--name value" and "--name=value"; a later option of the
// same name overrides an earlier one.
OptionsResult parseOptions(const std::vector<std::string>& args);

std::string usageText(const std::string& programName);

}  // namespace app
