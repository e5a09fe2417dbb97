#pragma once

#include <SDL.h>

#include <memory>
#include <string>

namespace bvtest {

// The kind of GL context a test runs on.
struct ContextKind {
    const char* name;
    int profile;
    int major;
    int minor;
};

// A hidden square window with a context of one kind, current on this thread.
class TestWindow {
public:
    static std::unique_ptr<TestWindow> open(const ContextKind& kind, int size, std::string& error) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return nullptr;
        }
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, kind.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kind.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kind.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        std::unique_ptr<TestWindow> window(new TestWindow);
        window->_window = SDL_CreateWindow("render test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                           size, size, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window->_window) {
            window->_context = SDL_GL_CreateContext(window->_window);
        }
        if (!window->_context) {
            error = SDL_GetError();
            return nullptr;
        }
        return window;
    }
    ~TestWindow() {
        if (_context) {
            SDL_GL_DeleteContext(_context);
        }
        if (_window) {
            SDL_DestroyWindow(_window);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    int pixelWidth() const {
        int w = 0;
        SDL_GL_GetDrawableSize(_window, &w, nullptr);
        return w;
    }
    int pixelHeight() const {
        int h = 0;
        SDL_GL_GetDrawableSize(_window, nullptr, &h);
        return h;
    }

private:
    TestWindow() = default;
    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
};

}  // namespace bvtest
