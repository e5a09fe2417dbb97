/*
 * Cuts a text at each separator, scanning left to right and resuming behind the last match.
 */
#include "toolkit/TextSplit.h"

std::vector<std::string> splitText(const std::string& text, const std::string& separator) {
    std::vector<std::string> pieces;
    if (text.empty()) {
        return pieces;
    }
    if (separator.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    size_t position = 0;
    size_t found = text.find(separator);
    while (found != std::string::npos) {
        pieces.push_back(text.substr(position, found - position));
        position = found + separator.size();
        // "a,b," stops here with position 4 and gives a and b, whereas "a,,b" keeps its empty
        // middle piece.
        if (position >= text.size()) {
            break;
        }
        found = text.find(separator, position);
    }
    if (position < text.size()) {
        pieces.push_back(text.substr(position));
    }
    return pieces;
}
