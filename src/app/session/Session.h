#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/session/Autoplayer.h"
#include "app/session/Recording.h"
#include "app/session/RecordingWriter.h"
#include "app/session/SessionStats.h"
#include "engine/base/Ref.h"
#include "platform/PlatformJournal.h"

namespace engine {
class Application;
class Backend;
class Director;
}  // namespace engine

namespace app::session {

// One run that can be told again: a fixed seed, and perhaps a recording being written, a recording
// being played back or the built-in player at the controls. It ends on the session line.
class Session : public PlatformJournal {
public:
    // Whether the options ask for a session at all.
    static bool isWanted(const Options& options);
    // Reads the recording to play back, if any, and takes the window shape and language from it; a
    // replay or the built-in player without --data-dir gets a temporary data folder. None, with
    // `error`, when the recording cannot be played or the options do not go together.
    static std::unique_ptr<Session> open(Options& options, std::string& error);
    ~Session() override;

    // The platform's backend, with the session reading each frame's input.
    std::unique_ptr<engine::Backend> wrap(std::unique_ptr<engine::Backend> platform);
    // Before the Java side starts and the application launches: the seed, the saved state a replay
    // starts from, the recording's header, and the taps on input and the Java side. False with
    // `error` when the recording cannot be written.
    bool begin(std::string& error);
    // A replay answers for the Java side; no Java side is started for it.
    bool isReplay() const { return _replay.has_value(); }

    // Launches and runs frames: a replay until its recording ends, otherwise like the application's own
    // loop. `maxFrames` > 0 stops after that many frames. Returns the exit code.
    int run(engine::Application& application, long maxFrames);
    // Ends the recording and prints the session line. A recording that could not be written whole, or a
    // replay that ran to its end and came to another line than its recording, says so and gives 1;
    // otherwise the code given.
    int finish(int code);

    // PlatformJournal
    std::optional<std::string> recalledAnswer(const char* method) override;
    void noteAnswer(const char* method, const std::string& answer) override;
    void noteCallback(const char* callback, bool value) override;

private:
    Session() = default;

    bool pump(engine::Director& director, engine::Backend& platform);
    // False when the recorded player closed the game in this frame.
    bool playBackEntries(engine::Director& director);
    void deliverRecordedCallbacks();
    void note(Recording::Entry entry);
    void observeBoard();
    void restoreSavedState(const Recording::Start& start);
    Recording::Start startOfThisRun() const;

    Options _options;
    uint32_t _seed = 0;
    bool _drawsVisitSeeds = false;
    std::optional<Recording> _replay;
    std::string _replayPath;
    std::string _temporaryDataDir;
    RecordingWriter _writer;
    std::optional<Autoplayer> _autoplayer;
    engine::RefPtr<SessionStats> _stats;
    engine::RefPtr<engine::Ref> _callbackTimer;
    // The frame in progress; 0 while launching.
    long _frame = 0;
    // The replay's entries by the way they come back, each with where the replay stands in it.
    std::vector<Recording::Entry> _inputs;  // inputs, background, foreground and quit
    std::vector<Recording::Entry> _answers;
    std::vector<Recording::Entry> _callbacks;
    size_t _nextInput = 0;
    size_t _nextAnswer = 0;
    size_t _nextCallback = 0;
    bool _injecting = false;
    bool _finishedRecording = false;
    // Set when the replay went another way than its recording.
    std::string _divergence;
};

}  // namespace app::session
