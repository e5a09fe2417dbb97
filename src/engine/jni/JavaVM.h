#pragma once

#include <jni.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace engine::jni {

using JavaVMPrintHook = jint(JNICALL*)(FILE* stream, const char* format, va_list args);

struct JavaVMOptions {
    std::string classpath;
    std::vector<std::string> extra;  // further VM options, such as "-Xcheck:jni"
    // Receives the VM's own messages (pieces of lines); none: the VM writes to stderr itself.
    JavaVMPrintHook printHook = nullptr;
};

// The class-data archive the VM maps when the first class path entry holds one under this name.
inline constexpr const char* kSharedArchiveName = "shared-classes.jsa";

// Starts a Java VM inside this process and makes it the bridge's VM. libjvm is loaded at run time (see
// libjvmCandidates), so nothing needs it unless a VM is asked for. A process holds one VM: once one runs,
// this answers true without starting another; after a failed start it answers false.
bool startJavaVM(const JavaVMOptions& options);
bool startJavaVM(const std::string& classpath);

// Where libjvm is looked for, in order: $JAVA_HOME, the JDK the build used, the system's default JDK.
std::vector<std::string> libjvmCandidates();

// Binds native methods to a class of the running VM; false (logged) without a VM or the class.
bool registerNatives(const char* className, const JNINativeMethod* methods, int count);

}  // namespace engine::jni
