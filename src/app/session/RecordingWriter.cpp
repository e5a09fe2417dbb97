/*
 * Streams a recording to disk as text while the game runs. Frames of equal length gather in the
 * run fields instead of being written one by one; an entry, the end, a due flush or a differing
 * step turns the run into a line first, so lines stay in frame order. With no open file the writes
 * do nothing, so open() has to succeed first.
 */
#include "app/session/RecordingWriter.h"

#include <cerrno>
#include <cstring>

namespace app::session {

RecordingWriter::~RecordingWriter() {
    if (_file != nullptr) {
        writePendingSteps();
        std::fclose(_file);
    }
}

bool RecordingWriter::open(const std::string& path, const Recording::Start& start, std::string& error) {
    _file = std::fopen(path.c_str(), "w");
    if (_file == nullptr) {
        error = "cannot write the recording '" + path + "': " + std::strerror(errno);
        return false;
    }
    write(recording_text::header(start));
    std::fflush(_file);
    return true;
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

void RecordingWriter::end(long frame, const std::string& sessionLine) {
    if (_file == nullptr) {
        return;
    }
    writePendingSteps();
    write(recording_text::endLine(frame, sessionLine));
    std::fclose(_file);
    // Cleared so that the destructor does not close the file a second time.
    _file = nullptr;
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
        std::fflush(_file);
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
    if (_file != nullptr) {
        std::fputs(line.c_str(), _file);
    }
}

}  // namespace app::session
