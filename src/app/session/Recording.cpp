#include "app/session/Recording.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <sstream>

#include "app/Options.h"

namespace app::session {

namespace {

using Kind = Recording::Entry::Kind;
using InputKind = engine::InputEvent::Kind;

// Small enough that adding two such counts, as the step check does before comparing, still fits a
// 32-bit long.
constexpr long kMaxFrames = 100000000;
constexpr float kMaxStep = 1.0f;
constexpr float kMaxCoordinate = 1.0e6f;

struct Name {
    InputKind kind;
    const char* text;
};
// Used in both directions: inputName writes these words and bodyLine looks them up. Changing a
// word makes existing recordings unreadable.
constexpr Name kInputNames[] = {
    {InputKind::TOUCH_BEGAN, "touch-began"}, {InputKind::TOUCH_MOVED, "touch-moved"},
    {InputKind::TOUCH_ENDED, "touch-ended"}, {InputKind::TOUCH_CANCELLED, "touch-cancelled"},
    {InputKind::KEY_PRESSED, "key-pressed"}, {InputKind::KEY_RELEASED, "key-released"},
};

struct KeyName {
    engine::KeyCode key;
    const char* text;
};
constexpr KeyName kKeyNames[] = {
    {engine::KeyCode::BACK, "back"},         {engine::KeyCode::LEFT_ARROW, "left"},
    {engine::KeyCode::RIGHT_ARROW, "right"}, {engine::KeyCode::UP_ARROW, "up"},
    {engine::KeyCode::DOWN_ARROW, "down"},   {engine::KeyCode::P, "p"},
    {engine::KeyCode::SPACE, "space"},       {engine::KeyCode::ENTER, "enter"},
    {engine::KeyCode::PAD_A, "pad-a"},       {engine::KeyCode::PAD_B, "pad-b"},
};

const char* inputName(InputKind kind) {
    for (const Name& name : kInputNames) {
        if (name.kind == kind) {
            return name.text;
        }
    }
    return "?";
}

const char* keyName(engine::KeyCode key) {
    for (const KeyName& name : kKeyNames) {
        if (name.key == key) {
            return name.text;
        }
    }
    return "none";
}

// A cancelled touch is not among these: its line has no coordinates, and bodyLine expects none.
bool isTouch(InputKind kind) {
    return kind == InputKind::TOUCH_BEGAN || kind == InputKind::TOUCH_MOVED || kind == InputKind::TOUCH_ENDED;
}

bool isKey(InputKind kind) {
    return kind == InputKind::KEY_PRESSED || kind == InputKind::KEY_RELEASED;
}

// Floats as nine significant digits: read back, they are the same float.
std::string number(float value) {
    // Written with the C locale's decimal mark, which is also what strtof expects in decimal().
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
    return buffer;
}

// Texts in double quotes, one word: the quote, '%', the space and control bytes as %XX.
std::string quoted(const std::string& text) {
    // For example, the text a b% becomes "a%20b%25". With no white space left in it, words() keeps
    // the result in one piece.
    std::string out = "\"";
    // Unsigned, because bytes of 0x80 and up, as in UTF-8, could otherwise be negative and be
    // taken for control bytes.
    for (const unsigned char c : text) {
        if (c == '"' || c == '%' || c <= 0x20 || c == 0x7f) {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// The reverse of quoted. The length test keeps a single quote mark from serving as both the
// opening and the closing one. After a failure, `out` may hold part of the text.
bool unquoted(const std::string& text, std::string& out) {
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') {
        return false;
    }
    out.clear();
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            return false;
        }
        if (c != '%') {
            out += c;
            continue;
        }
        // Both digits must come before the closing quote: "%20" is five characters long and passes
        // with i at 1, while "%2" is four long and is refused.
        if (i + 3 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            return false;
        }
        out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
        // Steps over the two digits; the loop itself moves past the '%'.
        i += 2;
    }
    return true;
}

bool wholeNumber(const std::string& text, long min, long max, long& out) {
    // strtoll would skip leading spaces and take a plus sign; this check refuses both. A lone "-"
    // gets through here but fails below, since nothing is converted and `end` stays on it.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-')) {
        return false;
    }
    char* end = nullptr;
    // strtoll reports overflow only through errno and does not clear it on success.
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < min || value > max) {
        return false;
    }
    out = static_cast<long>(value);
    return true;
}

