// Frame cost of a full game screen: a board of 230 landed blocks, the landing shadow, the falling
// piece, the next-piece preview, labels and buttons. Each measured frame moves the piece, so every
// frame is drawn; the figures are the median CPU time of traversal, batching and upload, the draw
// calls, and the heap allocations made while drawing once the screen is built.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/renderer/HeadlessRenderer.h"
#include "engine/renderer/gl/GLRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/text/FontCache.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"

namespace {

unsigned long long allocations = 0;

}  // namespace

// Every C++ allocation of the process goes through here and is counted.
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace {

using namespace engine;

constexpr float kWidth = 750;
constexpr float kHeight = 1334;
constexpr float kCell = 42;
const char* const kBlockFrames[] = {"block_gray.png",   "block_blue.png",  "block_green.png",
                                    "block_orange.png", "block_pink.png",  "block_purple.png",
                                    "block_red.png",    "block_yellow.png"};

// A block as the game builds it: a node holding its picture.
Node* block(int colour, float x, float y) {
    Node* node = Node::create();
    node->setCascadeOpacityEnabled(true);
    Sprite* picture = Sprite::createWithSpriteFrameName(kBlockFrames[colour]);
    picture->setAnchorPoint(Vec2(0, 0));
    node->addChild(picture);
    node->setPosition(Vec2(x, y));
    return node;
}

Vec2 cell(int column, int row) {
    return Vec2(46 + kCell * float(column), 86 + kCell * float(row));
}

struct Screen {
    RefPtr<Scene> scene;
    Node* piece = nullptr;
    Node* shadow = nullptr;
};

Label* label(const std::string& text, float size, bool outline) {
    Label* l = Label::createWithTTF(text, "fonts/roundhand.ttf", size);
    if (outline) {
        l->enableOutline(Color4B(117, 56, 32, 255), 1);
    }
    return l;
}

Node* button(const char* icon) {
    Sprite* background = Sprite::createWithSpriteFrameName("btn_small_nor.png");
    Sprite* picture = Sprite::createWithSpriteFrameName(icon);
    picture->setPosition(
        Vec2(background->getContentSize().width / 2, background->getContentSize().height / 2));
    background->addChild(picture);
    return background;
}

Screen buildScreen() {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/stackora.plist");
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/common_btns.plist");
    Screen screen;
    screen.scene = Scene::create();
    Sprite* background = Sprite::create("imgs/game_bg.png");
    background->setPosition(Vec2(kWidth / 2, kHeight / 2));
    screen.scene->addChild(background);

    Node* board = Node::create();
    board->setPosition(Vec2(0, 200));
    screen.scene->addChild(board);
    Sprite* boardBack = Sprite::create("imgs/game_board_bg.png");
    boardBack->setAnchorPoint(Vec2(0, 0));
    board->addChild(boardBack, 0);
    int placed = 0;
    for (int row = 0; row < 23 && placed < 230; ++row) {
        for (int column = 0; column < 10 && placed < 230; ++column, ++placed) {
            const Vec2 at = cell(column, row);
            board->addChild(block(1 + (row * 3 + column) % 7, at.x, at.y), 0);
        }
    }
    screen.shadow = Node::create();
    screen.piece = Node::create();
    for (int i = 0; i < 4; ++i) {
        const Vec2 at = cell(3 + i, 0);
        screen.shadow->addChild(block(0, at.x, at.y));
        screen.piece->addChild(block(4, at.x, at.y));
    }
    screen.shadow->setCascadeOpacityEnabled(true);
    screen.shadow->setOpacity(110);
    board->addChild(screen.shadow, 0);
    board->addChild(screen.piece, 1);
    Sprite* boardFront = Sprite::create("imgs/game_board_fg.png");
    boardFront->setAnchorPoint(Vec2(0, 0));
    board->addChild(boardFront, 2);

    Sprite* plate = Sprite::createWithSpriteFrameName("next_block_bg.png");
    plate->setPosition(Vec2(640, 900));
    screen.scene->addChild(plate);
    const Size p = plate->getContentSize();
    Sprite* scoreBack = Sprite::createWithSpriteFrameName("score_bg.png");
    scoreBack->setPosition(Vec2(p.width * 0.5f, p.height * 0.77f));
    plate->addChild(scoreBack);
    plate->addChild(label("Score", 37.5f, true));
    plate->addChild(label("12840", 30, false));
    plate->addChild(label("Next", 37.5f, true));
    for (int i = 0; i < 4; ++i) {
        plate->addChild(block(2 + i % 3, 20 + 30 * float(i), 40));
    }
    Sprite* levelPlate = Sprite::createWithSpriteFrameName("level_score.png");
    levelPlate->setPosition(Vec2(640, 600));
    screen.scene->addChild(levelPlate);
    levelPlate->addChild(label("Level", 36, true));
    levelPlate->addChild(label("7", 30, false));
    Node* pause = button("icon_pause_fill.png");
    pause->setPosition(Vec2(640, 1200));
    screen.scene->addChild(pause);
    Node* help = button("icon_help_fill.png");
    help->setPosition(Vec2(640, 300));
    screen.scene->addChild(help);
    return screen;
}

struct Figures {
    double medianMicros = 0;
    double p90Micros = 0;
    unsigned drawCalls = 0;
    unsigned quads = 0;
    unsigned long long maxAllocations = 0;
    double idleMedianMicros = 0;
    bool idleDrawn = true;
};

double percentile(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[static_cast<size_t>(q * double(values.size() - 1))];
}

template <class Present>
Figures measure(Renderer& renderer, Screen& screen, int frames, Present present) {
    renderer.setProjectionForVisibleRect(Vec2(), Size(kWidth, kHeight));
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(frames));
    Figures figures;
    constexpr int kWarmUp = 10;  // the first frames rasterise labels and upload textures
    for (int frame = -kWarmUp; frame < frames; ++frame) {
        screen.piece->setPositionY(-float((frame + kWarmUp) % 400));
        const unsigned long long before = allocations;
        const auto start = std::chrono::steady_clock::now();
        renderer.renderScene(screen.scene.get());
        const auto end = std::chrono::steady_clock::now();
        const unsigned long long made = allocations - before;
        present();
        if (frame >= 0) {
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
            figures.maxAllocations = std::max(figures.maxAllocations, made);
        }
    }
    figures.medianMicros = percentile(micros, 0.5);
    figures.p90Micros = percentile(micros, 0.9);
    figures.drawCalls = renderer.getStats().drawCalls;
    figures.quads = renderer.getStats().quads;

    // Nothing moves: the frame is recorded and found unchanged.
    std::vector<double> idle;
    bool drawn = false;
    for (int frame = 0; frame < 30; ++frame) {
        const auto start = std::chrono::steady_clock::now();
        renderer.renderScene(screen.scene.get());
        const auto end = std::chrono::steady_clock::now();
        if (frame > 0) {
            idle.push_back(std::chrono::duration<double, std::micro>(end - start).count());
            drawn = drawn || renderer.lastFrameChanged();
        }
    }
    figures.idleMedianMicros = percentile(idle, 0.5);
    figures.idleDrawn = drawn;
    return figures;
}

