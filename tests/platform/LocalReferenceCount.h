#pragma once

#include <jni.h>

// Counts the local references made and deleted through JNI while it lives, by putting its own entries
// into the VM's JNI function table (a standard JVMTI service, so it holds on any JDK). References made
// in a local frame that has since been popped are counted as gone. C++ callers reach the variadic calls
// through their va_list forms, which are the ones counted.
class LocalReferenceCount {
public:
    LocalReferenceCount();
    ~LocalReferenceCount();
    LocalReferenceCount(const LocalReferenceCount&) = delete;
    LocalReferenceCount& operator=(const LocalReferenceCount&) = delete;

    // Whether the counting entries are in place.
    bool isActive() const { return active_; }
    // Local references made and not deleted since the count began.
    long alive() const;

private:
    bool active_ = false;
};
