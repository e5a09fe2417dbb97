// From an injected key press to the first changed pixels of a window, under an X server with the
// XTEST and DAMAGE extensions:
//   latency WINDOW SAMPLES KEY [KEY...]
// Each sample waits until the window's pixels have stood still for a while (a falling piece moves now
// and then) and a random part of a frame more, presses and releases the next key of the list through
// XTEST, and waits for damage to the window whose pixels differ from those that stood still. It
// prints one line a sample, "<press ms> <pixels ms>", on CLOCK_MONOTONIC; a press that changed nothing
// within half a second prints "<press ms> nan".
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <time.h>

static const double kQuietMs = 150;
static const double kFrameMs = 1000.0 / 60;
static const double kGiveUpMs = 500;

static double nowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void sleepMs(double ms) {
    struct timespec t = {(time_t)(ms / 1000), (long)((ms - (time_t)(ms / 1000) * 1000) * 1e6)};
    nanosleep(&t, NULL);
}

// Waits at most `ms` for an event of the display; true when one is there.
static int waitForEvent(Display* display, double ms) {
    if (XPending(display)) {
        return 1;
    }
    if (ms <= 0) {
        return 0;
    }
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(ConnectionNumber(display), &fds);
    struct timeval tv = {(time_t)(ms / 1000), (suseconds_t)((ms - (time_t)(ms / 1000) * 1000) * 1000)};
    return select(ConnectionNumber(display) + 1, &fds, NULL, NULL, &tv) > 0 && XPending(display);
}

// The next damage to the window within `ms`; false when none came.
static int nextDamage(Display* display, int damageEvent, double ms, XRectangle* area) {
    const double end = nowMs() + ms;
    while (waitForEvent(display, end - nowMs())) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == damageEvent + XDamageNotify) {
            *area = ((XDamageNotifyEvent*)&event)->area;
            return 1;
        }
    }
    return 0;
}

// Whether `area` of the window now differs from the same pixels of `before`.
static int changed(Display* display, Window window, XImage* before, const XRectangle* given) {
    XRectangle area = *given;
    if (area.x < 0 || area.y < 0 || area.x + area.width > before->width ||
        area.y + area.height > before->height) {
        area.x = 0;
        area.y = 0;
        area.width = (unsigned short)before->width;
        area.height = (unsigned short)before->height;
    }
    XImage* now = XGetImage(display, window, area.x, area.y, area.width, area.height, AllPlanes, ZPixmap);
    if (!now) {
        return 0;
    }
    const int bytes = now->bits_per_pixel / 8;
    int differs = 0;
    for (int y = 0; y < area.height && !differs; ++y) {
        differs = memcmp(now->data + (size_t)y * now->bytes_per_line,
                         before->data + (size_t)(area.y + y) * before->bytes_per_line + area.x * bytes,
                         (size_t)area.width * bytes) != 0;
    }
    XDestroyImage(now);
    return differs;
}

static XImage* wholeWindow(Display* display, Window window, const XWindowAttributes* attributes) {
    return XGetImage(display, window, 0, 0, (unsigned)attributes->width, (unsigned)attributes->height,
                     AllPlanes, ZPixmap);
}

// Waits until the window's pixels have not changed for `ms` (a window may be presented again with the
// same pixels); returns them.
static XImage* stillPicture(Display* display, int damageEvent, Window window,
                            const XWindowAttributes* attributes, double ms) {
    XImage* picture = wholeWindow(display, window, attributes);
    double quietSince = nowMs();
    XRectangle area;
    while (picture && nextDamage(display, damageEvent, quietSince + ms - nowMs(), &area)) {
        if (changed(display, window, picture, &area)) {
            XDestroyImage(picture);
            picture = wholeWindow(display, window, attributes);
            quietSince = nowMs();
        }
    }
    return picture;
}

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: %s WINDOW SAMPLES KEY [KEY...]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    int damageEvent = 0, damageError = 0, xtest = 0, major = 0, minor = 0;
    if (!display || !XDamageQueryExtension(display, &damageEvent, &damageError) ||
        !XTestQueryExtension(display, &xtest, &xtest, &major, &minor)) {
        fprintf(stderr, "no display with the DAMAGE and XTEST extensions\n");
        return 1;
    }
    const Window window = (Window)strtoul(argv[1], NULL, 0);
    const int samples = atoi(argv[2]);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) {
        fprintf(stderr, "no window %s\n", argv[1]);
        return 1;
    }
    XDamageCreate(display, window, XDamageReportRawRectangles);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    srand((unsigned)nowMs());

    for (int i = 0; i < samples; ++i) {
        KeyCode key = XKeysymToKeycode(display, XStringToKeysym(argv[3 + i % (argc - 3)]));
        XImage* before = stillPicture(display, damageEvent, window, &attributes, kQuietMs);
        if (!before) {
            fprintf(stderr, "the window's pixels cannot be read\n");
            return 1;
        }
        // Presses fall anywhere in a frame, as a player's do.
        sleepMs(kFrameMs * rand() / RAND_MAX);
        XRectangle area;
        int movedOn = 0;
        while (!movedOn && nextDamage(display, damageEvent, 0, &area)) {
            movedOn = changed(display, window, before, &area);
        }
        if (movedOn) {  // meanwhile: try again
            XDestroyImage(before);
            --i;
            continue;
        }
        const double pressed = nowMs();
        XTestFakeKeyEvent(display, key, True, CurrentTime);
        XTestFakeKeyEvent(display, key, False, CurrentTime);
        XFlush(display);
        double shown = -1;
        while (nextDamage(display, damageEvent, pressed + kGiveUpMs - nowMs(), &area)) {
            const double at = nowMs();
            if (changed(display, window, before, &area)) {
                shown = at;
                break;
            }
        }
        XDestroyImage(before);
        if (shown < 0) {
            printf("%.3f nan\n", pressed);
        } else {
            printf("%.3f %.3f\n", pressed, shown);
        }
        fflush(stdout);
    }
    XCloseDisplay(display);
    return 0;
}
