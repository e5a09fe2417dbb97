/*
 * Reads uniform declarations out of shader text and stores the values to draw with. The Program
 * constructor parses both sources into one table, and a position in that table is the uniform's
 * location. ProgramState holds one value slot for each table entry, so the same number indexes
 * both. setUniform marks a slot as pending, and a backend reads the pending slots and then calls
 * clearPending.
 */
#include "engine/renderer/Program.h"

#include <cctype>
#include <cstring>
#include <new>
#include <utility>

namespace engine {

int uniformComponentCount(UniformType type) {
    switch (type) {
        case UniformType::Float:
        case UniformType::Int:
        case UniformType::Sampler2D:
            return 1;
        case UniformType::Vec2:
            return 2;
        case UniformType::Vec3:
            return 3;
        case UniformType::Vec4:
            return 4;
        case UniformType::Mat4:
            return 16;
    }
    return 0;
}

namespace {

// The source without comments and preprocessor lines, so that only declarations remain.
std::string stripComments(const std::string& source) {
    std::string out;
    out.reserve(source.size());
    bool lineStart = true;
    for (size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        // Only the directive's own line goes; declarations in every branch of an #if remain.
        // lineStart stays true, so a directive on the next line is caught too.
        if (lineStart && c == '#') {
            while (i < source.size() && source[i] != '\n') {
                ++i;
            }
            out.push_back('\n');
            continue;
        }
        // Blanks leave lineStart as it is, so an indented # still starts a directive.
        if (c != ' ' && c != '\t') {
            lineStart = c == '\n';
        }
        if (source.compare(i, 2, "//") == 0) {
            while (i < source.size() && source[i] != '\n') {
                ++i;
            }
            out.push_back('\n');
        } else if (source.compare(i, 2, "/*") == 0) {
            const size_t end = source.find("*/", i + 2);
            // Stops on the closing slash, which the loop's ++i then passes; an unclosed comment
            // runs to the end of the source.
            i = end == std::string::npos ? source.size() : end + 1;
            // The space keeps the words on both sides of the comment from running together.
            out.push_back(' ');
        } else {
            out.push_back(source[i]);
        }
    }
    return out;
}

// Leaves `type` untouched for a word not in the table; the parser then skips that declaration.
bool typeFromName(const std::string& word, UniformType& type) {
    static const struct {
        const char* name;
        UniformType type;
    } table[] = {{"float", UniformType::Float},        {"vec2", UniformType::Vec2},
                 {"vec3", UniformType::Vec3},          {"vec4", UniformType::Vec4},
                 {"mat4", UniformType::Mat4},          {"int", UniformType::Int},
                 {"sampler2D", UniformType::Sampler2D}};
    for (const auto& entry : table) {
        if (word == entry.name) {
            type = entry.type;
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<UniformInfo> parseUniformDeclarations(const std::string& source) {
    const std::string text = stripComments(source);
    std::vector<UniformInfo> result;
    size_t pos = 0;
    while (pos < text.size()) {
        // One statement at a time, up to the next ';'.
        const size_t end = text.find(';', pos);
        const size_t stop = end == std::string::npos ? text.size() : end;
        std::vector<std::string> words;
        std::string word;
        for (size_t i = pos; i <= stop; ++i) {
            // The made-up space at `stop` ends the last word, which would otherwise be lost.
            const char c = i < stop ? text[i] : ' ';
            // The cast is needed because isalnum is undefined for negative char values.
            if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
                word.push_back(c);
            } else {
                if (!word.empty()) {
                    words.push_back(word);
                    word.clear();
                }
                if (c == '[') {  // array size: not a name
                    while (i < stop && text[i] != ']') {
                        ++i;
                    }
                }
            }
        }
        pos = stop + 1;
        // The shortest declaration has three words: uniform, type and name.
        if (words.size() < 3 || words[0] != "uniform") {
            continue;
        }
        size_t index = 1;
        if (words[index] == "lowp" || words[index] == "mediump" || words[index] == "highp") {
            ++index;
        }
        UniformType type;
        if (index >= words.size() || !typeFromName(words[index], type)) {
            continue;
        }
        // Commas only separate words, so "uniform lowp vec4 a, b[2];" yields a and b, both Vec4.
        for (++index; index < words.size(); ++index) {
            result.push_back({words[index], type});
        }
    }
    return result;
}

Program* Program::create(const std::string& vertexSource, const std::string& fragmentSource) {
    auto* program = new (std::nothrow) Program(vertexSource, fragmentSource);
    if (program) {
        program->autorelease();
    }
    return program;
}

// Parses the members, since the parameters have been moved from. If the vertex source declares a
// and b and the fragment source b and c, the locations are a = 0, b = 1, c = 2, and b keeps the
// type from the vertex source.
Program::Program(std::string vertexSource, std::string fragmentSource)
    : _vertexSource(std::move(vertexSource)), _fragmentSource(std::move(fragmentSource)) {
    // A uniform declared in both stages is one uniform.
    for (const std::string* source : {&_vertexSource, &_fragmentSource}) {
        for (UniformInfo& info : parseUniformDeclarations(*source)) {
            if (getUniformLocation(info.name) < 0) {
                _uniforms.push_back(std::move(info));
            }
        }
    }
}

int Program::getUniformLocation(const std::string& name) const {
    for (size_t i = 0; i < _uniforms.size(); ++i) {
        if (_uniforms[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

ProgramState* ProgramState::create(Program* program) {
    if (!program) {
        return nullptr;
    }
    auto* state = new (std::nothrow) ProgramState(program);
    if (state) {
        state->autorelease();
    }
    return state;
}

// The slot count is fixed here, which works because the program's table does not change after
// construction.
ProgramState::ProgramState(Program* program) : _program(program), _values(program->getUniforms().size()) {}

void ProgramState::setUniform(int location, const float* values, int count) {
    if (location < 0 || static_cast<size_t>(location) >= _values.size()) {
        return;
    }
    // Besides catching mismatches, this keeps the copy below within the 16 floats of a slot.
    if (uniformComponentCount(_program->getUniforms()[static_cast<size_t>(location)].type) != count) {
        return;
    }
    Value& value = _values[static_cast<size_t>(location)];
    std::memcpy(value.data, values, sizeof(float) * static_cast<size_t>(count));
    // `set` stays true from here on, while `pending` is cleared after each send.
    value.set = true;
    value.pending = true;
}

void ProgramState::clearPending() {
    for (Value& value : _values) {
        value.pending = false;
    }
}

void ProgramState::markAllPending() {
    for (Value& value : _values) {
        // Values that were never set stay out, so a backend is not told to send their zero
        // defaults.
        value.pending = value.set;
    }
}

}  // namespace engine
