#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/testing/Harness.h"
#include "support/EngineWorld.h"
#include "support/GameSingletons.h"
#include "toolkit/RHTextureManager.h"

namespace {

constexpr char kPanel[] = "imgs/common_panel.png";
constexpr char kBoard[] = "imgs/common_board.png";
constexpr char kHelpPlist[] = "res/help.plist";
constexpr char kHelpImage[] = "res/help.png";
constexpr char kOtherImage[] = "res/other.png";

class RHTextureManagerTest : public ::testing::Test {
protected:
    RHTextureManagerTest() {
        for (const char* image : {kPanel, kBoard, kHelpImage, kOtherImage}) {
            writePng(image, 8, 4);
        }
        // The two 4 by 4 frames lie side by side and exactly fill the 8 by 4 image written above.
        // The metadata names help.png, which is kHelpImage in the same directory.
        world.assets.write(kHelpPlist, R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
  <key>frames</key>
  <dict>
    <key>help_0.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>
    <key>help_1.png</key><dict><key>frame</key><string>{{4,0},{4,4}}</string></dict>
  </dict>
  <key>metadata</key>
  <dict><key>textureFileName</key><string>help.png</string></dict>
</dict>
</plist>
)");
    }
    ~RHTextureManagerTest() override { releaseGameSingletons(); }

    void writePng(const std::string& name, int width, int height) const {
        // Saving a PNG does not create directories, so the parent has to exist first.
        std::filesystem::create_directories(std::filesystem::path(world.assets.file(name)).parent_path());
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        // A fatal assertion returns only from this helper; the calling constructor carries on.
        ASSERT_NE(surface, nullptr);
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 40, 90, 200, 255));
        ASSERT_EQ(IMG_SavePNG(surface, world.assets.file(name).c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(surface);
    }

    static bool imageLoaded(const std::string& name) {
        return engine::TextureCache::getInstance()->getTextureForKey(name) != nullptr;
    }
    // True only while the sheet is registered, its second frame can be found and its image is
    // cached; it turns false as soon as one of the three is gone.
    static bool sheetLoaded() {
        return engine::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(kHelpPlist) &&
               engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("help_1.png") != nullptr &&
               imageLoaded(kHelpImage);
    }

    toolkittest::EngineWorld world;
};

// One action and the load state expected right after it. The four flags are checked after every
// step, so an action that touches an unrelated image is noticed too.
struct Step {
    const char* what;
    std::function<void(RHTextureManager*)> act;
    bool panel, board, sheet, other;
};

// The two checks are passed in because they are protected members of the fixture, which a free
// function cannot call by itself.
void runSteps(const std::vector<Step>& steps, const std::function<bool(const char*)>& imageLoaded,
              const std::function<bool()>& sheetLoaded) {
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act(RHTextureManager::getInstance());
        EXPECT_EQ(imageLoaded(kPanel), step.panel);
        EXPECT_EQ(imageLoaded(kBoard), step.board);
        EXPECT_EQ(sheetLoaded(), step.sheet);
        EXPECT_EQ(imageLoaded(kOtherImage), step.other);
    }
}

TEST_F(RHTextureManagerTest, SharedImageStaysLoadedUntilItsLastOwnerGoes) {
    // The panel's count goes 1, 2, 1 and then 0, so closing the pause panel leaves it loaded for
    // the game-over panel. The board has a single owner and goes with the first remove. Removing
    // an unknown or already removed key has no effect.
    runSteps(
        {
            {"pause panel opens",
             [](auto* m) { m->addTextureByImgFile(kPanel), m->addTextureByImgFile(kBoard); }, true, true,
             false, false},
            {"game-over panel opens", [](auto* m) { m->addTextureByImgFile(kPanel); }, true, true, false,
             false},
            {"pause panel closes",
             [](auto* m) { m->removeTextureByImgFile(kPanel), m->removeTextureByImgFile(kBoard); }, true,
             false, false, false},
            {"unregistered key",
             [](auto* m) { m->removeTextureByKey("imgs/never.png"), m->removeTextureByKey(kBoard); }, true,
             false, false, false},
            {"game-over panel closes", [](auto* m) { m->removeTextureByImgFile(kPanel); }, false, false,
             false, false},
            {"one remove too many", [](auto* m) { m->removeTextureByImgFile(kPanel); }, false, false, false,
             false},
            // The surplus remove left no record behind at count -1: one add and one remove balance again.
            {"added again", [](auto* m) { m->addTextureByImgFile(kPanel); }, true, false, false, false},
            {"removed again", [](auto* m) { m->removeTextureByKey(kPanel); }, false, false, false, false},
        },
        imageLoaded, sheetLoaded);
}

