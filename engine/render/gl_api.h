#pragma once
// The OpenGL ES 3.0 calls the renderer makes (desktop and browser), loaded once a context is
// current. Loading them ourselves lets the same code run on an ES 3 context, on the desktop
// GL 3.3 core fallback, whose entry points libGLESv2 does not dispatch, and on WebGL 2.
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>

#include <string>
#include <utility>

namespace updraft::gl {

#define UPDRAFT_GL_FUNCTIONS(X)                                    \
    X(PFNGLGETSTRINGPROC, GetString)                               \
    X(PFNGLGETERRORPROC, GetError)                                 \
    X(PFNGLVIEWPORTPROC, Viewport)                                 \
    X(PFNGLSCISSORPROC, Scissor)                                   \
    X(PFNGLCLEARCOLORPROC, ClearColor)                             \
    X(PFNGLCLEARPROC, Clear)                                       \
    X(PFNGLENABLEPROC, Enable)                                     \
    X(PFNGLDISABLEPROC, Disable)                                   \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                               \
    X(PFNGLDEPTHMASKPROC, DepthMask)                               \
    X(PFNGLBLENDFUNCPROC, BlendFunc)                               \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)               \
    X(PFNGLCULLFACEPROC, CullFace)                                 \
    X(PFNGLFRONTFACEPROC, FrontFace)                               \
    X(PFNGLCREATESHADERPROC, CreateShader)                         \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                         \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                       \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                           \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                 \
    X(PFNGLDELETESHADERPROC, DeleteShader)                         \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                       \
    X(PFNGLATTACHSHADERPROC, AttachShader)                         \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                           \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                         \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)               \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                       \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                             \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)             \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                               \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                               \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                               \
    X(PFNGLUNIFORM3FPROC, Uniform3f)                               \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                               \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                 \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                             \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                       \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                             \
    X(PFNGLBUFFERDATAPROC, BufferData)                             \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                       \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                   \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)             \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                   \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)   \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray) \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)           \
    X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)           \
    X(PFNGLVERTEXATTRIB4FPROC, VertexAttrib4f)                     \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                             \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                         \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)       \
    X(PFNGLGENTEXTURESPROC, GenTextures)                           \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                     \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                           \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                       \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                             \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                       \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                       \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                     \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                           \
    X(PFNGLREADPIXELSPROC, ReadPixels)                             \
    X(PFNGLFLUSHPROC, Flush)                                       \
    X(PFNGLFINISHPROC, Finish)                                     \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                           \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                   \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)             \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                   \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)   \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)         \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)     \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                   \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                 \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)           \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                 \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)           \
    X(PFNGLFENCESYNCPROC, FenceSync)                               \
    X(PFNGLGETSYNCIVPROC, GetSynciv)                               \
    X(PFNGLDELETESYNCPROC, DeleteSync)

#define UPDRAFT_GL_DECLARE(type, name) inline type name = nullptr;
// Expanded inside updraft::gl, so that short names such as Enable, Flush or Viewport stay out of
// the global namespace. The helper macro is dropped straight afterwards, while the list itself
// stays defined because load expands it with a macro of its own.
UPDRAFT_GL_FUNCTIONS(UPDRAFT_GL_DECLARE)
#undef UPDRAFT_GL_DECLARE

// Where the context has it (ES 3 and WebGL 2, not the desktop GL 3.3 fallback), else null: tells
// a tiled GPU that a framebuffer's contents need neither loading nor storing.
inline PFNGLINVALIDATEFRAMEBUFFERPROC InvalidateFramebuffer = nullptr;

// Finds an entry point of the current context by its name ("glClear"); null when absent.
using ProcLoader = void* (*)(const char* name);

// Loads every entry point through `loader`. On a missing one returns false and names it in
// `missing`.
[[nodiscard]] bool load(ProcLoader loader, std::string& missing);

// True when the current context is OpenGL ES (shaders then start with "#version 300 es").
inline bool isEs = true;
// True when the driver compiles programs in parallel and says when one is done without waiting
// (KHR_parallel_shader_compile).
inline bool parallelCompile = false;

// A program from vertex and fragment sources without their #version line, compiled and linked
// by the driver while the caller goes on: nothing here waits for the driver until finish(),
// which a browser's WebGL answers only once its compiler is done.
class ProgramBuild {
public:
    ProgramBuild() = default;
    ProgramBuild(const char* name, const char* vertexSource, const char* fragmentSource);
    ProgramBuild(ProgramBuild&& other) noexcept { *this = std::move(other); }
    ProgramBuild& operator=(ProgramBuild&& other) noexcept;
    ~ProgramBuild();
    bool started() const { return program_ != 0; }
    // The driver is done with it, so that finish() waits for nothing (always true where the
    // driver cannot say).
    bool compiled() const;
    // The linked program, now the caller's; 0 on failure (logged).
    GLuint finish();

private:
    const char* name_ = "";
    GLuint program_ = 0, vertex_ = 0, fragment_ = 0;
};

// The same, waited for at once.
GLuint buildProgram(const char* name, const char* vertexSource, const char* fragmentSource);

}  // namespace updraft::gl
