#pragma once

#include <unordered_map>
#include <vector>

#include "engine/renderer/Renderer.h"

namespace engine {

// Draws nothing; keeps the last frame's batches, quads and the uniform values each custom command
// sent, so tests can look at what a scene would draw.
class HeadlessRenderer : public Renderer {
public:
    struct SentUniform {
        uint32_t batch;  // index into getBatches()
        int location;
        float data[16];
    };
    const std::vector<SentUniform>& getSentUniforms() const { return _sent; }
    // The values of `location` sent by batch `batch`, or null when it sent none.
    const float* findSentUniform(uint32_t batch, int location) const;
    uint32_t getFramesDrawn() const { return _framesDrawn; }

protected:
    void executeFrame() override;

private:
    std::vector<SentUniform> _sent;
    std::unordered_map<const Program*, const ProgramState*> _lastStateOfProgram;
    uint32_t _framesDrawn = 0;
};

}  // namespace engine