TEST_F(RHTextureManagerTest, SheetIsLoadedOnceAndUnloadedByTheLastRemove) {
    // The sheet is counted under its plist path alone. Adding it with another image raises the
    // count to 2 without loading that image, and a remove with either image name lowers it.
    // Removing by the image's own name finds no record, so the sheet stays until the second plist
    // remove.
    runSteps(
        {
            {"help opens", [](auto* m) { m->addTextureByPlistFile(kHelpPlist, kHelpImage); }, false, false,
             true, false},
            {"same sheet, other image", [](auto* m) { m->addTextureByPlistFile(kHelpPlist, kOtherImage); },
             false, false, true, false},
            {"one remove", [](auto* m) { m->removeTextureByPlistFile(kHelpPlist, kOtherImage); }, false,
             false, true, false},
            {"image key is not the sheet's key", [](auto* m) { m->removeTextureByImgFile(kHelpImage); },
             false, false, true, false},
            {"last remove", [](auto* m) { m->removeTextureByPlistFile(kHelpPlist, kHelpImage); }, false,
             false, false, false},
        },
        imageLoaded, sheetLoaded);
}

TEST_F(RHTextureManagerTest, ReleasingTheManagerUnloadsEverythingAndStartsEmpty) {
    auto* manager = RHTextureManager::getInstance();
    for (int visit = 0; visit < 3; ++visit) {
        manager->addTextureByPlistFile(kHelpPlist, kHelpImage);  // the menu never releases its sheets
    }
    manager->addTextureByImgFile(kPanel);
    // The sheet's count is 3 here, yet the release unloads it, so the manager's end overrides the
    // owners that are left.
    RHTextureManager::releaseInstance();
    EXPECT_FALSE(sheetLoaded());
    EXPECT_FALSE(imageLoaded(kPanel));

    manager = RHTextureManager::getInstance();
    manager->addTextureByImgFile(kPanel);
    // A single remove is enough, which shows that the new manager inherited no count from the old
    // one.
    manager->removeTextureByImgFile(kPanel);
    EXPECT_FALSE(imageLoaded(kPanel));
}

TEST_F(RHTextureManagerTest, RecordCountsItsOwners) {
    struct Case {
        const char* what;
        std::string plist, image;
        int32_t countAfterLoad;
        bool loads;
    };
    // Creating a record loads it and counts one owner. An image that cannot be read counts as
    // well, so its owner's later release still balances. With both names empty nothing is loaded
    // and the count stays 0.
    const Case cases[] = {
        {"image", "", kPanel, 1, true},
        {"sheet", kHelpPlist, kHelpImage, 1, true},
        {"unreadable image still counts", "", "imgs/missing.png", 1, false},
        {"nothing to load", "", "", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RHTexture record(c.plist, c.image);
        // A record with a plist is judged as a sheet, and one without it by its image alone.
        const auto loaded = [&] { return c.plist.empty() ? imageLoaded(c.image) : sheetLoaded(); };
        EXPECT_EQ(record.getRefCount(), c.countAfterLoad);
        EXPECT_EQ(loaded(), c.loads);
        // A matched pair must leave both the count and the load state as they were.
        record.textureRetain();
        record.textureRelease();
        EXPECT_EQ(record.getRefCount(), c.countAfterLoad);
        EXPECT_EQ(loaded(), c.loads);
        record.textureRelease();
        // The count is not held at zero: the record with no names goes from 0 to -1 here.
        EXPECT_EQ(record.getRefCount(), c.countAfterLoad - 1);
        EXPECT_FALSE(loaded());
        record.cleanUpTexture();  // a second clean-up is harmless
        record.loadTexture();     // the names were forgotten: nothing to load any more
        // Zero for every case, even the one that stood at -1, so cleaning up resets the count as
        // well as the names.
        EXPECT_EQ(record.getRefCount(), 0);
        EXPECT_FALSE(loaded());
    }
}

// Two sheets drawn from one texture: letting one go keeps the texture the other still names, and the
// next load of the first finds it instead of decoding a second copy.
TEST_F(RHTextureManagerTest, ReleasingASheetKeepsTheTextureAnotherSheetNames) {
    constexpr char kButtons[] = "res/buttons.plist";
    constexpr char kPieces[] = "res/pieces.plist";
    constexpr char kShared[] = "res/shared.png";
    writePng(kShared, 8, 4);
    for (const auto& [plist, frame] : {std::pair{kButtons, "button.png"}, std::pair{kPieces, "piece.png"}}) {
        world.assets.write(
            plist, std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict><key>)") +
                       frame + R"(</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict></dict>
  <key>metadata</key><dict><key>textureFileName</key><string>shared.png</string></dict>
</dict></plist>
)");
    }
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    RHTextureManager* manager = RHTextureManager::getInstance();
    manager->addTextureByPlistFile(kButtons, kShared);
    manager->addTextureByPlistFile(kPieces, kShared);
    ASSERT_NE(frames->getSpriteFrameByName("piece.png"), nullptr);
    const engine::RefPtr<engine::Texture2D> shared = frames->getSpriteFrameByName("piece.png")->getTexture();

    manager->removeTextureByPlistFile(kButtons, kShared);
    EXPECT_EQ(frames->getSpriteFrameByName("button.png"), nullptr);
    EXPECT_EQ(engine::TextureCache::getInstance()->getTextureForKey(kShared), shared.get());

    manager->addTextureByPlistFile(kButtons, kShared);
    ASSERT_NE(frames->getSpriteFrameByName("button.png"), nullptr);
    EXPECT_EQ(frames->getSpriteFrameByName("button.png")->getTexture(), shared.get()) << "one copy";

    manager->removeTextureByPlistFile(kButtons, kShared);
    manager->removeTextureByPlistFile(kPieces, kShared);
    EXPECT_EQ(engine::TextureCache::getInstance()->getTextureForKey(kShared), nullptr)
        << "the last one lets it go";
}

