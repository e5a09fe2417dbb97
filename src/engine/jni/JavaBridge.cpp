/*
 * Gives native code its way into the Java VM. setJavaVM has to run first; getEnv then finds or
 * attaches the calling thread, and StaticMethod looks up its class and method through that
 * environment. Strings cross as UTF-16. Exceptions go to clearPendingException or are cleared on
 * the spot, because most JNI calls are not allowed while one is pending.
 */
#include "engine/jni/JavaBridge.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/jni/Utf16.h"

namespace engine::jni {

namespace {

JavaVM* g_vm = nullptr;

// Detaches, at thread exit, a thread that getEnv attached.
struct AttachedThread {
    // Stays null on threads that were already attached, so the destructor leaves those alone.
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) {
            vm->DetachCurrentThread();
        }
    }
};
thread_local AttachedThread t_attached;

// Needs the exception cleared beforehand, since it calls back into Java.
std::string describe(JNIEnv* env, jthrowable error) {
    jclass throwable = env->GetObjectClass(error);
    jmethodID toString = env->GetMethodID(throwable, "toString", "()Ljava/lang/String;");
    std::string text;
    if (toString) {
        auto message = static_cast<jstring>(env->CallObjectMethod(error, toString));
        if (env->ExceptionCheck()) {
            // Dropped, not reported: reporting would call describe again, and a toString that
            // keeps throwing would never let it end.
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
    // Set only after attaching here; the thread's later calls return at JNI_OK above.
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
    // The length is passed because the array from GetStringChars need not end in a zero. The
    // release has to wait until the units are converted.
    std::string out = utf16ToUtf8(chars, static_cast<size_t>(length));
    env->ReleaseStringChars(text, chars);
    return out;
}

jstring toJavaString(JNIEnv* env, const std::string& text) {
    if (!env) {
        return nullptr;
    }
    const std::vector<jchar> units = utf8ToUtf16(text);
    // On failure the result is null, and the exception is cleared before the caller sees it.
    jstring result = env->NewString(units.data(), static_cast<jsize>(units.size()));
    clearPendingException(env, "NewString");
    return result;
}

bool clearPendingException(JNIEnv* env, const char* context) {
    if (!env || !env->ExceptionCheck()) {
        return false;
    }
    jthrowable error = env->ExceptionOccurred();
    // Cleared before describe, which may not call toString otherwise; error is a local reference
    // and stays valid.
    env->ExceptionClear();
    log("JNI: %s threw %s", context, describe(env, error).c_str());
    env->DeleteLocalRef(error);
    return true;
}

// The object tests true only when every step succeeds. The name pointer is kept, not copied, so
// the text must outlive the object.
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
    // _class can be set without _method. On a native thread, local references otherwise last until
    // it detaches.
    if (_class) {
        _env->DeleteLocalRef(_class);
    }
}

}  // namespace engine::jni
