#pragma once

namespace engine {

// The program's hooks into the engine's life: launch, going to the background and coming back.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one application, or none.
    static Application* getInstance();

    // Builds the first scene; false stops the program.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}

    // Launches, then runs frames paced by the director's animation interval on the director's backend
    // until the user quits or the director ends. Input that arrives between them is answered at once
    // by a frame of zero seconds. `maxFrames` > 0 stops after that many paced frames.
    // Returns the exit code.
    // In a browser it returns once launched, and the browser's display callback runs the frames.
    int run(long maxFrames = 0);
};

}  // namespace engine
