// Inputs for a fuzz target when libFuzzer is not there (GCC builds): the seed corpus, mutated with
// a seeded generator until the time budget is used up. Each target supplies only
// LLVMFuzzerTestOneInput.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// The driver ignores the return value, so a target can signal a failure only by ending the
// process, as sanitizers and abort do.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::string> readSeeds(const std::string& dir) {
    std::vector<std::string> seeds;
    std::error_code error;
    // With the error code passed in, a missing or unreadable directory yields no entries instead
    // of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        std::ifstream in(entry.path(), std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::sort(seeds.begin(), seeds.end());  // the same order wherever the files are
    // An empty input is tried too, and it keeps the list from being empty when there is no corpus.
    seeds.emplace_back();
    return seeds;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 3;
    unsigned seed = 1;
    std::string corpus;
    size_t maxLength = 4096;
    // Arguments are read in pairs: an unknown option is skipped with its value, and a last option
    // without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0) {
            seconds = std::atof(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--seed") == 0) {
            seed = unsigned(std::strtoul(argv[i + 1], nullptr, 10));
        } else if (std::strcmp(argv[i], "--corpus") == 0) {
            corpus = argv[i + 1];
        } else if (std::strcmp(argv[i], "--max-len") == 0) {
            maxLength = size_t(std::strtoul(argv[i + 1], nullptr, 10));
        }
    }
    const std::vector<std::string> seeds = readSeeds(corpus);
    std::mt19937 random(seed);
    auto pick = [&](size_t n) {
        // Gives 0 to n - 1; the test for zero keeps n - 1 from wrapping round.
        return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(random);
    };
    // Bytes worth inserting: the seeds' own, so mutations keep near the format.
    std::string alphabet;
    for (const std::string& s : seeds) {
        alphabet += s;
    }
    // These fixed characters also keep the alphabet from being empty, which the indexing below
    // relies on.
    alphabet += "0123456789-+.e#=<>/ \n\t\"";

    const auto start = std::chrono::steady_clock::now();
    unsigned long long runs = 0;
    std::string input;
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
        // Edits pile up on one input for up to 64 runs before a fresh seed is taken. The length is
        // checked before editing, so it is no strict cap: 4096 bytes can grow by four pieces of 63
        // to 4348.
        if (runs % 64 == 0 || input.size() > maxLength) {
            input = seeds[pick(seeds.size())];
        }
        for (size_t edits = 1 + pick(4); edits > 0; --edits) {
            // The position may equal the size, which lets insertions append and makes an erase
            // there remove nothing; overwriting has to exclude it.
            const size_t at = pick(input.size() + 1);
            switch (pick(6)) {
                case 0:
                    // One time in eight any byte value goes in, otherwise one from the alphabet.
                    input.insert(at, 1, pick(8) == 0 ? char(pick(256)) : alphabet[pick(alphabet.size())]);
                    break;
                case 1:
                    input.erase(std::min(at, input.size()), 1 + pick(8));
                    break;
                case 2:
                    if (at < input.size()) {
                        input[at] = char(pick(256));
                    }
                    break;
                case 3: {  // a run of the alphabet, such as a tag or a number
                    const size_t from = pick(alphabet.size());
                    input.insert(at, alphabet.substr(from, 1 + pick(16)));
                    break;
                }
                case 4: {  // a piece of another seed
                    const std::string& other = seeds[pick(seeds.size())];
                    const size_t from = pick(other.size() + 1);
                    input.insert(at, other.substr(from, pick(64)));
                    break;
                }
                default:
                    input.insert(at, std::string(1 + pick(24), "0123456789"[pick(10)]));
                    break;
            }
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
        ++runs;
    }
    // Reached only if no input ended the process.
    std::printf("%s: %llu inputs in %.1f s, seed %u, no failure\n",
                std::filesystem::path(argv[0]).filename().c_str(), runs, seconds, seed);
    // A budget that allowed no run at all, such as 0 seconds, counts as a failure.
    return runs > 0 ? 0 : 1;
}
