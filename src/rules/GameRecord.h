#pragma once

#include <string>
#include <vector>

// The text record of an unfinished game: "score=difficulty=removedRows=" followed by one
// "column-row-colour#" entry per landed block. Kept free of the engine so that it can be checked
// on its own; the board turns it into blocks.
struct GameRecordEntry {
    int x = 0;
    int y = 0;
    int colorIndex = 0;
};

struct GameRecord {
    // Rows above the board's top survive a revive; anything far above is damage.
    static constexpr int MAX_ROW = 40;
    static constexpr int MAX_COLOR_INDEX = 7;

    int score = 0;
    int difficulty = 0;
    int removeRowCount = 0;
    std::vector<GameRecordEntry> entries;

    // False when the header does not split into its four pieces; entries that are malformed or
    // lie outside the board are left out.
    static bool parse(const std::string& text, GameRecord& out);

    static std::string formatHeader(int score, int difficulty, int removeRowCount);
    static std::string formatEntry(int x, int y, int colorIndex);

    // A leading decimal integer as the C library reads it (spaces, sign, digits; anything else
    // gives 0), saturated at the int range instead of overflowing.
    static int readInt(const std::string& text);
};
