#include "app/session/RecordingWriter.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace app::session {

namespace {

std::string cannotWrite(const std::string& path, int error) {
    return "cannot write the recording '" + path + "': " + std::strerror(error);
}

}  // namespace

RecordingWriter::~RecordingWriter() {
    if (_file != nullptr) {
        writePendingSteps();
        std::fclose(_file);
    }
}

bool RecordingWriter::open(const std::string& path, const Recording::Start& start, std::string& error) {
    _path = path;
    _file = std::fopen(path.c_str(), "w");
    if (_file == nullptr) {
        error = cannotWrite(path, errno);
        return false;
    }
    write(recording_text::header(start));
    flush();
    error = _failure;
    return _failure.empty();
}

void RecordingWriter::step(long frame, float seconds) {
    // With frames 5 to 7 at one step the run is start 5, count 3, so frame 8 extends it if its
    // step is exactly equal; a gap or another step opens a new run.
    if (_runStart != 0 && seconds == _runSeconds && frame == _runStart + _runCount) {
        ++_runCount;
        return;
    }
    writePendingSteps();
    _runStart = frame;
    _runSeconds = seconds;
    _runCount = 1;
}

void RecordingWriter::entry(const Recording::Entry& entry) {
    // An entry follows the step of its own frame.
    writePendingSteps();
    write(recording_text::entryLine(entry));
}

bool RecordingWriter::end(long frame, const std::string& sessionLine) {
    if (_file == nullptr) {
        return _failure.empty();
    }
    writePendingSteps();
    write(recording_text::endLine(frame, sessionLine));
    if (_file != nullptr && std::fclose(std::exchange(_file, nullptr)) != 0) {
        _failure = cannotWrite(_path, errno);
    }
    return _failure.empty();
}

void RecordingWriter::flushIfDue(double nowSeconds) {
    if (_file == nullptr) {
        return;
    }
    if (_lastFlush < 0) {
        _lastFlush = nowSeconds;
    }
    if (nowSeconds - _lastFlush >= kFlushInterval) {
        writePendingSteps();
        flush();
        _lastFlush = nowSeconds;
    }
}

void RecordingWriter::writePendingSteps() {
    if (_runStart != 0) {
        write(recording_text::stepLine(_runStart, _runSeconds, _runCount));
        _runStart = 0;
        _runCount = 0;
    }
}

void RecordingWriter::write(const std::string& line) {
    if (_file != nullptr && std::fputs(line.c_str(), _file) == EOF) {
        fail();
    }
}

void RecordingWriter::flush() {
    if (_file != nullptr && std::fflush(_file) != 0) {
        fail();
    }
}

void RecordingWriter::fail() {
    _failure = cannotWrite(_path, errno);
    // What is buffered cannot reach the file either; the close's own error adds nothing.
    std::fclose(std::exchange(_file, nullptr));
}

}  // namespace app::session
