/*
 * Swaps the VM's JNI function table for a copy whose reference-making entries forward to the
 * original and then count the result. The count is kept per open local frame: creations and
 * deletions change the innermost entry, and pushing or popping a frame adds or drops one. The
 * constructor saves the old table, resets the counts and installs the copy; the destructor puts
 * the old table back. The saved table and the counts are shared by the whole program and
 * unguarded, so one count may live at a time, with its JNI calls on one thread.
 */
#include "LocalReferenceCount.h"

#include <dlfcn.h>
#include <jvmti.h>

#include <numeric>
#include <vector>

#include "engine/jni/JavaBridge.h"

namespace {

// The table in use when counting began, and the references alive per open local frame (the first
// entry is the caller's own frame).
JNINativeInterface_ original;
std::vector<long> frames;

// Only calls from this program count: the JDK's own native code also goes through the table, and its
// references end with its native methods.
bool fromThisProgram(void* caller) {
    // Worked out once: the load address of the binary that contains this very function. A caller
    // belongs to the program when dladdr finds the same base for its return address.
    static const void* program = [] {
        Dl_info info{};
        return dladdr(reinterpret_cast<void*>(&fromThisProgram), &info) != 0 ? info.dli_fbase : nullptr;
    }();
    Dl_info info{};
    return dladdr(caller, &info) != 0 && info.dli_fbase == program;
}

template <class T>
T countedFrom(void* caller, T made) {
    // A null result, as after a failed lookup or for a null field, made no reference and has none
    // to delete later.
    if (made != nullptr && fromThisProgram(caller)) {
        ++frames.back();
    }
    return made;
}

// A macro, so that the return address is taken inside the table entry itself and points at whoever
// made the JNI call. Taken in a helper function, it would point back into this file, and the JDK's
// calls would count as the program's.
#define counted(made) countedFrom(__builtin_return_address(0), made)

jclass JNICALL findClass(JNIEnv* env, const char* name) {
    return counted(original.FindClass(env, name));
}
jclass JNICALL getSuperclass(JNIEnv* env, jclass type) {
    return counted(original.GetSuperclass(env, type));
}
jobject JNICALL newLocalRef(JNIEnv* env, jobject ref) {
    return counted(original.NewLocalRef(env, ref));
}
// Asking for the pending exception also makes a local reference, which the caller has to delete
// like others.
jthrowable JNICALL exceptionOccurred(JNIEnv* env) {
    return counted(original.ExceptionOccurred(env));
}
jobject JNICALL allocObject(JNIEnv* env, jclass type) {
    return counted(original.AllocObject(env, type));
}
// NewObject in C++ is an inline wrapper that packs its arguments and calls this entry, so the
// return address still lies in the program that used it.
jobject JNICALL newObjectV(JNIEnv* env, jclass type, jmethodID method, va_list args) {
    return counted(original.NewObjectV(env, type, method, args));
}
jobject JNICALL newObjectA(JNIEnv* env, jclass type, jmethodID method, const jvalue* args) {
    return counted(original.NewObjectA(env, type, method, args));
}
jclass JNICALL getObjectClass(JNIEnv* env, jobject object) {
    return counted(original.GetObjectClass(env, object));
}
jobject JNICALL callObjectMethodV(JNIEnv* env, jobject object, jmethodID method, va_list args) {
    return counted(original.CallObjectMethodV(env, object, method, args));
}
jobject JNICALL callObjectMethodA(JNIEnv* env, jobject object, jmethodID method, const jvalue* args) {
    return counted(original.CallObjectMethodA(env, object, method, args));
}
jobject JNICALL callNonvirtualObjectMethodV(JNIEnv* env, jobject object, jclass type, jmethodID method,
                                            va_list args) {
    return counted(original.CallNonvirtualObjectMethodV(env, object, type, method, args));
}
jobject JNICALL callNonvirtualObjectMethodA(JNIEnv* env, jobject object, jclass type, jmethodID method,
                                            const jvalue* args) {
    return counted(original.CallNonvirtualObjectMethodA(env, object, type, method, args));
}
jobject JNICALL callStaticObjectMethodV(JNIEnv* env, jclass type, jmethodID method, va_list args) {
    return counted(original.CallStaticObjectMethodV(env, type, method, args));
}
jobject JNICALL callStaticObjectMethodA(JNIEnv* env, jclass type, jmethodID method, const jvalue* args) {
    return counted(original.CallStaticObjectMethodA(env, type, method, args));
}
jobject JNICALL getObjectField(JNIEnv* env, jobject object, jfieldID field) {
    return counted(original.GetObjectField(env, object, field));
}
jobject JNICALL getStaticObjectField(JNIEnv* env, jclass type, jfieldID field) {
    return counted(original.GetStaticObjectField(env, type, field));
}
jstring JNICALL newString(JNIEnv* env, const jchar* chars, jsize length) {
    return counted(original.NewString(env, chars, length));
}
jstring JNICALL newStringUTF(JNIEnv* env, const char* chars) {
    return counted(original.NewStringUTF(env, chars));
}
jobjectArray JNICALL newObjectArray(JNIEnv* env, jsize length, jclass type, jobject initial) {
    return counted(original.NewObjectArray(env, length, type, initial));
}
jobject JNICALL getObjectArrayElement(JNIEnv* env, jobjectArray array, jsize index) {
    return counted(original.GetObjectArrayElement(env, array, index));
}
jbyteArray JNICALL newByteArray(JNIEnv* env, jsize length) {
    return counted(original.NewByteArray(env, length));
}
jcharArray JNICALL newCharArray(JNIEnv* env, jsize length) {
    return counted(original.NewCharArray(env, length));
}
jintArray JNICALL newIntArray(JNIEnv* env, jsize length) {
    return counted(original.NewIntArray(env, length));
}

void JNICALL deleteLocalRef(JNIEnv* env, jobject ref) {
    // Deleting null is allowed in JNI and changes nothing, so it must not lower the count. The
    // caller test mirrors the one for creation; without it the JDK's own deletions would be
    // subtracted from the program's references.
    if (ref != nullptr && fromThisProgram(__builtin_return_address(0))) {
        --frames.back();
    }
    original.DeleteLocalRef(env, ref);
}
jint JNICALL pushLocalFrame(JNIEnv* env, jint capacity) {
    const jint result = original.PushLocalFrame(env, capacity);
    // A failed push opens no frame in the VM, so adding an entry then would put the two out of
    // step. Frames are followed for whatever caller, unlike references.
    if (result == 0) {
        frames.push_back(0);
    }
    return result;
}
jobject JNICALL popLocalFrame(JNIEnv* env, jobject result) {
    // The caller's own entry stays, even on an unmatched pop, so frames.back() remains valid for
    // the other entries.
    if (frames.size() > 1) {
        frames.pop_back();
    }
    // The VM hands the result over as a new reference in the outer frame, so it is counted after
    // the inner entry is gone: with counts 2 and 3, popping with a result leaves a single 3.
    return counted(original.PopLocalFrame(env, result));
}

// Null when no VM is running or it offers no JVMTI; the constructor then leaves the count
// inactive.
jvmtiEnv* tools() {
    void* env = nullptr;
    JavaVM* vm = engine::jni::getJavaVM();
    if (vm == nullptr || vm->GetEnv(&env, JVMTI_VERSION_1_2) != JNI_OK) {
        return nullptr;
    }
    return static_cast<jvmtiEnv*>(env);
}

}  // namespace

