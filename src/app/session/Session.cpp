#include "app/session/Session.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <sstream>

#include "app/Launch.h"
#include "app/session/SessionBackend.h"
#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/events/EventDispatcher.h"
#include "engine/files/Device.h"
#include "engine/files/OutsideFile.h"
#include "engine/scene/Scene.h"
#include "platform/PlatformHandler.h"
#include "save/GameData.h"
#include "screens/game/GameLayer.h"
#include "toolkit/RHRandom.h"
#include "toolkit/RHSoundEngine.h"

namespace app::session {

namespace {

using Kind = Recording::Entry::Kind;

// About twelve hours of play.
constexpr size_t kMaxRecordingBytes = 64u << 20;

// Carries the replay's timer that hands the Java side's recorded callbacks to the game.
class CallbackTimer : public engine::Ref {};

// `kind` names the run in the folder's name.
std::string temporaryDataDir(const std::string& kind) {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) {
        return std::string();
    }
    std::string pattern = (base / ("brickvale-" + kind + "-XXXXXX")).string();
    return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

GameBoard* boardOnScreen() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr) {
        return nullptr;
    }
    for (engine::Node* child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<GameLayer*>(child)) {
            return layer->getGameBoard();
        }
    }
    return nullptr;
}

}  // namespace

bool Session::isWanted(const Options& options) {
    return options.seed.has_value() || !options.recordPath.empty() || !options.replayPath.empty() ||
           options.autoplay;
}

std::unique_ptr<Session> Session::open(Options& options, std::string& error) {
    if (!options.replayPath.empty()) {
        // A --java-classpath is left unused: the recording answers for the Java side.
        const char* clash = !options.recordPath.empty() ? "--record"
                            : options.seed              ? "--seed"
                            : options.autoplay          ? "--autoplay"
                                                        : nullptr;
        if (clash != nullptr) {
            error =
                std::string("--replay plays what its recording holds; it cannot be combined with ") + clash;
            return nullptr;
        }
    }
    std::unique_ptr<Session> session(new Session);
    if (!options.replayPath.empty()) {
        const engine::OutsideFile file = engine::OutsideFile::read(options.replayPath, kMaxRecordingBytes);
        if (file.status != engine::OutsideFile::Status::Read) {
            error = "cannot read the recording '" + options.replayPath + "': " +
                    (file.status == engine::OutsideFile::Status::Missing ? "no such file" : file.problem);
            return nullptr;
        }
        std::istringstream in(file.contents);
        Recording recording;
        std::string why;
        if (!recording_text::parse(in, recording, why)) {
            error = "cannot replay '" + options.replayPath + "': " + why;
            return nullptr;
        }
        options.windowWidth = recording.start.windowWidth;
        options.windowHeight = recording.start.windowHeight;
        options.language = recording.start.language;
        session->_seed = recording.start.seed;
        session->_drawsVisitSeeds = recording.start.drawsVisitSeeds;
        session->_replayPath = options.replayPath;
        session->_replay = std::move(recording);
    } else {
        // Without a seed of its own each visit to the menu draws a new one, from a start the recording
        // keeps.
        session->_seed = options.seed ? *options.seed : static_cast<uint32_t>(std::time(nullptr));
        session->_drawsVisitSeeds = !options.seed;
    }
    // Neither a replay nor the built-in player plays on the player's own store unless asked to.
    if (options.dataDir.empty() && (session->_replay || options.autoplay)) {
        const char* kind = session->_replay ? "replay" : "autoplay";
        session->_temporaryDataDir = temporaryDataDir(kind);
        if (session->_temporaryDataDir.empty()) {
            error = std::string("cannot make a temporary data folder for the ") +
                    (session->_replay ? "replay" : "built-in player");
            return nullptr;
        }
        options.dataDir = session->_temporaryDataDir;
    }
    session->_options = options;
    return session;
}

Session::~Session() {
    if (PlatformJournal::installed() == this) {
        PlatformJournal::install(nullptr);
    }
    // The filter and the timer's callback both hold a raw `this`, so they have to be taken out
    // before the session goes. Asking for an existing director avoids creating one during
    // shutdown.
    if (engine::Director* director = engine::Director::getInstanceIfExists()) {
        director->getEventDispatcher()->setInputFilter(nullptr);
        if (_callbackTimer) {
            director->getScheduler()->unscheduleAllForTarget(_callbackTimer.get());
        }
    }
    if (!_temporaryDataDir.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(_temporaryDataDir, ignored);
    }
}

std::unique_ptr<engine::Backend> Session::wrap(std::unique_ptr<engine::Backend> platform) {
    auto backend = std::make_unique<SessionBackend>(
        std::move(platform),
        [this](engine::Director& director, engine::Backend& inner) { return pump(director, inner); });
    if (_replay) {
        const engine::PixelRect frame = gameFrame(_replay->start.windowWidth, _replay->start.windowHeight);
        backend->keepFrame(frame.width, frame.height);
    }
    return backend;
}

