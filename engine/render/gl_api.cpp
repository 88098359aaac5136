/*
 * Fills the shared GL function pointers through a caller's lookup function, then uses those
 * pointers to compile and link shader pairs. load must have succeeded and isEs must match the
 * context before buildProgram runs, since the GL calls go through the pointers and the shader
 * header depends on isEs. A failed compile or link is logged with the driver's text and returned
 * as 0, after its GL objects are deleted.
 */
#include "engine/render/gl_api.h"

#include <vector>

#include "engine/core/log.h"
#include "engine/core/quoted_text.h"

namespace updraft::gl {

bool load(ProcLoader loader, std::string& missing) {
// The row for Clear looks up "glClear" and stores it in Clear; the first null ends the load, so
// later rows keep their old values.
#define UPDRAFT_GL_LOAD(type, name)                    \
    name = reinterpret_cast<type>(loader("gl" #name)); \
    if (!name) {                                       \
        missing = "gl" #name;                          \
        return false;                                  \
    }
    UPDRAFT_GL_FUNCTIONS(UPDRAFT_GL_LOAD)
#undef UPDRAFT_GL_LOAD
    return true;
}

namespace {

GLuint compile(const char* name, GLenum kind, const char* source) {
    // GLSL wants #version ahead of other code, so the header goes in as the first of two strings.
    const char* header = isEs ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    const char* parts[] = {header, source};
    GLuint shader = CreateShader(kind);
    ShaderSource(shader, 2, parts, nullptr);
    CompileShader(shader);
    GLint ok = 0;
    GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char text[2048] = {};
        GetShaderInfoLog(shader, sizeof text, nullptr, text);
        // The driver's log runs over many lines; the game's log keeps to one per message.
        logLine(std::string("renderer: shader ") + name +
                " does not compile: " + safeQuote(text, sizeof text));
        DeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GLuint buildProgram(const char* name, const char* vertexSource, const char* fragmentSource) {
    GLuint vs = compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    // Both stages are compiled before this test, so one run logs the errors of both.
    if (!vs || !fs) {
        if (vs) DeleteShader(vs);
        if (fs) DeleteShader(fs);
        return 0;
    }
    GLuint program = CreateProgram();
    AttachShader(program, vs);
    AttachShader(program, fs);
    LinkProgram(program);
    // Deleting an attached shader only marks it; GL frees it together with the program.
    DeleteShader(vs);
    DeleteShader(fs);
    GLint ok = 0;
    GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char text[2048] = {};
        GetProgramInfoLog(program, sizeof text, nullptr, text);
        logLine(std::string("renderer: program ") + name +
                " does not link: " + safeQuote(text, sizeof text));
        DeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace updraft::gl
