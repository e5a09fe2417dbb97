#pragma once

#include <string>
#include <vector>

// Pieces between separators; no piece for an empty text or after a trailing separator. An empty
// separator gives the whole text as one piece. Free of the engine, so the record can use it alone.
std::vector<std::string> splitText(const std::string& text, const std::string& separator);
