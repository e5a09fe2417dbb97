// brickvale_soak: plays complete games in the headless harness with a seeded random player and
// checks the game's invariants after every frame.
//
//   brickvale_soak [--games N] [--seed S] [--record-failures DIR] [--break-at-frame F]
//
// The last line is "soak: N games, P pieces, R rows, rss A MB -> B MB" (A after the first game, B
// at the end). A broken invariant ends the run with exit status 1, naming the seed and the game,
// and keeps the run's recording, "soak-seed-S.rec" in DIR (default: the current folder), with the
// session line it ended on printed to stdout; the program replays it to the same board.
// --break-at-frame treats that frame as broken, to see the failure path itself work.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "SoakChecks.h"
#include "SoakPlayer.h"
#include "SoakWorld.h"
#include "toolkit/RHRandom.h"

namespace {

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    long games = 20;
    unsigned seed = 1;
    std::string recordDir = ".";
    long long breakAtFrame = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--games") == 0) {
            games = std::strtol(argv[i + 1], nullptr, 10);
        } else if (std::strcmp(argv[i], "--seed") == 0) {
            seed = unsigned(std::strtoul(argv[i + 1], nullptr, 10));
        } else if (std::strcmp(argv[i], "--record-failures") == 0) {
            recordDir = argv[i + 1];
        } else if (std::strcmp(argv[i], "--break-at-frame") == 0) {
            breakAtFrame = std::strtoll(argv[i + 1], nullptr, 10);
        } else {
            std::fprintf(stderr,
                         "usage: %s [--games N] [--seed S] [--record-failures DIR] [--break-at-frame F]\n",
                         argv[0]);
            return 2;
        }
    }
    RHRandom::fixSeed(seed);  // the order and colours of the pieces, at every menu visit too
    const std::string recording = recordDir + "/soak-seed-" + std::to_string(seed) + ".rec";
    SoakWorld world(seed, recording);
    SoakPlayer player(world, seed);
    SoakChecks checks;
    double rssFirst = 0;
    long played = 0;
    long long frames = 0;
    while (played < games) {
        const SoakInput input = player.choose();
        player.apply(input);
        for (int f = 0; f < input.frames; ++f) {
            world.harness().frame();
            ++frames;
            std::string broken = checks.check();
            if (broken.empty() && frames == breakAtFrame) {
                broken = "frame " + std::to_string(frames) + " treated as broken (--break-at-frame)";
            }
            if (!broken.empty()) {
                world.endRecording();
                std::fprintf(stderr,
                             "soak: broken invariant in game %ld of seed %u, frame %lld after \"%s\": %s\n"
                             "soak: the run up to here is recorded in %s; replay it with: %s --replay %s\n"
                             "soak: reproduce with: %s --games %ld --seed %u\n",
                             played + 1, seed, frames, describe(input).c_str(), broken.c_str(),
                             recording.c_str(), BRICKVALE_PROGRAM, recording.c_str(), argv[0], played + 1,
                             seed);
                return 1;
            }
            if (checks.gameEnded()) {
                checks.takeEnded();
                if (++played == 1) {
                    rssFirst = residentMegabytes();
                }
            }
        }
        world.harness().takeSounds();
        world.harness().takeLog();
    }
    std::printf("soak: %ld games, %lld pieces, %lld rows, rss %.1f MB -> %.1f MB\n", played, checks.pieces(),
                checks.rows(), rssFirst, residentMegabytes());
    return 0;
}
