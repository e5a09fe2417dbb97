/*
 * Tests the calls between C++ and Java in both directions against a Java class that can be
 * scripted. A test first tells that class what to answer or throw, then calls the C++ function,
 * and finally compares the result, the calls Java recorded and the lines the engine logged. Tables
 * pair each Java method name with its C++ function, so loops can detect one wired to another's
 * method. The scripted answers live on the Java side and outlast a test, which is why the fixture
 * resets them before each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "JvmTestSupport.h"
#include "LocalReferenceCount.h"
#include "RecordingListener.h"
#include "engine/base/Log.h"
#include "engine/jni/JavaBridge.h"
#include "platform/JavaSide.h"
#include "platform/PlatformHandler.h"
#include "platform/RHAdManager.h"

namespace {

using engine::jni::callStaticIntMethod;
using engine::jni::callStaticStringMethod;
using engine::jni::callStaticVoidMethod;

constexpr const char* kClass = PlatformHandler::kJavaClass;

struct Flag {
    const char* name;
    bool (*ask)();
};
// The names serve as keys for the scripted answers, so they must match the Java methods exactly.
const Flag kFlags[] = {
    {"isShowSplashScene", PlatformHandler::isShowSplashScene},
    {"isBangsScreen", PlatformHandler::isBangsScreen},
    {"isShowBanner", PlatformHandler::isShowBanner},
    {"isShowAboutBtn", PlatformHandler::isShowAboutBtn},
    {"isShowMoreGameBtn", PlatformHandler::isShowMoreGameBtn},
    {"isShowRateGameBtn", PlatformHandler::isShowRateGameBtn},
};

struct Text {
    const char* name;
    std::string (*ask)();
};
const Text kTexts[] = {
    {"getGameAgeStr", PlatformHandler::getGameAgeStr},
    {"getRegistrationNum", PlatformHandler::getRegistrationNum},
    {"getGameTitleStr", PlatformHandler::getGameTitleStr},
};

struct Command {
    const char* name;
    void (*run)();
};
// Each name is also the text expected back from the Java call record, followed by a semicolon.
const Command kCommands[] = {
    {"showExitView", PlatformHandler::showExitView},
    {"showAbout", PlatformHandler::showAbout},
    {"showMoreGame", PlatformHandler::showMoreGame},
    {"rateGame", PlatformHandler::rateGame},
    {"loadInterstitialAd", PlatformHandler::loadInterstitialAd},
    {"showInterstitialAd", PlatformHandler::showInterstitialAd},
    {"loadRewardAd", PlatformHandler::loadRewardAd},
    {"showRewardAd", PlatformHandler::showRewardAd},
};

// Sets what the named Java method returns from now on, until it is answered differently or the
// class is reset.
void answerFlag(const char* method, bool value) {
    callStaticVoidMethod(kClass, "answerFlag", "(Ljava/lang/String;Z)V", method, value);
}
void answerText(const char* method, const std::string& value) {
    callStaticVoidMethod(kClass, "answerText", "(Ljava/lang/String;Ljava/lang/String;)V", method, value);
}
// Makes the named method throw with this message even if an answer is set for it; a reset lifts
// the failure.
void failWith(const char* method, const char* message) {
    callStaticVoidMethod(kClass, "failWith", "(Ljava/lang/String;Ljava/lang/String;)V", method, message);
}
// Returns the calls recorded since the last take, in order and each ended by a semicolon, and
// empties the record. Arguments appear in parentheses, as in setBannerAdVisible(true).
std::string takeCalls() {
    return callStaticStringMethod(kClass, "takeCalls", "()Ljava/lang/String;");
}

// The Java side of the tests is on the class path; the natives are bound as the desktop game binds them.
class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(startTestJavaVM(PLATFORM_BRIDGE_CLASSES));
        ASSERT_TRUE(JavaSide::bindNatives());
        callStaticVoidMethod(kClass, "reset", "()V");
        // Drops output left from starting the VM or from an earlier test, so the teardown judges
        // this test alone.
        takeJavaVMOutput();
        engine::setLogSink([this](const std::string& line) { log.push_back(line); });
    }
    void TearDown() override {
        engine::setLogSink(nullptr);
        // The advertisement state lives in a singleton, so without this the readiness set by one
        // test would carry over to the next.
        RHAdManager::releaseInstance();
        JNIEnv* env = engine::jni::getEnv();
        ASSERT_NE(env, nullptr);
        EXPECT_FALSE(env->ExceptionCheck());
        // JNI checking complains here about pending exceptions, bad arguments and leaked references.
        EXPECT_EQ(takeJavaVMOutput(), "");
    }

    std::vector<std::string> log;
};

TEST_F(BridgeTest, EachFlagComesFromItsOwnMethod) {
    for (const Flag& raised : kFlags) {
        callStaticVoidMethod(kClass, "reset", "()V");
        answerFlag(raised.name, true);
        // Asks all flags while one is raised. A function bound to the wrong method would answer
        // true in another flag's round and false in its own.
        for (const Flag& flag : kFlags) {
            EXPECT_EQ(flag.ask(), &flag == &raised) << flag.name << " with " << raised.name << " raised";
        }
        // Lowering the flag again shows that the answer is fetched on each call and not
        // remembered.
        answerFlag(raised.name, false);
        EXPECT_FALSE(raised.ask()) << raised.name;
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(BridgeTest, EachTextComesFromItsOwnMethod) {
    // All answers are set before the first is read, so a mix-up between methods yields the wrong
    // text and not an empty one.
    for (const Text& text : kTexts) {
        answerText(text.name, std::string("answer of ") + text.name);
    }
    for (const Text& text : kTexts) {
        EXPECT_EQ(text.ask(), std::string("answer of ") + text.name);
        EXPECT_EQ(takeCalls(), std::string(text.name) + ";");
    }
}

// Texts are real UTF-8, not the JVM's modified form, and null is empty.
TEST_F(BridgeTest, TextsConvertToUtf8) {
    const struct {
        // Selects a string that the Java side makes itself, so only the conversion from Java to
        // C++ is tested here.
        int sample;
        // Modified UTF-8 would give six bytes for a character outside the basic plane and two for
        // a zero character; here they must take four and one. The case with the zero passes its
        // length, since a plain literal would end there.
        std::string utf8;
    } cases[] = {
        {0, "\xE4\xB8\xAD\xE6\x96\x87\xE6\xA0\x87\xE9\xA2\x98"},
        {1, "rate \xF0\x9F\x98\x80!"},
        {2, std::string("a\0b", 3)},
        {3, "x\xEF\xBF\xBDy"},
        {4, ""},
    };
    for (const auto& c : cases) {
        callStaticVoidMethod(kClass, "answerSample", "(Ljava/lang/String;I)V", "getRegistrationNum",
                             c.sample);
        EXPECT_EQ(PlatformHandler::getRegistrationNum(), c.utf8) << "sample " << c.sample;
    }
    // Sets a text first, so the empty result below must come from the null that replaces it.
    answerText("getGameTitleStr", "set");
    callStaticVoidMethod(kClass, "answerNull", "(Ljava/lang/String;)V", "getGameTitleStr");
    EXPECT_EQ(PlatformHandler::getGameTitleStr(), "");
    EXPECT_TRUE(log.empty());
}

TEST_F(BridgeTest, CommandsReachTheirMethods) {
    for (const Command& command : kCommands) {
        command.run();
        EXPECT_EQ(takeCalls(), std::string(command.name) + ";");
    }
    PlatformHandler::setBannerAdVisible(true);
    PlatformHandler::setBannerAdVisible(false);
    EXPECT_EQ(takeCalls(), "setBannerAdVisible(true);setBannerAdVisible(false);");
    EXPECT_TRUE(log.empty());
}

// A throwing Java method gives the default and one log line; the next call works again.
TEST_F(BridgeTest, JavaExceptionsAreSurvived) {
    // With real answers in place, the false and the empty text below can only result from the
    // exceptions.
    answerFlag("isShowAboutBtn", true);
    answerText("getGameAgeStr", "12+");
    // The line break in the message checks that the log stays at one line per failure; it is
    // expected back as a space.
    failWith("isShowAboutBtn", "about\nfailed");
    failWith("getGameAgeStr", "age failed");
    failWith("showRewardAd", "no network");

    EXPECT_FALSE(PlatformHandler::isShowAboutBtn());
    EXPECT_EQ(PlatformHandler::getGameAgeStr(), "");
    PlatformHandler::showRewardAd();
    EXPECT_EQ(takeCalls(), "isShowAboutBtn;getGameAgeStr;showRewardAd;");

    const char* expected[][2] = {
        {"isShowAboutBtn", "about failed"}, {"getGameAgeStr", "age failed"}, {"showRewardAd", "no network"}};
    ASSERT_EQ(log.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NE(log[i].find(expected[i][0]), std::string::npos) << log[i];
        EXPECT_NE(log[i].find("java.lang.IllegalStateException"), std::string::npos) << log[i];
        EXPECT_NE(log[i].find(expected[i][1]), std::string::npos) << log[i];
        EXPECT_EQ(log[i].find('\n'), std::string::npos) << log[i];
    }

    callStaticVoidMethod(kClass, "reset", "()V");
    answerFlag("isShowAboutBtn", true);
    EXPECT_TRUE(PlatformHandler::isShowAboutBtn());

    // An exception some other code left pending is reported and does not spoil the next call.
    JNIEnv* env = engine::jni::getEnv();
    jclass error = env->FindClass("java/lang/IllegalArgumentException");
    // The exception stays pending in this thread. JNI permits few calls in that state,
    // DeleteLocalRef among them, so the bridge has to clear it before its own lookup.
    env->ThrowNew(error, "left behind");
    env->DeleteLocalRef(error);
    log.clear();
    EXPECT_TRUE(PlatformHandler::isShowAboutBtn());
    // The one line belongs to the exception left behind; the call itself succeeds and adds none.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("left behind"), std::string::npos) << log[0];
}

TEST_F(BridgeTest, CallbacksFromJavaActOnTheAdvertisementStateAtOnce) {
    RecordingListener* listener = RecordingListener::make();
    RHAdManager* ads = RHAdManager::getInstance();
    ads->addAListener(listener);
    // Forgets anything received on registration, so the indexes below count from the first
    // callback.
    listener->seen.clear();
    // Goes from C++ into Java, which calls the bound native. The effect must be there on return,
    // as the checks follow without running a frame.
    const auto callBack = [](const char* which, bool value) {
        callStaticVoidMethod(kClass, "callBack", "(Ljava/lang/String;Z)V", which, value);
    };

    callBack("rewardAdReady", true);
    EXPECT_TRUE(ads->getIsRewardAdReady());
    callBack("rewardAdReady", true);
    callBack("interstitialAdReady", true);
    EXPECT_TRUE(ads->getIsInterstitialAdReady());
    // Three callbacks have run, one of them repeating a state already set, yet only two records
    // are expected.
    EXPECT_EQ(listener->seen.size(), 2u);

    ads->setRewardTag(RHAdManager::kReviveRewardTag);
    callBack("rewardAdHandle", false);
    callBack("rewardAdHandle", true);
    ASSERT_EQ(listener->seen.size(), 4u);
    // A failed reward is reported as -1 and not as 0, a granted one as 1.
    EXPECT_EQ(listener->seen[2].rewardResult, -1);
    EXPECT_EQ(listener->seen[3].rewardResult, 1);
    for (const auto& seen : listener->seen) {
        EXPECT_EQ(seen.code, 3);
    }
    // The tag set before the two reward callbacks is still there after both.
    EXPECT_EQ(ads->getRewardTag(), 17);

    callBack("rewardAdReady", false);
    EXPECT_FALSE(ads->getIsRewardAdReady());
    EXPECT_EQ(listener->seen.size(), 5u);
    // Unregisters the listener before the test gives up its reference, so the manager is not left
    // calling a released object.
    ads->removeAListener(listener);
    listener->release();
}

TEST_F(BridgeTest, CallsPassArgumentsAndResults) {
    EXPECT_EQ(callStaticIntMethod(kClass, "sum", "(II)I", 40, 2), 42);
    EXPECT_EQ(callStaticIntMethod(kClass, "sum", "(II)I", -7, 3), -4);
    EXPECT_EQ(callStaticStringMethod(kClass, "join", "(Ljava/lang/String;ZI)Ljava/lang/String;",
                                     "h\xC3\xA9llo \xF0\x9F\x98\x80", true, 7),
              "h\xC3\xA9llo \xF0\x9F\x98\x80|true|7");

    const struct {
        std::string utf8;
        // The UTF-16 units Java received, in hexadecimal. A character outside the basic plane
        // arrives as two units, while each malformed sequence here becomes a single fffd, whether
        // it has one byte or three.
        const char* units;
    } cases[] = {
        {"\xE4\xB8\xAD", "4e2d"},
        {"\xF0\x9F\x98\x80", "d83d de00"},
        {std::string("a\0b", 3), "61 0 62"},
        {"\xFF", "fffd"},          // not UTF-8
        {"\xC0\xAF", "fffd"},      // an overlong form
        {"\xED\xA0\x80", "fffd"},  // an encoded surrogate
        {"\xE4\xB8", "fffd"},      // cut short
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(callStaticStringMethod(kClass, "unitsOf", "(Ljava/lang/String;)Ljava/lang/String;", c.utf8),
                  c.units);
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(BridgeTest, MissingMethodsGiveTheDefault) {
    const struct {
        const char* name;
        // The second case names a method that exists, but with long parameters, so the lookup has
        // to fail on the signature before the int arguments are passed.
        const char* signature;
    } cases[] = {{"noSuchMethod", "()I"}, {"sum", "(JJ)I"}};
    for (const auto& c : cases) {
        EXPECT_EQ(callStaticIntMethod(kClass, c.name, c.signature, 1, 2), 0);
    }
    // JNI matches the return type too, so asking for an int result does not find the boolean
    // method.
    EXPECT_FALSE(engine::jni::callStaticBooleanMethod(kClass, "isShowSplashScene", "()I"));
    EXPECT_EQ(callStaticStringMethod(kClass, "sum", "()Ljava/lang/String;"), "");
    EXPECT_FALSE(
        engine::jni::callStaticBooleanMethod("com/pelorin/shelfkit/Absent", "isShowSplashScene", "()Z"));
    // Two lines come from the loop and three from the single calls, which puts the absent class
    // last, at index 4.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_NE(log[0].find("noSuchMethod"), std::string::npos) << log[0];
    EXPECT_NE(log[4].find("com/pelorin/shelfkit/Absent"), std::string::npos) << log[4];
}

// Every reference the bridge makes it deletes: counted through the VM's own function table, over many
// calls, answers and failures.
TEST_F(BridgeTest, CallsLeaveNoLocalReferencesBehind) {
    JNIEnv* env = engine::jni::getEnv();
    answerText("getGameAgeStr", "12+");
    // Holds the references leaked on purpose below, so that popping this frame frees them before
    // the real measurement.
    ASSERT_EQ(env->PushLocalFrame(64), 0);
    {
        LocalReferenceCount count;
        ASSERT_TRUE(count.isActive());
        // The count itself sees a leak, and a frame popped takes its references with it.
        jclass type = env->FindClass(kClass);
        for (int i = 0; i < 40; ++i) {
            env->NewLocalRef(type);
        }
        // One reference from FindClass and forty from the loop.
        EXPECT_EQ(count.alive(), 41);
        ASSERT_EQ(env->PushLocalFrame(4), 0);
        env->NewLocalRef(type);
        env->PopLocalFrame(nullptr);
        // The reference made inside the popped frame raised the count to 42, and popping brings it
        // back to 41.
        EXPECT_EQ(count.alive(), 41);
        ASSERT_EQ(env->PushLocalFrame(64), 0);
        // The class reference belongs to the outer frame but is deleted inside an inner one, and
        // the count must still drop to 40.
        env->DeleteLocalRef(type);
        EXPECT_EQ(count.alive(), 40);
        env->PopLocalFrame(nullptr);
    }
    env->PopLocalFrame(nullptr);

    // A fresh counter after the trial one has gone out of scope, so the real measurement starts
    // from zero.
    LocalReferenceCount count;
    ASSERT_TRUE(count.isActive());
    // Each round makes eleven calls, 2200 in all, so even a leak in a single method would show as
    // 200 references.
    for (int i = 0; i < 200; ++i) {
        for (const Flag& flag : kFlags) {
            flag.ask();
        }
        for (const Text& text : kTexts) {
            text.ask();
        }
        PlatformHandler::setBannerAdVisible(true);
        callStaticStringMethod(kClass, "join", "(Ljava/lang/String;ZI)Ljava/lang/String;", "a", false, i);
    }
    EXPECT_EQ(count.alive(), 0) << "after the answered calls";
    // Repeats the measurement on the exception path, where the thrown object and its message need
    // references of their own.
    failWith("getGameAgeStr", "again");
    for (int i = 0; i < 200; ++i) {
        PlatformHandler::getGameAgeStr();
    }
    EXPECT_EQ(count.alive(), 0) << "after the failed calls";
}

// A thread the VM does not know is attached for its calls and detached when it ends.
TEST_F(BridgeTest, OtherThreadsAreAttachedAndDetached) {
    // An attached native thread counts as a Java thread, so a worker that never detached would
    // make the later count higher.
    const int javaThreadsBefore = callStaticIntMethod("java/lang/Thread", "activeCount", "()I");
    bool wasDetached = false;
    int answer = 0;
    bool attachedAfter = false;
    std::thread worker([&] {
        void* env = nullptr;
        // GetEnv only reports the state and does not attach, so this shows that the bridge call
        // below does the attaching.
        wasDetached = engine::jni::getJavaVM()->GetEnv(&env, JNI_VERSION_1_6) == JNI_EDETACHED;
        answer = callStaticIntMethod(kClass, "sum", "(II)I", 20, 22);
        // The thread stays attached after the call, so the detaching is left to the end of the
        // thread.
        attachedAfter = engine::jni::getJavaVM()->GetEnv(&env, JNI_VERSION_1_6) == JNI_OK;
    });
    // The count below is meaningful only once the worker has ended, because detaching is part of
    // its exit.
    worker.join();
    EXPECT_TRUE(wasDetached);
    EXPECT_EQ(answer, 42);
    EXPECT_TRUE(attachedAfter);
    EXPECT_EQ(callStaticIntMethod("java/lang/Thread", "activeCount", "()I"), javaThreadsBefore);
}

}  // namespace
