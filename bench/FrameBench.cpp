// Frame cost of the game screen on an empty board, a full board (230 landed blocks, the landing
// shadow, the falling piece, the next-piece preview, labels and buttons) and a full board with 40
// particle emitters, through the headless renderer, GL and whole engine frames. Each measured frame
// moves the piece, so every frame is drawn. Counters per frame: draw calls, quads, heap allocations
// made while drawing once the screen is built, and the most textures or texture rectangles sent in one
// frame. The program fails when a steady frame allocates or an unchanged frame is drawn again.
#include <benchmark/benchmark.h>

#include <algorithm>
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
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/renderer/HeadlessRenderer.h"
#include "engine/renderer/gl/GLRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/text/FontCache.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"

namespace {

unsigned long long allocations = 0;

// Frees what the counting operator new took from malloc. Out of line: inlined into a delete,
// GCC would see free() meet memory from operator new and report a mismatch.
[[gnu::noinline]] void release(void* p) noexcept {
    std::free(p);
}

}  // namespace

// Every C++ allocation of the process goes through here and is counted; each form of delete
// matches its new, so sanitizers see malloc paired with free. GCC takes the free inside a
// replaced operator delete for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpragmas"
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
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
void* operator new(std::size_t size, std::align_val_t align) {
    ++allocations;
    const auto alignment = static_cast<std::size_t>(align);
    // aligned_alloc wants a size that is a multiple of the alignment.
    if (void* p = std::aligned_alloc(
            alignment, (std::max<std::size_t>(size, 1) + alignment - 1) / alignment * alignment)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return operator new(size, align);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    try {
        return operator new(size, align);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t& tag) noexcept {
    return operator new(size, align, tag);
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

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

enum class Board { Empty, Full, FullWithParticles };

struct Screen {
    RefPtr<Scene> scene;
    Node* piece = nullptr;
    Node* shadow = nullptr;
    std::vector<ParticleSystem*> emitters;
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

Screen buildScreen(Board kind) {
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
    const int landed = kind == Board::Empty ? 0 : 230;
    int placed = 0;
    for (int row = 0; row < 23 && placed < landed; ++row) {
        for (int column = 0; column < 10 && placed < landed; ++column, ++placed) {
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
    if (kind == Board::FullWithParticles) {
        // Four cleared rows: each block breaks into an emitter, as the board does.
        for (int i = 0; i < 40; ++i) {
            ParticleSystem* emitter = ParticleSystemQuad::create("particles/block_break.plist");
            emitter->setPosition(cell(i % 10, 4 + i / 10));
            emitter->setRandomSeed(static_cast<uint32_t>(i + 1));
            board->addChild(emitter, 4);
            screen.emitters.push_back(emitter);
        }
    }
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

// Set when a steady frame allocated or an unchanged frame was drawn again.
bool steadyFrameFault = false;

// One frame of the screen: the piece moves, the emitters run (and start again once spent).
void step(Screen& screen, int frame) {
    screen.piece->setPositionY(-float(frame % 400));
    for (ParticleSystem* emitter : screen.emitters) {
        emitter->update(1.0f / 60);
        if (emitter->isFinished()) {
            emitter->resetSystem();
        }
    }
}

template <class Present>
void measureFrames(benchmark::State& state, Renderer& renderer, Board kind, Present present) {
    Screen screen = buildScreen(kind);
    renderer.setProjectionForVisibleRect(Vec2(), Size(kWidth, kHeight));
    int frame = 0;
    constexpr int kWarmUp = 30;  // the first frames rasterise labels, upload textures, fill the emitters
    for (; frame < kWarmUp; ++frame) {
        step(screen, frame);
        renderer.renderScene(screen.scene.get());
        present();
    }
    unsigned long long most = 0;
    uint32_t uploads = 0;
    for (auto _ : state) {
        const unsigned long long before = allocations;
        step(screen, frame++);
        renderer.renderScene(screen.scene.get());
        most = std::max(most, allocations - before);
        uploads = std::max(uploads, renderer.getStats().textureUploads + renderer.getStats().rectUploads);
        present();
    }
    state.counters["draw_calls"] = renderer.getStats().drawCalls;
    state.counters["quads"] = renderer.getStats().quads;
    state.counters["allocations"] = static_cast<double>(most);
    state.counters["uploads"] = uploads;

    // Nothing moves: the frame is recorded and found unchanged.
    renderer.renderScene(screen.scene.get());
    renderer.renderScene(screen.scene.get());
    const bool drawnAgain = renderer.lastFrameChanged();
    state.counters["unchanged_drawn"] = drawnAgain ? 1 : 0;
    steadyFrameFault = steadyFrameFault || most > 0 || drawnAgain;
    AutoreleasePool::getInstance().drain();
}

// Whole engine frames: the board's 0.05-s timer drops the piece, an action sways the shadow, and the
// director runs actions, timers, drawing and the pool as in the game.
void measureDirectorFrames(benchmark::State& state) {
    auto backend = std::make_unique<HeadlessBackend>(750, 1334);
    backend->setRenderer(std::make_unique<HeadlessRenderer>());
    Renderer* renderer = backend->getRenderer();
    Director* director = Director::getInstance();
    director->setBackend(std::move(backend));
    Screen screen = buildScreen(Board::Full);
    director->runWithScene(screen.scene.get());
    Node* piece = screen.piece;
    piece->schedule(
        [piece](float) {
            piece->setPositionY(piece->getPositionY() <= -800 ? 0 : piece->getPositionY() - 42);
        },
        "fall", 0.05f, REPEAT_FOREVER, 0);
    screen.shadow->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.5f, Vec2(0, -10)), MoveBy::create(0.5f, Vec2(0, 10)))));
    for (int frame = 0; frame < 10; ++frame) {
        director->mainLoop(1.0f / 60);
    }
    unsigned long long most = 0;
    for (auto _ : state) {
        const unsigned long long before = allocations;
        director->mainLoop(1.0f / 60);
        most = std::max(most, allocations - before);
    }
    state.counters["draw_calls"] = renderer->getStats().drawCalls;
    state.counters["quads"] = renderer->getStats().quads;
    state.counters["allocations"] = static_cast<double>(most);
    steadyFrameFault = steadyFrameFault || most > 0;
    screen.scene.reset();
    Director::destroyInstance();
}

struct Case {
    const char* name;
    Board board;
};
constexpr Case kCases[] = {{"empty_board", Board::Empty},
                           {"full_board", Board::Full},
                           {"full_board_particles", Board::FullWithParticles}};

}  // namespace

// Besides Google Benchmark's own flags: --require-gl (a missing GL window is a failure) and
// --headless-only (no window is opened).
int main(int argc, char** argv) {
    bool headlessOnly = false;
    bool requireGl = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless-only") == 0) {
            headlessOnly = true;
        } else if (std::strcmp(argv[i], "--require-gl") == 0) {
            requireGl = true;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }

    HeadlessRenderer headless;
    for (const Case& c : kCases) {
        benchmark::RegisterBenchmark(
            (std::string("headless/") + c.name).c_str(),
            [&headless, c](benchmark::State& state) { measureFrames(state, headless, c.board, [] {}); });
    }
    benchmark::RegisterBenchmark("engine/full_board", measureDirectorFrames);

    std::unique_ptr<sdl::SdlWindow> window;
    std::unique_ptr<GLRenderer> gl;
    bool ok = true;
    if (!headlessOnly) {
        sdl::WindowConfig config;
        config.title = "frame bench";
        config.width = 450;
        config.height = 800;
        config.hidden = true;
        sdl::WindowFailure failure;
        std::string detail;
        window = sdl::SdlWindow::open(config, failure, detail);
        if (window) {
            gl = std::make_unique<GLRenderer>();
            if (!gl->init()) {
                detail = "the renderer cannot start";
                gl.reset();
            }
        }
        if (gl) {
            gl->setViewport(window->pixelWidth(), window->pixelHeight());
            for (const Case& c : kCases) {
                benchmark::RegisterBenchmark(
                    (std::string("gl/") + c.name).c_str(), [&gl, &window, c](benchmark::State& state) {
                        measureFrames(state, *gl, c.board, [&window] { window->swap(); });
                    });
            }
        } else {
            std::printf("gl skipped: %s\n", detail.c_str());
            ok = !requireGl;
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    gl.reset();
    window.reset();
    AutoreleasePool::getInstance().drain();
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
    FontCache::destroyInstance();
    Director::destroyInstance();
    if (steadyFrameFault) {
        std::printf("FAIL: a steady frame allocated or an unchanged frame was drawn again\n");
    }
    if (!ok) {
        std::printf("FAIL: no GL window\n");
    }
    return ok && !steadyFrameFault ? 0 : 1;
}
