#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/jni/JavaVM.h"

namespace {

// JAVA_HOME set to `value` while it lives.
class JavaHome {
public:
    explicit JavaHome(const char* value) {
        if (const char* old = std::getenv("JAVA_HOME")) {
            _old = old;
        }
        ::setenv("JAVA_HOME", value, 1);
    }
    ~JavaHome() { _old ? ::setenv("JAVA_HOME", _old->c_str(), 1) : ::unsetenv("JAVA_HOME"); }
    JavaHome(const JavaHome&) = delete;
    JavaHome& operator=(const JavaHome&) = delete;

private:
    std::optional<std::string> _old;
};

// The JDK named by JAVA_HOME comes first, and every JDK offers its Zero VM before its server VM.
TEST(JavaVMCandidatesTest, EachJdkOffersItsZeroVmBeforeItsServerVm) {
    const JavaHome home("/opt/a-jdk");
    const std::vector<std::string> paths = engine::jni::libjvmCandidates();
    ASSERT_GE(paths.size(), 4u);
    ASSERT_EQ(paths.size() % 2, 0u);
    EXPECT_EQ(paths[0], "/opt/a-jdk/lib/zero/libjvm.so");
    EXPECT_EQ(paths[1], "/opt/a-jdk/lib/server/libjvm.so");
    for (size_t i = 0; i < paths.size(); i += 2) {
        const std::string jdk = paths[i].substr(0, paths[i].rfind("/lib/"));
        EXPECT_EQ(paths[i], jdk + "/lib/zero/libjvm.so");
        EXPECT_EQ(paths[i + 1], jdk + "/lib/server/libjvm.so");
    }
}

}  // namespace
