// The floor the game is measured against: an SDL2 window with a GL 2.1 context that clears the whole
// window in a new colour and swaps, about 60 times a second, for the given seconds (0: one frame).
// The window is 450x800 unless a width and height follow; it is shown with its first frame. With a
// fourth argument, "keys", the colour moves on with each key pressed instead of each frame: what a
// press costs to reach the screen through a loop that polls and sleeps.
#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? atof(argv[1]) : 0;
    const int width = argc > 3 ? atoi(argv[2]) : 450;
    const int height = argc > 3 ? atoi(argv[3]) : 800;
    const int byKeys = argc > 4 && strcmp(argv[4], "keys") == 0;
    SDL_Init(SDL_INIT_VIDEO);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_Window* window =
        SDL_CreateWindow("floor", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    const Uint32 end = SDL_GetTicks() + (Uint32)(seconds * 1000);
    int frame = 0;
    int colour = 0;
    do {
        // Input is read just before the frame it shows in.
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            colour += byKeys && event.type == SDL_KEYDOWN;
        }
        glClearColor((colour % 60) / 60.0f, 0.5f, 0.8f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        if (frame++ == 0) {
            SDL_ShowWindow(window);
        }
        SDL_GL_SwapWindow(window);
        colour += !byKeys;
        SDL_Delay(16);
    } while (SDL_GetTicks() < end);
    SDL_GL_DeleteContext(context);
    SDL_Quit();
    return 0;
}