bool Session::begin(std::string& error) {
    if (_drawsVisitSeeds) {
        RHRandom::drawSeedsFrom(_seed);
    } else {
        RHRandom::fixSeed(_seed);
    }
    engine::Director* director = engine::Director::getInstance();
    if (_replay) {
        restoreSavedState(_replay->start);
        for (const Recording::Entry& entry : _replay->entries) {
            auto& list = entry.kind == Kind::ANSWER     ? _answers
                         : entry.kind == Kind::CALLBACK ? _callbacks
                                                        : _inputs;
            list.push_back(entry);
        }
        // Where the Java side's own pump would run: first of all timers, once a frame.
        _callbackTimer = new CallbackTimer;
        _callbackTimer->release();
        director->getScheduler()->schedule([this](float) { deliverRecordedCallbacks(); },
                                           _callbackTimer.get(), "recorded-java-side", 0,
                                           engine::REPEAT_FOREVER, 0, false);
        deliverRecordedCallbacks();
    } else if (!_options.recordPath.empty()) {
        if (!_writer.open(_options.recordPath, startOfThisRun(), error)) {
            return false;
        }
    }
    director->getEventDispatcher()->setInputFilter([this](const engine::InputEvent& input) {
        if (_replay) {
            // The recording plays; the player's own hands stay off.
            return _injecting;
        }
        Recording::Entry entry;
        entry.kind = Kind::INPUT;
        entry.input = input;
        note(entry);
        return true;
    });
    PlatformJournal::install(this);
    _stats = SessionStats::create();
    if (_options.autoplay) {
        _autoplayer.emplace();
    }
    return true;
}

Recording::Start Session::startOfThisRun() const {
    Recording::Start start;
    start.seed = _seed;
    start.drawsVisitSeeds = _drawsVisitSeeds;
    start.windowWidth = _options.windowWidth;
    start.windowHeight = _options.windowHeight;
    start.language = engine::Device::getLanguageCode() == "zh" ? "zh" : "en";
    start.javaSide = !_options.javaClasspath.empty();
    GameData* data = GameData::getInstance();
    start.bestScore = data->getHighScore();
    start.needHelp = data->getIsNeedHelp();
    start.storedGame = data->getInCompleteGame();
    start.soundOn = RHSoundEngine::getInstance()->isSoundEnable();
    return start;
}

void Session::restoreSavedState(const Recording::Start& start) {
    GameData* data = GameData::getInstance();
    data->recordHighScore(start.bestScore);
    data->setIsNeedHelp(start.needHelp);
    data->setInCompleteGame(start.storedGame);
    data->saveData();
    RHSoundEngine* sound = RHSoundEngine::getInstance();
    sound->setSoundEnable(start.soundOn);
    sound->saveData();
}

int Session::run(engine::Application& application, long maxFrames) {
    if (!_replay) {
        return application.run(maxFrames);
    }
    if (!application.applicationDidFinishLaunching()) {
        return 1;
    }
    engine::Director* director = engine::Director::getInstance();
    engine::Backend* backend = director->getBackend();
    const long frames = _replay->frameCount();
    double due = backend->now();
    long played = 0;
    size_t run = 0;
    long playedInRun = 0;
    while (played < frames && (maxFrames <= 0 || played < maxFrames) && !director->isEnded() &&
           _divergence.empty()) {
        const float step = _replay->steps[run].seconds;
        if (!_options.headless) {
            // A window shows the game at the pace it was played.
            const double now = backend->now();
            if (now < due) {
                backend->waitFor(due - now);
                continue;
            }
            // A small delay is made up: due 10.00, step 0.02 and now 10.01 give 10.02. After a
            // long stall, now 10.50 wins, so the missed time is dropped and the frames do not rush
            // to catch up.
            due = std::max(due + step, now);
        }
        director->mainLoop(step);
        ++played;
        // Moves to the next run once this one is used up: with 3 frames of 0.016 and then 1 of
        // 0.033, frame 3 brings the count to 3 and frame 4 reads the second run. It relies on
        // frameCount() being the sum of the counts, or `run` would pass the end.
        if (++playedInRun == _replay->steps[run].count) {
            ++run;
            playedInRun = 0;
        }
    }
    // False when the frame limit, a divergence or the director's end cut the replay short;
    // finish() then does not compare session lines.
    _finishedRecording = played == frames;
    return 0;
}

