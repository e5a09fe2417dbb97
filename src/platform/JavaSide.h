#pragma once

#include <string>

// The desktop game's Java side, run in an embedded Java VM. On a phone the application's own VM is used
// and none of this is needed.
class JavaSide {
public:
    // Starts the VM on `classpath` and binds the three callbacks to the Java class, and its exitGame()
    // when it has one; false when no VM could start. A missing class is no failure: every platform call then
    // answers its default. `aboutPage` is the file the desktop Java side's About opens; empty: none.
    static bool start(const std::string& classpath, const std::string& aboutPage = "");
    // Binds the callbacks of the Java class to the game's natives; false without a VM or the class.
    static bool bindNatives();
    // The Java side queues its callbacks; each call lets it deliver the due ones on this thread, which
    // must be the engine's main thread. Call once per frame; without a Java side it does nothing.
    static void pump();

    JavaSide() = delete;
};
