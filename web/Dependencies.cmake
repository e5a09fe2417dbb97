# The libraries of the browser build, built for wasm by web/wasm-libraries.sh into a prefix that is
# searched as the root (CMAKE_FIND_ROOT_PATH); they stand under the names the desktop's pkg-config
# look-ups give, so the rest of the build is the same. SDL_mixer is linked in: a page opens no
# libraries.
# SDL_image reads PNG with its own stb_image; its package file asks for libpng all the same.
add_library(PNG::PNG INTERFACE IMPORTED)
foreach(package SDL2 SDL2_image SDL2_ttf SDL2_mixer tinyxml2 utf8cpp)
    find_package(${package} CONFIG REQUIRED)
endforeach()
find_library(BV_UNIBREAK_LIBRARY unibreak REQUIRED)
find_path(BV_UNIBREAK_INCLUDE_DIR linebreak.h REQUIRED)

function(brickvale_wasm_library name)
    add_library(${name} INTERFACE IMPORTED)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()
brickvale_wasm_library(PkgConfig::BV_SDL SDL2::SDL2-static SDL2_image::SDL2_image-static SDL2_ttf::SDL2_ttf-static)
brickvale_wasm_library(PkgConfig::BV_MIXER SDL2_mixer::SDL2_mixer-static)
brickvale_wasm_library(PkgConfig::BV_TINYXML2 tinyxml2::tinyxml2)
brickvale_wasm_library(PkgConfig::BV_UNIBREAK ${BV_UNIBREAK_LIBRARY})
set_target_properties(PkgConfig::BV_UNIBREAK PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${BV_UNIBREAK_INCLUDE_DIR})
# WebGL comes with the toolchain.
brickvale_wasm_library(OpenGL::GL)
