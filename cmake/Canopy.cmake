# Layering is enforced by what each target can see. A library's headers are reachable only through
# an include root of its own under the build tree, which holds a link to each of its source folders
# (e.g. build/include/cd_runner/runner -> runner/). Linking a library puts its root, and the roots of
# everything it depends on, on the include path; nothing gives the whole source tree to anyone. So a
# header of a library that is not among a target's declared dependencies is simply not found, and an
# include against the direction of the layers fails the build.

# canopy_expose(TARGET SCOPE dir...): the target (and, with PUBLIC/INTERFACE, its users) sees
# "dir/Header.h" for each folder, given relative to the project root.
function(canopy_expose target scope)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  foreach(d IN LISTS ARGN)
    get_filename_component(parent ${root}/${d} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT EXISTS ${root}/${d})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${d} ${root}/${d} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# canopy_module(NAME DIRS dir... DEPS target...)
# A static library made of every .cpp in the given folders and their subfolders (relative to the
# calling folder); its headers are those folders, and it sees only its own headers and those of DEPS.
function(canopy_module name)
  cmake_parse_arguments(M "" "" "DIRS;DEPS" ${ARGN})
  if(NOT M_DIRS)
    set(M_DIRS .)
  endif()
  set(srcs)
  set(rel_dirs)
  foreach(d IN LISTS M_DIRS)
    file(GLOB_RECURSE s CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND srcs ${s})
    get_filename_component(abs ${CMAKE_CURRENT_SOURCE_DIR}/${d} ABSOLUTE)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${abs})
    list(APPEND rel_dirs ${rel})
  endforeach()
  if(NOT srcs)
    message(STATUS "${name}: no sources yet, skipped")
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  if(TARGET cd_pch)
    target_precompile_headers(${name} REUSE_FROM cd_pch)
  endif()
  canopy_expose(${name} PUBLIC ${rel_dirs})
  target_link_libraries(${name} PUBLIC ${M_DEPS})
endfunction()

# canopy_test(NAME LIBS target...): one GoogleTest program of every .cpp in the calling folder. It sees
# the headers of LIBS and of the test tree (tests/...), nothing else.
function(canopy_test name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    message(STATUS "${name}: no sources yet, skipped")
    return()
  endif()
  foreach(lib IN LISTS T_LIBS)
    if(NOT TARGET ${lib})
      message(STATUS "${name}: ${lib} is not there yet, skipped")
      return()
    endif()
  endforeach()
  add_executable(${name} ${srcs})
  target_compile_options(${name} PRIVATE ${CANOPY_TEST_OPTIMIZE})
  if(TARGET cd_pch_test)
    target_precompile_headers(${name} REUSE_FROM cd_pch_test)
  endif()
  canopy_expose(${name} PRIVATE tests)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE CANOPY_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endfunction()

# Unity builds: every library, test program and benchmark is compiled as one translation unit of
# all its files, so the headers and the templates (JSON, GLM, the standard library, GoogleTest) that
# its files share are parsed, instantiated and optimized once per target instead of once per file:
# a clean build in about half the time. Names local to a file (an unnamed namespace, static) must
# therefore be unique within its library or test program. One unit a target, not batches: a new
# file can then clash only with names of its own, never make two other files meet.
option(CANOPY_UNITY "Compile each library and program as one unit" ON)
if(EMSCRIPTEN)
  # Not the page's build (Emscripten 3.1.6): built so, it stopped in its first frame on a memory
  # access out of bounds, which the same code built file by file does not do.
  set(CANOPY_UNITY OFF)
endif()
set(CMAKE_UNITY_BUILD ${CANOPY_UNITY})
set(CMAKE_UNITY_BUILD_BATCH_SIZE 0)
if(CANOPY_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # A test's fixture in an unnamed namespace is fine in its own file; included into the unit,
  # g++ would warn that the test classes derived from it are not in the main file.
  add_compile_options(-Wno-subobject-linkage)
endif()

# The test programs' own code is optimized less than the game (-O1 instead of Release's -O3): what
# they run is mostly the game's libraries, built as the game is, and the optimizer was most of their
# compile time.
set(CANOPY_TEST_OPTIMIZE $<$<CONFIG:Release>:-O1>)

# Precompiled headers: the standard library, JSON and GLM headers (and GoogleTest for the tests)
# that nearly every file includes are parsed once per library or test instead of once per file,
# which takes about a fifth off a clean build (docs/performance.md). Off by default under a compiler launcher (ccache caches whole compilations,
# and does not cache those that use a precompiled header without settings of its own).
if(CMAKE_CXX_COMPILER_LAUNCHER)
  set(canopy_pch_default OFF)
else()
  set(canopy_pch_default ON)
endif()
option(CANOPY_PCH "Precompile the headers most files include" ${canopy_pch_default})

set(CANOPY_PCH_HEADERS <algorithm> <array> <cmath> <cstdint> <functional> <memory> <optional> <string>
    <string_view> <utility> <vector> <nlohmann/json.hpp> <glm/vec2.hpp> <glm/vec3.hpp> <glm/vec4.hpp>
    <glm/mat4x4.hpp> <glm/gtc/quaternion.hpp>)

# canopy_pch_targets(): the two targets whose precompiled headers the libraries and the tests reuse.
function(canopy_pch_targets)
  if(NOT CANOPY_PCH)
    return()
  endif()
  add_library(cd_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
  target_link_libraries(cd_pch PRIVATE glm::glm nlohmann_json::nlohmann_json)
  target_precompile_headers(cd_pch PRIVATE ${CANOPY_PCH_HEADERS})
  if(NOT TARGET GTest::gtest)
    return()
  endif()
  add_library(cd_pch_test OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
  target_compile_options(cd_pch_test PRIVATE ${CANOPY_TEST_OPTIMIZE}) # as the tests that reuse it
  target_link_libraries(cd_pch_test PRIVATE glm::glm nlohmann_json::nlohmann_json GTest::gtest)
  target_precompile_headers(cd_pch_test PRIVATE ${CANOPY_PCH_HEADERS} <gtest/gtest.h>)
endfunction()
