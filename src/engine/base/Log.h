#pragma once

#include <functional>
#include <string>

namespace engine {

// The debug log: one printf-style line per call, written to stderr and to the sink if one is set.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(const std::string& line)>;
// The harness records lines through this; an empty sink turns recording off.
void setLogSink(LogSink sink);

}  // namespace engine
