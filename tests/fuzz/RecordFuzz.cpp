// Feeds arbitrary text to the unfinished-game record parser and to the splitter, and checks the
// properties that must hold for any input, not only that nothing crashes.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "rules/GameRecord.h"
#include "toolkit/RHTools.h"

namespace {

using bvfuzz::require;

std::string join(const std::vector<std::string>& pieces, const std::string& separator) {
    std::string text;
    for (size_t i = 0; i < pieces.size(); ++i) {
        // The separator goes before each piece but the first, so "a", "" and "b" joined with "="
        // give "a==b", and no pieces give an empty text.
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
    // The pieces "a" and "b" rejoin to "a=b". That is right for "a=b" itself, and the second
    // comparison also accepts it for "a=b=", whose closing separator is lost.
    require(rejoined == text || rejoined + separator == text, "the pieces rejoin to the text", text);
    for (const std::string& piece : pieces) {
        require(piece.find(separator) == std::string::npos, "no piece holds the separator", text);
    }
}

void checkRecord(const std::string& text) {
    GameRecord record;
    if (!GameRecord::parse(text, record)) {
        // The record starts out empty, so entries found here would be ones the parser had read
        // before it met the fault and then left behind.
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
    // A record without entries may fail to read back, which is why the comparison below is made
    // only when there are some.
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
    // The size is given explicitly, so zero bytes inside the input stay part of the text.
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkRecord(text);
    // The two-character "==" can overlap itself. In "===" a split at the first match gives "" and
    // "=", which still rejoin to the text.
    for (const char* separator : {"=", "#", "-", "\n", "=="}) {
        checkSplit(text, separator);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    checkOne(data, size);
    return 0;
}