bool Session::pump(engine::Director& director, engine::Backend& platform) {
    // Looks at the board as the last frame left it, before this frame's input can change it;
    // finish() takes the look after the final frame.
    observeBoard();
    ++_frame;
    if (_writer.isOpen()) {
        // Written before the events are pumped, so the frame in which the player quits has its
        // step too, and a replay gets far enough to play the QUIT entry.
        _writer.step(_frame, director.getDeltaTime());
    }
    const bool wasAnimating = director.isAnimating();
    bool keepRunning = platform.pumpEvents(director);
    if (_replay) {
        // The window's own trips to the background do not stop a replay; the recorded ones do.
        if (director.isAnimating() != wasAnimating) {
            wasAnimating ? director.startAnimation() : director.stopAnimation();
        }
        // playBackEntries() stands on the left so that it runs even if the window was closed;
        // behind a false keepRunning, && would skip this frame's entries.
        keepRunning = playBackEntries(director) && keepRunning;
    } else {
        // A flip of the animation state during pumpEvents() is how a trip to the background is
        // noticed: true to false is noted as BACKGROUND, false to true as FOREGROUND.
        if (director.isAnimating() != wasAnimating) {
            Recording::Entry entry;
            entry.kind = director.isAnimating() ? Kind::FOREGROUND : Kind::BACKGROUND;
            note(entry);
        }
        if (!keepRunning) {
            Recording::Entry entry;
            entry.kind = Kind::QUIT;
            note(entry);
        }
    }
    if (_autoplayer) {
        _autoplayer->act(director.getRunningScene(), *director.getEventDispatcher(), director.getDeltaTime());
    }
    _writer.flushIfDue(platform.now());
    return keepRunning;
}

bool Session::playBackEntries(engine::Director& director) {
    engine::Application* application = engine::Application::getInstance();
    bool keepRunning = true;
    // `<=` rather than `==` lets an entry whose frame has already passed still come out instead of
    // blocking those behind it.
    while (_nextInput < _inputs.size() && _inputs[_nextInput].frame <= _frame) {
        const Recording::Entry& entry = _inputs[_nextInput++];
        if (entry.kind == Kind::INPUT) {
            _injecting = true;
            director.getEventDispatcher()->dispatch(entry.input);
            _injecting = false;
        } else if (application != nullptr && entry.kind == Kind::BACKGROUND) {
            application->applicationDidEnterBackground();
        } else if (application != nullptr && entry.kind == Kind::FOREGROUND) {
            application->applicationWillEnterForeground();
        } else if (entry.kind == Kind::QUIT) {
            keepRunning = false;
        }
    }
    return keepRunning;
}

void Session::deliverRecordedCallbacks() {
    while (_nextCallback < _callbacks.size() && _callbacks[_nextCallback].frame <= _frame) {
        const Recording::Entry& entry = _callbacks[_nextCallback++];
        PlatformHandler::javaCallback(entry.name, entry.value == "1");
    }
}

std::optional<std::string> Session::recalledAnswer(const char* method) {
    if (!_replay) {
        return std::nullopt;
    }
    // Answers are matched by name and order, not by frame. If the next one is for another method,
    // it stays in the queue and the mismatch is noted.
    if (_nextAnswer < _answers.size() && _answers[_nextAnswer].name == method) {
        return _answers[_nextAnswer++].value;
    }
    // The first divergence is kept, as later ones may just follow from it. The game still gets a
    // string, so the frame can finish before run() checks and stops.
    if (_divergence.empty()) {
        _divergence = "at frame " + std::to_string(_frame) + " the game asked the Java side " + method +
                      ", which the recording does not answer there";
    }
    return std::string();
}

void Session::noteAnswer(const char* method, const std::string& answer) {
    Recording::Entry entry;
    entry.kind = Kind::ANSWER;
    entry.name = method;
    entry.value = answer;
    note(entry);
}

void Session::noteCallback(const char* callback, bool value) {
    if (_replay) {
        return;  // the replay's own delivery
    }
    Recording::Entry entry;
    entry.kind = Kind::CALLBACK;
    entry.name = callback;
    entry.value = value ? "1" : "0";
    note(entry);
}

void Session::note(Recording::Entry entry) {
    // The one gate for entries: without an open recording, as in a replay or a seed-only run, what
    // the callers note is dropped.
    if (_writer.isOpen()) {
        entry.frame = _frame;
        _writer.entry(entry);
    }
}

void Session::observeBoard() {
    if (_stats) {
        _stats->observe(boardOnScreen());
    }
}

int Session::finish(int code) {
    observeBoard();
    const std::string line = _stats ? _stats->line() : std::string("session: not begun");
    const bool recorded = _writer.end(_frame, line);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    if (!recorded) {
        std::fprintf(stderr, "brickvale: %s\n", _writer.failure().c_str());
        return code != 0 ? code : 1;
    }
    if (!_replay) {
        return code;
    }
    if (_divergence.empty() && _finishedRecording && _replay->sessionLine && *_replay->sessionLine != line) {
        _divergence = "it ended on another session than the recorded " + *_replay->sessionLine;
    }
    if (!_divergence.empty()) {
        std::fprintf(stderr, "brickvale: the replay of '%s' went another way than its recording: %s\n",
                     _replayPath.c_str(), _divergence.c_str());
        return 1;
    }
    return code;
}

}  // namespace app::session
