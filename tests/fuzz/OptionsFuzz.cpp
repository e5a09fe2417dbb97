// Feeds arbitrary command lines (one argument per line of the input) to the option parser.
#include <vector>

#include "FuzzSupport.h"
#include "app/Options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = bvfuzz::text(data, size);
    std::vector<std::string> args;
    size_t start = 0;
    // Each newline ends one argument, so an empty line is passed on as an empty argument: "a\n\nb"
    // gives "a", "" and "b".
    for (size_t end; (end = input.find('\n', start)) != std::string::npos; start = end + 1) {
        args.push_back(input.substr(start, end - start));
    }
    // Text after the last newline counts as well. An input ending in a newline has nothing left
    // here, so it gains no extra empty argument.
    if (start < input.size()) {
        args.push_back(input.substr(start));
    }
    const app::OptionsResult result = app::parseOptions(args);
    if (result.ok() && !result.options.help) {
        const app::Options& o = result.options;
        bvfuzz::require(o.windowWidth > 0 && o.windowHeight > 0, "a window has a size", input);
        bvfuzz::require(o.frames >= 0, "a frame count is not negative", input);
        bvfuzz::require(o.language.empty() || o.language == "en" || o.language == "zh",
                        "the language is one the game has", input);
        // Zero frames is acceptable only with a window; a headless run needs a positive count.
        bvfuzz::require(!o.headless || o.frames > 0, "a headless run ends by itself", input);
    }
    return 0;
}
