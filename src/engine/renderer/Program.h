#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

enum class UniformType : uint8_t { Float, Vec2, Vec3, Vec4, Mat4, Int, Sampler2D };

// Number of floats a value of this type holds (ints and samplers travel as one float).
int uniformComponentCount(UniformType type);

struct UniformInfo {
    std::string name;
    UniformType type;
};

// A shader program from GLSL ES 1.00 sources. The uniform table is read from the sources, so locations
// are the same on every backend: a uniform's location is its index in that table, -1 for a name the
// sources do not declare. The GPU side is built by the renderer on first use.
class Program : public Ref {
public:
    static Program* create(const std::string& vertexSource, const std::string& fragmentSource);

    const std::string& getVertexSource() const { return _vertexSource; }
    const std::string& getFragmentSource() const { return _fragmentSource; }
    const std::vector<UniformInfo>& getUniforms() const { return _uniforms; }
    int getUniformLocation(const std::string& name) const;

private:
    Program(std::string vertexSource, std::string fragmentSource);

    std::string _vertexSource;
    std::string _fragmentSource;
    std::vector<UniformInfo> _uniforms;
};

// Uniform declarations of one GLSL source, in order of appearance; comments and precision words skipped.
std::vector<UniformInfo> parseUniformDeclarations(const std::string& source);

// A program plus the uniform values to draw with. Values are kept between frames; a value counts as
// pending from when it is set until a backend sends it.
class ProgramState : public Ref {
public:
    static ProgramState* create(Program* program);

    Program* getProgram() const { return _program.get(); }

    // Ignores location -1 and a count that does not match the uniform's type.
    void setUniform(int location, const float* values, int count);
    void setUniformFloat(int location, float value) { setUniform(location, &value, 1); }

    struct Value {
        float data[16] = {};
        bool set = false;
        bool pending = false;
    };
    const std::vector<Value>& getValues() const { return _values; }
    // Backends call this after sending the pending values.
    void clearPending();
    // A backend whose GPU program last drew with another state must send every set value again.
    void markAllPending();

private:
    explicit ProgramState(Program* program);

    RefPtr<Program> _program;
    std::vector<Value> _values;
};

}  // namespace engine
