#include "JvmTestSupport.h"

#include <mutex>
#include <utility>

#include "engine/jni/JavaVM.h"

namespace {

std::mutex g_outputLock;
std::string g_output;

jint JNICALL keepOutput(FILE*, const char* format, va_list args) {
    char buffer[2048];
    const int length = vsnprintf(buffer, sizeof buffer, format, args);
    std::lock_guard<std::mutex> lock(g_outputLock);
    g_output += buffer;
    return length;
}

}  // namespace

bool startTestJavaVM(const std::string& classpath, const std::vector<std::string>& extra) {
    engine::jni::JavaVMOptions options;
    options.classpath = classpath;
    options.extra = {"-Xcheck:jni"};
    options.extra.insert(options.extra.end(), extra.begin(), extra.end());
    options.printHook = keepOutput;
    return engine::jni::startJavaVM(options);
}

std::string takeJavaVMOutput() {
    std::lock_guard<std::mutex> lock(g_outputLock);
    return std::exchange(g_output, {});
}
