// Feeds arbitrary text to the sprite-sheet loader as a sheet beside a real image.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cmath>
#include <fstream>

#include "FuzzSupport.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/files/FileUtils.h"
#include "engine/testing/TemporaryDir.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"

using engine::SpriteFrameCache;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Static, so one directory and one image serve the inputs of a whole run. It is declared
    // before the setup below, which uses its path.
    static const engine::testing::TemporaryDir dir("fuzz-sheets");
    static const bool ready = [] {
        engine::setLogSink([](const std::string&) {});  // a refused input is logged; not wanted here
        engine::FileUtils::getInstance()->setSearchPaths({dir.path()});
        SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
        // The image is saved only if it was created; SDL_FreeSurface does nothing with a null
        // surface, so the failed case needs no branch of its own.
        const bool saved = image && IMG_SavePNG(image, (dir.path() + "/sheet.png").c_str()) == 0;
        SDL_FreeSurface(image);
        return saved;
    }();
    bvfuzz::require(ready, "the sheet's image could be written", "");
    const std::string xml = bvfuzz::text(data, size);
    // The unnamed stream closes at the end of this statement, so the sheet is completely on disk
    // before the loader opens it. Binary mode keeps the bytes as they came.
    std::ofstream(dir.path() + "/sheet.plist", std::ios::binary) << xml;
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    if (frames->addSpriteFramesWithFile("sheet.plist")) {
        bool ok = false;
        const engine::ValueMap sheet = engine::FileUtils::parseValueMap(xml, &ok);
        const auto listed = sheet.find("frames");
        bvfuzz::require(ok && listed != sheet.end(), "a loaded sheet is a dictionary with frames", xml);
        for (const auto& [name, description] : listed->second.asValueMap()) {
            (void)description;
            // A listed name may have no frame in the cache. That is accepted, and only frames that
            // were really made are checked.
            if (const engine::SpriteFrame* frame = frames->getSpriteFrameByName(name)) {
                const engine::Rect rect = frame->getRect();
                bvfuzz::require(std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) &&
                                    std::isfinite(rect.size.width) && std::isfinite(rect.size.height),
                                "a frame's rectangle is made of numbers", xml);
            }
        }
    }
    // The next input reuses the same file name, so frames cached for this one must not answer for
    // it. No main loop runs here, so the pool is drained by hand.
    SpriteFrameCache::destroyInstance();
    engine::AutoreleasePool::getInstance().drain();
    return 0;
}
