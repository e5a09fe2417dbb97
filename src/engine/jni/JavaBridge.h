#pragma once

#include <jni.h>

#include <string>
#include <type_traits>
#include <utility>

namespace engine::jni {

// The process's Java VM: none until one is started here or handed over by the host application.
void setJavaVM(JavaVM* vm);
JavaVM* getJavaVM();

// The calling thread's environment, attaching the thread to the VM when needed; null without a VM.
JNIEnv* getEnv();

// Real UTF-8 from a Java string, converted as utf16ToUtf8 (Utf16.h) does; null gives "".
std::string toUtf8(JNIEnv* env, jstring text);
// A new local Java string from UTF-8, converted as utf8ToUtf16 does.
jstring toJavaString(JNIEnv* env, const std::string& text);

// Writes a pending Java exception to the log in one line and clears it; returns whether there was one.
bool clearPendingException(JNIEnv* env, const char* context);

// A static method looked up by class, name and signature; owns the local class reference.
class StaticMethod {
public:
    StaticMethod(const char* className, const char* name, const char* signature);
    ~StaticMethod();
    StaticMethod(const StaticMethod&) = delete;
    StaticMethod& operator=(const StaticMethod&) = delete;

    explicit operator bool() const { return _method != nullptr; }
    JNIEnv* env() const { return _env; }
    jclass javaClass() const { return _class; }
    jmethodID id() const { return _method; }
    const char* name() const { return _name; }

private:
    JNIEnv* _env = nullptr;
    jclass _class = nullptr;
    jmethodID _method = nullptr;
    const char* _name;
};

namespace detail {

// Turns one C++ argument into what the Java call takes; strings become local references it releases.
template <class T>
class Argument {
public:
    Argument(JNIEnv*, T value) : _value(value) {}
    T get() const { return _value; }

private:
    T _value;
};

template <>
class Argument<bool> {
public:
    Argument(JNIEnv*, bool value) : _value(value ? JNI_TRUE : JNI_FALSE) {}
    jboolean get() const { return _value; }

private:
    jboolean _value;
};

class StringArgument {
public:
    StringArgument(JNIEnv* env, const std::string& value) : _env(env), _value(toJavaString(env, value)) {}
    ~StringArgument() {
        if (_value) {
            _env->DeleteLocalRef(_value);
        }
    }
    StringArgument(const StringArgument&) = delete;
    StringArgument& operator=(const StringArgument&) = delete;
    jstring get() const { return _value; }

private:
    JNIEnv* _env;
    jstring _value;
};

template <>
class Argument<std::string> : public StringArgument {
    using StringArgument::StringArgument;
};
template <>
class Argument<const char*> : public StringArgument {
public:
    Argument(JNIEnv* env, const char* value) : StringArgument(env, value ? value : "") {}
};

template <class T>
using ArgumentFor =
    Argument<std::conditional_t<std::is_convertible_v<T, const char*>, const char*, std::decay_t<T>>>;

template <class Call, class... Args>
auto callWith([[maybe_unused]] JNIEnv* env, Call&& call, Args&&... args) {
    return [&](auto&&... converted) { return call(converted.get()...); }(ArgumentFor<Args>(env, args)...);
}

}  // namespace detail

// The calls: a missing class or method, or a Java exception, gives the default (logged, cleared).
template <class... Args>
void callStaticVoidMethod(const char* className, const char* name, const char* signature, Args&&... args) {
    StaticMethod method(className, name, signature);
    if (!method) {
        return;
    }
    JNIEnv* env = method.env();
    detail::callWith(
        env, [&](auto... values) { env->CallStaticVoidMethod(method.javaClass(), method.id(), values...); },
        std::forward<Args>(args)...);
    clearPendingException(env, name);
}

template <class... Args>
bool callStaticBooleanMethod(const char* className, const char* name, const char* signature, Args&&... args) {
    StaticMethod method(className, name, signature);
    if (!method) {
        return false;
    }
    JNIEnv* env = method.env();
    const jboolean result = detail::callWith(
        env,
        [&](auto... values) {
            return env->CallStaticBooleanMethod(method.javaClass(), method.id(), values...);
        },
        std::forward<Args>(args)...);
    return !clearPendingException(env, name) && result != JNI_FALSE;
}

template <class... Args>
int callStaticIntMethod(const char* className, const char* name, const char* signature, Args&&... args) {
    StaticMethod method(className, name, signature);
    if (!method) {
        return 0;
    }
    JNIEnv* env = method.env();
    const jint result = detail::callWith(
        env,
        [&](auto... values) { return env->CallStaticIntMethod(method.javaClass(), method.id(), values...); },
        std::forward<Args>(args)...);
    return clearPendingException(env, name) ? 0 : result;
}

template <class... Args>
std::string callStaticStringMethod(const char* className, const char* name, const char* signature,
                                   Args&&... args) {
    StaticMethod method(className, name, signature);
    if (!method) {
        return {};
    }
    JNIEnv* env = method.env();
    jobject result = detail::callWith(
        env,
        [&](auto... values) {
            return env->CallStaticObjectMethod(method.javaClass(), method.id(), values...);
        },
        std::forward<Args>(args)...);
    if (clearPendingException(env, name)) {
        return {};
    }
    std::string text = toUtf8(env, static_cast<jstring>(result));
    if (result) {
        env->DeleteLocalRef(result);
    }
    return text;
}

}  // namespace engine::jni
