#pragma once

#include <functional>
#include <string>

namespace engine {

// How much of the log reaches stderr: Error lets none of it through (the program still reports its own
// failures), Info the debug log, Debug also the details of start-up.
enum class LogLevel { Error, Info, Debug };

// The debug log: one printf-style line per call, written to stderr from Info up and to the sink if one
// is set.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A detail for whoever chases a problem: written to stderr only at Debug.
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));

void setLogLevel(LogLevel level);
LogLevel getLogLevel();

using LogSink = std::function<void(const std::string& line)>;
// The harness records lines through this, whatever the level; an empty sink turns recording off.
void setLogSink(LogSink sink);

}  // namespace engine