// The whole word has to be a number within the limit on either side of zero. Overflow gives
// infinity, which isfinite refuses along with NaN. `out` is left alone on failure.
bool decimal(const std::string& text, float limit, float& out) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(value) || std::fabs(value) > limit) {
        return false;
    }
    out = value;
    return true;
}

bool flag(const std::string& text, bool& out) {
    if (text != "0" && text != "1") {
        return false;
    }
    out = text == "1";
    return true;
}

// Splits at runs of white space, so texts that may contain spaces have to go through quoted first.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string word;
    while (in >> word) {
        out.push_back(word);
    }
    return out;
}

// Reads one header line into `start`; false when it is not one.
bool headerLine(const std::vector<std::string>& w, Recording::Start& start, std::string& key) {
    if (w.empty()) {
        return false;
    }
    key = w[0];
    long value = 0;
    long height = 0;
    if (key == "seed" && w.size() == 2 && wholeNumber(w[1], 0, UINT32_MAX, value)) {
        start.seed = static_cast<uint32_t>(value);
    } else if (key == "visit-seeds" && w.size() == 2 && (w[1] == "same" || w[1] == "drawn")) {
        start.drawsVisitSeeds = w[1] == "drawn";
    } else if (key == "window" && w.size() == 3 && wholeNumber(w[1], 1, kMaxWindowSide, value) &&
               wholeNumber(w[2], 1, kMaxWindowSide, height)) {
        start.windowWidth = static_cast<int>(value);
        start.windowHeight = static_cast<int>(height);
    } else if (key == "language" && w.size() == 2 && (w[1] == "en" || w[1] == "zh")) {
        start.language = w[1];
    } else if (key == "java-side" && w.size() == 2 && flag(w[1], start.javaSide)) {
    } else if (key == "best" && w.size() == 2 && wholeNumber(w[1], 0, INT32_MAX, value)) {
        start.bestScore = static_cast<int>(value);
    } else if (key == "need-help" && w.size() == 2 && flag(w[1], start.needHelp)) {
    } else if (key == "sound" && w.size() == 2 && flag(w[1], start.soundOn)) {
    } else if (key == "stored-game" && w.size() == 2 && unquoted(w[1], start.storedGame)) {
    } else {
        return false;
    }
    return true;
}

constexpr const char* kHeaderKeys[] = {"seed", "visit-seeds", "window", "language",   "java-side",
                                       "best", "need-help",   "sound",  "stored-game"};

