#include "engine/renderer/gl/GLProgramBuilder.h"

#include <cstring>
#include <vector>

#include "engine/base/Log.h"

namespace engine::gl {

namespace {

// Blanks are skipped because a raw string literal usually starts with a newline: "\n#version
// 120\nvoid" becomes "void". A source that is nothing but its version line becomes empty.
std::string withoutVersionLine(const std::string& source) {
    size_t start = 0;
    while (start < source.size() && (source[start] == ' ' || source[start] == '\t' || source[start] == '\n' ||
                                     source[start] == '\r')) {
        ++start;
    }
    if (source.compare(start, 8, "#version") != 0) {
        return source;
    }
    const size_t end = source.find('\n', start);
    return end == std::string::npos ? std::string() : source.substr(end + 1);
}

std::string infoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // The length GL reports includes the terminating null, so 1 means an empty message.
    if (length <= 1) {
        return std::string();
    }
    std::vector<char> text(static_cast<size_t>(length));
    if (program) {
        glGetProgramInfoLog(object, length, nullptr, text.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, text.data());
    }
    return std::string(text.data());
}

GLuint compile(GLenum stage, const std::string& adapted) {
    const GLuint shader = glCreateShader(stage);
    const char* text = adapted.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        log("GL: %s shader does not compile: %s", stage == GL_FRAGMENT_SHADER ? "fragment" : "vertex",
            infoLog(shader, false).c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

bool isGlesContext() {
    // glGetString gives null when no context is current, which counts as not ES here.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version && std::strstr(version, "OpenGL ES") != nullptr;
}

std::string adaptShaderSource(const std::string& source, bool fragment, bool gles) {
    const std::string body = withoutVersionLine(source);
    if (gles) {
        return fragment ? "#version 100\nprecision mediump float;\n" + body : "#version 100\n" + body;
    }
    // GLSL 1.20 has no precision qualifiers; with the empty macros "uniform lowp vec4 c;" reads as
    // "uniform vec4 c;". The version line has to stay ahead of the macros.
    return "#version 120\n#define lowp\n#define mediump\n#define highp\n" + body;
}

GLuint buildProgram(const std::string& vertexSource, const std::string& fragmentSource,
                    const ProgramTarget& target) {
    const std::string vertexText = adaptShaderSource(vertexSource, false, target.gles);
    const std::string fragmentText = adaptShaderSource(fragmentSource, true, target.gles);
#if BRICKVALE_GL_PROGRAM_BINARIES
    if (target.binaries != nullptr) {
        if (const GLuint kept = target.binaries->load(vertexText, fragmentText)) {
            return kept;
        }
    }
#endif
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexText);
    if (!vertex) {
        return 0;
    }
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentText);
    if (!fragment) {
        glDeleteShader(vertex);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 1, "a_texCoord");
    glBindAttribLocation(program, 2, "a_color");
#if BRICKVALE_GL_PROGRAM_BINARIES
    if (target.binaries != nullptr && target.binaries->isOn()) {
        glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    }
#endif
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        log("GL: program does not link: %s", infoLog(program, true).c_str());
        glDeleteProgram(program);
        return 0;
    }
#if BRICKVALE_GL_PROGRAM_BINARIES
    if (target.binaries != nullptr) {
        target.binaries->keep(vertexText, fragmentText, program);
    }
#endif
    return program;
}

}  // namespace engine::gl
