/*
 * Lists each OpenGL function once, as an entry of an X-macro, and expands that list here into one
 * extern function pointer per entry in canopy::gl. The list is the single place where a name and
 * its signature are written down, so whatever else expands it stays in step with these
 * declarations. The order of use is fixed: make a context current, call load, check that it
 * returned true, and only then call through the pointers. When load returns false, the caller can
 * report the name left in `missing`, and the set of pointers must not be used for drawing.
 */
#pragma once
// The OpenGL entry points the renderer uses, loaded through SDL_GL_GetProcAddress once a context
// exists. No libGL link and no loader library: GLEW fails under the offscreen (EGL) video driver.
// Only functions common to GL 3.3 core and GLES 3.0 are listed, so one code path serves both.
#include <SDL_opengl.h>

namespace canopy::gl {

// Each entry is X(return type, name without the gl prefix, parameter types). The parameter types
// keep their own parentheses so that their commas do not split the macro argument: the four types
// of DrawElements arrive as one argument, and Finish passes an empty pair. A signature must match
// the real GL function exactly, because an address looked up by name carries no type for the
// compiler to check. A new entry must exist in both APIs, which rules out glPolygonMode and
// glDrawBuffer, for example. Every line but the last ends in a backslash, and a // comment inside
// the list would swallow the entries after it.
#define CANOPY_GL_FUNCTIONS(X)                                                                               \
    X(void, Clear, (GLbitfield))                                                                             \
    X(void, Finish, ())                                                                                      \
    X(void, Flush, ())                                                                                       \
    X(void, ClearColor, (GLfloat, GLfloat, GLfloat, GLfloat))                                                \
    X(void, Viewport, (GLint, GLint, GLsizei, GLsizei))                                                      \
    X(void, Enable, (GLenum))                                                                                \
    X(void, Disable, (GLenum))                                                                               \
    X(void, DepthFunc, (GLenum))                                                                             \
    X(void, DepthMask, (GLboolean))                                                                          \
    X(void, BlendFunc, (GLenum, GLenum))                                                                     \
    X(void, CullFace, (GLenum))                                                                              \
    X(void, ClearStencil, (GLint))                                                                           \
    X(void, StencilMask, (GLuint))                                                                           \
    X(void, StencilFunc, (GLenum, GLint, GLuint))                                                            \
    X(void, StencilOp, (GLenum, GLenum, GLenum))                                                             \
    X(void, ColorMask, (GLboolean, GLboolean, GLboolean, GLboolean))                                         \
    X(void, FrontFace, (GLenum))                                                                             \
    X(void, ReadPixels, (GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*))                             \
    X(void, ReadBuffer, (GLenum))                                                                            \
    X(void, PixelStorei, (GLenum, GLint))                                                                    \
    X(GLenum, GetError, ())                                                                                  \
    X(const GLubyte*, GetString, (GLenum))                                                                   \
    X(void, GenBuffers, (GLsizei, GLuint*))                                                                  \
    X(void, DeleteBuffers, (GLsizei, const GLuint*))                                                         \
    X(void, BindBuffer, (GLenum, GLuint))                                                                    \
    X(void, BufferData, (GLenum, GLsizeiptr, const void*, GLenum))                                           \
    X(void, BufferSubData, (GLenum, GLintptr, GLsizeiptr, const void*))                                      \
    X(void, GenVertexArrays, (GLsizei, GLuint*))                                                             \
    X(void, DeleteVertexArrays, (GLsizei, const GLuint*))                                                    \
    X(void, BindVertexArray, (GLuint))                                                                       \
    X(void, VertexAttribPointer, (GLuint, GLint, GLenum, GLboolean, GLsizei, const void*))                   \
    X(void, EnableVertexAttribArray, (GLuint))                                                               \
    X(void, VertexAttribDivisor, (GLuint, GLuint))                                                           \
    X(GLuint, CreateShader, (GLenum))                                                                        \
    X(void, ShaderSource, (GLuint, GLsizei, const GLchar* const*, const GLint*))                             \
    X(void, CompileShader, (GLuint))                                                                         \
    X(void, GetShaderiv, (GLuint, GLenum, GLint*))                                                           \
    X(void, GetShaderInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))                                          \
    X(void, DeleteShader, (GLuint))                                                                          \
    X(GLuint, CreateProgram, ())                                                                             \
    X(void, AttachShader, (GLuint, GLuint))                                                                  \
    X(void, LinkProgram, (GLuint))                                                                           \
    X(void, GetProgramiv, (GLuint, GLenum, GLint*))                                                          \
    X(void, GetProgramInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))                                         \
    X(void, UseProgram, (GLuint))                                                                            \
    X(void, DeleteProgram, (GLuint))                                                                         \
    X(GLint, GetUniformLocation, (GLuint, const GLchar*))                                                    \
    X(void, Uniform1i, (GLint, GLint))                                                                       \
    X(void, Uniform1f, (GLint, GLfloat))                                                                     \
    X(void, Uniform2f, (GLint, GLfloat, GLfloat))                                                            \
    X(void, Uniform3f, (GLint, GLfloat, GLfloat, GLfloat))                                                   \
    X(void, Uniform4f, (GLint, GLfloat, GLfloat, GLfloat, GLfloat))                                          \
    X(void, UniformMatrix4fv, (GLint, GLsizei, GLboolean, const GLfloat*))                                   \
    X(void, GenTextures, (GLsizei, GLuint*))                                                                 \
    X(void, DeleteTextures, (GLsizei, const GLuint*))                                                        \
    X(void, BindTexture, (GLenum, GLuint))                                                                   \
    X(void, ActiveTexture, (GLenum))                                                                         \
    X(void, TexImage2D, (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*))        \
    X(void, TexParameteri, (GLenum, GLenum, GLint))                                                          \
    X(void, GenerateMipmap, (GLenum))                                                                        \
    X(void, GenFramebuffers, (GLsizei, GLuint*))                                                             \
    X(void, DeleteFramebuffers, (GLsizei, const GLuint*))                                                    \
    X(void, BindFramebuffer, (GLenum, GLuint))                                                               \
    X(void, FramebufferTexture2D, (GLenum, GLenum, GLenum, GLuint, GLint))                                   \
    X(GLenum, CheckFramebufferStatus, (GLenum))                                                              \
    X(void, GenRenderbuffers, (GLsizei, GLuint*))                                                            \
    X(void, DeleteRenderbuffers, (GLsizei, const GLuint*))                                                   \
    X(void, BindRenderbuffer, (GLenum, GLuint))                                                              \
    X(void, RenderbufferStorage, (GLenum, GLenum, GLsizei, GLsizei))                                         \
    X(void, FramebufferRenderbuffer, (GLenum, GLenum, GLenum, GLuint))                                       \
    X(void, BlitFramebuffer, (GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum))   \
    X(void, DrawArrays, (GLenum, GLint, GLsizei))                                                            \
    X(void, DrawElements, (GLenum, GLsizei, GLenum, const void*))                                            \
    X(void, DrawElementsInstanced, (GLenum, GLsizei, GLenum, const void*, GLsizei))