// Reads one body line; false with `why` when it is not one.
bool bodyLine(const std::string& line, Recording& out, std::string& why) {
    const std::vector<std::string> w = words(line);
    long frame = 0;
    if (w.size() < 2 || !wholeNumber(w[0], 0, kMaxFrames, frame)) {
        why = "no frame number";
        return false;
    }
    const std::string& what = w[1];
    if (what == "step") {
        long count = 0;
        float seconds = 0;
        // decimal() accepts negative numbers, so a step below zero is refused separately.
        if (w.size() != 4 || !decimal(w[2], kMaxStep, seconds) || seconds < 0 ||
            !wholeNumber(w[3], 1, kMaxFrames, count)) {
            why = "a step needs its seconds and a count";
            return false;
        }
        // A step line stands for a run of frames and names the first. After 10 frames the next one
        // must start at 11, and a count of 5 takes the total to 15.
        if (frame != out.frameCount() + 1 || out.frameCount() + count > kMaxFrames) {
            why = "steps out of order";
            return false;
        }
        out.addSteps(seconds, count);
        return true;
    }
    // An entry may name a frame up to the last one stepped, so those before the first step have
    // frame 0. Several may share a frame, but none may go back before the entry above it.
    if (frame > out.frameCount() || (!out.entries.empty() && frame < out.entries.back().frame)) {
        why = "an entry out of order";
        return false;
    }
    if (what == "end") {
        // The session line is cut from the raw text, not joined from words, so its own spacing
        // survives. The 5 below is the length of " end ".
        const size_t at = line.find(" end ");
        if (w.size() < 3 || at == std::string::npos) {
            why = "an end without its session line";
            return false;
        }
        out.sessionLine = line.substr(at + 5);
        return true;
    }
    Recording::Entry entry;
    entry.frame = frame;
    if (what == "background" || what == "foreground" || what == "quit") {
        entry.kind = what == "background"   ? Kind::BACKGROUND
                     : what == "foreground" ? Kind::FOREGROUND
                                            : Kind::QUIT;
        if (w.size() != 2) {
            why = "extra words";
            return false;
        }
    } else if (what == "answer" || what == "callback") {
        entry.kind = what == "answer" ? Kind::ANSWER : Kind::CALLBACK;
        bool earned = false;
        // An answer is a quoted text, while a callback carries only 0 or 1. Both are kept as text
        // in the entry's value.
        const bool ok =
            w.size() == 4 && (entry.kind == Kind::ANSWER ? unquoted(w[3], entry.value) : flag(w[3], earned));
        if (!ok) {
            why = "a Java side's word needs a name and a value";
            return false;
        }
        entry.name = w[2];
        if (entry.kind == Kind::CALLBACK) {
            entry.value = earned ? "1" : "0";
        }
    } else {
        entry.kind = Kind::INPUT;
        bool known = false;
        for (const Name& name : kInputNames) {
            if (what == name.text) {
                entry.input.kind = name.kind;
                known = true;
            }
        }
        if (!known) {
            why = "unknown entry '" + what + "'";
            return false;
        }
        bool ok = true;
        if (isTouch(entry.input.kind)) {
            ok = w.size() == 4 && decimal(w[2], kMaxCoordinate, entry.input.location.x) &&
                 decimal(w[3], kMaxCoordinate, entry.input.location.y);
        } else if (isKey(entry.input.kind)) {
            // Stays false unless there is exactly one more word and it is in the key table.
            ok = false;
            for (const KeyName& key : kKeyNames) {
                if (w.size() == 3 && w[2] == key.text) {
                    entry.input.key = key.key;
                    ok = true;
                }
            }
        } else {
            // The remaining kind stands alone on its line, after the frame number.
            ok = w.size() == 2;
        }
        if (!ok) {
            why = "bad values of '" + what + "'";
            return false;
        }
    }
    out.entries.push_back(entry);
    return true;
}

}  // namespace

void Recording::addSteps(float seconds, long count) {
    // Equal neighbouring steps become one run: 3 frames and then 2 of the same length are kept as
    // a count of 5. Comparing floats exactly works here because number() writes them so that they
    // read back unchanged.
    if (!steps.empty() && steps.back().seconds == seconds) {
        steps.back().count += count;
    } else {
        steps.push_back({seconds, count});
    }
    frames += count;
}

bool Recording::Entry::operator==(const Entry& other) const {
    return frame == other.frame && kind == other.kind && input == other.input && name == other.name &&
           value == other.value;
}

