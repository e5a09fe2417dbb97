#include "toolkit/RHTools.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/files/Value.h"
#include "toolkit/RHTextManager.h"
#include "toolkit/TextSplit.h"

namespace {

// The fixed print buffer: longer texts are cut to 63 characters.
constexpr size_t kPrintBufferSize = 64;

std::string padWithZeros(std::string text, int width) {
    if (width > 0 && text.size() < static_cast<size_t>(width)) {
        text.insert(0, static_cast<size_t>(width) - text.size(), '0');
    }
    return text;
}

}  // namespace

std::string RHTools::rhIntToStr(int value, int width) {
    char buffer[kPrintBufferSize];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return padWithZeros(buffer, width);
}

std::string RHTools::rhLongToStr(int64_t value, int width) {
    char buffer[kPrintBufferSize];
    std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
    return padWithZeros(buffer, width);
}

std::string RHTools::rhLevelToNumStr(int level) {
    if (level <= 0) {
        return "1";
    }
    if (level <= 13) {
        return rhIntToStr(1 << level, -1);
    }
    static const char* const kDecadeLetters[] = {"K", "M", "G", "T", "P", "E", "Z", "Y", "B", "N"};
    const int decade = level / 10;  // 1 for 14..19, 2 for 20..29, ... 10 for 100..109
    const char* letter = decade <= 10 ? kDecadeLetters[decade - 1] : "";
    return rhIntToStr(1 << (level % 10), -1) + letter;
}

std::string RHTools::rhFloatToStr(float value, int decimals) {
    // A negative count would make the format text "%.-1f", which is no valid conversion.
    if (decimals < 0) {
        decimals = 0;
    }
    char format[kPrintBufferSize];
    std::snprintf(format, sizeof format, "%s%df", "%.", decimals);
    char buffer[kPrintBufferSize];
    std::snprintf(buffer, sizeof buffer, format, static_cast<double>(value));
    return buffer;
}

std::string RHTools::rhTimeToStr(int seconds) {
    const int minutes = (seconds % 3600) / 60;
    const int secs = seconds % 60;
    char buffer[kPrintBufferSize];
    if (seconds < 3600) {
        std::snprintf(buffer, sizeof buffer, "%02d:%02d", minutes, secs);
    } else {
        std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", seconds / 3600, minutes, secs);
    }
    return buffer;
}

int RHTools::rhDaysFrom1970() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now).count();
    return static_cast<int>(seconds / 86400);
}

float RHTools::rhAngleToRadian(float degrees) {
    return static_cast<float>(static_cast<double>(degrees) * 3.1415927 / 180.0);
}

float RHTools::rhRotateAngle(const engine::Vec2& from, const engine::Vec2& to) {
    const double dx = static_cast<double>(to.x) - from.x;
    const double dy = static_cast<double>(to.y) - from.y;
    // atan2 with the axes swapped measures from straight up, clockwise positive.
    const double degrees = std::atan2(dx, dy) * 180.0 / 3.14159265358979323846;
    // Straight down is 180, also when dx is a negative zero.
    return static_cast<float>(degrees <= -180.0 ? 180.0 : degrees);
}

int RHTools::rhDigitCount(int value) {
    int count = 0;
    while (value > 0) {
        value /= 10;
        ++count;
    }
    return count;
}

std::vector<std::string> RHTools::rhSplit(const std::string& text, const std::string& separator) {
    return splitText(text, separator);
}

void RHTools::rhGameInfoHandle(const std::string& path) {
    // Column k of the table goes to file k; the names are fixed, so nothing outside the writable
    // directory can be written whatever the table holds.
    static const char* const kOutputFiles[] = {"gameinfo_zh.plist", "gameinfo_ja.plist", "gameinfo_ko.plist",
                                               "gameinfo_de.plist", "gameinfo_fr.plist", "gameinfo_ru.plist",
                                               "gameinfo_it.plist"};
    constexpr size_t kLanguages = sizeof kOutputFiles / sizeof kOutputFiles[0];

    auto* files = engine::FileUtils::getInstance();
    if (path.empty() || !files->isFileExist(path)) {
        return;
    }
    engine::ValueMap tables[kLanguages];
    for (std::string line : rhSplit(files->getStringFromFile(path), "\n")) {
        // Tables saved with CRLF line ends would otherwise carry the CR into the last column.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty()) {
            continue;
        }
        const std::vector<std::string> columns = rhSplit(line, ",");
        if (columns.empty() || columns[0].empty()) {
            continue;
        }
        const std::string key = RHTextManager::getInstance()->getStringKey(columns[0]);
        if (key.empty()) {
            engine::logDebug("------>%s", columns[0].c_str());
            continue;
        }
        // Columns past the seventh have no file and are dropped.
        for (size_t k = 0; k < columns.size() && k < kLanguages; ++k) {
            tables[k][key] = columns[k];
        }
    }
    const std::string directory = files->getWritablePath();
    for (size_t k = 0; k < kLanguages; ++k) {
        files->writeValueMapToFile(tables[k], directory + kOutputFiles[k]);
    }
}
