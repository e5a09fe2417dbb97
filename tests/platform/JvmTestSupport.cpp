/*
 * Starts the VM with a print hook that gathers its messages in one string, which tests take and
 * thereby empty, and can tie the Java side's pump to the director's scheduler.
 */
#include "JvmTestSupport.h"

#include <mutex>
#include <utility>

#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/jni/JavaVM.h"
#include "platform/JavaSide.h"

namespace {

// The VM may print from its own threads while a test takes the text.
std::mutex g_outputLock;
std::string g_output;

jint JNICALL keepOutput(FILE*, const char* format, va_list args) {
    char buffer[2048];
    // Longer messages are cut to 2047 characters, but the returned length is that of the full
    // message.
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

bool startPumpedJavaSide(const std::string& classpath) {
    // The order matters: the Java side needs the running VM.
    if (!startTestJavaVM(classpath) || !JavaSide::start(classpath)) {
        return false;
    }
    engine::Director::getInstance()->getScheduler()->schedule(
        [](float) { JavaSide::pump(); }, nullptr, "java-side", 0, engine::REPEAT_FOREVER, 0, false);
    return true;
}
