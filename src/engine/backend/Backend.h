#pragma once

#include <string>

namespace engine {

class Director;
class Renderer;

// What a platform supplies under the engine: a window (or none), its input, a clock and a way to show
// a frame. One implementation per platform; the headless one has no window and does nothing.
class Backend {
public:
    virtual ~Backend() = default;

    // Opens the view (window) named `name`; false when it cannot be made.
    virtual bool openView(const std::string& name) = 0;
    // The drawable size in device pixels.
    virtual int getFrameWidth() const = 0;
    virtual int getFrameHeight() const = 0;
    // Feeds pending input into the director's event dispatcher, at the start of every frame and also
    // while the frame loop is stopped; false when the user asked to quit.
    virtual bool pumpEvents(Director& director) = 0;
    // The renderer nodes draw into, or none (nothing is drawn).
    virtual Renderer* getRenderer() = 0;
    // Shows the frame just drawn.
    virtual void present() = 0;
    // Seconds on a monotonic clock.
    virtual double now() const = 0;
    // Lets `seconds` pass (sleeps, or moves a simulated clock on).
    virtual void waitFor(double seconds) = 0;
    // Lets at most `seconds` pass, fewer when input arrives meanwhile; true when it did. The input
    // stays for the next pumpEvents. Without input of its own a backend just waits.
    virtual bool waitForInput(double seconds) {
        waitFor(seconds);
        return false;
    }
};

}  // namespace engine
