# Every library of the project is a static library named tidalo_<layer>[_<piece>] whose sources
# are the .cpp files of its folder tree (minus the given exclusions).
#
# Layers see only themselves and the layers below them: each layer's include root is a folder in
# the build tree holding one link to the layer's sources, so `#include "core/…"` does not resolve
# in an engine file and `#include "game/…"` does not resolve in a core one. The root travels to
# the layers above through the public link to the layer.

set(TIDALO_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include_roots)

# The include root of a layer: <build>/include_roots/<layer>/<layer> -> <source>/<layer>.
function(tidalo_layer_root layer out_var)
  set(root ${TIDALO_INCLUDE_ROOTS}/${layer})
  if(NOT EXISTS ${root}/${layer})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${layer} ${root}/${layer} SYMBOLIC)
  endif()
  set(${out_var} ${root} PARENT_SCOPE)
endfunction()

# Warnings are set per target; TIDALO_WERROR (on in CI) makes them errors.
function(tidalo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wno-unused-parameter)
  # GCC 12's optimiser warns of overlapping copies inside libstdc++'s string concatenation that
  # cannot happen (a known false positive of -Wrestrict at -O2 and above).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  # The coroutine header of the browser's older compiler is the experimental one.
  if(EMSCRIPTEN)
    target_compile_options(${target} PRIVATE -Wno-deprecated-experimental-coroutine)
  endif()
  if(TIDALO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# tidalo_library(NAME DIR LAYER layer [DEPS public…] [PRIVATE_DEPS …] [EXCLUDE regex…]
#                [SOURCES explicit…])
# Without SOURCES the library takes every .cpp below DIR.
function(tidalo_library name dir)
  cmake_parse_arguments(ARG "" "LAYER" "DEPS;PRIVATE_DEPS;EXCLUDE;SOURCES" ${ARGN})
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    # Sources of one flavour only: the browser's (cmake/Web.cmake lists the others it leaves out).
    if(EMSCRIPTEN)
      foreach(ex ${TIDALO_NATIVE_ONLY_SOURCES})
        list(FILTER sources EXCLUDE REGEX "${ex}")
      endforeach()
    else()
      list(FILTER sources EXCLUDE REGEX "(/backends/web/|_web\\.cpp$)")
    endif()
  endif()
  foreach(ex ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${ex}")
  endforeach()
  tidalo_layer_root(${ARG_LAYER} root)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${root})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    tidalo_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${root})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()
