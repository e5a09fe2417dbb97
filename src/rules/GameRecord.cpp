/*
 * Writes and reads the text of an unfinished game. A broken header rejects the whole record, while
 * a bad entry costs only itself, and numbers are read without overflow.
 */
#include "rules/GameRecord.h"

#include <climits>
#include <cstdio>

#include "toolkit/TextSplit.h"

namespace {

// These are the six characters isspace accepts in the C locale, compared directly so that the
// program's locale has no influence.
bool isCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

int GameRecord::readInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && isCSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Gather the magnitude in a wider type and stop growing it once it is out of range.
    long long value = 0;
    // The negative limit is one larger, 2147483648 against 2147483647. INT_MIN is widened before
    // the sign change because its negation does not fit an int.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Held at the limit, the value times ten plus a digit still fits a long long, however many
        // digits follow.
        if (value > limit) {
            value = limit;
        }
    }
    return static_cast<int>(negative ? -value : value);
}

std::string GameRecord::formatHeader(int score, int difficulty, int removeRowCount) {
    char buffer[128];
    std::snprintf(buffer, sizeof(buffer), "%d=%d=%d=", score, difficulty, removeRowCount);
    return buffer;
}

std::string GameRecord::formatEntry(int x, int y, int colorIndex) {
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%d-%d-%d#", x, y, colorIndex);
    return buffer;
}

bool GameRecord::parse(const std::string& text, GameRecord& out) {
    out = GameRecord();
    const std::vector<std::string> pieces = splitText(text, "=");
    // For example, "100=2=5=4-0-3#" gives 100, 2, 5 and the entry list "4-0-3#".
    if (pieces.size() != 4) {
        return false;
    }
    out.score = readInt(pieces[0]);
    out.difficulty = readInt(pieces[1]);
    out.removeRowCount = readInt(pieces[2]);
    for (const std::string& entry : splitText(pieces[3], "#")) {
        if (entry.empty()) {
            continue;
        }
        const std::vector<std::string> fields = splitText(entry, "-");
        if (fields.size() != 3) {
            continue;
        }
        GameRecordEntry block{readInt(fields[0]), readInt(fields[1]), readInt(fields[2])};
        // An entry such as "12-3-1" is dropped for its column, and the entries after it are still
        // read.
        const bool onBoard = block.x >= 0 && block.x <= 9 && block.y >= 0 && block.y <= MAX_ROW;
        const bool validColor = block.colorIndex >= 0 && block.colorIndex <= MAX_COLOR_INDEX;
        if (onBoard && validColor) {
            out.entries.push_back(block);
        }
    }
    return true;
}
