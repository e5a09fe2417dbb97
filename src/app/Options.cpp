#include "app/Options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace app {

namespace {

// Must stay within the range of int, because checkValues() narrows the parsed count without
// another check.
constexpr long kMaxFrames = 100000000;

// Accepts plain decimal digits from 1 to max and leaves out untouched on failure. The first
// character is tested because strtol would also take leading spaces and a sign; "12px" fails
// because parsing stops before the end of the text.
bool parsePositive(const std::string& text, long max, long& out) {
    if (text.empty() || text[0] < '0' || text[0] > '9') {
        return false;
    }
    // strtol sets errno on overflow but does not clear it on success, so an older error would
    // otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < 1 || value > max) {
        return false;
    }
    out = value;
    return true;
}

// Like parsePositive(), but 0 is a valid seed. The test for a leading digit matters more here:
// strtoull accepts "-1" and wraps it to a huge value. 4294967295 passes and 4294967296 is refused.
bool parseSeed(const std::string& text, uint32_t& seed) {
    if (text.empty() || text[0] < '0' || text[0] > '9') {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value > UINT32_MAX) {
        return false;
    }
    seed = static_cast<uint32_t>(value);
    return true;
}

// Splits at the first x: "450x800" gives 450 and 800, while "450x" and "450x800x2" fail on their
// second half. Width and height are written only when both halves are good.
bool parseWindowSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    long w = 0;
    long h = 0;
    if (!parsePositive(text.substr(0, x), kMaxWindowSide, w) ||
        !parsePositive(text.substr(x + 1), kMaxWindowSide, h)) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// What the keys do at a desktop, as the game's help and the README tell it.
struct KeyUse {
    const char* keys;
    const char* use;
};
constexpr KeyUse kKeyUses[] = {
    {"Left, Right", "move the piece; held, it keeps moving"},
    {"Up", "turn the piece"},
    {"Down", "held, the piece falls fast"},
    {"Space", "drop the piece"},
    {"P", "pause"},
    {"Escape", "back: closes a panel, pauses; on the menu, quits (with the desktop Java side)"},
    {"arrows, Enter", "on the menu and the panels: choose a button and press it (Space presses too)"},
    {"F11", "fullscreen on and off"},
};
constexpr const char* kOtherHands =
    "A game controller plays alike: the d-pad or the left stick moves, d-pad up or A turns, d-pad down\n"
    "held falls fast, B drops, Start pauses and Back goes back; on the menu and the panels the d-pad\n"
    "chooses a button, A presses it and B goes back. The mouse is the finger: press, drag and release\n"
    "to swipe, click to tap; a press in the bars beside the picture does nothing.\n";

std::string keysText(size_t columnWidth) {
    std::string text = "Keys:\n";
    for (const KeyUse& key : kKeyUses) {
        std::string line = std::string("  ") + key.keys;
        line.resize(std::max(line.size() + 2, columnWidth), ' ');
        text += line + key.use + "\n";
    }
    return text + "\n" + kOtherHands;
}

// The command line as CLI11 collects it: values stay text until checkValues() reads them, so every
// message about a value is ours and names the option.
struct RawValues {
    std::string window;
    std::string frames;
    std::string language;
    std::string logLevel;
    std::string seed;
    bool quiet = false;
    bool verbose = false;
};

class Parser {
public:
    static constexpr size_t kColumnWidth = 24;

