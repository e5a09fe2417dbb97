/*
 * Paints a rectangle of two triangles with a shader program and tells the renderer which part of
 * the world has to be repainted. Initialising loads the program, schedules the updates and fills
 * the vertex buffer; after that update advances the clock and draw sends the changing uniforms and
 * submits the command. Uniform locations are looked up whenever a program state is set, because
 * draw relies on them. The running time drives both the shader's animation and the end of the
 * node's life.
 */
#include "toolkit/RHShaderNode.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/app/Director.h"
#include "engine/base/Unowned.h"
#include "engine/files/FileUtils.h"
#include "engine/renderer/DamageRegion.h"
#include "engine/renderer/MatrixMath.h"
#include "engine/renderer/Program.h"
#include "engine/renderer/VertexBuffer.h"

using namespace engine;

namespace {

const char* const kBuiltInVertexShader = R"(
attribute vec4 a_position;
uniform mat4 u_MVPMatrix;
varying vec4 v_position;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_position = a_position;
}
)";

// Gives an empty string when the file cannot be located, without trying to read it.
std::string readShader(const std::string& file) {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(file);
    return path.empty() ? std::string() : files->getStringFromFile(path);
}

}  // namespace

const char* RHShaderNode::builtInVertexShader() {
    return kBuiltInVertexShader;
}

RHShaderNode* RHShaderNode::create(const std::string& vertexShaderFile, const std::string& fragmentShaderFile,
                                   float width, float height) {
    return engine::makeUnowned(new (std::nothrow) RHShaderNode(), [&](RHShaderNode* node) {
        return node->initWithVertex(vertexShaderFile, fragmentShaderFile, width, height);
    });
}

RHShaderNode::~RHShaderNode() = default;

bool RHShaderNode::initWithVertex(const std::string& vertexShaderFile, const std::string& fragmentShaderFile,
                                  float width, float height) {
    if (!Node::init()) {
        return false;
    }
    _vertexShaderFile = vertexShaderFile;
    _fragmentShaderFile = fragmentShaderFile;
    loadShaderVertex(vertexShaderFile, fragmentShaderFile);
    _runningTime = 0;
    _resolution = Vec2(width, height);
    scheduleUpdate();
    setContentSize(Size(width, height));
    setAnchorPoint(Vec2(0.5f, 0.5f));

    // One attribute at location 0 made of two floats, hence 8 bytes from one vertex to the next.
    _vertexBuffer = VertexBuffer::create({{0, 2, 0}}, 8);
    // Two triangles share the diagonal from (0, 0) to (width, height). They wind in opposite
    // directions, so with face culling switched on one half of the quad would vanish.
    const float corners[12] = {0, 0, width, 0, width, height, 0, 0, 0, height, width, height};
    _vertexBuffer->setData(corners, 6);
    _drawCommand.vertexBuffer = _vertexBuffer.get();
    return true;
}

void RHShaderNode::loadShaderVertex(const std::string& vertexShaderFile,
                                    const std::string& fragmentShaderFile) {
    const std::string fragment = readShader(fragmentShaderFile);
    // Only the vertex stage has a built-in fallback, chosen by an empty file name; a fragment
    // shader file is needed in any case.
    const std::string vertex =
        vertexShaderFile.empty() ? std::string(kBuiltInVertexShader) : readShader(vertexShaderFile);
    setProgramState(ProgramState::create(Program::create(vertex, fragment)));
}

void RHShaderNode::setProgramState(ProgramState* programState) {
    // Setting the same state again keeps the held reference but still refreshes the command and
    // the uniforms below.
    if (programState != _programState.get()) {
        _programState = programState;
    }
    // The command has its own pointer to the state, which must follow each change or the next draw
    // would go on using the previous one.
    _drawCommand.programState = _programState.get();
    updateUniforms();
}

void RHShaderNode::updateUniforms() {
    if (!_programState) {
        return;
    }
    // Locations belong to one linked program, so those of an earlier program cannot be kept.
    const Program* program = _programState->getProgram();
    _resolutionLocation = program->getUniformLocation("u_resolution");
    _mainColorLocation = program->getUniformLocation("u_mainColor");
    _mvpMatrixLocation = program->getUniformLocation("u_MVPMatrix");
    _timeLocation = program->getUniformLocation("u_time");
    _screenSizeLocation = program->getUniformLocation("u_screenSize");
    _extraDataLocation = program->getUniformLocation("u_extraData");

    // The frame size is the drawable's size in device pixels: the retina factor is already in it.
    const Size frame = Director::getInstance()->getFrameSize();
    const float screenSize[2] = {frame.width, frame.height};
    // Sent here and not in draw, so a new frame size reaches the shader through another call of
    // updateUniforms.
    _programState->setUniform(_screenSizeLocation, screenSize, 2);
}

