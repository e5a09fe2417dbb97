// The least a game on the game's libraries with the game's art can hold: the floor's window, plus the
// text library with the game's font and one line rendered, the sound library opened with its device,
// the game's sheet decoded and drawn with one textured program, and the two libraries whose pages
// only such drawing touches. It draws the sheet and the line and swaps, about 60 times a second,
// for the given seconds, releasing the shader compiler and trimming the heap after the first frames
// as the game does. Nothing in it is the game's; its RSS is a lower bound for the game's.
//   least SECONDS SHEET.png FONT.ttf
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <dlfcn.h>
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>

static const char* const kVertex =
    "#version 120\n"
    "attribute vec2 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "varying vec2 v_texCoord;\n"
    "void main() { gl_Position = vec4(a_position, 0.0, 1.0); v_texCoord = a_texCoord; }\n";
static const char* const kFragment =
    "#version 120\n"
    "varying vec2 v_texCoord;\n"
    "uniform sampler2D u_texture;\n"
    "void main() { gl_FragColor = texture2D(u_texture, v_texCoord); }\n";

static GLuint upload(SDL_Surface* picture) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ABGR8888, 0);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    SDL_FreeSurface(rgba);
    return name;
}

static void quad(GLuint texture, float left, float bottom, float right, float top) {
    const GLfloat corners[] = {left, bottom, 0, 1, right, bottom, 1, 1, left, top, 0, 0, right, top, 1, 0};
    glBindTexture(GL_TEXTURE_2D, texture);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(GLfloat), corners);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(GLfloat), corners + 2);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: %s SECONDS SHEET.png FONT.ttf\n", argv[0]);
        return 2;
    }
    const double seconds = atof(argv[1]);
    SDL_Init(SDL_INIT_VIDEO);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_Window* window = SDL_CreateWindow("least", 0, 0, 450, 800, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = SDL_GL_CreateContext(window);

    SDL_Surface* sheet = IMG_Load(argv[2]);
    TTF_Init();
    TTF_Font* font = TTF_OpenFont(argv[3], 32);
    const SDL_Color white = {255, 255, 255, 255};
    SDL_Surface* line = font ? TTF_RenderUTF8_Blended(font, "Score 0123456789", white) : NULL;
    if (!sheet || !line) {
        fprintf(stderr, "%s: cannot read %s or %s\n", argv[0], argv[2], argv[3]);
        return 1;
    }
    const GLuint sheetTexture = upload(sheet);
    const GLuint lineTexture = upload(line);
    SDL_FreeSurface(sheet);
    SDL_FreeSurface(line);

    // The sound library as the game opens it: looked up once the window is up, with a device open.
    void* mixer = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    int (*openAudio)(int, Uint16, int, int) =
        mixer ? (int (*)(int, Uint16, int, int))dlsym(mixer, "Mix_OpenAudio") : NULL;
    if (!openAudio || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
        openAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        fprintf(stderr, "%s: no sound library or device\n", argv[0]);
    }

    const GLuint vertex = glCreateShader(GL_VERTEX_SHADER);
    glShaderSource(vertex, 1, &kVertex, NULL);
    glCompileShader(vertex);
    const GLuint fragment = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(fragment, 1, &kFragment, NULL);
    glCompileShader(fragment);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 1, "a_texCoord");
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    glUseProgram(program);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    const Uint32 end = SDL_GetTicks() + (Uint32)(seconds * 1000);
    int frame = 0;
    do {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        quad(sheetTexture, -1, -1, 1, 1);
        quad(lineTexture, -0.5f, 0.8f, 0.5f, 0.9f);
        if (frame == 0) {
            SDL_ShowWindow(window);
        }
        if (++frame == 3) {
            glReleaseShaderCompiler();
            malloc_trim(0);
        }
        SDL_GL_SwapWindow(window);
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SDL_Delay(16);
    } while (SDL_GetTicks() < end);
    SDL_GL_DeleteContext(context);
    SDL_Quit();
    return 0;
}
