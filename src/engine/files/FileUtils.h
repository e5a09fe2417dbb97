#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/files/Value.h"

namespace engine {

// How a file is written atomically: synced to the disk first (what must outlive a power loss), and
// its permissions.
struct FileWriteMode {
    bool durable = true;
    unsigned permissions = 0644;
};

// Finds asset files through an ordered list of search paths and reads and writes them.
// Relative search paths are made absolute from the working directory when they are set, so every
// full path returned is absolute; absolute file names bypass the search paths.
class FileUtils {
public:
    static FileUtils* getInstance();
    static void destroyInstance();

    // Each entry is a directory; a trailing '/' is added when missing. The default list holds the
    // built asset pack.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }

    // The first existing file among the search paths, or "" and one log line when there is none.
    std::string fullPathForFilename(const std::string& filename) const;
    // Like fullPathForFilename, without the log line.
    bool isFileExist(const std::string& filename) const;
    static bool isAbsolutePath(const std::string& path);

    // Whole file contents; empty when the file cannot be found or read.
    std::string getStringFromFile(const std::string& filename) const;
    std::vector<uint8_t> getDataFromFile(const std::string& filename) const;

    // An Apple XML property list whose root is a dictionary (dict, array, string, integer, real,
    // true, false). A missing or malformed file gives an empty map and one log line.
    ValueMap getValueMapFromFile(const std::string& filename) const;
    // Dictionaries and arrays nest at most this deep in a property list that reads as well-formed.
    static constexpr int kMaxPropertyListDepth = 32;
    // Parses property-list text; `ok` (if given) tells whether it was a well-formed dictionary of at
    // most `maxValues` values in all, nested no deeper than kMaxPropertyListDepth.
    static ValueMap parseValueMap(const std::string& xml, bool* ok = nullptr,
                                  size_t maxValues = std::numeric_limits<size_t>::max());
    static std::string serializeValueMap(const ValueMap& map);

    // Atomic: the file is either the old one or the complete new one, never a part.
    bool writeValueMapToFile(const ValueMap& map, const std::string& fullPath) const;
    static bool writeStringToFileAtomically(const std::string& contents, const std::string& fullPath,
                                            FileWriteMode mode = {});
    // Removes what writes to `fullPath` left when they were killed before their rename: this user's own
    // regular files of the temporary names they use, and nothing else.
    static void removeStaleTemporaries(const std::string& fullPath);
    // Makes the folder `dir` (mode 0700) unless it is there; "" when it then is a folder of this user's
    // own and no link, else what is wrong with it.
    static std::string makePrivateFolder(const std::string& dir);

    // The per-user data directory, with a trailing '/'; created when missing. Default:
    // $XDG_DATA_HOME/brickvale/, ~/.local/share/brickvale/, or without either a folder of this
    // user's own, "brickvale-<uid>" in $TMPDIR or /tmp (mode 0700). Empty, after one log line, when
    // that folder is a link or another user's.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& dir);
    // The per-user cache directory, for what may be lost at any time, with a trailing '/'; created
    // when missing: $XDG_CACHE_HOME/brickvale/ or ~/.cache/brickvale/, a private folder as above.
    // Empty without either, or when it cannot be created or is refused (one log line): nothing is kept.
    std::string getCachePath() const;

private:
    FileUtils();

    std::vector<std::string> _searchPaths;
    mutable std::string _writablePath;
};

}  // namespace engine
