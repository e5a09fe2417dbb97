/*
 * Both log calls pack their arguments into a va_list for write(), which formats one line, prints
 * it to stderr if the level allows and passes it to the sink at any level.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace engine {

namespace {

LogSink& sink() {
    static LogSink instance;
    return instance;
}

LogLevel g_level = LogLevel::Info;

void write(LogLevel level, const char* format, va_list args) {
    va_list copy;
    // The measuring pass uses up its va_list, so it gets a copy and leaves args fresh for the
    // second pass. A failed format gives a negative length and an empty line.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (length > 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        line.assign(buffer.data(), static_cast<size_t>(length));
    }
    if (level <= g_level) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    if (sink()) {
        sink()(line);
    }
}

}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(LogLevel::Info, format, args);
    va_end(args);
}

void logDebug(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(LogLevel::Debug, format, args);
    va_end(args);
}

void setLogLevel(LogLevel level) {
    g_level = level;
}

LogLevel getLogLevel() {
    return g_level;
}

void setLogSink(LogSink newSink) {
    sink() = std::move(newSink);
}

}  // namespace engine
