#include "app/session/RecordingWriter.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/testing/TemporaryDir.h"

namespace {

using app::session::Recording;
using app::session::RecordingWriter;

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool reads(const std::string& content, Recording& out) {
    std::istringstream in(content);
    std::string error;
    return app::session::recording_text::parse(in, out, error);
}

TEST(RecordingWriterTest, WhatWasPlayedReachesTheFileWithinASecondAndReadsBack) {
    engine::testing::TemporaryDir dir("writer");
    const std::string path = dir.path() + "/play.rec";
    RecordingWriter writer;
    std::string error;
    Recording::Start start;
    start.seed = 42;
    start.windowWidth = 450;
    start.windowHeight = 800;
    start.language = "en";
    ASSERT_TRUE(writer.open(path, start, error)) << error;

    Recording::Entry touch;
    touch.kind = Recording::Entry::Kind::INPUT;
    touch.input = {engine::InputEvent::Kind::TOUCH_BEGAN, engine::Vec2(100, 200)};
    double clock = 0;
    for (long frame = 1; frame <= 90; ++frame, clock += 1.0 / 60) {
        writer.step(frame, frame == 50 ? 0.25f : 1.0f / 60);
        if (frame == 30) {
            touch.frame = frame;
            writer.entry(touch);
        }
        writer.flushIfDue(clock);
    }
    // Ninety frames of a second and a half: the first second is in the file while the run goes on, as
    // a crash would leave it.
    Recording sofar;
    ASSERT_TRUE(reads(contentOf(path), sofar));
    EXPECT_GE(sofar.frameCount(), 60);
    EXPECT_LT(sofar.frameCount(), 90);
    ASSERT_EQ(sofar.entries.size(), 1u);
    EXPECT_FALSE(sofar.sessionLine.has_value());

    writer.end(90, "session: games 1, pieces 0, rows 0, best 0, board 0");
    Recording whole;
    ASSERT_TRUE(reads(contentOf(path), whole));
    ASSERT_EQ(whole.frameCount(), 90);
    using Steps = Recording::Steps;
    EXPECT_EQ(whole.steps, (std::vector<Steps>{{1.0f / 60, 49}, {0.25f, 1}, {1.0f / 60, 40}}));
    EXPECT_EQ(whole.entries, (std::vector<Recording::Entry>{touch}));
    EXPECT_EQ(whole.start.seed, 42u);
    EXPECT_EQ(whole.sessionLine, "session: games 1, pieces 0, rows 0, best 0, board 0");
    // Runs of equal steps share a line: to the touch, to the long frame, the long one, to the flush after
    // a second, the rest; besides them the header's eleven lines, the touch and the end.
    const std::string written = contentOf(path);
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 11 + 5 + 1 + 1);
}

// Files kept to 1 KB stand for a disk that fills up: every write is checked and the close too, and the
// end says that the recording did not reach the file whole, naming it.
TEST(RecordingWriterTest, ARecordingThatCannotReachTheFileWholeIsSaidAtItsEnd) {
    const struct {
        const char* what;
        long frames;
    } cases[] = {
        {"what the close writes", 60},            // some 2.7 KB: all of it waits in the file's buffer
        {"what a write on the way writes", 400},  // 18 KB: the buffer is written out on the way
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::testing::TemporaryDir dir("writer");
        const std::string path = dir.path() + "/full.rec";
        rlimit unlimited{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &unlimited), 0);
        struct sigaction ignore {};
        struct sigaction before {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &before);
        rlimit small = unlimited;
        small.rlim_cur = 1024;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

        RecordingWriter writer;
        std::string error;
        Recording::Start start;
        start.language = "en";
        const bool opened = writer.open(path, start, error);
        Recording::Entry touch;
        touch.kind = Recording::Entry::Kind::INPUT;
        touch.input = {engine::InputEvent::Kind::TOUCH_BEGAN, engine::Vec2(100, 200)};
        for (long frame = 1; frame <= c.frames; ++frame) {
            writer.step(frame, 1.0f / 60);
            touch.frame = frame;
            writer.entry(touch);
        }
        const bool whole = writer.end(c.frames, "session: games 1, pieces 0, rows 0, best 0, board 0");
        setrlimit(RLIMIT_FSIZE, &unlimited);
        sigaction(SIGXFSZ, &before, nullptr);

        ASSERT_TRUE(opened) << error;
        EXPECT_FALSE(whole);
        EXPECT_EQ(writer.failure(), "cannot write the recording '" + path + "': File too large");
        EXPECT_FALSE(writer.isOpen());
    }
}

TEST(RecordingWriterTest, AFileThatCannotBeWrittenIsSaidAtOnce) {
    RecordingWriter writer;
    std::string error;
    EXPECT_FALSE(writer.open("/nonexistent-folder/play.rec", Recording::Start(), error));
    EXPECT_EQ(error.rfind("cannot write the recording '/nonexistent-folder/play.rec': ", 0), 0u) << error;
    EXPECT_FALSE(writer.isOpen());
}

}  // namespace
