#pragma once

#include <optional>
#include <string>

// What the Java side says to the game, seen in one place: the answers to the platform queries and the
// three callbacks. A recorded session writes them down here; a replay gives the written answers back
// instead of asking a Java side.
class PlatformJournal {
public:
    virtual ~PlatformJournal() = default;

    // The answer to give to the query `method` without asking the Java side; none: ask it. Yes/no
    // answers are "1" and "0".
    virtual std::optional<std::string> recalledAnswer(const char* method) = 0;
    virtual void noteAnswer(const char* method, const std::string& answer) = 0;
    // `callback` is the Java method's name ("rewardAdHandle", ...).
    virtual void noteCallback(const char* callback, bool value) = 0;

    // The journal the platform calls go through; none by default.
    static void install(PlatformJournal* journal);
    static PlatformJournal* installed();
};
