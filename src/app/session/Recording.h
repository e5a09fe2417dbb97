#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "engine/events/InputEvent.h"

namespace app::session {

// Everything a game needs to be played again: how it started, the time step of every frame, and every
// input and word of the Java side stamped with the frame it came in. Frames count from 1; frame 0 is
// the launch, before the first frame runs. Written and read as text, one entry a line (README).
struct Recording {
    static constexpr int kFormatVersion = 2;
    static constexpr const char* kMagic = "brickvale-recording";

    // How the run started.
    struct Start {
        uint32_t seed = 0;
        // Each visit to the menu draws its seed from a sequence started from `seed`; otherwise every
        // visit takes `seed` itself.
        bool drawsVisitSeeds = false;
        int windowWidth = 0;  // device pixels
        int windowHeight = 0;
        std::string language;  // "en" or "zh"
        bool javaSide = false;
        // The saved state the run found.
        int bestScore = 0;
        bool needHelp = true;
        bool soundOn = true;
        std::string storedGame;  // the unfinished-game record; empty: none
    };

    struct Entry {
        enum class Kind {
            INPUT,       // a touch or key, delivered as the frame begins
            ANSWER,      // the Java side's answer to a query (`name`), `value` as the game read it
            CALLBACK,    // the Java side called the native `name` with `value` "1" or "0"
            BACKGROUND,  // the application went to the background
            FOREGROUND,  // ... and came back
            QUIT,        // the player closed the game; the frame did not run
        };
        long frame = 0;
        Kind kind = Kind::INPUT;
        engine::InputEvent input;
        std::string name;
        std::string value;

        bool operator==(const Entry& other) const;
    };

    // Frames one after the other that took the same time, in seconds.
    struct Steps {
        float seconds = 0;
        long count = 0;
        bool operator==(const Steps& other) const { return seconds == other.seconds && count == other.count; }
    };

    Start start;
    // The time steps of the frames from frame 1 on, runs of equal ones kept as one.
    std::vector<Steps> steps;
    // In the order they happened.
    std::vector<Entry> entries;
    // The session line the recorded run ended on; none when it did not end cleanly (a crash).
    std::optional<std::string> sessionLine;

    long frameCount() const { return frames; }
    // `count` more frames of `seconds` each.
    void addSteps(float seconds, long count);

private:
    long frames = 0;
};

// The text form. Lines are written by the recorder as play goes on, so each part formats on its own.
namespace recording_text {

std::string header(const Recording::Start& start);
std::string entryLine(const Recording::Entry& entry);
// `count` frames from `firstFrame` on, all of `seconds`.
std::string stepLine(long firstFrame, float seconds, long count);
std::string endLine(long frame, const std::string& sessionLine);

// Reads a whole recording. A last line cut short (no line end, as a crash can leave it) is ignored.
// On failure `error` says what is wrong, with the line number.
bool parse(std::istream& in, Recording& out, std::string& error);

}  // namespace recording_text

}  // namespace app::session
