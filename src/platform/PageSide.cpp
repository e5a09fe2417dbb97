#include "platform/PageSide.h"

#include <emscripten.h>

#include <cstdlib>

#include "platform/PlatformHandler.h"

namespace {

// clang-format off
EM_JS(int, pageAskBool, (const char* method), {
    const platform = Module.platform;
    const name = UTF8ToString(method);
    return platform && typeof platform[name] === 'function' && platform[name]() ? 1 : 0;
});

// A string the caller frees, or null for none.
EM_JS(char*, pageAskString, (const char* method), {
    const platform = Module.platform;
    const name = UTF8ToString(method);
    const answer = platform && typeof platform[name] === 'function' ? platform[name]() : null;
    if (answer === null || answer === undefined) return 0;
    const text = String(answer);
    const size = lengthBytesUTF8(text) + 1;
    const copy = _malloc(size);
    stringToUTF8(text, copy, size);
    return copy;
});

EM_JS(void, pageTell, (const char* method, int hasValue, int value), {
    const platform = Module.platform;
    const name = UTF8ToString(method);
    if (platform && typeof platform[name] === 'function') {
        if (hasValue) platform[name](value !== 0); else platform[name]();
    }
});
// clang-format on

}  // namespace

namespace PageSide {

bool askBool(const char* method) {
    return pageAskBool(method) != 0;
}

std::string askString(const char* method) {
    char* answer = pageAskString(method);
    if (answer == nullptr) {
        return {};
    }
    std::string text = answer;
    std::free(answer);
    return text;
}

void tell(const char* method) {
    pageTell(method, 0, 0);
}

void tell(const char* method, bool value) {
    pageTell(method, 1, value ? 1 : 0);
}

}  // namespace PageSide

// The page's callbacks, by the Java method's name: they act at once, on the page's one thread.
extern "C" EMSCRIPTEN_KEEPALIVE void brickvale_platform_callback(const char* name, int value) {
    if (name != nullptr) {
        PlatformHandler::javaCallback(name, value != 0);
    }
}
