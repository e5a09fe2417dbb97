#pragma once

#include "engine/testing/TemporaryDir.h"

namespace bvtest {

// A fresh directory, removed with everything in it when the test ends.
class TempDir : public engine::testing::TemporaryDir {
public:
    TempDir() : TemporaryDir("sdl") {}
};

}  // namespace bvtest