    Parser(Options& options, RawValues& raw) : _cli("", "brickvale") {
        _cli.allow_extras();
        _cli.set_help_flag();
        _cli.get_formatter()->label("Usage", "usage");
        _cli.get_formatter()->column_width(kColumnWidth);
        _cli.footer(keysText(kColumnWidth));
        value("--window", raw.window, "WxH", "window size in pixels (default 450x800)");
        value("--data-dir", options.dataDir, "DIR",
              "directory for saved settings (default: the user's data directory)");
        value("--lang", raw.language, "en|zh", "language of the texts (default: the system's)");
        value("--frames", raw.frames, "N", "run N frames, then exit");
        value("--screenshot", options.screenshotPath, "FILE",
              "after the last frame (--frames, default 1), write the window to a PNG");
        value("--java-classpath", options.javaClasspath, "DIR",
              "run the Java side from DIR in an embedded JVM");
        flag("--headless", options.headless,
             "run without window, GL or sound (needs --frames, except to replay)");
        flag("--fullscreen", options.fullscreen, "start fullscreen (F11 switches)");
        flag("--quiet", raw.quiet, "write only the program's own errors to stderr (--log-level error)");
        flag("--verbose", raw.verbose, "also write the details to stderr (--log-level debug)");
        value("--log-level", raw.logLevel, "error|info|debug",
              "what reaches stderr (default info: the notices)");
        value("--seed", raw.seed, "N",
              "seed of the pieces and every other random choice (default: the clock)");
        value("--record", options.recordPath, "FILE", "write a recording of the run to FILE");
        value("--replay", options.replayPath, "FILE",
              "play the recording FILE back; headless, it ends where the recording ends");
        flag("--autoplay", options.autoplay,
             "the built-in player plays, a new game after each game over (on a temporary data folder "
             "unless --data-dir is given)");
        flag("--version", options.version, "print the version and exit");
        flag("-h,--help", options.help, "show this text");
    }

    // Returns an error message, or "" when the structure of the command line was understood.
    std::string parse(const std::vector<std::string>& args) {
        // CLI11 takes the arguments of a vector from its back, so they have to be handed over in
        // reverse.
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        try {
            _cli.parse(reversed);
        } catch (const CLI::ParseError& error) {
            return describe(error);
        }
        // Only the first leftover is reported, since each branch returns. For "--colour=red" the
        // message names just --colour.
        for (const std::string& extra : _cli.remaining()) {
            if (extra.rfind("--", 0) == 0) {
                return "unknown option '" + extra.substr(0, extra.find('=')) + "'";
            }
            if (extra.rfind("-", 0) == 0) {
                return "unknown option '" + extra + "'";
            }
            return "unexpected argument '" + extra + "'";
        }
        return "";
    }

    // Tells an option given with an empty value from one not given at all, which the target string
    // alone cannot show. The name must be one declared in the constructor, or CLI11 throws.
    bool given(const std::string& name) const { return _cli.get_option(name)->count() > 0; }

    std::string usage(const std::string& programName) {
        _cli.name(programName);
        return _cli.help();
    }

private:
    // A repeated option is not an error, the last value wins: "--frames 5 --frames 9" runs 9
    // frames.
    void value(const std::string& name, std::string& target, const std::string& typeName,
               const std::string& description) {
        _cli.add_option(name, target, description)
            ->type_name(typeName)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    }

    // Refuses forms such as --quiet=false, so a flag can only switch something on.
    void flag(const std::string& names, bool& target, const std::string& description) {
        _cli.add_flag(names, target, description)->disable_flag_override();
    }

    // CLI11 reports a missing value as "--name: 1 required TYPE missing" and a value given to a flag as
    // "name was given a disallowed flag override"; other errors keep its own words.
    static std::string describe(const CLI::ParseError& error) {
        const std::string text = error.what();
        const size_t colon = text.find(": ");
        // "--frames: 1 required N missing" becomes "--frames expects a value".
        if (colon != std::string::npos && text.rfind("--", 0) == 0 &&
            text.find(" required ", colon) != std::string::npos) {
            return text.substr(0, colon) + " expects a value";
        }
        const std::string override = " was given a disallowed flag override";
        const size_t at = text.find(override);
        if (at != std::string::npos) {
            const std::string name = text.substr(0, at);
            // The name arrives without dashes, so they are put back by its length: h becomes -h
            // and quiet becomes --quiet.
            return (name.size() == 1 ? "-" : "--") + name + " takes no value";
        }
        return text;
    }

    CLI::App _cli;
};