// Whole engine frames: the board's 0.05-s timer drops the piece, an action sways the shadow, and the
// director runs actions, timers, drawing and the pool as in the game.
Figures measureDirectorFrames(int frames) {
    auto backend = std::make_unique<HeadlessBackend>(750, 1334);
    backend->setRenderer(std::make_unique<HeadlessRenderer>());
    Renderer* renderer = backend->getRenderer();
    Director* director = Director::getInstance();
    director->setBackend(std::move(backend));
    Screen screen = buildScreen();
    director->runWithScene(screen.scene.get());
    Node* piece = screen.piece;
    piece->schedule(
        [piece](float) {
            piece->setPositionY(piece->getPositionY() <= -800 ? 0 : piece->getPositionY() - 42);
        },
        "fall", 0.05f, REPEAT_FOREVER, 0);
    screen.shadow->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.5f, Vec2(0, -10)), MoveBy::create(0.5f, Vec2(0, 10)))));
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(frames));
    Figures figures;
    constexpr int kWarmUp = 10;
    for (int frame = -kWarmUp; frame < frames; ++frame) {
        const unsigned long long before = allocations;
        const auto start = std::chrono::steady_clock::now();
        director->mainLoop(1.0f / 60);
        const auto end = std::chrono::steady_clock::now();
        if (frame >= 0) {
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
            figures.maxAllocations = std::max(figures.maxAllocations, allocations - before);
        }
    }
    figures.medianMicros = percentile(micros, 0.5);
    figures.p90Micros = percentile(micros, 0.9);
    figures.drawCalls = renderer->getStats().drawCalls;
    figures.quads = renderer->getStats().quads;
    figures.idleDrawn = false;  // not measured here
    screen.scene.reset();
    Director::destroyInstance();
    return figures;
}

