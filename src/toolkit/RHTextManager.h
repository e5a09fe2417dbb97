#pragma once

#include <map>
#include <string>

#include "engine/base/Ref.h"

// The localized string table, loaded once by device language from a property-list file.
class RHTextManager : public engine::Ref {
public:
    static RHTextManager* getInstance();
    static void releaseInstance();

    // Adds the entries of the language's string file (English when it is missing); keys already in
    // the table keep their text. In texts a backslash becomes a line break and "#" a tab.
    void loadFFStringData();
    // Empty when the key is unknown.
    std::string getStringByName(const std::string& key) const;
    // The first key, in key order, whose text is exactly `text`; empty when none.
    std::string getStringKey(const std::string& text) const;
    // Replaces every occurrence of `from`, never searching inserted text again. An empty `from`
    // changes nothing.
    static void replaceAll(std::string& text, const std::string& from, const std::string& to);
    // "title.png" -> "title_en.png" unless the device language is Chinese; names shorter than four
    // characters are returned unchanged, names without an extension get "_en" before their last four.
    std::string getLocalImg(const std::string& name) const;
    // Every text, in key order, one log line each.
    void printAllString() const;

private:
    RHTextManager() = default;
    ~RHTextManager() override = default;

    std::map<std::string, std::string> _strings;
};
