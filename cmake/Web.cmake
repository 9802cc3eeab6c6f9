# The browser build: the same engine, core, game and content libraries compiled with emscripten
# against the libraries scripts/web-deps builds into TIDALO_WEB_PREFIX, linked into tidalo.js +
# tidalo.wasm. The page around it, the data file and the rest of the site are made by scripts/web.
#
# What a browser cannot do stays out of this build by the source lists: the window backend (the
# web backend replaces it), the desktop URL opener, the libcurl request, the ads SDK's worker
# thread (its events run as a main-thread task here), and in app/ the balancing runs (child
# processes) and the stop signals. The sound card is SDL's audio callback, as on the desktop, with
# Web Audio underneath.
set(TIDALO_WEB_PREFIX "${PROJECT_SOURCE_DIR}/build/web/prefix" CACHE PATH
    "Where scripts/web-deps installed the WebAssembly libraries")
set(TIDALO_NATIVE_ONLY_SOURCES
    "/engine/backends/sdl/"
    "/engine/services/web_request\\.cpp$"
    "/engine/services/url_opener_launch\\.cpp$"
    "/engine/services/mobile_ads_worker\\.cpp$"
    "/engine/persistent_storage_native\\.cpp$"
    "/engine/motion_preference_desktop\\.cpp$"
    "/engine/render/gl_flavour_desktop\\.cpp$")

set(web_lib "${TIDALO_WEB_PREFIX}/lib")
set(web_inc "${TIDALO_WEB_PREFIX}/include")
foreach(lib datrie thai freetype harfbuzz SDL2 SDL2_image box2d crypto)
  if(NOT EXISTS "${web_lib}/lib${lib}.a")
    message(FATAL_ERROR "lib${lib}.a is not in ${web_lib}: run scripts/web-deps")
  endif()
endforeach()

# The same target names the native build gets from its packages, so the libraries' own lists stay
# as they are.
function(tidalo_web_import name)
  cmake_parse_arguments(ARG "" "" "LIBS;INCLUDES;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(libs "")
  foreach(l ${ARG_LIBS})
    list(APPEND libs "${web_lib}/lib${l}.a")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}"
                                           INTERFACE_LINK_LIBRARIES "${libs}"
                                           INTERFACE_COMPILE_OPTIONS "${ARG_OPTIONS}")
endfunction()
tidalo_web_import(nlohmann_json::nlohmann_json INCLUDES "${web_inc}")
tidalo_web_import(OpenSSL::Crypto LIBS crypto INCLUDES "${web_inc}")
tidalo_web_import(box2d::box2d LIBS box2d INCLUDES "${web_inc}")
tidalo_web_import(CURL::libcurl)
tidalo_web_import(Threads::Threads)
tidalo_web_import(PkgConfig::SDL2 LIBS SDL2 INCLUDES "${web_inc};${web_inc}/SDL2")
tidalo_web_import(PkgConfig::SDL2_IMAGE LIBS SDL2_image INCLUDES "${web_inc}/SDL2")
# GL ES 3.0 is WebGL 2 here: the renderer's GL header resolves to emscripten's own.
tidalo_web_import(PkgConfig::EPOXY INCLUDES "${PROJECT_SOURCE_DIR}/cmake/web/include")
tidalo_web_import(PkgConfig::EGL)
tidalo_web_import(PkgConfig::TIDALO_TEXT LIBS harfbuzz freetype thai datrie
                  INCLUDES "${web_inc}/harfbuzz;${web_inc}/freetype2;${web_inc}")

# Exceptions are caught in a few places of the game (JSON parsing): keep them.
add_compile_options(-fexceptions)
# What this compiler's standard library lacks of C++20 (coroutines under their final names,
# floating-point to_chars / from_chars) comes from cmake/web/include.
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-fcoroutines-ts>"
                    "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${PROJECT_SOURCE_DIR}/cmake/web/include/tidalo_web_charconv.h>")
include_directories(BEFORE SYSTEM "${PROJECT_SOURCE_DIR}/cmake/web/include")
add_link_options(-fexceptions)
# The engine's routines hand over from one coroutine to the next as tail calls (current browsers
# all run them).
add_compile_options(-mtail-call)
add_link_options(-mtail-call)

add_subdirectory(engine)
add_subdirectory(core)
add_subdirectory(game)
add_subdirectory(content)

add_executable(tidalo app/web_main.cpp app/web_options.cpp app/options.cpp app/render_setup.cpp
                      app/replay_session.cpp app/audio_output.cpp)
target_link_libraries(tidalo PRIVATE tidalo_content)
tidalo_layer_root(app app_root)
target_include_directories(tidalo PRIVATE ${app_root})
tidalo_warnings(tidalo)
# The page's inline JavaScript (EM_ASM) names its arguments $0, $1...
target_compile_options(tidalo PRIVATE -Wno-dollar-in-identifier-extension)
set_target_properties(tidalo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR} SUFFIX ".js")
target_link_options(tidalo PRIVATE
  -sUSE_SDL=0 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sMAXIMUM_MEMORY=512MB -sTOTAL_STACK=2MB
  -sFETCH=1 -lidbfs.js -sFORCE_FILESYSTEM=1
  -sEXPORTED_RUNTIME_METHODS=FS,ENV,ccall,HEAP8 -sEXPORTED_FUNCTIONS=_main
  -sENVIRONMENT=web -sEXIT_RUNTIME=0
  # SDL's audio driver resumes the page's audio context on the first touch or key, as browsers
  # require, with emscripten's helper.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/web/library_funcs.json
  --pre-js ${PROJECT_SOURCE_DIR}/web/pre.js)
set_property(TARGET tidalo APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/pre.js)
