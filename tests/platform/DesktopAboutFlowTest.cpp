#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../flows/GameWorld.h"
#include "JvmTestSupport.h"
#include "engine/testing/TemporaryDir.h"

namespace {

namespace fs = std::filesystem;

// What the opener was given, written to the FIFO once; empty when nothing came within `seconds`.
std::string readOnce(const std::string& fifo, int seconds) {
    const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    std::string text;
    pollfd wait{fd, POLLIN, 0};
    while (fd >= 0 && poll(&wait, 1, seconds * 1000) > 0) {
        char buffer[1024];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0 && !text.empty()) {
            break;  // the opener is done
        }
        if (n > 0) {
            text.append(buffer, static_cast<size_t>(n));
        }
    }
    if (fd >= 0) {
        close(fd);
    }
    return text;
}

std::string percentDecoded(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The application with the desktop Java side, its About page in a folder whose name a shell would
// run and an option parser would take for an option, and the desktop's opener standing in: a script
// first on the PATH that hands its arguments on through a FIFO.
class DesktopAboutFlowTest : public GameWorld {
protected:
    void SetUp() override {
        const fs::path folder = fs::path(dir.path()) / "-x $(touch pwned); 'quoted' \"page\"";
        fs::create_directories(folder);
        page = (folder / "about.html").string();
        std::ofstream(page) << "<html><body>Brickvale</body></html>";
        fs::create_directories(dir.path() + "/bin");
        const std::string opener = dir.path() + "/bin/xdg-open";
        std::ofstream(opener)
            << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > \"$OPENED\"\n";
        fs::permissions(opener, fs::perms::owner_all);
        fifo = dir.path() + "/opened";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        setenv("OPENED", fifo.c_str(), 1);
        setenv("PATH", (dir.path() + "/bin:" + std::getenv("PATH")).c_str(), 1);
        ASSERT_FALSE(fs::exists("pwned"));

        ASSERT_TRUE(startTestJavaVM(BRICKVALE_JAVA_CLASSPATH, {"-Dshelfkit.aboutPage=" + page}));
        ASSERT_TRUE(startPumpedJavaSide(BRICKVALE_JAVA_CLASSPATH));
        helpAlreadySeen();
        launch();
        harness.advance(3.6f);  // past the splash
    }

    engine::testing::TemporaryDir dir{"about"};
    std::string page;
    std::string fifo;
};

TEST_F(DesktopAboutFlowTest, AboutOpensTheShippedPageWithTheDesktopsOpenerAndNothingElseIsOffered) {
    ASSERT_NE(menu(), nullptr);
    const std::vector<engine::MenuItem*> items = itemsIn(menu());
    // Play, then the bottom row: help, About, the sound switch; no store to open on a desktop.
    ASSERT_EQ(items.size(), 4u);
    tapNode(items[2]);

    // One argument, the page as a file URI with nothing in it a shell or an option parser would read.
    const std::string opened = readOnce(fifo, 30);
    ASSERT_EQ(opened.rfind("1\n", 0), 0u) << "the opener was given: " << opened;
    const std::string argument = opened.substr(2, opened.size() - 3);
    EXPECT_EQ(argument.rfind("file:///", 0), 0u) << argument;
    EXPECT_EQ(argument.find_first_of(" $;'\"()"), std::string::npos) << argument;
    EXPECT_EQ(percentDecoded(argument), "file://" + page);
    EXPECT_FALSE(fs::exists("pwned")) << "the page's name was run";
    EXPECT_EQ(takeJavaVMOutput(), "");
}

}  // namespace
