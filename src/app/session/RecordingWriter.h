#pragma once

#include <cstdio>
#include <string>

#include "app/session/Recording.h"

namespace app::session {

// Writes a recording as play goes on. Runs of frames with the same step share one line; what is written
// reaches the file at least once a second of the clock given to flushIfDue, so a crash leaves a
// recording that plays up to about its last second. Every write, flush and the close are checked: after
// the first that fails (a full disk) nothing more is written and failure() says what went wrong.
class RecordingWriter {
public:
    static constexpr double kFlushInterval = 1.0;

    RecordingWriter() = default;
    ~RecordingWriter();
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;

    // Creates the file and writes the header; false with `error` when the file cannot be written.
    bool open(const std::string& path, const Recording::Start& start, std::string& error);
    // The file is open and nothing written to it has failed.
    bool isOpen() const { return _file != nullptr; }

    // Frame `frame` (counted from 1, one after the other) takes `seconds`.
    void step(long frame, float seconds);
    void entry(const Recording::Entry& entry);
    // Writes the session line and closes the file; false when the recording did not reach it whole.
    bool end(long frame, const std::string& sessionLine);
    void flushIfDue(double nowSeconds);

    // The file and the error of the first write that failed; empty while none has.
    const std::string& failure() const { return _failure; }

private:
    void writePendingSteps();
    void write(const std::string& line);
    void flush();
    // Gives up the file after a call on it failed, keeping errno's reason.
    void fail();

    std::string _path;
    std::FILE* _file = nullptr;
    std::string _failure;
    long _runStart = 0;  // first frame of the run of equal steps not yet written; 0: none
    long _runCount = 0;
    float _runSeconds = 0;
    double _lastFlush = -1;
};

}  // namespace app::session
