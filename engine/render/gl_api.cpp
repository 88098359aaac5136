/*
 * Fills the GL function pointers and builds shader programs through them, so load() must succeed
 * before the rest is used. A ProgramBuild starts compiling and linking in its constructor without
 * asking for results, which lets a driver work meanwhile. finish() asks, logs a failure and hands
 * the program over.
 */
#include "engine/render/gl_api.h"

#include <vector>

#include "engine/core/log.h"
#include "engine/core/quoted_text.h"

#ifndef GL_COMPLETION_STATUS_KHR
#define GL_COMPLETION_STATUS_KHR 0x91B1
#endif

namespace updraft::gl {

bool load(ProcLoader loader, std::string& missing) {
// Returns out of load() itself at the first function not found, with its name in `missing`.
#define UPDRAFT_GL_LOAD(type, name)                    \
    name = reinterpret_cast<type>(loader("gl" #name)); \
    if (!name) {                                       \
        missing = "gl" #name;                          \
        return false;                                  \
    }
    UPDRAFT_GL_FUNCTIONS(UPDRAFT_GL_LOAD)
#undef UPDRAFT_GL_LOAD
    InvalidateFramebuffer =
        reinterpret_cast<PFNGLINVALIDATEFRAMEBUFFERPROC>(loader("glInvalidateFramebuffer"));
    // InvalidateFramebuffer may still be null here: its absence does not fail the load, so check
    // it before calling.
    return true;
}

namespace {

GLuint startShader(GLenum kind, const char* source) {
    const char* header = isEs ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    // GLSL wants the version line first, so sources passed in must not carry their own.
    const char* parts[] = {header, source};
    GLuint shader = CreateShader(kind);
    ShaderSource(shader, 2, parts, nullptr);
    CompileShader(shader);
    return shader;
}

// Logs why `shader` did not compile; false when it did.
bool reportShader(const char* name, GLuint shader) {
    GLint ok = 0;
    GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return false;
    char text[2048] = {};
    GetShaderInfoLog(shader, sizeof text, nullptr, text);
    // The driver's log runs over many lines; the game's log keeps to one per message.
    logLine(std::string("renderer: shader ") + name + " does not compile: " +
            safeQuote(text, sizeof text));
    return true;
}

}  // namespace

ProgramBuild::ProgramBuild(const char* name, const char* vertexSource,
                           const char* fragmentSource)
    : name_(name) {
    vertex_ = startShader(GL_VERTEX_SHADER, vertexSource);
    fragment_ = startShader(GL_FRAGMENT_SHADER, fragmentSource);
    program_ = CreateProgram();
    AttachShader(program_, vertex_);
    AttachShader(program_, fragment_);
    LinkProgram(program_);
}

// Swapping leaves the old objects in `other`, whose destructor deletes them; assigning a fresh
// temporary thus frees an earlier build.
ProgramBuild& ProgramBuild::operator=(ProgramBuild&& other) noexcept {
    std::swap(name_, other.name_);
    std::swap(program_, other.program_);
    std::swap(vertex_, other.vertex_);
    std::swap(fragment_, other.fragment_);
    return *this;
}

ProgramBuild::~ProgramBuild() {
    if (program_) DeleteProgram(program_);
    if (vertex_) DeleteShader(vertex_);
    if (fragment_) DeleteShader(fragment_);
}

bool ProgramBuild::compiled() const {
    // Without parallel compiling there is no way to ask without waiting, so the answer is yes and
    // finish() may block.
    if (!program_ || !parallelCompile) return true;
    GLint done = GL_TRUE;
    GetProgramiv(program_, GL_COMPLETION_STATUS_KHR, &done);
    return done != GL_FALSE;
}

GLuint ProgramBuild::finish() {
    if (!program_) return 0;
    GLint ok = 0;
    GetProgramiv(program_, GL_LINK_STATUS, &ok);
    // A shader that does not compile is what the log names; the link's own log otherwise.
    if (!ok && !reportShader(name_, vertex_) && !reportShader(name_, fragment_)) {
        char text[2048] = {};
        GetProgramInfoLog(program_, sizeof text, nullptr, text);
        logLine(std::string("renderer: program ") + name_ +
                " does not link: " + safeQuote(text, sizeof text));
    }
    // Shaders still attached are only marked for deletion and live as long as the program needs
    // them. Zeroing the names keeps the destructor from deleting them again.
    DeleteShader(vertex_);
    DeleteShader(fragment_);
    vertex_ = fragment_ = 0;
    GLuint program = ok ? program_ : 0;
    if (!ok) DeleteProgram(program_);
    // Ownership has passed to the caller: the destructor now leaves the program alone, and a
    // second finish() returns 0.
    program_ = 0;
    return program;
}

GLuint buildProgram(const char* name, const char* vertexSource, const char* fragmentSource) {
    return ProgramBuild(name, vertexSource, fragmentSource).finish();
}

}  // namespace updraft::gl
