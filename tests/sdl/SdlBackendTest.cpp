#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backend/sdl/GlxPresenter.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/nodes/LayerColor.h"
#include "engine/scene/Scene.h"
#include "support/DiskAudio.h"
#include "support/RgbaImage.h"
#include "support/TempDir.h"

namespace {

using engine::AudioEngine;
using engine::AudioState;
using engine::Director;
using engine::KeyCode;

// Behaves as the game does when it leaves and comes back.
class PausingApplication : public engine::Application {
public:
    // The scene is empty; tests add their own layers and listeners to it.
    bool applicationDidFinishLaunching() override {
        Director::getInstance()->runWithScene(engine::Scene::create());
        return true;
    }
    // Frames stop, but mainLoop still reads events, which is how the return to the foreground is
    // noticed.
    void applicationDidEnterBackground() override {
        Director::getInstance()->stopAnimation();
        AudioEngine::pauseAll();
    }
    void applicationWillEnterForeground() override {
        Director::getInstance()->startAnimation();
        AudioEngine::resumeAll();
    }
};

// SDL copies the event into its queue and returns 1 when it was added; 0 means that a filter
// dropped it.
void push(SDL_Event event) {
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// All other fields stay zero, so a resize event made here carries no size.
SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// Motion and button events use different members of the SDL_Event union, so the type decides which
// one is filled. For a motion, the state mask says that the left button is held, which makes it a
// drag.
SDL_Event mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = SDL_BUTTON_LEFT;
    }
    return e;
}

SDL_Event key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

// Writes a 440 Hz tone as a mono 16-bit PCM WAV file. Half a second gives 11025 samples and 22050
// bytes of data.
void writeToneWav(const std::string& path, float seconds) {
    const int rate = 22050;
    const auto samples = static_cast<uint32_t>(seconds * rate);
    std::ofstream out(path, std::ios::binary);
    // Writes the low byte first, as WAV requires: 22050 is 0x5622 and goes out in four bytes as 22
    // 56 00 00.
    auto put = [&out](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out.put(char((v >> (8 * i)) & 0xff));
        }
    };
    out.write("RIFF", 4);
    // The RIFF size counts everything after itself: 4 bytes of "WAVE", 24 of the format chunk and
    // 8 of the data chunk's header make 36, plus the samples. For half a second that is 22086.
    put(36 + samples * 2, 4);
    out.write("WAVEfmt ", 8);
    // The format chunk: its length 16, PCM, one channel, the sample rate, 44100 bytes a second, 2
    // bytes per sample frame and 16 bits per sample.
    put(16, 4), put(1, 2), put(1, 2), put(rate, 4), put(rate * 2, 4), put(2, 2), put(16, 2);
    out.write("data", 4);
    put(samples * 2, 4);
    for (uint32_t i = 0; i < samples; ++i) {
        // The amplitude of 8000 is about a quarter of full scale. Going through int16_t and then
        // uint16_t keeps the two's complement bits of negative samples, so -1 is written as
        // 0xffff.
        put(uint16_t(int16_t(8000 * std::sin(2 * M_PI * 440 * i / rate))), 2);
    }
}

class SdlBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be set before a test opens the sound device, because SDL's disk driver takes its
        // file name from here when it opens.
        setenv("SDL_DISKAUDIOFILE", (dir_.path() + "/audio.raw").c_str(), 1);
        auto backend = std::make_unique<engine::sdl::SdlBackend>(engine::sdl::SdlBackendConfig{});
        ASSERT_TRUE(backend->openView("brickvale")) << backend->getFailureDetail();
        // Kept for direct access once the director owns the backend; it dangles after TearDown
        // destroys the director.
        backend_ = backend.get();
        Director::getInstance()->setBackend(std::move(backend));
    }
    void TearDown() override {
        // Sound ends first, while the director and its backend still exist. A test may already
        // have ended it by itself, so this can be the second call.
        AudioEngine::end();
        Director::destroyInstance();
    }

    // One frame of the director, which starts by reading the queued events.
    static void frame() { Director::getInstance()->mainLoop(1.0f / 60); }

    // Where touches begin, in design units, from now on.
    void recordTouchesBegun() {
        // Needs a running scene, because the listener is attached to it.
        Director* director = Director::getInstance();
        auto* touch = engine::EventListenerTouchOneByOne::create();
        touch->onTouchBegan = [this](engine::Touch* t, engine::Event*) {
            began_.push_back(t->getLocation());
            // Returning false declines the touch, so this listener gets no moves or end for it;
            // the beginning is all it records.
            return false;
        };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch,
                                                                               director->getRunningScene());
    }

    // Red lower half, blue upper half of the design space; returns the upper half.
    static engine::LayerColor* showRedBelowBlue() {
        Director* director = Director::getInstance();
        // The layers are sized from the visible size at this moment, so a test that sets a design
        // resolution does so before calling this.
        const engine::Size visible = director->getVisibleSize();
        auto* lower =
            engine::LayerColor::create(engine::Color4B(255, 0, 0, 255), visible.width, visible.height / 2);
        auto* upper =
            engine::LayerColor::create(engine::Color4B(0, 0, 255, 255), visible.width, visible.height / 2);
        // Design coordinates grow upwards, so the layer placed at half height is the upper one,
        // which fills the first rows of a screenshot.
        upper->setPosition(0, visible.height / 2);
        director->getRunningScene()->addChild(lower);
        director->getRunningScene()->addChild(upper);
        return upper;
    }

    // The last frame captured, read back from its PNG; null (and a failure) when it cannot be.
    SDL_Surface* screenshot() {
        // Each call overwrites the same file. The caller frees the returned surface.
        const std::string path = dir_.path() + "/frame.png";
        std::string error;
        EXPECT_TRUE(backend_->saveScreenshot(path, error)) << error;
        SDL_Surface* image = bvtest::loadRgbaImage(path);
        EXPECT_NE(image, nullptr) << IMG_GetError();
        return image;
    }

    // The pixel of an image at (x, y), top row first, as 0xRRGGBB.
    static Uint32 rgbAt(SDL_Surface* image, int x, int y) {
        // Rows are pitch bytes apart and a pixel takes four bytes, of which alpha is dropped:
        // opaque red reads as 0xff0000.
        const Uint8* px = static_cast<const Uint8*>(image->pixels) + y * image->pitch + x * 4;
        return Uint32(px[0]) << 16 | Uint32(px[1]) << 8 | px[2];
    }

    // The picture where it is expected in a window of w x h, its corners the design's corners for the
    // mouse, and the last frame showing blue above red inside it and black bars around it.
    void expectDesignShownIn(const engine::PixelRect& picture, int w, int h, const engine::Size& design) {
        const engine::PixelRect p = backend_->getPicture();
        EXPECT_EQ(p.x, picture.x);
        EXPECT_EQ(p.y, picture.y);
        EXPECT_EQ(p.width, picture.width);
        EXPECT_EQ(p.height, picture.height);

        began_.clear();
        for (const auto& [x, y] : {std::pair{p.x, p.y}, std::pair{p.x + p.width, p.y + p.height}}) {
            push(mouse(SDL_MOUSEBUTTONDOWN, x, y));
            push(mouse(SDL_MOUSEBUTTONUP, x, y));
        }
        frame();
        ASSERT_EQ(began_.size(), 2u);
        EXPECT_NEAR(began_[0].x, 0, 1e-3);
        EXPECT_NEAR(began_[0].y, design.height, 1e-3);
        EXPECT_NEAR(began_[1].x, design.width, 1e-3);
        EXPECT_NEAR(began_[1].y, 0, 1e-3);

        SDL_Surface* image = screenshot();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->w, w);
        EXPECT_EQ(image->h, h);
        EXPECT_EQ(rgbAt(image, p.x + 2, p.y + 2), 0x0000ffu);
        EXPECT_EQ(rgbAt(image, p.x + p.width - 3, p.y + p.height - 3), 0xff0000u);
        if (p.x > 0) {
            EXPECT_EQ(rgbAt(image, p.x - 2, h / 2), 0u);
            EXPECT_EQ(rgbAt(image, p.x + p.width + 1, h / 2), 0u);
        }
        if (p.y > 0) {
            EXPECT_EQ(rgbAt(image, w / 2, p.y - 2), 0u);
            EXPECT_EQ(rgbAt(image, w / 2, p.y + p.height + 1), 0u);
        }
        SDL_FreeSurface(image);
    }

    bvtest::TempDir dir_;
    engine::sdl::SdlBackend* backend_ = nullptr;
    std::vector<engine::Vec2> began_;
};

