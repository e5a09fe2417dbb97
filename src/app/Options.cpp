#include "app/Options.h"

#include <cerrno>
#include <cstdlib>

namespace app {

namespace {

// Larger than any screen, small enough that width * height * 4 bytes cannot overflow an int.
constexpr long kMaxWindowSide = 16384;
constexpr long kMaxFrames = 100000000;

bool parsePositive(const std::string& text, long max, long& out) {
    if (text.empty() || text[0] < '0' || text[0] > '9') {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < 1 || value > max) {
        return false;
    }
    out = value;
    return true;
}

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

bool takesValue(const std::string& name) {
    return name == "--window" || name == "--data-dir" || name == "--lang" || name == "--screenshot" ||
           name == "--frames" || name == "--java-classpath";
}

// Returns an error message, or "" when the value was accepted.
std::string applyValue(const std::string& name, const std::string& value, Options& options) {
    if (name == "--window") {
        if (!parseWindowSize(value, options.windowWidth, options.windowHeight)) {
            return "--window expects WIDTHxHEIGHT in pixels (1 to " + std::to_string(kMaxWindowSide) +
                   "), got '" + value + "'";
        }
    } else if (name == "--frames") {
        long frames = 0;
        if (!parsePositive(value, kMaxFrames, frames)) {
            return "--frames expects a whole number of at least 1, got '" + value + "'";
        }
        options.frames = static_cast<int>(frames);
    } else if (name == "--lang") {
        if (value != "en" && value != "zh") {
            return "--lang expects en or zh, got '" + value + "'";
        }
        options.language = value;
    } else if (value.empty()) {
        return name + " expects a non-empty value";
    } else if (name == "--data-dir") {
        options.dataDir = value;
    } else if (name == "--screenshot") {
        options.screenshotPath = value;
    } else if (name == "--java-classpath") {
        options.javaClasspath = value;
    }
    return "";
}

std::string checkCombination(Options& options) {
    if (options.headless && !options.screenshotPath.empty()) {
        return "--screenshot needs a window; it cannot be combined with --headless";
    }
    if (options.headless && options.frames == 0) {
        return "--headless needs --frames N (there is no window to close)";
    }
    if (!options.screenshotPath.empty() && options.frames == 0) {
        options.frames = 1;
    }
    return "";
}

}  // namespace

OptionsResult parseOptions(const std::vector<std::string>& args) {
    OptionsResult result;
    Options& options = result.options;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool hasValue = false;
        const size_t equals = name.find('=');
        if (name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
            hasValue = true;
        }
        if (name == "--help" || name == "-h") {
            if (hasValue) {
                result.error = name + " takes no value";
                return result;
            }
            options.help = true;
        } else if (name == "--headless" || name == "--fullscreen") {
            if (hasValue) {
                result.error = name + " takes no value";
                return result;
            }
            (name == "--headless" ? options.headless : options.fullscreen) = true;
        } else if (takesValue(name)) {
            if (!hasValue) {
                if (i + 1 >= args.size()) {
                    result.error = name + " expects a value";
                    return result;
                }
                value = args[++i];
            }
            result.error = applyValue(name, value, options);
            if (!result.ok()) {
                return result;
            }
        } else if (name.rfind("-", 0) == 0) {
            result.error = "unknown option '" + name + "'";
            return result;
        } else {
            result.error = "unexpected argument '" + name + "'";
            return result;
        }
    }
    if (!options.help) {
        result.error = checkCombination(options);
    }
    return result;
}

std::string usageText(const std::string& programName) {
    return "usage: " + programName +
           " [options]\n"
           "  --window WxH          window size in pixels (default 450x800)\n"
           "  --fullscreen          start fullscreen (F11 switches)\n"
           "  --data-dir DIR        directory for saved settings (default: the user's data directory)\n"
           "  --lang en|zh          language of the texts (default: the system's)\n"
           "  --frames N            run N frames, then exit\n"
           "  --screenshot FILE     after the last frame (--frames, default 1), write the window to a PNG\n"
           "  --java-classpath DIR  run the Java side from DIR in an embedded JVM\n"
           "  --headless            run without window, GL or sound (needs --frames)\n"
           "  --help                show this text\n";
}

}  // namespace app
