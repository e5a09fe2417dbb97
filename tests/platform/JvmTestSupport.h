#pragma once

#include <string>
#include <vector>

// Starts this process's one Java VM on `classpath`, with JNI checking on and the VM's own messages kept.
bool startTestJavaVM(const std::string& classpath, const std::vector<std::string>& extra = {});

// The VM's messages since the last call; JNI checking writes its warnings here.
std::string takeJavaVMOutput();

// Starts the test VM and the game's Java side on `classpath`, pumped by the director every frame as
// the desktop program does.
bool startPumpedJavaSide(const std::string& classpath);
