#include "toolkit/RHTextManager.h"

#include "engine/base/Log.h"
#include "engine/files/Device.h"
#include "engine/files/FileUtils.h"

namespace {

constexpr char kChineseFile[] = "strings/gameinfo_zh.plist";
constexpr char kEnglishFile[] = "strings/gameinfo_en.plist";

RHTextManager* instance = nullptr;

bool isChineseDevice() {
    return engine::Device::getLanguageCode() == "zh";
}

}  // namespace

RHTextManager* RHTextManager::getInstance() {
    if (!instance) {
        instance = new RHTextManager();
        instance->loadFFStringData();
    }
    return instance;
}

void RHTextManager::releaseInstance() {
    if (instance) {
        instance->release();
        instance = nullptr;
    }
}

void RHTextManager::loadFFStringData() {
    auto* files = engine::FileUtils::getInstance();
    std::string file = isChineseDevice() ? kChineseFile : kEnglishFile;
    if (!files->isFileExist(file)) {
        // Covers a Chinese device whose own string file is absent.
        file = kEnglishFile;
    }
    for (const auto& [key, value] : files->getValueMapFromFile(file)) {
        std::string text = value.asString();
        replaceAll(text, "\\", "\n");
        replaceAll(text, "#", "\t");
        // emplace does not overwrite, so the first text stored under a key wins when loading is
        // repeated.
        _strings.emplace(key, std::move(text));
    }
}

std::string RHTextManager::getStringByName(const std::string& key) const {
    auto found = _strings.find(key);
    return found == _strings.end() ? std::string() : found->second;
}

std::string RHTextManager::getStringKey(const std::string& text) const {
    // The table is ordered by key, not by text, so this walks through it until a text matches.
    for (const auto& [key, value] : _strings) {
        if (value == text) {
            return key;
        }
    }
    return std::string();
}

void RHTextManager::replaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) {
        return;
    }
    size_t position = text.find(from);
    while (position != std::string::npos) {
        text.replace(position, from.size(), to);
        // Continues behind the inserted text; replacing "a" with "aa" would otherwise find its own
        // output and never end.
        position = text.find(from, position + to.size());
    }
}

std::string RHTextManager::getLocalImg(const std::string& name) const {
    if (isChineseDevice() || name.size() < 4) {
        return name;
    }
    // In front of the extension's dot; the fixed four characters would split longer extensions.
    const size_t dot = name.rfind('.');
    const size_t slash = name.rfind('/');
    // A dot counts only after the last slash. In "ui.v2/title" the dot belongs to the folder, so
    // the name has no extension and becomes "ui.v2/t_enitle".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    std::string localized = name;
    localized.insert(hasExtension ? dot : name.size() - 4, "_en");
    return localized;
}

void RHTextManager::printAllString() const {
    for (const auto& entry : _strings) {
        engine::logDebug("%s", entry.second.c_str());
    }
}
