#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/HeapSettings.h"
#include "app/Launch.h"
#include "app/Options.h"
#include "app/StopSignals.h"
#include "app/session/Session.h"
#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backend/sdl/DesktopIdentity.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/files/Device.h"
#include "engine/textures/TextureCache.h"
#if BRICKVALE_WITH_JAVA
#include <future>

#include "engine/jni/JavaBridge.h"
#include "platform/JavaSide.h"
#endif

namespace {

const char* const kProgram = "brickvale";

// The result is empty when SDL cannot tell the path; assetPackCandidates then gets an empty
// directory.
std::string executableDir() {
    char* base = SDL_GetBasePath();
    if (base == nullptr) {
        return "";
    }
    // SDL hands over ownership of the buffer, so the text is copied before the buffer is freed.
    std::string dir = base;
    SDL_free(base);
    return dir;
}

#if BRICKVALE_WITH_JAVA
// The Java side queues its callbacks; they are delivered once a frame on the main thread.
class JavaSidePump : public engine::Ref {
public:
    // The pump registers itself as the target of the callback, which is why it is a counted object
    // that main holds in javaPump until the end.
    void install(engine::Scheduler& scheduler) {
        scheduler.schedule([](float) { JavaSide::pump(); }, this, "java-side", 0, engine::REPEAT_FOREVER, 0,
                           false);
    }
};

// The VM starts on a thread of its own while the window opens; the main thread attaches when it first
// calls Java.
std::future<bool> startJavaVMAside(const std::string& classpath, const std::string& aboutPage) {
    return std::async(std::launch::async, [classpath, aboutPage] {
        const bool started = JavaSide::start(classpath, aboutPage);
        if (JavaVM* vm = engine::jni::getJavaVM()) {
            vm->DetachCurrentThread();
        }
        return started;
    });
}

// Waits for the VM: the first screen depends on what the Java side answers.
engine::RefPtr<JavaSidePump> startJavaSide(std::future<bool>& vmStart, const std::string& classpath,
                                           engine::Scheduler& scheduler) {
    // Stays null when the VM did not start; the game then goes on without a Java side. The call to
    // get() uses up the future, so this runs once per start.
    engine::RefPtr<JavaSidePump> pump;
    if (vmStart.get()) {
        engine::logDebug("Java side: %s", classpath.c_str());
        pump = new JavaSidePump;
        pump->release();  // the RefPtr holds the only share
        pump->install(scheduler);
    } else {
        std::fprintf(stderr, "%s: no Java side from '%s'; platform queries answer their defaults\n", kProgram,
                     classpath.c_str());
    }
    return pump;
}
#endif

// A start given up once the first screen's images are decoding: the decoders finish before the
// program goes, so none is left running while it ends.
void abandonStart() {
    // Callers first let go of the backend or session they still hold; then the Director goes, and
    // the texture cache after it.
    engine::Director::destroyInstance();
    engine::TextureCache::destroyInstance();
}

// Returns the exit code, so that a caller can report and leave in one statement.
int fail(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    app::limitHeapRetention();
    const app::OptionsResult parsed = app::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.ok()) {
        std::fprintf(stderr, "%s: %s (see %s --help)\n", kProgram, parsed.error.c_str(), kProgram);
        return 2;
    }
    app::Options options = parsed.options;
    if (options.help) {
        std::fputs(app::usageText(kProgram).c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("%s %s\n", kProgram, BRICKVALE_VERSION);
        return 0;
    }
#if !BRICKVALE_WITH_JAVA
    if (!options.javaClasspath.empty()) {
        return fail("--java-classpath: this build has no Java side (it was built with BRICKVALE_JAVA=OFF)");
    }
#endif
    engine::setLogLevel(options.logLevel);
    if (options.headless) {
        app::catchStopSignals();
    }
    const std::string programDir = executableDir();
    const app::AssetPackSearch pack = app::findAssetPack(app::assetPackCandidates(programDir));
    if (pack.pack.empty()) {
        return fail(pack.error);
    }
    engine::logDebug("asset pack: %s", pack.pack.c_str());
    std::unique_ptr<app::session::Session> session;
    if (app::session::Session::isWanted(options)) {
        std::string error;
        session = app::session::Session::open(options, error);
        if (!session) {
            return fail(error);
        }
    }
    const std::string setupError = app::applyOptions(options, {pack.pack});
    if (!setupError.empty()) {
        return fail(setupError);
    }

    // Before the first thread starts: it sets the environment.
    engine::sdl::useDesktopId(app::kDesktopId);
    // A desktop's, headless or not: a replay shows the same help as its recorded run.
    engine::Device::setHasKeyboard(true);
#if BRICKVALE_WITH_JAVA
    std::future<bool> javaStart;
    if (!options.javaClasspath.empty() && !(session && session->isReplay())) {
        javaStart = startJavaVMAside(options.javaClasspath, app::findAboutPage(programDir));
    }
#endif
    engine::Director* director = engine::Director::getInstance();
    engine::sdl::SdlBackend* window = nullptr;
    // The first screen's images decode while the window and its GL context are made.
    AppDelegate::prepareFirstScreen();
    std::unique_ptr<engine::Backend> platform;
    if (options.headless) {
        // The window a headless run stands for, laid out as that window would be.
        const engine::PixelRect frame = app::gameFrame(options.windowWidth, options.windowHeight);
        platform = std::make_unique<app::HeadlessProgramBackend>(frame.width, frame.height);
    } else {
        engine::sdl::SdlBackendConfig config = app::windowConfig(options);
        // A recording's window may come from a larger screen, or be made up.
        config.withinScreen = session && session->isReplay();
        auto backend = std::make_unique<engine::sdl::SdlBackend>(config);
        if (!backend->openView(AppDelegate::kViewName)) {
            const std::string message =
                app::windowFailureMessage(backend->getFailure(), backend->getFailureDetail(), argv[0]);
            backend.reset();
            abandonStart();
            std::fprintf(stderr, "%s: %s", kProgram, message.c_str());
            return 1;
        }
        std::string mappingError;
        if (const char* mappings = std::getenv(engine::sdl::SdlController::kMappingsVariable);
            mappings != nullptr && !backend->addControllerMappingsFromFile(mappings, mappingError)) {
            backend.reset();
            abandonStart();
            return fail(mappingError);
        }
        backend->setCapturingFrames(!options.screenshotPath.empty());
        window = backend.get();
        backend->installAudioAfterFirstFrame();
        platform = std::move(backend);
    }
    director->setBackend(session ? session->wrap(std::move(platform)) : std::move(platform));
    if (session) {
        std::string error;
        if (!session->begin(error)) {
            session.reset();
            abandonStart();
            return fail(error);
        }
    }

#if BRICKVALE_WITH_JAVA
    engine::RefPtr<JavaSidePump> javaPump;
    if (javaStart.valid()) {
        javaPump = startJavaSide(javaStart, options.javaClasspath, *director->getScheduler());
    }
#endif

    int code = 0;
    {
        AppDelegate application;
        code = session ? session->run(application, options.frames) : application.run(options.frames);
        if (code != 0) {
            fail("the game could not start");
        }
        if (code == 0 && window != nullptr && !options.screenshotPath.empty()) {
            std::string error;
            if (!window->saveScreenshot(options.screenshotPath, error)) {
                code = fail("cannot write the screenshot '" + options.screenshotPath + "': " + error);
            }
        }
    }
    if (session) {
        code = session->finish(code);
        session.reset();
    }
    engine::AudioEngine::end();
    engine::Director::destroyInstance();
    SDL_Quit();  // what SDL started for itself (its message bus) ends with it
    return code;
}