void RHShaderNode::setMainColor(const Color4B& color) {
    // Maps channels of 0 to 255 onto 0 to 1; 51 becomes 0.2.
    _mainColor = Color4F{color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f};
    _lookChanged = true;
}

void RHShaderNode::setExtraData(float a, float b, float c, float d) {
    _extraData[0] = a;
    _extraData[1] = b;
    _extraData[2] = c;
    _extraData[3] = d;
    // Stays set from the first call on, so every later submitted draw sends the four values.
    _hasExtraData = true;
    _lookChanged = true;
}

bool RHShaderNode::isLifeEnd() const {
    // A life time of zero or less, such as the initial -1, means no end. The comparison is strict:
    // with a life time of 2 the node still draws at exactly 2 seconds and stops beyond it.
    return _lifeTime > 0 && _runningTime > _lifeTime;
}

void RHShaderNode::update(float dt) {
    _runningTime += dt;
}

// Maps the still area into world space, or gives an empty rectangle when none is set or the
// transform has tilted it. An empty result means that no part is exempt from repainting.
Rect RHShaderNode::stillAreaInWorld(const Mat4& transform) const {
    if (_stillArea.size.width <= 0 || _stillArea.size.height <= 0) {
        return Rect();
    }
    const Vec2 low = transformPoint(transform, _stillArea.getMinX(), _stillArea.getMinY());
    const Vec2 right = transformPoint(transform, _stillArea.getMaxX(), _stillArea.getMinY());
    const Vec2 up = transformPoint(transform, _stillArea.getMinX(), _stillArea.getMaxY());
    const Vec2 high = transformPoint(transform, _stillArea.getMaxX(), _stillArea.getMaxY());
    // Turned, it is no rectangle of the world any more.
    if (low.y != right.y || low.x != up.x) {
        return Rect();
    }
    // Minimum and absolute difference keep the size positive under mirroring: a 4 wide area
    // starting at 0 and scaled by -1 in x gives low.x 0 and high.x -4, so the rectangle starts at
    // -4 with width 4.
    return Rect(std::min(low.x, high.x), std::min(low.y, high.y), std::abs(high.x - low.x),
                std::abs(high.y - low.y));
}

void RHShaderNode::draw(Renderer& renderer, const Mat4& transform, uint32_t /*flags*/) {
    if (isLifeEnd() || !_programState) {
        return;
    }
    _drawCommand.blend = BlendMode::Alpha;
    const float resolution[2] = {_resolution.x, _resolution.y};
    const float mainColor[4] = {_mainColor.r, _mainColor.g, _mainColor.b, _mainColor.a};
    // The transform is applied first and the projection second, so the order of the factors
    // matters.
    const Mat4 mvp = renderer.getProjection() * transform;
    Director* director = Director::getInstance();
    // The second value is independent of this node's clock: an interval of 1/60 and 120 frames
    // give 2 seconds, however long the node has been running.
    const float time[4] = {_runningTime,
                           director->getAnimationInterval() * static_cast<float>(director->getTotalFrames()),
                           std::sin(_runningTime), 0};
    _programState->setUniform(_resolutionLocation, resolution, 2);
    _programState->setUniform(_mainColorLocation, mainColor, 4);
    _programState->setUniform(_mvpMatrixLocation, mvp.m, 16);
    _programState->setUniform(_timeLocation, time, 4);
    if (_hasExtraData) {
        _programState->setUniform(_extraDataLocation, _extraData, 4);
    }
    // The quad's corners in the world, so that only its rectangle is repainted while it animates.
    const Vec2 corners[4] = {transformPoint(transform, 0, 0), transformPoint(transform, _resolution.x, 0),
                             transformPoint(transform, 0, _resolution.y),
                             transformPoint(transform, _resolution.x, _resolution.y)};
    // Starts at a real corner, since starting from (0, 0) could stretch the box to the world's
    // origin. Taking in all four corners also covers a turned quad.
    Rect bounds(corners[0].x, corners[0].y, 0, 0);
    for (const Vec2& corner : corners) {
        bounds = unionOf(bounds, Rect(corner.x, corner.y, 0, 0));
    }
    _drawCommand.bounds = bounds;
    // A new colour or new extra data can alter the still part too, so this one draw gives up the
    // exemption. The flag is cleared right after, and the next draw can use the still area again.
    _drawCommand.stillArea = _lookChanged ? Rect() : stillAreaInWorld(transform);
    _lookChanged = false;
    // The renderer counts the command as one draw call of its six vertices.
    renderer.drawCustom(_drawCommand);
}