// Calls a static function on plain rectangles, so it needs neither the fixture nor a window.
TEST(GlxPresenterTest, RectanglesCloseTogetherAreCopiedAsOneAndFarApartEachOnItsOwn) {
    using engine::DrawableRect;
    // The ring fills 36200 of the 53352 pixels in its bounding box, while the two corners fill 800
    // of 302400. Copying the first as one wastes little; copying the second as one would move
    // almost the whole window for nothing.
    const struct {
        const char* what;
        std::vector<DrawableRect> rects;
        bool asOne;
        DrawableRect cover;
    } cases[] = {
        {"a ring around a still middle",
         {{0, 0, 228, 50}, {0, 184, 228, 50}, {0, 50, 50, 134}, {178, 50, 50, 134}},
         true,
         {0, 0, 228, 234}},
        {"one", {{5, 6, 7, 8}}, true, {5, 6, 7, 8}},
        {"two corners of the window", {{0, 0, 20, 20}, {400, 700, 20, 20}}, false, {}},
        {"nothing", {}, false, {}},
    };
    for (const auto& c : cases) {
        DrawableRect cover;
        EXPECT_EQ(engine::sdl::GlxPresenter::copyAsOne(c.rects, cover), c.asOne) << c.what;
        // The cover is compared only when the answer is yes; in the other cases the table gives no
        // expected value for it.
        if (c.asOne) {
            EXPECT_TRUE(cover.x == c.cover.x && cover.y == c.cover.y && cover.width == c.cover.width &&
                        cover.height == c.cover.height)
                << c.what;
        }
    }
}

TEST_F(SdlBackendTest, WindowOfPhoneShapeIs750UnitsWide) {
    Director* director = Director::getInstance();
    // The width decides the scale, 450 / 750 = 0.6 pixels per unit. The height follows from the
    // window, 800 / 0.6 = 1333.33, and not from the 1334 asked for.
    director->setDesignResolutionSize(750, 1334);
    EXPECT_EQ(backend_->getFrameWidth(), 450);
    EXPECT_EQ(backend_->getFrameHeight(), 800);
    EXPECT_FLOAT_EQ(director->getVisibleSize().width, 750);
    EXPECT_NEAR(director->getVisibleSize().height, 1333.33f, 0.01f);
}

