# The browser build (scripts/web): the same engine and game compiled to WebAssembly with
# emscripten, with the web backend (WebCanvas, WebGL 2, the browser's OpenAL and vibration)
# in place of the SDL one. Included from CMakeLists.txt when the toolchain is emscripten's.
# It needs nothing from emscripten's ports (they download on demand): only its own system
# libraries and Debian's header-only nlohmann-json and stb.

# Debian's headers live in /usr/include with the host's C library beside them, which must not be
# seen by the WebAssembly compiler: only the two libraries' own folders are linked in here.
set(WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${WEB_INCLUDE})
foreach(lib nlohmann stb)
  if(NOT EXISTS /usr/include/${lib})
    message(FATAL_ERROR "web build: /usr/include/${lib} is missing (scripts/web installs it)")
  endif()
  file(CREATE_LINK /usr/include/${lib} ${WEB_INCLUDE}/${lib} SYMBOLIC)
endforeach()

# Its clang still takes coroutines from <experimental/coroutine> (see engine/Time/CoroutineStd.h,
# which also keeps sequences from needing WebAssembly tail calls, so older phones' browsers run it).
# Warnings stay on but do not stop the build: the desktop build (GCC, -Werror) is the one that
# holds the tree to them, and clang's extra ones should not block a landing.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine -Wno-error)
# C++ exceptions stay on: a data file the game cannot use stops it with its message, as on a desktop.
add_link_options(-fexceptions)

# The engine without the desktop backends (SDL window, SDL_image, SDL game controllers).
file(GLOB_RECURSE ENGINE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/*.cpp)
list(FILTER ENGINE_SOURCES EXCLUDE REGEX "/engine/(Render/Window|Render/PngFile|Platform/HapticsControllerBackend)\\.cpp$")
add_library(brickwise_engine STATIC ${ENGINE_SOURCES})
target_include_directories(brickwise_engine PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated ${WEB_INCLUDE})
target_include_directories(brickwise_engine SYSTEM PRIVATE ${WEB_INCLUDE}/stb)
# Content is packed at the root of the page's file system: /data, /config, /fonts.
target_compile_definitions(brickwise_engine PUBLIC BRICKWISE_SOURCE_DIR="")

file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
add_library(brickwise_game STATIC ${GAME_SOURCES} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
target_include_directories(brickwise_game PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(brickwise_game PUBLIC brickwise_engine)

set(WEB_FONT_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "Folder with DejaVuSans.ttf and DejaVuSans-Bold.ttf")
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
  if(NOT EXISTS ${WEB_FONT_DIR}/${font})
    message(FATAL_ERROR "web build: ${WEB_FONT_DIR}/${font} is missing (package fonts-dejavu-core)")
  endif()
endforeach()

add_executable(brickwise ${CMAKE_SOURCE_DIR}/app/StartScene.cpp ${CMAKE_SOURCE_DIR}/app/RunReport.cpp
                         ${CMAKE_SOURCE_DIR}/app/web/WebMain.cpp)
target_include_directories(brickwise PRIVATE ${CMAKE_SOURCE_DIR}/app)
target_link_libraries(brickwise PRIVATE brickwise_game)
set_target_properties(brickwise PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR} SUFFIX ".js")
target_link_options(brickwise PRIVATE
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=['UTF8ToString']
  -lopenal -lidbfs.js
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/brickwise-pre.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/config@/config"
  "SHELL:--preload-file ${WEB_FONT_DIR}/DejaVuSans.ttf@/fonts/DejaVuSans.ttf"
  "SHELL:--preload-file ${WEB_FONT_DIR}/DejaVuSans-Bold.ttf@/fonts/DejaVuSans-Bold.ttf")
# Relinked when the page script or the packed content changes.
file(GLOB_RECURSE WEB_PACKED CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/* ${CMAKE_SOURCE_DIR}/config/*)
set_property(TARGET brickwise APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/brickwise-pre.js ${WEB_PACKED})
# The page itself: ours, not emscripten's generated shell.
add_custom_command(TARGET brickwise POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_BINARY_DIR}/index.html)
