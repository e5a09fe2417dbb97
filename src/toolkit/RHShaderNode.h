#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {
class ProgramState;
class VertexBuffer;
}  // namespace engine

// Draws one w x h rectangle entirely with a shader program loaded from files. The node keeps its own
// clock for the shader and can be given a life time after which it draws nothing.
//
// What the shader gets: attribute a_position (location 0, two floats, the corner in local space from
// (0, 0) to (w, h)); uniforms u_MVPMatrix (projection x transform), u_resolution (w, h), u_mainColor,
// u_time (running time, frame interval x frames drawn, sin(running time), 0), u_screenSize (window
// size in device pixels, sent when the program is set) and u_extraData (only after setExtraData).
// The built-in vertex stage passes a_position on as the varying vec4 v_position.
class RHShaderNode : public engine::Node {
public:
    static RHShaderNode* create(const std::string& vertexShaderFile, const std::string& fragmentShaderFile,
                                float width, float height);

    bool initWithVertex(const std::string& vertexShaderFile, const std::string& fragmentShaderFile,
                        float width, float height);
    void loadShaderVertex(const std::string& vertexShaderFile, const std::string& fragmentShaderFile);
    virtual void setProgramState(engine::ProgramState* programState);
    engine::ProgramState* getProgramState() const { return _programState.get(); }
    void updateUniforms();

    void setMainColor(const engine::Color4B& color);
    void setExtraData(float a, float b, float c, float d);
    virtual float getLifeTime() const { return _lifeTime; }
    virtual void setLifeTime(float seconds) { _lifeTime = seconds; }
    bool isLifeEnd() const;
    // A part of the quad, in its local space, that the shader draws the same in every frame while
    // only its clock runs (the inside of a turning ring), so that it is not repainted for the clock.
    void setStillArea(const engine::Rect& localArea) { _stillArea = localArea; }
    float getRunningTime() const { return _runningTime; }

    void update(float dt) override;
    void draw(engine::Renderer& renderer, const engine::Mat4& transform, uint32_t flags) override;

    // The vertex stage used when no vertex shader file is given.
    static const char* builtInVertexShader();

protected:
    RHShaderNode() = default;
    ~RHShaderNode() override;

private:
    engine::Rect stillAreaInWorld(const engine::Mat4& transform) const;

    float _lifeTime = -1.0f;
    engine::Vec2 _resolution;
    engine::Color4F _mainColor{0, 0, 1, 1};
    bool _hasExtraData = false;
    float _extraData[4] = {0, 0, 0, 0};
    float _runningTime = 0;
    engine::Rect _stillArea;
    bool _lookChanged = false;  // colour or extra data set since the last draw
    std::string _vertexShaderFile;
    std::string _fragmentShaderFile;
    engine::CustomCommand _drawCommand;
    engine::RefPtr<engine::VertexBuffer> _vertexBuffer;  // the draw command's own buffer
    int _resolutionLocation = -1;
    int _mainColorLocation = -1;
    int _mvpMatrixLocation = -1;
    int _timeLocation = -1;
    int _screenSizeLocation = -1;
    int _extraDataLocation = -1;
    // Held here: the engine's node base keeps no program state.
    engine::RefPtr<engine::ProgramState> _programState;
};
