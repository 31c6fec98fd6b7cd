# The web build: the same game compiled to WebAssembly with emscripten, drawn with WebGL2.
# Included from the top-level CMakeLists.txt when the toolchain is emscripten.
#
# Emscripten has no packages for the header-only libraries, so they come from the system's
# include folder through a private folder of links: adding /usr/include itself would let glibc's
# headers win over emscripten's own.
set(TOYSHOP_WEB_DEPS "${CMAKE_BINARY_DIR}/web-deps")
file(MAKE_DIRECTORY "${TOYSHOP_WEB_DEPS}")
foreach(dep nlohmann glm stb)
  if(NOT EXISTS "/usr/include/${dep}")
    message(FATAL_ERROR "web build: /usr/include/${dep} is missing (run tools/install-deps.sh)")
  endif()
  file(CREATE_LINK "/usr/include/${dep}" "${TOYSHOP_WEB_DEPS}/${dep}" SYMBOLIC)
endforeach()

# Clang 14 keeps coroutines in std::experimental and warns that they are deprecated; the
# loaders catch exceptions, which the web needs switched on.
set(TOYSHOP_WEB_FLAGS -fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_compile_options(${TOYSHOP_WEB_FLAGS})
add_link_options(-fwasm-exceptions)

# One executable of every source: components register themselves from their .cpp files, so
# nothing may be left out by the linker (emscripten's linker has no whole-archive feature).
file(GLOB_RECURSE PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp)
set(GAME_DIRS world shopfloor customers staff progression constructor boosters persistence
    tutorial monetisation feedback ui autopilot)
set(GAME_SOURCES)
foreach(dir ${GAME_DIRS})
  file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS src/${dir}/*.cpp)
  list(APPEND GAME_SOURCES ${dir_sources})
endforeach()
# The page's front end (canvas, input, local-storage preferences), the shared renderer, and what
# of src/app the page has a use for: everything but the file-based save, the command-line
# runners and the desktop's process launcher.
file(GLOB_RECURSE WEB_SOURCES CONFIGURE_DEPENDS src/app/web/*.cpp)
file(GLOB APP_SHARED_SOURCES CONFIGURE_DEPENDS src/app/*.cpp)
list(FILTER APP_SHARED_SOURCES EXCLUDE REGEX ".*/(main|SqlitePreferences|GameSession|HeadlessRunner|SystemBrowser)\\.cpp$")
set(RENDER_SOURCES src/app/desktop/SceneRenderer.cpp src/app/desktop/UiRenderer.cpp
    src/app/desktop/Meshes.cpp src/app/desktop/Painter2D.cpp)
# Sound: the desktop's OpenAL output, which emscripten's OpenAL plays through Web Audio.
file(GLOB AUDIO_SOURCES CONFIGURE_DEPENDS src/app/audio/*.cpp)
list(APPEND AUDIO_SOURCES src/app/desktop/OpenAlOutput.cpp)
add_executable(toyshop_web ${PLATFORM_SOURCES} ${GAME_SOURCES} src/GameLibrary.cpp
    ${WEB_SOURCES} ${RENDER_SOURCES} ${AUDIO_SOURCES} ${APP_SHARED_SOURCES})
target_include_directories(toyshop_web PRIVATE src)
target_include_directories(toyshop_web SYSTEM PRIVATE "${TOYSHOP_WEB_DEPS}")
target_compile_definitions(toyshop_web PRIVATE GLM_FORCE_SILENT_WARNINGS GLM_ENABLE_EXPERIMENTAL)
target_compile_definitions(toyshop_web PRIVATE TOYSHOP_CONTENT_DIR="/content" TOYSHOP_FONT_DIR="/fonts")
set_target_properties(toyshop_web PROPERTIES OUTPUT_NAME toyshop SUFFIX ".js")
target_link_options(toyshop_web PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=_main,_toyshop_state,_toyshop_set_paused,_toyshop_set_autopilot,_free
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,callMain
  -lopenal
  "--preload-file=${CMAKE_SOURCE_DIR}/content@/content"
  "--preload-file=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf@/fonts/DejaVuSans-Bold.ttf")

# The page next to the game's files, so the build folder can be served as it is.
add_custom_command(TARGET toyshop_web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different
          "${CMAKE_SOURCE_DIR}/web/index.html" "${CMAKE_SOURCE_DIR}/web/loader.js" "$<TARGET_FILE_DIR:toyshop_web>")