void print(const char* backend, const Figures& f) {
    std::printf(
        "%-8s median %.1f us  p90 %.1f us  draw calls %u  quads %u  allocations/frame %llu  "
        "idle frame %.1f us (%s)\n",
        backend, f.medianMicros, f.p90Micros, f.drawCalls, f.quads, f.maxAllocations, f.idleMedianMicros,
        f.idleDrawn ? "drawn again" : "not drawn again");
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 600;
    bool headlessOnly = false;
    bool requireGl = false;  // where a display is promised, a missing GL frame is a failure
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frames = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--headless-only") == 0) {
            headlessOnly = true;
        } else if (std::strcmp(argv[i], "--require-gl") == 0) {
            requireGl = true;
        }
    }
    bool ok = true;
    {
        Screen screen = buildScreen();
        HeadlessRenderer headless;
        const Figures f = measure(headless, screen, frames, [] {});
        print("headless", f);
        ok = ok && f.maxAllocations == 0 && !f.idleDrawn;
    }
    {
        const Figures f = measureDirectorFrames(frames);
        std::printf(
            "%-8s median %.1f us  p90 %.1f us  draw calls %u  quads %u  allocations/frame %llu  "
            "(whole frames: actions, timers, drawing, pool)\n",
            "engine", f.medianMicros, f.p90Micros, f.drawCalls, f.quads, f.maxAllocations);
        ok = ok && f.maxAllocations == 0;
    }
    if (!headlessOnly) {
        sdl::WindowConfig config;
        config.title = "frame bench";
        config.width = 450;
        config.height = 800;
        config.hidden = true;
        sdl::WindowFailure failure;
        std::string detail;
        std::unique_ptr<sdl::SdlWindow> window = sdl::SdlWindow::open(config, failure, detail);
        if (!window) {
            std::printf("gl       skipped: %s\n", detail.c_str());
            ok = ok && !requireGl;
        } else {
            Screen screen = buildScreen();
            GLRenderer gl;
            if (!gl.init()) {
                std::printf("gl       skipped: the renderer cannot start\n");
                ok = ok && !requireGl;
            } else {
                gl.setViewport(window->pixelWidth(), window->pixelHeight());
                const Figures f = measure(gl, screen, frames, [&] { window->swap(); });
                print("gl", f);
                ok = ok && f.maxAllocations == 0 && !f.idleDrawn;
            }
        }
    }
    AutoreleasePool::getInstance().drain();
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
    FontCache::destroyInstance();
    Director::destroyInstance();
    if (!ok) {
        std::printf("FAIL: a steady frame allocated, an unchanged frame was drawn again or GL was missing\n");
    }
    return ok ? 0 : 1;
}
