# The browser build (Emscripten; scripts/web sets it up). It gives the targets the native build finds
# on the system, made of what the page has instead:
#   SDL2::SDL2        SDL 2 built from Debian's source with Emscripten (CANOPY_WEB_PREFIX)
#   PkgConfig::BULLET Bullet's collision and maths libraries, built the same way
#   OpenAL::OpenAL    Emscripten's OpenAL, on Web Audio
#   PkgConfig::STB    the stb functions the game uses, compiled here (Debian ships them compiled
#                     only for the host)
#   glm, nlohmann-json, CLI11: the same header-only packages as the native build
set(CANOPY_WEB_PREFIX "" CACHE PATH "Where scripts/web installed SDL 2 and Bullet for Emscripten")
if(NOT EXISTS "${CANOPY_WEB_PREFIX}/lib/libSDL2.a" OR NOT EXISTS "${CANOPY_WEB_PREFIX}/lib/libBulletCollision.a")
  message(FATAL_ERROR "CANOPY_WEB_PREFIX (${CANOPY_WEB_PREFIX}) holds no SDL 2 or Bullet built for the web: "
                      "build with scripts/web")
endif()

# Header-only host packages, each through a folder of its own so that no host system header
# (glibc's) comes on the include path of the web build.
set(web_host_include ${PROJECT_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${web_host_include})
foreach(h glm nlohmann CLI stb)
  if(NOT EXISTS /usr/include/${h})
    message(FATAL_ERROR "/usr/include/${h} is missing: scripts/web installs it")
  endif()
  if(NOT EXISTS ${web_host_include}/${h})
    file(CREATE_LINK /usr/include/${h} ${web_host_include}/${h} SYMBOLIC)
  endif()
endforeach()

# The C++ library of Emscripten 3.1.6 has coroutines only under std::experimental.
set(CANOPY_WEB_COMPAT ${PROJECT_SOURCE_DIR}/web/include)
# Exceptions are part of the game's error handling (JSON, file systems, the command line):
# WebAssembly's own, which cost nothing until one is thrown. Tail calls: the timed tasks hand over
# from one coroutine to the next without growing the stack.
add_compile_options(-fwasm-exceptions -mtail-call -isystem ${CANOPY_WEB_COMPAT} -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions -mtail-call)

add_library(SDL2::SDL2 INTERFACE IMPORTED)
target_include_directories(SDL2::SDL2 INTERFACE ${CANOPY_WEB_PREFIX}/include/SDL2)
target_link_libraries(SDL2::SDL2 INTERFACE ${CANOPY_WEB_PREFIX}/lib/libSDL2.a)

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET INTERFACE ${CANOPY_WEB_PREFIX}/include/bullet)
target_link_libraries(PkgConfig::BULLET INTERFACE ${CANOPY_WEB_PREFIX}/lib/libBulletCollision.a
                                                  ${CANOPY_WEB_PREFIX}/lib/libLinearMath.a)

add_library(OpenAL::OpenAL INTERFACE IMPORTED)
target_link_libraries(OpenAL::OpenAL INTERFACE -lopenal)
# Emscripten's alc.h leaves the calling-convention word of OpenAL's function types undefined.
target_compile_definitions(OpenAL::OpenAL INTERFACE ALC_APIENTRY=)

add_library(cd_web_stb STATIC ${PROJECT_SOURCE_DIR}/web/stb.cpp)
target_include_directories(cd_web_stb PUBLIC ${web_host_include}/stb)
target_compile_options(cd_web_stb PRIVATE -w)
add_library(PkgConfig::STB ALIAS cd_web_stb)

foreach(t glm::glm nlohmann_json::nlohmann_json CLI11::CLI11)
  add_library(${t} INTERFACE IMPORTED)
  target_include_directories(${t} SYSTEM INTERFACE ${web_host_include})
endforeach()
target_compile_definitions(glm::glm INTERFACE GLM_FORCE_PURE) # no x86 intrinsics in WebAssembly

# The page: the game's content and its font packed beside the WebAssembly, the shell page around it.
function(canopy_web_executable target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  # Packed at link time: a change of the content or of the page's scripts links again.
  file(GLOB_RECURSE content CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${content} ${PROJECT_SOURCE_DIR}/web/openal-fixes.js)
  set(font /usr/share/fonts/truetype/dejavu)
  target_link_options(${target} PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
    -sEXIT_RUNTIME=1 -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
    "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','addRunDependency','removeRunDependency']"
    "SHELL:--post-js ${PROJECT_SOURCE_DIR}/web/openal-fixes.js"
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content"
    "SHELL:--preload-file ${font}/DejaVuSans.ttf@${font}/DejaVuSans.ttf"
    "SHELL:--preload-file ${font}/DejaVuSans-Bold.ttf@${font}/DejaVuSans-Bold.ttf")
endfunction()

# No tests in the web build; the precompiled headers made for them are never built here.
add_library(GTest::gtest INTERFACE IMPORTED)