TEST_F(SdlBackendTest, MouseArrivesAsTheFingerInDesignUnitsAndKeysAsKeyCodes) {
    PausingApplication app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    Director* director = Director::getInstance();
    std::vector<std::pair<char, engine::Vec2>> touches;
    auto* touch = engine::EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [&](engine::Touch* t, engine::Event*) {
        touches.emplace_back('b', t->getLocation());
        return true;
    };
    touch->onTouchMoved = [&](engine::Touch* t, engine::Event*) {
        touches.emplace_back('m', t->getLocation());
    };
    touch->onTouchEnded = [&](engine::Touch* t, engine::Event*) {
        touches.emplace_back('e', t->getLocation());
    };
    std::vector<std::pair<char, KeyCode>> keys;
    auto* keyboard = engine::EventListenerKeyboard::create();
    keyboard->onKeyPressed = [&](KeyCode k, engine::Event*) { keys.emplace_back('p', k); };
    keyboard->onKeyReleased = [&](KeyCode k, engine::Event*) { keys.emplace_back('r', k); };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch,
                                                                           director->getRunningScene());
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyboard,
                                                                           director->getRunningScene());

    push(mouse(SDL_MOUSEBUTTONDOWN, 90, 200));
    push(mouse(SDL_MOUSEMOTION, 225, 400));
    push(mouse(SDL_MOUSEBUTTONUP, 450, 800));
    push(key(SDL_KEYDOWN, SDLK_ESCAPE));
    push(key(SDL_KEYUP, SDLK_ESCAPE));
    push(key(SDL_KEYUP, SDLK_AC_BACK));
    for (SDL_Keycode k : {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN, SDLK_p, SDLK_SPACE, SDLK_RETURN}) {
        push(key(SDL_KEYDOWN, k));
    }
    // Held: the system repeats it until it is let go; only the press and the release come through.
    for (int i = 0; i < 5; ++i) {
        push(key(SDL_KEYDOWN, SDLK_LEFT, 1));
    }
    push(key(SDL_KEYUP, SDLK_LEFT));
    frame();

    ASSERT_EQ(touches.size(), 3u);
    const std::vector<std::tuple<char, float, float>> expectedTouches = {
        {'b', 150, 1000}, {'m', 375, 666.667f}, {'e', 750, 0}};
    for (size_t i = 0; i < touches.size(); ++i) {
        EXPECT_EQ(touches[i].first, std::get<0>(expectedTouches[i]));
        EXPECT_NEAR(touches[i].second.x, std::get<1>(expectedTouches[i]), 1e-3) << i;
        EXPECT_NEAR(touches[i].second.y, std::get<2>(expectedTouches[i]), 1e-3) << i;
    }
    const std::vector<std::pair<char, KeyCode>> expectedKeys = {
        {'p', KeyCode::BACK},       {'r', KeyCode::BACK},        {'r', KeyCode::BACK},
        {'p', KeyCode::LEFT_ARROW}, {'p', KeyCode::RIGHT_ARROW}, {'p', KeyCode::UP_ARROW},
        {'p', KeyCode::DOWN_ARROW}, {'p', KeyCode::P},           {'p', KeyCode::SPACE},
        {'p', KeyCode::ENTER},      {'r', KeyCode::LEFT_ARROW}};
    EXPECT_EQ(keys, expectedKeys);
}

TEST_F(SdlBackendTest, PointerLandsWhereTheDirectorPlacesThatPointOfTheFrame) {
    PausingApplication app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    Director* director = Director::getInstance();
    recordTouchesBegun();
    std::vector<engine::Vec2>& began = began_;
    // Each case names a design width, a window point and the design point worked out by hand. At
    // width 375 the scale is 450 / 375 = 1.2, so (90, 200) becomes (75, 500); at width 900 it is
    // 0.5.
    struct Case {
        float designWidth;
        int x, y;  // window point; the window is 450 x 800 pixels
        float dx, dy;
    };
    for (const Case& c :
         {Case{750, 90, 200, 150, 1000}, Case{375, 90, 200, 75, 500}, Case{900, 0, 800, 0, 0}}) {
        SCOPED_TRACE(c.designWidth);
        // The expected points come from the width alone, so the height is passed as 0.
        director->setDesignResolutionSize(c.designWidth, 0);
        began.clear();
        push(mouse(SDL_MOUSEBUTTONDOWN, c.x, c.y));
        // The release ends the touch, so the press of the next case begins a new one.
        push(mouse(SDL_MOUSEBUTTONUP, c.x, c.y));
        frame();
        ASSERT_EQ(began.size(), 1u);
        EXPECT_NEAR(began[0].x, c.dx, 1e-3);
        EXPECT_NEAR(began[0].y, c.dy, 1e-3);
        // The director's own conversion has to agree with the touch, so code that places things by
        // one can rely on the other.
        const engine::Vec2 placed = director->convertFrameToDesign(engine::Vec2(float(c.x), float(c.y)));
        EXPECT_NEAR(began[0].x, placed.x, 1e-3);
        EXPECT_NEAR(began[0].y, placed.y, 1e-3);
    }
}