namespace recording_text {

std::string header(const Recording::Start& start) {
    std::ostringstream out;
    out << Recording::kMagic << ' ' << Recording::kFormatVersion << '\n'
        << "seed " << start.seed << '\n'
        << "visit-seeds " << (start.drawsVisitSeeds ? "drawn" : "same") << '\n'
        << "window " << start.windowWidth << ' ' << start.windowHeight << '\n'
        << "language " << start.language << '\n'
        << "java-side " << (start.javaSide ? 1 : 0) << '\n'
        << "best " << start.bestScore << '\n'
        << "need-help " << (start.needHelp ? 1 : 0) << '\n'
        << "sound " << (start.soundOn ? 1 : 0) << '\n'
        << "stored-game " << quoted(start.storedGame) << '\n'
        << "frames\n";
    return out.str();
}

// The name of an answer or callback is written without quotes, so it must be a single word, or the
// line will not read back.
std::string entryLine(const Recording::Entry& entry) {
    std::string line = std::to_string(entry.frame) + ' ';
    switch (entry.kind) {
        case Kind::INPUT:
            line += inputName(entry.input.kind);
            if (isTouch(entry.input.kind)) {
                line += ' ' + number(entry.input.location.x) + ' ' + number(entry.input.location.y);
            } else if (isKey(entry.input.kind)) {
                // keyName returns a plain char pointer, and adding a char to that would move the
                // pointer instead of joining text; hence the std::string.
                line += std::string(" ") + keyName(entry.input.key);
            }
            break;
        case Kind::ANSWER:
            line += "answer " + entry.name + ' ' + quoted(entry.value);
            break;
        case Kind::CALLBACK:
            line += "callback " + entry.name + ' ' + entry.value;
            break;
        case Kind::BACKGROUND:
            line += "background";
            break;
        case Kind::FOREGROUND:
            line += "foreground";
            break;
        case Kind::QUIT:
            line += "quit";
            break;
    }
    return line + '\n';
}

// The first frame and the count describe a run: frame 11 with a count of 3 covers frames 11 to 13.
std::string stepLine(long firstFrame, float seconds, long count) {
    return std::to_string(firstFrame) + " step " + number(seconds) + ' ' + std::to_string(count) + '\n';
}

// The session line has to be free of line breaks, because parse reads it as the rest of one line.
std::string endLine(long frame, const std::string& sessionLine) {
    return std::to_string(frame) + " end " + sessionLine + '\n';
}

bool parse(std::istream& in, Recording& out, std::string& error) {
    // Starts from an empty recording, so nothing of an earlier one remains. After a failure `out`
    // holds what was read up to that point and should not be used.
    out = Recording();
    std::string line;
    long number = 0;
    // These helpers set the error and return false, so a caller can return their result directly.
    auto damagedAt = [&](long at, const std::string& why) {
        error = "damaged at line " + std::to_string(at) + " (" + why + ")";
        return false;
    };
    auto damaged = [&](const std::string& why) { return damagedAt(number, why); };
    auto nextLine = [&]() {
        // A line without its end is what a crash in the middle of a write leaves: it does not count.
        if (!std::getline(in, line) || in.eof()) {
            return false;
        }
        // Counts complete lines only, from 1, which gives the line numbers in the error messages.
        ++number;
        return true;
    };

    if (!nextLine()) {
        error = "not a Brickvale recording";
        return false;
    }
    const std::vector<std::string> magic = words(line);
    long version = 0;
    if (magic.size() != 2 || magic[0] != Recording::kMagic || !wholeNumber(magic[1], 0, 1000000, version)) {
        error = "not a Brickvale recording";
        return false;
    }
    // Any other version is refused, older or newer; nothing is converted.
    if (version != Recording::kFormatVersion) {
        error = "it is of format version " + magic[1] + "; this game reads version " +
                std::to_string(Recording::kFormatVersion);
        return false;
    }

    std::vector<std::string> seen;
    while (true) {
        if (!nextLine()) {
            // Names the line that should have come next, one after the last that was read.
            return damagedAt(number + 1, "the header ends early");
        }
        if (line == "frames") {
            break;
        }
        std::string key;
        if (!headerLine(words(line), out.start, key)) {
            return damaged("a bad header line");
        }
        // A repeated key is an error; the later value does not quietly win.
        for (const std::string& earlier : seen) {
            if (earlier == key) {
                return damaged("'" + key + "' given twice");
            }
        }
        seen.push_back(key);
    }
    // No default stands in for an absent key, since a run started with different values would not
    // repeat the recorded one.
    for (const char* key : kHeaderKeys) {
        bool found = false;
        for (const std::string& earlier : seen) {
            found = found || earlier == key;
        }
        if (!found) {
            error = "damaged: the header has no '" + std::string(key) + "'";
            return false;
        }
    }

    // The body may stop without an end line, as after a crash: parse still succeeds and
    // sessionLine stays unset, which is how a caller can tell.
    while (nextLine()) {
        // The end line has to be the last complete line; even a blank one after it is refused.
        if (out.sessionLine) {
            return damaged("entries after the end");
        }
        std::string why;
        if (!bodyLine(line, out, why)) {
            return damaged(why);
        }
    }
    return true;
}

}  // namespace recording_text

}  // namespace app::session
