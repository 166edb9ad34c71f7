/*
 * Defines the GL function pointers, all null at first, and fills them by name from the current
 * context in load().
 */
#include "platform/render/GlApi.h"

#include <SDL.h>

namespace canopy::gl {

#define CANOPY_GL_DEFINE(ret, name, params) ret(APIENTRY* name) params = nullptr;
CANOPY_GL_FUNCTIONS(CANOPY_GL_DEFINE)
#undef CANOPY_GL_DEFINE

bool load(const char*& missing) {
    missing = nullptr;
// A failed lookup does not end the loading: missing keeps the first name, and later entries are
// still looked up.
#define CANOPY_GL_LOAD(ret, fn, params)                                                                      \
    fn = reinterpret_cast<ret(APIENTRY*) params>(SDL_GL_GetProcAddress("gl" #fn));                           \
    if (!fn && !missing) missing = "gl" #fn;
    CANOPY_GL_FUNCTIONS(CANOPY_GL_LOAD)
#undef CANOPY_GL_LOAD
    return missing == nullptr;
}

} // namespace canopy::gl
