#pragma once

#include <functional>
#include <string>

namespace engine {

// How much of the log reaches stderr: Error lets none of it through (the program still reports its own
// failures), Info the notices, Debug also the details.
enum class LogLevel { Error, Info, Debug };

// The debug log takes every line, one printf-style line per call, and hands it to the sink if one is
// set; stderr gets it from the line's level up.
// A notice for whoever runs the program (no sound device, a file that cannot be read): Info.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A detail for whoever chases a problem (start-up's choices, the game's own diagnostic lines): Debug.
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));

void setLogLevel(LogLevel level);
LogLevel getLogLevel();

using LogSink = std::function<void(const std::string& line)>;
// The harness records lines through this, whatever the level; an empty sink turns recording off.
void setLogSink(LogSink sink);

}  // namespace engine