TEST_F(SdlBackendTest, BackgroundStopsTheLoopAndPausesSoundUntilTheWindowReturns) {
    ASSERT_TRUE(engine::sdl::SdlBackend::installAudio());
    PausingApplication app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    Director* director = Director::getInstance();
    const std::string tone = dir_.path() + "/tone.wav";
    writeToneWav(tone, 0.5f);
    // Looped, because a tone of half a second could otherwise run out before its state is checked
    // after the return.
    const int music = AudioEngine::play2d(tone, true);
    ASSERT_GE(music, 0);

    frame();
    // Taken after one ordinary frame; the checks below count from here.
    const unsigned framesBefore = director->getTotalFrames();
    push(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    // This call reads the event and goes to the background without drawing; the frame count
    // compared further down covers it as well.
    frame();
    EXPECT_TRUE(backend_->isInBackground());
    EXPECT_FALSE(director->isAnimating());
    EXPECT_EQ(AudioEngine::getState(music), AudioState::PAUSED);

    // A second leave is no news; other events pass by without frames.
    push(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    push(windowEvent(SDL_WINDOWEVENT_EXPOSED));
    frame();
    EXPECT_EQ(director->getTotalFrames(), framesBefore);

    push(windowEvent(SDL_WINDOWEVENT_RESTORED));
    // The return is noticed and a frame is drawn within the same call, hence exactly one more than
    // before.
    frame();
    EXPECT_FALSE(backend_->isInBackground());
    EXPECT_TRUE(director->isAnimating());
    EXPECT_EQ(AudioEngine::getState(music), AudioState::PLAYING);
    EXPECT_EQ(director->getTotalFrames(), framesBefore + 1);
}

TEST_F(SdlBackendTest, ChangedFramesAreShownAndCapturedUnchangedOnesSkipped) {
    PausingApplication app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    Director* director = Director::getInstance();
    director->setDesignResolutionSize(750, 1334);
    engine::LayerColor* upper = showRedBelowBlue();
    backend_->setCapturingFrames(true);

    frame();
    EXPECT_EQ(backend_->getPresentedFrames(), 1u);
    frame();  // the window is shown with the first frame, and its expose draws it once more
    // Whether the window system's expose has arrived by now depends on timing, so one or two
    // frames are both right and later counts start from this value.
    const unsigned long shown = backend_->getPresentedFrames();
    EXPECT_LE(shown, 2u);
    frame();
    frame();
    EXPECT_EQ(backend_->getPresentedFrames(), shown);  // nothing moved
    // Hiding a layer changes the scene, so the next frame has to be presented.
    upper->setVisible(false);
    frame();
    EXPECT_EQ(backend_->getPresentedFrames(), shown + 1);
    push(windowEvent(SDL_WINDOWEVENT_EXPOSED));  // the window lost what it showed
    frame();
    EXPECT_EQ(backend_->getPresentedFrames(), shown + 2);
    // A skipped frame follows the last presented one, and the screenshot still has to show that
    // last picture.
    frame();

    SDL_Surface* image = screenshot();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->w, 450);
    EXPECT_EQ(image->h, 800);
    // Image pixels, top row first: red below, the hidden blue half shows the black behind.
    for (const auto& [x, y, rgb] : {std::tuple{10, 790, 0xff0000u}, std::tuple{440, 405, 0xff0000u},
                                    std::tuple{10, 10, 0u}, std::tuple{440, 395, 0u}}) {
        // The halves meet at row 400, so rows 395 and 405 test both sides close to the border.
        EXPECT_EQ(rgbAt(image, x, y), rgb) << x << "," << y;
    }
    SDL_FreeSurface(image);
}

// Whatever can leave old pixels in the window makes the next frame drawn and presented, even when it
// looks like the one before; a steady frame after it is skipped again.
TEST_F(SdlBackendTest, EveryWayTheWindowCanHoldStalePixelsShowsTheNextFrameWhole) {
    PausingApplication app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    Director* director = Director::getInstance();
    director->setDesignResolutionSize(750, 1334);
    const engine::Size visible = director->getVisibleSize();
    // Each call builds a new scene that looks the same as the one before, so only the change of
    // scene itself can cause a redraw.
    const auto sceneWithStrip = [&visible] {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(
            engine::LayerColor::create(engine::Color4B(0, 160, 0, 255), visible.width, visible.height));
        return scene;
    };
    director->replaceScene(sceneWithStrip());
    frame();

    // The table's functions refer to these events and run later in the loop, so the events are
    // declared outside it, in the same scope.
    SDL_Event targetsReset{};
    targetsReset.type = SDL_RENDER_TARGETS_RESET;
    SDL_Event deviceReset{};
    deviceReset.type = SDL_RENDER_DEVICE_RESET;
    SDL_Event foreground{};
    foreground.type = SDL_APP_DIDENTERFOREGROUND;
    const struct {
        const char* name;
        std::function<void()> cause;
    } causes[] = {
        {"exposed", [] { push(windowEvent(SDL_WINDOWEVENT_EXPOSED)); }},
        {"shown", [] { push(windowEvent(SDL_WINDOWEVENT_SHOWN)); }},
        {"restored", [] { push(windowEvent(SDL_WINDOWEVENT_RESTORED)); }},
        {"maximized", [] { push(windowEvent(SDL_WINDOWEVENT_MAXIMIZED)); }},
        {"resized", [] { push(windowEvent(SDL_WINDOWEVENT_RESIZED)); }},
        {"size changed", [] { push(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED)); }},
        {"render targets reset", [&] { push(targetsReset); }},
        {"render device reset", [&] { push(deviceReset); }},
        {"back in the foreground", [&] { push(foreground); }},
        {"scene replaced by a look-alike", [&] { director->replaceScene(sceneWithStrip()); }},
    };
    for (const auto& c : causes) {
        // Uses up whatever the previous cause left behind. The count is taken after it, and one
        // more frame proves that the window is at rest before the next cause.
        frame();
        const unsigned long before = backend_->getPresentedFrames();
        frame();
        EXPECT_EQ(backend_->getPresentedFrames(), before) << c.name << ": a steady frame is skipped";
        c.cause();
        frame();
        // Exactly one: the cause has to bring a frame, and just one.
        EXPECT_EQ(backend_->getPresentedFrames(), before + 1) << c.name;
    }
}

