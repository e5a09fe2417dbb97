#include <cstdio>
#include <string>
#include <vector>

#include "app/Options.h"

int main(int argc, char** argv) {
    const std::string program = "brickvale";
    const std::vector<std::string> args(argv + 1, argv + argc);
    const app::OptionsResult parsed = app::parseOptions(args);
    if (!parsed.ok()) {
        std::fprintf(stderr, "%s: %s\n\n%s", program.c_str(), parsed.error.c_str(),
                     app::usageText(program).c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(app::usageText(program).c_str(), stdout);
        return 0;
    }
    return 0;
}
