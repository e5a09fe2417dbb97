#pragma once

#include <string>

#include "engine/files/Value.h"

namespace engine {

// The settings store: typed values by key, kept in memory and written to
// <writable path>/settings.plist by flush(). The file is replaced atomically. A damaged file (not a
// property list, or over the limits below) is moved aside to "settings.plist.damaged-<time>",
// logged once, and the store starts empty. A file that exists but cannot be read, or is not a regular
// file of this user's own (a link, a FIFO), is left where it is, logged once, and nothing is saved over
// it; so too without a data folder. What saves killed before their rename left is removed on reading.
class UserDefault {
public:
    static constexpr const char* kFileName = "settings.plist";
    // Far above what the game keeps (a few settings and one unfinished game).
    static constexpr size_t kMaxFileBytes = 1 << 20;
    static constexpr size_t kMaxValues = 4096;

    // The store is read from the writable directory on first use.
    static UserDefault* getInstance();
    // Pending changes that were not flushed are dropped.
    static void destroyInstance();

    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    float getFloatForKey(const std::string& key, float defaultValue = 0) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setStringForKey(const std::string& key, const std::string& value);
    void deleteValueForKey(const std::string& key);

    // Writes the store if anything changed since the last flush; false when the write failed or
    // the store saves nothing.
    bool flush();

    const std::string& getFilePath() const { return _filePath; }

private:
    explicit UserDefault(std::string filePath);
    void load();
    void set(const std::string& key, Value value);
    const Value* find(const std::string& key) const;

    std::string _filePath;
    ValueMap _values;
    bool _dirty = false;
    bool _saving = true;
};

}  // namespace engine