TEST_F(SdlBackendTest, ResizedWindowShowsTheSameDesignLetterboxedAndMapsTheMouseIntoIt) {
    PausingApplication app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    Director* director = Director::getInstance();
    director->setDesignResolutionSize(750, 1334);
    const engine::Size design = director->getVisibleSize();
    showRedBelowBlue();
    recordTouchesBegun();
    backend_->setCapturingFrames(true);
    frame();
    const unsigned long shown = backend_->getPresentedFrames();

    struct Case {
        int w, h;  // the window resized to
        engine::PixelRect picture;
    };
    for (const Case& c : {Case{900, 800, {225, 0, 450, 800}}, Case{450, 1000, {0, 100, 450, 800}},
                          Case{225, 800, {0, 200, 225, 400}}, Case{450, 800, {0, 0, 450, 800}}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), c.w, c.h);
        SDL_PumpEvents();
        frame();
        // The design stays; only where it is shown moves.
        EXPECT_FLOAT_EQ(director->getVisibleSize().width, design.width);
        EXPECT_FLOAT_EQ(director->getVisibleSize().height, design.height);
        expectDesignShownIn(c.picture, c.w, c.h, design);
    }
    EXPECT_GE(backend_->getPresentedFrames(), shown + 4);
}

// Whatever shape the window opens with, the whole design shows: a window wider than the design keeps
// the design's shape between bars, one of its shape or taller fills its width and shows more height.
TEST_F(SdlBackendTest, AWindowOpenedWiderThanTheDesignShowsItWholeBetweenBars) {
    struct Case {
        int w, h;
        engine::PixelRect picture;
    };
    for (const Case& c : {Case{1200, 600, {431, 0, 337, 600}}, Case{450, 800, {0, 0, 450, 800}},
                          Case{400, 900, {0, 0, 400, 900}}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // One GL context at a time: the old window and its renderer go first.
        Director::destroyInstance();
        engine::sdl::SdlBackendConfig config;
        config.width = c.w;
        config.height = c.h;
        config.designShape = engine::Size(750, 1334);
        auto backend = std::make_unique<engine::sdl::SdlBackend>(config);
        ASSERT_TRUE(backend->openView("brickvale")) << backend->getFailureDetail();
        backend_ = backend.get();
        Director* director = Director::getInstance();
        director->setBackend(std::move(backend));
        PausingApplication app;
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        director->setDesignResolutionSize(750, 1334);
        const engine::Size design = director->getVisibleSize();
        EXPECT_FLOAT_EQ(design.width, 750);
        EXPECT_NEAR(design.height, 750.0f * c.picture.height / c.picture.width, 1e-3);
        EXPECT_GE(design.height, 1334 - 750.0f / c.picture.width) << "the whole design, to a pixel";
        showRedBelowBlue();
        recordTouchesBegun();
        backend_->setCapturingFrames(true);
        frame();
        expectDesignShownIn(c.picture, c.w, c.h, design);
    }
}

// A finger or mouse that goes down in the bars of a wide window touches nothing, even when it is dragged
// onto the picture; one that goes down on the picture is heard.
TEST_F(SdlBackendTest, APressInTheBarsOfAWideWindowReachesNoListener) {
    Director::destroyInstance();
    engine::sdl::SdlBackendConfig config;
    config.width = 1200;
    config.height = 600;
    config.designShape = engine::Size(750, 1334);
    auto backend = std::make_unique<engine::sdl::SdlBackend>(config);
    ASSERT_TRUE(backend->openView("brickvale")) << backend->getFailureDetail();
    backend_ = backend.get();
    Director* director = Director::getInstance();
    director->setBackend(std::move(backend));
    PausingApplication app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    director->setDesignResolutionSize(750, 1334);
    std::vector<std::pair<char, engine::Vec2>> touches;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&touches](engine::Touch* t, engine::Event*) {
        touches.emplace_back('b', t->getLocation());
        return true;
    };
    listener->onTouchEnded = [&touches](engine::Touch* t, engine::Event*) {
        touches.emplace_back('e', t->getLocation());
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                           director->getRunningScene());
    frame();
    const engine::PixelRect p = backend_->getPicture();
    ASSERT_GT(p.x, 10) << "bars beside the picture";

    for (int x : {p.x - 5, p.x + p.width + 5}) {
        push(mouse(SDL_MOUSEBUTTONDOWN, x, 300));
        push(mouse(SDL_MOUSEMOTION, 600, 300));
        push(mouse(SDL_MOUSEBUTTONUP, 600, 300));
    }
    frame();
    EXPECT_TRUE(touches.empty());

    push(mouse(SDL_MOUSEBUTTONDOWN, 600, 300));
    push(mouse(SDL_MOUSEBUTTONUP, p.x - 5, 300));
    frame();
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].first, 'b');
    EXPECT_EQ(touches[1].first, 'e');
    EXPECT_LT(touches[1].second.x, 0) << "released in the bar, beyond the design's edge";
}

