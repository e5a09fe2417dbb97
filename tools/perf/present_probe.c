// Preloaded into the game and the floor: counts the frames presented, whether swapped whole
// (SDL_GL_SwapWindow) or copied in rectangles (glXCopySubBufferMESA, reached through
// glXGetProcAddressARB), and notes when the first one came and when the window was first shown.
//   PRESENT_PROBE_FIRST  file the line "<ms to first frame> <colours in it> <ms shown before it>" is
//                        appended to; colours: distinct ones in a 16x16 grid of that frame
//   PRESENT_PROBE_COUNT  file that holds the number of frames presented so far
//   PRESENT_PROBE_TIMES  file each present appends its time to, in ms on CLOCK_MONOTONIC
#define _GNU_SOURCE
#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double msSinceBoot(void) {
    struct timespec t;
    clock_gettime(CLOCK_BOOTTIME, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static double processStartMs(void) {
    char buf[4096];
    FILE* f = fopen("/proc/self/stat", "r");
    size_t n = f ? fread(buf, 1, sizeof buf - 1, f) : 0;
    if (f) {
        fclose(f);
    }
    buf[n] = 0;
    unsigned long long start = 0;
    int field = 2;
    for (char* p = strrchr(buf, ')'); p && *p; ++p) {
        if (*p == ' ' && ++field == 22) {
            start = strtoull(p + 1, NULL, 10);
            break;
        }
    }
    return start * 1000.0 / sysconf(_SC_CLK_TCK);
}

static double shownAt = -1;

static int colours(SDL_Window* window) {
    int w = 0, h = 0, count = 0;
    unsigned seen[256];
    SDL_GL_GetDrawableSize(window, &w, &h);
    for (int gy = 0; gy < 16; ++gy) {
        for (int gx = 0; gx < 16; ++gx) {
            unsigned char px[4] = {0};
            glReadPixels(w * (2 * gx + 1) / 32, h * (2 * gy + 1) / 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
            const unsigned c = px[0] << 16 | px[1] << 8 | px[2];
            int known = 0;
            for (int i = 0; i < count; ++i) {
                known |= seen[i] == c;
            }
            if (!known) {
                seen[count++] = c;
            }
        }
    }
    return count;
}

static void noteTime(void) {
    static int timesFd = -2;
    if (timesFd == -2) {
        const char* path = getenv("PRESENT_PROBE_TIMES");
        timesFd = path ? open(path, O_WRONLY | O_CREAT | O_APPEND, 0644) : -1;
    }
    if (timesFd >= 0) {
        struct timespec t;
        clock_gettime(CLOCK_MONOTONIC, &t);
        char line[32];
        const int n = snprintf(line, sizeof line, "%.3f\n", t.tv_sec * 1e3 + t.tv_nsec / 1e6);
        if (write(timesFd, line, (size_t)n) < 0) {
            timesFd = -1;
        }
    }
}

static void presented(SDL_Window* window) {
    static int first = 1;
    static unsigned long frames = 0;
    static int countFd = -2;
    noteTime();
    if (first) {
        first = 0;
        const double now = msSinceBoot();
        const char* out = getenv("PRESENT_PROBE_FIRST");
        FILE* f = out ? fopen(out, "a") : NULL;
        if (f) {
            fprintf(f, "%.1f %d %.1f\n", now - processStartMs(), window ? colours(window) : 0,
                    shownAt < 0 ? 0.0 : now - shownAt);
            fclose(f);
        }
    }
    if (countFd == -2) {
        const char* path = getenv("PRESENT_PROBE_COUNT");
        countFd = path ? open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644) : -1;
    }
    if (countFd >= 0) {
        char line[32];
        const int n = snprintf(line, sizeof line, "%lu\n", ++frames);
        if (pwrite(countFd, line, (size_t)n, 0) < 0) {
            countFd = -1;
        }
    }
}

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
    static SDL_Window* (*real)(const char*, int, int, int, int, Uint32) = NULL;
    if (!real) {
        real =
            (SDL_Window * (*)(const char*, int, int, int, int, Uint32)) dlsym(RTLD_NEXT, "SDL_CreateWindow");
    }
    SDL_Window* window = real(title, x, y, w, h, flags);
    if (window && !(flags & SDL_WINDOW_HIDDEN) && shownAt < 0) {
        shownAt = msSinceBoot();
    }
    return window;
}

void SDL_ShowWindow(SDL_Window* window) {
    static void (*real)(SDL_Window*) = NULL;
    if (!real) {
        real = (void (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_ShowWindow");
    }
    if (shownAt < 0) {
        shownAt = msSinceBoot();
    }
    real(window);
}

void SDL_GL_SwapWindow(SDL_Window* window) {
    static void (*real)(SDL_Window*) = NULL;
    if (!real) {
        real = (void (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    }
    presented(window);
    real(window);
}

typedef void (*CopySubBuffer)(void*, unsigned long, int, int, int, int);
static CopySubBuffer realCopy = NULL;

// A frame may copy several rectangles, one right after the other; frames at 60 a second are 16 ms
// apart, so copies closer than 8 ms belong to one frame.
static void countingCopy(void* display, unsigned long drawable, int x, int y, int w, int h) {
    static double last = -1e9;
    const double now = msSinceBoot();
    if (now - last > 8) {
        presented(SDL_GL_GetCurrentWindow());
    }
    last = now;
    realCopy(display, drawable, x, y, w, h);
}

// The game looks the copy up through GLX's own glXGetProcAddressARB.
void* glXGetProcAddressARB(const unsigned char* name) {
    static void* (*real)(const unsigned char*) = NULL;
    if (!real) {
        real = (void* (*)(const unsigned char*))dlsym(RTLD_NEXT, "glXGetProcAddressARB");
    }
    void* found = real(name);
    if (found && strcmp((const char*)name, "glXCopySubBufferMESA") == 0) {
        realCopy = (CopySubBuffer)found;
        return (void*)countingCopy;
    }
    return found;
}
