// Feeds arbitrary text to the unfinished-game record parser and to the splitter, and checks the
// properties that must hold for any input, not only that nothing crashes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "rules/GameRecord.h"
#include "toolkit/RHTools.h"

namespace {

void require(bool condition, const char* what, const std::string& input) {
    if (!condition) {
        std::fprintf(stderr, "property failed: %s\ninput (%zu bytes): %s\n", what, input.size(),
                     input.c_str());
        std::abort();
    }
}

std::string join(const std::vector<std::string>& pieces, const std::string& separator) {
    std::string text;
    for (size_t i = 0; i < pieces.size(); ++i) {
        text += (i ? separator : "") + pieces[i];
    }
    return text;
}

void checkSplit(const std::string& text, const std::string& separator) {
    const std::vector<std::string> pieces = RHTools::rhSplit(text, separator);
    if (text.empty()) {
        require(pieces.empty(), "an empty text splits into nothing", text);
        return;
    }
    // Only a separator at the very end is lost.
    const std::string rejoined = join(pieces, separator);
    require(rejoined == text || rejoined + separator == text, "the pieces rejoin to the text", text);
    for (const std::string& piece : pieces) {
        require(piece.find(separator) == std::string::npos, "no piece holds the separator", text);
    }
}

void checkRecord(const std::string& text) {
    GameRecord record;
    if (!GameRecord::parse(text, record)) {
        require(record.entries.empty(), "a rejected record has no entries", text);
        return;
    }
    std::string again = GameRecord::formatHeader(record.score, record.difficulty, record.removeRowCount);
    for (const GameRecordEntry& entry : record.entries) {
        require(entry.x >= 0 && entry.x <= 9, "columns stay on the board", text);
        require(entry.y >= 0 && entry.y <= GameRecord::MAX_ROW, "rows stay within the bound", text);
        require(entry.colorIndex >= 0 && entry.colorIndex <= GameRecord::MAX_COLOR_INDEX,
                "colours have a picture", text);
        again += GameRecord::formatEntry(entry.x, entry.y, entry.colorIndex);
    }
    // What the board writes back must read as the same record.
    GameRecord reread;
    require(GameRecord::parse(again + "#", reread) || record.entries.empty(), "a written record reads back",
            text);
    if (!record.entries.empty()) {
        require(reread.score == record.score && reread.difficulty == record.difficulty &&
                    reread.removeRowCount == record.removeRowCount &&
                    reread.entries.size() == record.entries.size(),
                "a written record reads back unchanged", text);
    }
}

void checkOne(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkRecord(text);
    for (const char* separator : {"=", "#", "-", "\n", "=="}) {
        checkSplit(text, separator);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    checkOne(data, size);
    return 0;
}

#ifndef BRICKVALE_LIBFUZZER

#include <chrono>
#include <cstring>
#include <random>

// Without libFuzzer: mutate well-formed and damaged records with a seeded generator until the time
// budget is used up.
int main(int argc, char** argv) {
    double seconds = 3;
    unsigned seed = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0) {
            seconds = std::atof(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--seed") == 0) {
            seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        }
    }
    const std::vector<std::string> seeds = {
        "250=1=3=0-0-1#1-0-6#",
        "250=1=3=",
        "250=1=3=0-0-1##1-0-6",
        "0=1=0=9-22-7#0-40-0#5-3#5-3-1-2#",
        "99999999999999999999=-99999999999=2147483648=4294967296-0-1#",
        "",
    };
    const std::string alphabet = "0123456789=#-+ \t9999999999";
    std::mt19937 random(seed);
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };

    const auto start = std::chrono::steady_clock::now();
    unsigned long runs = 0;
    std::string input;
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
        if (runs % 64 == 0 || input.size() > 512) {
            input = seeds[pick(seeds.size())];
        }
        const size_t edits = 1 + pick(4);
        for (size_t e = 0; e < edits; ++e) {
            const size_t at = input.empty() ? 0 : pick(input.size() + 1);
            const char c = pick(8) == 0 ? static_cast<char>(pick(256)) : alphabet[pick(alphabet.size())];
            switch (pick(4)) {
                case 0:
                    input.insert(at, 1, c);
                    break;
                case 1:
                    if (at < input.size()) {
                        input.erase(at, 1 + pick(3));
                    }
                    break;
                case 2:
                    if (at < input.size()) {
                        input[at] = c;
                    }
                    break;
                default:
                    input.insert(at, std::string(1 + pick(24), "0123456789"[pick(10)]));
                    break;
            }
        }
        checkOne(reinterpret_cast<const uint8_t*>(input.data()), input.size());
        ++runs;
    }
    std::printf("record_fuzz: %lu inputs in %.1f s, seed %u, no failure\n", runs, seconds, seed);
    return runs > 0 ? 0 : 1;
}

#endif
