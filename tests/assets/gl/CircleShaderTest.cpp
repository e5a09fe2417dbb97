// The menu's circle shader compiles with the shader node's built-in vertex stage on a real GL
// context and draws an animated disc in its main colour. Skips where no GL context can be had.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/files/FileUtils.h"
#include "engine/renderer/gl/GLHeaders.h"
#include "engine/renderer/gl/GLProgramBuilder.h"
#include "toolkit/RHShaderNode.h"

namespace {

constexpr int kSide = 160;

class CircleShaderTest : public ::testing::Test {
protected:
    // Tries a desktop 2.1 context first, then ES 2.0, and keeps the first that can be created. A
    // skip raised here returns at once and keeps the test body from running, but TearDown still
    // runs.
    void SetUp() override {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            GTEST_SKIP() << "no display: " << SDL_GetError();
        }
        struct Kind {
            SDL_GLprofile profile;
            int major, minor;
        };
        for (Kind kind :
             {Kind{SDL_GL_CONTEXT_PROFILE_COMPATIBILITY, 2, 1}, Kind{SDL_GL_CONTEXT_PROFILE_ES, 2, 0}}) {
            // SDL reads these attributes when it creates the window and the context, so they must
            // be set before both calls.
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, kind.profile);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kind.major);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kind.minor);
            SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
            _window = SDL_CreateWindow("circle", 0, 0, kSide, kSide, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
            if (_window && (_context = SDL_GL_CreateContext(_window))) {
                break;
            }
            // This window belongs to the kind that failed, so it goes before the next try. The
            // null keeps TearDown from destroying it a second time.
            if (_window) {
                SDL_DestroyWindow(_window);
                _window = nullptr;
            }
        }
        if (!_context) {
            GTEST_SKIP() << "no GL context: " << SDL_GetError();
        }
    }

    // Either handle can still be null after a skip. The context goes before the window it was
    // created on.
    void TearDown() override {
        if (_context) {
            SDL_GL_DeleteContext(_context);
        }
        if (_window) {
            SDL_DestroyWindow(_window);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        engine::FileUtils::destroyInstance();
    }

    // Draws the quad (0, 0)-(kSide, kSide) over white at the given time; returns RGBA rows.
    std::vector<unsigned char> draw(GLuint program, float time) {
        glViewport(0, 0, kSide, kSide);
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(program);
        // Maps local pixels 0..kSide onto clip space -1..1 (column-major).
        const float s = 2.0f / kSide;
        // With s = 0.0125, x = 0 gives -1 and x = 160 gives 160 * 0.0125 - 1 = 1. The last four
        // values hold the translation.
        const float mvp[16] = {s, 0, 0, 0, 0, s, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1};
        glUniformMatrix4fv(glGetUniformLocation(program, "u_MVPMatrix"), 1, GL_FALSE, mvp);
        glUniform2f(glGetUniformLocation(program, "u_resolution"), kSide, kSide);
        glUniform4f(glGetUniformLocation(program, "u_mainColor"), 16 / 255.0f, 16 / 255.0f, 16 / 255.0f,
                    128 / 255.0f);
        glUniform4f(glGetUniformLocation(program, "u_time"), time, time, 0, 0);
        // A uniform the program lacks has location -1, which glUniform calls ignore without
        // raising an error.
        glUniform2f(glGetUniformLocation(program, "u_screenSize"), kSide, kSide);
        const float quad[12] = {0, 0, kSide, 0, kSide, kSide, 0, 0, 0, kSide, kSide, kSide};
        GLuint buffer = 0;
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        // Two floats per vertex make the stride 8 bytes, and the null pointer means offset 0 in
        // the bound buffer. The position attribute has to sit at location 0.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        glDeleteBuffers(1, &buffer);
        std::vector<unsigned char> pixels(kSide * kSide * 4);
        // Rows come bottom first. Each is 160 * 4 = 640 bytes, a multiple of the default pack
        // alignment of 4, so there is no padding between them.
        glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return pixels;
    }

    static int red(const std::vector<unsigned char>& pixels, int x, int y) {
        return pixels[(y * kSide + x) * 4];
    }

    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
};

TEST_F(CircleShaderTest, CompilesAndDrawsAnAnimatedDiscInTheMainColour) {
    const std::string source = engine::FileUtils::getInstance()->getStringFromFile("shaders/circle.frag");
    ASSERT_FALSE(source.empty());
    const GLuint program =
        engine::gl::buildProgram(RHShaderNode::builtInVertexShader(), source, engine::gl::isGlesContext());
    ASSERT_NE(program, 0u) << "the shader does not compile or link; the log says why";
    // The linker may drop uniforms that do not affect the output, and those report -1.
    for (const char* uniform : {"u_resolution", "u_mainColor", "u_time"}) {
        EXPECT_GE(glGetUniformLocation(program, uniform), 0) << uniform << " is not used";
    }

    const std::vector<unsigned char> early = draw(program, 0.3f);
    // Half-transparent dark grey over white: the middle is grey, the corners stay white.
    const int middle = red(early, kSide / 2, kSide / 2);
    // Blending gives (16 * 128 + 255 * 127) / 255, about 135, so the bounds leave 25 on either
    // side.
    EXPECT_GT(middle, 110);
    EXPECT_LT(middle, 160);
    for (auto [x, y] : {std::pair{1, 1}, std::pair{kSide - 2, 1}, std::pair{1, kSide - 2},
                        std::pair{kSide - 2, kSide - 2}}) {
        EXPECT_GT(red(early, x, y), 250) << "corner " << x << "," << y;
    }
    // Nothing is ever drawn darker than the main colour at full strength.
    for (size_t i = 0; i < early.size(); i += 4) {
        // Looks at the red byte of each pixel. The fatal assertion stops at the first bad one
        // instead of reporting up to 25600 failures.
        ASSERT_GE(early[i], 16);
    }
    // Both draws clear first and differ only in the time value, so any differing byte comes from
    // the animation.
    const std::vector<unsigned char> later = draw(program, 1.1f);
    EXPECT_NE(early, later) << "the decoration does not move with time";
    glDeleteProgram(program);
}

}  // namespace