// Frames until the window reports `fullscreen` (and, if given, the picture placed so): the X
// server answers in its own time.
bool framesUntilFullscreen(engine::sdl::SdlBackend& backend, bool fullscreen,
                           std::optional<engine::PixelRect> picture = std::nullopt) {
    // The limit of 200 frames turns a switch that never comes into a failed check instead of a
    // hang.
    for (int i = 0; i < 200; ++i) {
        SDL_PumpEvents();
        Director::getInstance()->mainLoop(1.0f / 60);
        // Without a picture the fullscreen state alone decides.
        if (backend.isFullscreen() == fullscreen && (!picture || backend.getPicture() == *picture)) {
            return true;
        }
    }
    return false;
}

// Without a window manager (a bare virtual display) the X window keeps its size when SDL goes
// fullscreen, so only SDL's account of the window can be checked here; the resize test above shows
// that the picture follows it.
TEST_F(SdlBackendTest, F11SwitchesFullscreenAndBackAroundTheSameDesign) {
    PausingApplication app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    Director* director = Director::getInstance();
    director->setDesignResolutionSize(750, 1334);
    const engine::Size design = director->getVisibleSize();

    // The virtual display is 1280 x 1024: the phone shape stands in its middle, full height.
    push(key(SDL_KEYDOWN, SDLK_F11));
    // Full height gives a scale of 1024 / 800 = 1.28, so the width is 450 * 1.28 = 576 and the
    // left edge (1280 - 576) / 2 = 352.
    ASSERT_TRUE(framesUntilFullscreen(*backend_, true, engine::PixelRect{352, 0, 576, 1024}));
    EXPECT_EQ(director->getVisibleSize().height, design.height);
    EXPECT_EQ(backend_->getFrameWidth(), 450);  // the frame is the window it opened as
    EXPECT_EQ(backend_->getFrameHeight(), 800);

    // The key is let go first, so the second press is a new one.
    push(key(SDL_KEYUP, SDLK_F11));
    push(key(SDL_KEYDOWN, SDLK_F11));
    EXPECT_TRUE(framesUntilFullscreen(*backend_, false));
}

