#include "engine/jni/JavaBridge.h"

#include <vector>

#include "engine/base/Log.h"

namespace engine::jni {

namespace {

JavaVM* g_vm = nullptr;

// Detaches, at thread exit, a thread that getEnv attached.
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) {
            vm->DetachCurrentThread();
        }
    }
};
thread_local AttachedThread t_attached;

constexpr char32_t kReplacement = 0xFFFD;

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool isHighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Decodes one UTF-8 sequence at `i`, advancing it; overlong forms, surrogates and truncation give U+FFFD.
char32_t decodeUtf8(const std::string& in, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(in[k]); };
    const unsigned char lead = byte(i++);
    if (lead < 0x80) {
        return lead;
    }
    int length;
    char32_t c;
    char32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
        length = 1, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 2, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 3, c = lead & 0x07, minimum = 0x10000;
    } else {
        return kReplacement;
    }
    for (int k = 0; k < length; ++k) {
        if (i >= in.size() || (byte(i) & 0xC0) != 0x80) {
            return kReplacement;
        }
        c = (c << 6) | (byte(i++) & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || isHighSurrogate(c) || isLowSurrogate(c)) {
        return kReplacement;
    }
    return c;
}

std::string describe(JNIEnv* env, jthrowable error) {
    jclass throwable = env->GetObjectClass(error);
    jmethodID toString = env->GetMethodID(throwable, "toString", "()Ljava/lang/String;");
    std::string text;
    if (toString) {
        auto message = static_cast<jstring>(env->CallObjectMethod(error, toString));
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
        } else {
            text = toUtf8(env, message);
        }
        if (message) {
            env->DeleteLocalRef(message);
        }
    } else {
        env->ExceptionClear();
    }
    env->DeleteLocalRef(throwable);
    // One line in the log, whatever the message holds.
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return text;
}

}  // namespace

void setJavaVM(JavaVM* vm) {
    g_vm = vm;
}

JavaVM* getJavaVM() {
    return g_vm;
}

JNIEnv* getEnv() {
    if (!g_vm) {
        return nullptr;
    }
    void* env = nullptr;
    const jint status = g_vm->GetEnv(&env, JNI_VERSION_1_6);
    if (status == JNI_OK) {
        return static_cast<JNIEnv*>(env);
    }
    if (status != JNI_EDETACHED) {
        log("JNI: no environment for this thread (%d)", static_cast<int>(status));
        return nullptr;
    }
    if (g_vm->AttachCurrentThread(&env, nullptr) != JNI_OK) {
        log("JNI: could not attach the thread to the Java VM");
        return nullptr;
    }
    t_attached.vm = g_vm;
    return static_cast<JNIEnv*>(env);
}

std::string toUtf8(JNIEnv* env, jstring text) {
    if (!env || !text) {
        return {};
    }
    const jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) {
        clearPendingException(env, "GetStringChars");
        return {};
    }
    std::string out;
    out.reserve(static_cast<size_t>(length));
    for (jsize i = 0; i < length; ++i) {
        char32_t c = chars[i];
        if (isHighSurrogate(c) && i + 1 < length && isLowSurrogate(chars[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (chars[i + 1] - 0xDC00);
            ++i;
        } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
            c = kReplacement;
        }
        appendUtf8(out, c);
    }
    env->ReleaseStringChars(text, chars);
    return out;
}

jstring toJavaString(JNIEnv* env, const std::string& text) {
    if (!env) {
        return nullptr;
    }
    std::vector<jchar> units;
    units.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const char32_t c = decodeUtf8(text, i);
        if (c >= 0x10000) {
            units.push_back(static_cast<jchar>(0xD800 + ((c - 0x10000) >> 10)));
            units.push_back(static_cast<jchar>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<jchar>(c));
        }
    }
    jstring result = env->NewString(units.data(), static_cast<jsize>(units.size()));
    clearPendingException(env, "NewString");
    return result;
}

bool clearPendingException(JNIEnv* env, const char* context) {
    if (!env || !env->ExceptionCheck()) {
        return false;
    }
    jthrowable error = env->ExceptionOccurred();
    env->ExceptionClear();
    log("JNI: %s threw %s", context, describe(env, error).c_str());
    env->DeleteLocalRef(error);
    return true;
}

StaticMethod::StaticMethod(const char* className, const char* name, const char* signature) : _name(name) {
    _env = getEnv();
    if (!_env) {
        return;
    }
    // JNI may not be used with an exception pending; one left by other code is reported, not inherited.
    clearPendingException(_env, "an earlier Java call");
    _class = _env->FindClass(className);
    if (!_class) {
        _env->ExceptionClear();
        log("JNI: class %s not found", className);
        return;
    }
    _method = _env->GetStaticMethodID(_class, name, signature);
    if (!_method) {
        _env->ExceptionClear();
        log("JNI: static method %s.%s%s not found", className, name, signature);
    }
}

StaticMethod::~StaticMethod() {
    if (_class) {
        _env->DeleteLocalRef(_class);
    }
}

}  // namespace engine::jni