LocalReferenceCount::LocalReferenceCount() {
    jvmtiEnv* jvmti = tools();
    jniNativeInterface* table = nullptr;
    if (jvmti == nullptr || jvmti->GetJNIFunctionTable(&table) != JVMTI_ERROR_NONE) {
        return;
    }
    // Two copies: this one stays untouched for forwarding and for the destructor, the other gets
    // the counting entries. Functions not replaced below keep going straight to the VM.
    original = *table;
    JNINativeInterface_ counting = *table;
    // JVMTI allocated the table for the caller, and it must go back through JVMTI once copied.
    jvmti->Deallocate(reinterpret_cast<unsigned char*>(table));
    counting.FindClass = findClass;
    counting.GetSuperclass = getSuperclass;
    counting.NewLocalRef = newLocalRef;
    counting.ExceptionOccurred = exceptionOccurred;
    counting.AllocObject = allocObject;
    counting.NewObjectV = newObjectV;
    counting.NewObjectA = newObjectA;
    counting.GetObjectClass = getObjectClass;
    counting.CallObjectMethodV = callObjectMethodV;
    counting.CallObjectMethodA = callObjectMethodA;
    counting.CallNonvirtualObjectMethodV = callNonvirtualObjectMethodV;
    counting.CallNonvirtualObjectMethodA = callNonvirtualObjectMethodA;
    counting.CallStaticObjectMethodV = callStaticObjectMethodV;
    counting.CallStaticObjectMethodA = callStaticObjectMethodA;
    counting.GetObjectField = getObjectField;
    counting.GetStaticObjectField = getStaticObjectField;
    counting.NewString = newString;
    counting.NewStringUTF = newStringUTF;
    counting.NewObjectArray = newObjectArray;
    counting.GetObjectArrayElement = getObjectArrayElement;
    counting.NewByteArray = newByteArray;
    counting.NewCharArray = newCharArray;
    counting.NewIntArray = newIntArray;
    counting.DeleteLocalRef = deleteLocalRef;
    counting.PushLocalFrame = pushLocalFrame;
    counting.PopLocalFrame = popLocalFrame;
    // Has to come before the new table is installed, as the entries use frames.back() from their
    // first call on. It also clears what an earlier count left.
    frames.assign(1, 0);
    // JVMTI copies the table it is given, so the local one may end with the constructor.
    active_ = jvmti->SetJNIFunctionTable(&counting) == JVMTI_ERROR_NONE;
}

LocalReferenceCount::~LocalReferenceCount() {
    // If the table was not replaced there is nothing to restore, and original may hold nothing
    // usable.
    if (active_) {
        tools()->SetJNIFunctionTable(&original);
    }
}

long LocalReferenceCount::alive() const {
    // References in outer frames are still alive while an inner one is open: counts of 2 and 1
    // give 3.
    return std::accumulate(frames.begin(), frames.end(), 0L);
}