TEST_F(SdlBackendTest, ControllersAreLookedForOnceTheFirstFrameIsShown) {
    PausingApplication app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    showRedBelowBlue();
    // SDL_WasInit returns the asked-for subsystems that are running, so 0 means that opening the
    // window did not start controllers.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    frame();
    ASSERT_EQ(backend_->getPresentedFrames(), 1u);
    EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
}

// Nothing of the sound device is opened before the first frame is shown; a sound asked for before
// then waits, and is heard once the device is open.
TEST_F(SdlBackendTest, SoundAskedForBeforeTheFirstFrameIsHeardOnceTheDeviceOpens) {
    // Called before launch, so that the request for sound below comes while no device is open.
    backend_->installAudioAfterFirstFrame();
    PausingApplication app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    showRedBelowBlue();
    const std::string tone = dir_.path() + "/tone.wav";
    writeToneWav(tone, 0.1f);
    const int id = AudioEngine::play2d(tone);
    ASSERT_GE(id, 0);
    // A waiting sound already counts as playing, so the game need not know whether the device is
    // there.
    EXPECT_EQ(AudioEngine::getState(id), AudioState::PLAYING);

    frame();
    ASSERT_EQ(backend_->getPresentedFrames(), 1u);
    // Even the first frame does not open the device itself; that happens in a later one.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    // The library loads on a thread of its own; each frame looks whether it has.
    for (int i = 0; i < 1000 && SDL_WasInit(SDL_INIT_AUDIO) == 0; ++i) {
        // 1000 rounds of 5 milliseconds give the loading about five seconds before the check below
        // fails.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        frame();
    }
    ASSERT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    // No frames run in this loop, so the sound has to play to its end without the director.
    for (int i = 0; i < 1000 && AudioEngine::getState(id) == AudioState::PLAYING; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(AudioEngine::getState(id), AudioState::ERROR);  // it ran out
    AudioEngine::end();                                       // closes the device and with it the disk file
    // Half of the tone's amplitude of 8000, which leaves room for volume and resampling but not
    // for silence.
    EXPECT_GT(bvtest::peakOf(dir_.path() + "/audio.raw"), 4000);
}

TEST_F(SdlBackendTest, WithoutAnAudioDeviceTheGameRunsSilentAfterOneLine) {
    std::vector<std::string> lines;
    // The sink holds a reference to `lines`, so it is taken out again before the test ends.
    engine::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    // SDL knows no driver of this name, so opening the device is certain to fail.
    setenv("SDL_AUDIODRIVER", "no-such-sound-card", 1);
    const bool opened = engine::sdl::SdlBackend::installAudio();
    // The environment belongs to the whole process, so the disk driver is put back for the tests
    // that follow.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    engine::setLogSink(nullptr);
    EXPECT_FALSE(opened);
    // Exactly one line: the player is told once, and a second message would fail here.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no sound device"), std::string::npos) << lines[0];

    const std::string tone = dir_.path() + "/tone.wav";
    writeToneWav(tone, 0.1f);
    const int id = AudioEngine::play2d(tone);
    EXPECT_GE(id, 0);  // played by nobody, but the game's bookkeeping goes on
    // Calling code sees the same state as with a working device and needs no special case for
    // silence.
    EXPECT_EQ(AudioEngine::getState(id), AudioState::PLAYING);
}

TEST_F(SdlBackendTest, QuitEndsTheRun) {
    PausingApplication app;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Queued before the run begins, so the first pass through the loop already finds it.
    push(quit);
    // Without the quit the run would go on for the whole frame budget.
    EXPECT_EQ(app.run(100000), 0);
    EXPECT_TRUE(Director::getInstance()->isEnded());
    // The quit may be read before or during the first frame, so 0 and 1 are both right.
    EXPECT_LE(Director::getInstance()->getTotalFrames(), 1u);
}

}  // namespace