// Returns an error message, or "" when every given value was accepted.
std::string checkValues(const Parser& parser, const RawValues& raw, Options& options) {
    // The first bad value ends the check, so the options may be partly filled when an error is
    // returned.
    if (parser.given("--window") && !parseWindowSize(raw.window, options.windowWidth, options.windowHeight)) {
        return "--window expects WIDTHxHEIGHT in pixels (1 to " + std::to_string(kMaxWindowSide) +
               "), got '" + raw.window + "'";
    }
    if (parser.given("--frames")) {
        long frames = 0;
        if (!parsePositive(raw.frames, kMaxFrames, frames)) {
            return "--frames expects a whole number of at least 1, got '" + raw.frames + "'";
        }
        options.frames = static_cast<int>(frames);
    }
    if (parser.given("--seed")) {
        uint32_t seed = 0;
        if (!parseSeed(raw.seed, seed)) {
            return "--seed expects a whole number from 0 to 4294967295, got '" + raw.seed + "'";
        }
        options.seed = seed;
    }
    if (parser.given("--lang")) {
        if (raw.language != "en" && raw.language != "zh") {
            return "--lang expects en or zh, got '" + raw.language + "'";
        }
        options.language = raw.language;
    }
    // Counts the different ways used, not repetitions: --quiet twice still counts as one, but
    // --quiet with --verbose gives 2 and is refused.
    const int levelChoices = int(raw.quiet) + int(raw.verbose) + int(parser.given("--log-level"));
    if (levelChoices > 1) {
        return "--quiet, --verbose and --log-level each choose the log level: give one of them";
    }
    if (raw.quiet) {
        options.logLevel = engine::LogLevel::Error;
    } else if (raw.verbose) {
        options.logLevel = engine::LogLevel::Debug;
    } else if (parser.given("--log-level")) {
        const std::pair<const char*, engine::LogLevel> levels[] = {{"error", engine::LogLevel::Error},
                                                                   {"info", engine::LogLevel::Info},
                                                                   {"debug", engine::LogLevel::Debug}};
        const auto* match = std::find_if(std::begin(levels), std::end(levels),
                                         [&](const auto& level) { return raw.logLevel == level.first; });
        if (match == std::end(levels)) {
            return "--log-level expects error, info or debug, got '" + raw.logLevel + "'";
        }
        options.logLevel = match->second;
    }
    // CLI11 has already stored these in the options, so only emptiness is left to check. An empty
    // path would otherwise look the same as an option that was not given.
    const std::pair<const char*, const std::string*> texts[] = {
        {"--data-dir", &options.dataDir},
        {"--screenshot", &options.screenshotPath},
        {"--java-classpath", &options.javaClasspath},
        {"--record", &options.recordPath},
        {"--replay", &options.replayPath},
    };
    for (const auto& [name, text] : texts) {
        if (parser.given(name) && text->empty()) {
            return std::string(name) + " expects a non-empty value";
        }
    }
    return "";
}

// A frame count of 0 means --frames was absent, because checkValues() refuses a typed 0. A
// headless run therefore needs a count or a replay to end it.
std::string checkCombination(Options& options) {
    if (options.headless && !options.screenshotPath.empty()) {
        return "--screenshot needs a window; it cannot be combined with --headless";
    }
    if (options.headless && options.frames == 0 && options.replayPath.empty()) {
        return "--headless needs --frames N (there is no window to close)";
    }
    // Fills in the documented default, so that a screenshot alone draws one frame and exits.
    if (!options.screenshotPath.empty() && options.frames == 0) {
        options.frames = 1;
    }
    return "";
}

}  // namespace

OptionsResult parseOptions(const std::vector<std::string>& args) {
    OptionsResult result;
    RawValues raw;
    Parser parser(result.options, raw);
    result.error = parser.parse(args);
    if (result.ok()) {
        result.error = checkValues(parser, raw, result.options);
    }
    // Help and version work without the other options fitting together, but a malformed value
    // beside them is still reported.
    if (result.ok() && !result.options.help && !result.options.version) {
        result.error = checkCombination(result.options);
    }
    return result;
}

// The two structs are only there for the parser to bind to; nothing is parsed into them.
std::string usageText(const std::string& programName) {
    Options options;
    RawValues raw;
    return Parser(options, raw).usage(programName);
}

}  // namespace app