// Turns one entry into a pointer declaration: X(void, Viewport, (GLint, GLint, GLsizei, GLsizei))
// becomes extern void(APIENTRY* Viewport)(GLint, GLint, GLsizei, GLsizei). The parameters go in
// with their parentheses, so the macro adds none of its own. APIENTRY is part of the pointer's
// type because GL on 32-bit Windows uses the stdcall convention, and a call with the wrong
// convention would upset the stack; on most other platforms it is empty. Without extern, every
// source file including this header would define its own copy of each pointer and the link would
// fail on duplicates.
#define CANOPY_GL_DECLARE(ret, name, params) extern ret(APIENTRY* name) params;
// Expands the list at namespace scope; the macro body supplies each semicolon, so none follows
// here. The short names live in canopy::gl and so do not collide with the gl-prefixed functions
// that SDL_opengl.h may declare: code writes gl::Clear(GL_COLOR_BUFFER_BIT), with the constants
// and types still coming from the SDL header. These are only declarations, so each pointer that is
// used needs exactly one definition in a source file. The declaring helper is undefined right
// afterwards, while CANOPY_GL_FUNCTIONS stays defined for including files to expand with a macro
// of their own.
CANOPY_GL_FUNCTIONS(CANOPY_GL_DECLARE)
#undef CANOPY_GL_DECLARE

// Loads every function of the list from the current context. On failure `missing` names the
// first one that could not be found.
bool load(const char*& missing);

} // namespace canopy::gl
