#include "engine/jni/JavaVM.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/jni/JavaBridge.h"

namespace engine::jni {

namespace {

using CreateJavaVM = jint(JNICALL*)(JavaVM** vm, void** env, void* args);

enum class StartState { NotTried, Running, Failed };
StartState g_state = StartState::NotTried;

CreateJavaVM loadCreateJavaVM() {
    for (const std::string& path : libjvmCandidates()) {
        // Kept loaded for the life of the process: the VM cannot be unloaded.
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
        if (!library) {
            continue;
        }
        if (auto create = reinterpret_cast<CreateJavaVM>(dlsym(library, "JNI_CreateJavaVM"))) {
            return create;
        }
        dlclose(library);
    }
    log("JNI: no libjvm found; set JAVA_HOME to a JDK");
    return nullptr;
}

// A class-data archive built beside the classes holds only the JDK classes they use; mapped in place
// of the JDK's default archive it costs half the memory. An archive this JDK cannot use is skipped,
// and the VM starts without one.
std::string sharedArchiveFor(const std::string& classpath) {
    const std::string archive = classpath.substr(0, classpath.find(':')) + "/" + kSharedArchiveName;
    return access(archive.c_str(), R_OK) == 0 ? archive : "";
}

bool createJavaVM(const JavaVMOptions& options) {
    CreateJavaVM create = loadCreateJavaVM();
    if (!create) {
        return false;
    }
    std::vector<std::string> texts{"-Djava.class.path=" + options.classpath,
                                   // The game keeps the process's own signal handling (Ctrl-C, SIGTERM).
                                   "-Xrs",
                                   // Sized for a handful of small classes, measured in a game: one
                                   // collector thread instead of one per core, the interpreter alone
                                   // (the Java side runs too little to repay a compiler's memory and
                                   // threads), a small heap, code cache and stacks, no shared
                                   // performance-data file, no thread waiting for tools to attach,
                                   // and a table of interned strings sized for the 1500 or so it
                                   // holds (it grows if need be).
                                   "-XX:+UseSerialGC", "-Xms4m", "-Xmx16m", "-Xint", "-Xss256k",
                                   "-XX:ReservedCodeCacheSize=8m", "-XX:-UsePerfData",
                                   "-XX:+DisableAttachMechanism", "-XX:StringTableSize=1024"};
    if (const std::string archive = sharedArchiveFor(options.classpath); !archive.empty()) {
        texts.push_back("-XX:SharedArchiveFile=" + archive);
    }
    texts.insert(texts.end(), options.extra.begin(), options.extra.end());
    std::vector<JavaVMOption> vmOptions;
    for (std::string& text : texts) {
        vmOptions.push_back(JavaVMOption{text.data(), nullptr});
    }
    if (options.printHook) {
        vmOptions.push_back(
            JavaVMOption{const_cast<char*>("vfprintf"), reinterpret_cast<void*>(options.printHook)});
    }
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    args.ignoreUnrecognized = JNI_FALSE;

    JavaVM* vm = nullptr;
    void* env = nullptr;
    const jint status = create(&vm, &env, &args);
    if (status != JNI_OK) {
        log("JNI: the Java VM did not start (%d)", static_cast<int>(status));
        return false;
    }
    setJavaVM(vm);
    return true;
}

}  // namespace

std::vector<std::string> libjvmCandidates() {
    std::vector<std::string> paths;
    if (const char* home = std::getenv("JAVA_HOME"); home && *home) {
        paths.push_back(std::string(home) + "/lib/server/libjvm.so");
    }
#ifdef BRICKVALE_JDK_HOME
    paths.push_back(BRICKVALE_JDK_HOME "/lib/server/libjvm.so");
#endif
    paths.push_back("/usr/lib/jvm/default-java/lib/server/libjvm.so");
    paths.push_back("/usr/lib/jvm/java-17-openjdk-amd64/lib/server/libjvm.so");
    return paths;
}

bool startJavaVM(const JavaVMOptions& options) {
    if (g_state == StartState::NotTried) {
        g_state = createJavaVM(options) ? StartState::Running : StartState::Failed;
    }
    return g_state == StartState::Running;
}

bool startJavaVM(const std::string& classpath) {
    JavaVMOptions options;
    options.classpath = classpath;
    return startJavaVM(options);
}

bool registerNatives(const char* className, const JNINativeMethod* methods, int count) {
    JNIEnv* env = getEnv();
    if (!env) {
        return false;
    }
    jclass type = env->FindClass(className);
    if (!type) {
        env->ExceptionClear();
        log("JNI: class %s not found; its natives stay unbound", className);
        return false;
    }
    const bool bound = env->RegisterNatives(type, methods, count) == JNI_OK;
    if (!bound) {
        clearPendingException(env, "RegisterNatives");
    }
    env->DeleteLocalRef(type);
    return bound;
}

}  // namespace engine::jni
