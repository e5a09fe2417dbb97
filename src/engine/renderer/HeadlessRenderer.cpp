/*
 * Stands in for a drawing backend by recording which pending uniform values each custom batch
 * would send, then marking them as sent.
 */
#include "engine/renderer/HeadlessRenderer.h"

#include <cstring>

#include "engine/renderer/Program.h"

namespace engine {

// The pointer leads into _sent, so it is good only until the next executeFrame.
const float* HeadlessRenderer::findSentUniform(uint32_t batch, int location) const {
    for (const SentUniform& sent : _sent) {
        if (sent.batch == batch && sent.location == location) {
            return sent.data;
        }
    }
    return nullptr;
}

void HeadlessRenderer::executeFrame() {
    _sent.clear();
    const auto& batches = getBatches();
    for (size_t i = 0; i < batches.size(); ++i) {
        if (batches[i].kind != BatchKind::Custom) {
            continue;
        }
        ProgramState* state = batches[i].custom.programState;
        // A program seen for the first time gets a null entry, so its state counts as changed and
        // all its set values are sent. The map outlives the frame, so an unchanged state sends
        // only new values.
        const ProgramState*& last = _lastStateOfProgram[state->getProgram()];
        if (last != state) {
            state->markAllPending();
            last = state;
        }
        const auto& values = state->getValues();
        for (size_t location = 0; location < values.size(); ++location) {
            if (values[location].pending) {
                SentUniform sent{static_cast<uint32_t>(i), static_cast<int>(location), {}};
                std::memcpy(sent.data, values[location].data, sizeof sent.data);
                _sent.push_back(sent);
            }
        }
        state->clearPending();
    }
    ++_framesDrawn;
}

}  // namespace engine