// The menu's two sheets as the game registers them, each under its own image name, in the pack's
// one page.
TEST(RHTextureManagerPackTest, TheButtonsSheetLetGoKeepsThePageThePiecesSheetDrawsFrom) {
    engine::testing::Harness harness;
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    RHTextureManager* manager = RHTextureManager::getInstance();
    manager->addTextureByPlistFile("res/common_btns.plist", "res/common_btns.png");
    manager->addTextureByPlistFile("res/stackora.plist", "res/stackora.png");
    ASSERT_NE(frames->getSpriteFrameByName("block_blue.png"), nullptr);
    const engine::RefPtr<engine::Texture2D> page =
        frames->getSpriteFrameByName("block_blue.png")->getTexture();
    ASSERT_EQ(frames->getSpriteFrameByName("btn_long_nor.png")->getTexture(), page.get());

    manager->removeTextureByPlistFile("res/common_btns.plist", "res/common_btns.png");
    EXPECT_EQ(engine::TextureCache::getInstance()->getTextureForKey("res/stackora.png"), page.get());
    manager->addTextureByPlistFile("res/common_btns.plist", "res/common_btns.png");
    ASSERT_NE(frames->getSpriteFrameByName("btn_long_nor.png"), nullptr);
    EXPECT_EQ(frames->getSpriteFrameByName("btn_long_nor.png")->getTexture(), page.get())
        << "one copy of the page";
    releaseGameSingletons();
}

TEST_F(RHTextureManagerTest, HeldImagesStayLoadedWhileTheirHolderLivesAndShareWithOtherOwners) {
    RHTextureManager::getInstance()->addTextureByImgFile(kBoard);
    {
        // The holder is one owner of each image and gives them up when this block ends. The board
        // then has two owners, the manager call above and this holder, so its count falls from 2
        // to 1 and it stays loaded.
        RHHeldImages held{kPanel, kBoard};
        // Adds to the images already held and does not replace them.
        held.hold({kOtherImage});
        EXPECT_TRUE(imageLoaded(kPanel));
        EXPECT_TRUE(imageLoaded(kBoard));
        EXPECT_TRUE(imageLoaded(kOtherImage));
    }
    EXPECT_FALSE(imageLoaded(kPanel));
    EXPECT_FALSE(imageLoaded(kOtherImage));
    // The other owner still has it.
    EXPECT_TRUE(imageLoaded(kBoard));
    // Drops the last owner, which shows that the holder gave back exactly the one count it had
    // taken.
    RHTextureManager::getInstance()->removeTextureByImgFile(kBoard);
    EXPECT_FALSE(imageLoaded(kBoard));
}

}  // namespace
