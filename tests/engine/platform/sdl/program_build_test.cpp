// Programs started now and finished later (the driver compiles in between): a good one links, a
// broken one is logged by what broke.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/gl_api.h"
#include "tests/engine/platform/sdl/window_test.h"

using namespace updraft;

namespace {

const char* kVertex = "layout(location = 0) in vec2 aPos;\nout vec2 vPos;\n"
                      "void main() { vPos = aPos; gl_Position = vec4(aPos, 0.0, 1.0); }\n";
const char* kFragment = "in vec2 vPos;\nout vec4 color;\nvoid main() { color = vec4(vPos, 0.0, 1.0); }\n";

}  // namespace

class ProgramBuildTest : public WindowTest {};

TEST_F(ProgramBuildTest, FinishedLaterLinksOrSaysWhatBroke) {
    DesktopWindow window;
    ASSERT_TRUE(openSmallWindow(window));
    struct Case {
        const char* what;
        const char* vertex;
        const char* fragment;
        const char* logged;  // null: links
    } cases[] = {
        {"good", kVertex, kFragment, nullptr},
        {"vertex typo", "void main() { gl_Position = vec4(1.0) }\n", kFragment,
         "renderer: shader vertex typo does not compile: "},
        {"fragment typo", kVertex, "out vec4 color;\nvoid main() { color = nothing; }\n",
         "renderer: shader fragment typo does not compile: "},
        // Each compiles alone; the fragment reads what the vertex shader never writes.
        {"mismatch", kVertex, "in vec3 vOther;\nout vec4 color;\nvoid main() { color = vec4(vOther, 1.0); }\n",
         "renderer: program mismatch does not link: "},
    };
    logSetQuiet(true);
    (void)logTakeRecent();
    // Every build starts before any is finished, as the page's start-up does.
    std::vector<gl::ProgramBuild> builds;
    for (const Case& c : cases) builds.emplace_back(c.what, c.vertex, c.fragment);
    for (size_t i = 0; i < builds.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(builds[i].started());
        GLuint program = builds[i].finish();
        EXPECT_FALSE(builds[i].started());
        std::vector<std::string> lines = logTakeRecent();
        if (!c.logged) {
            EXPECT_NE(program, 0u);
            EXPECT_TRUE(lines.empty());
            gl::DeleteProgram(program);
            continue;
        }
        EXPECT_EQ(program, 0u);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind(c.logged, 0), 0u) << lines[0];
    }
    // A build moved on is finished by its new owner; one dropped unfinished deletes its objects.
    {
        gl::ProgramBuild dropped("dropped", kVertex, kFragment);
        gl::ProgramBuild moved = std::move(dropped);
        EXPECT_FALSE(dropped.started());  // NOLINT(bugprone-use-after-move): moved-from is empty
        EXPECT_TRUE(moved.started());
        GLuint program = moved.finish();
        EXPECT_NE(program, 0u);
        gl::DeleteProgram(program);
        gl::ProgramBuild unfinished("unfinished", kVertex, kFragment);
    }
    logSetQuiet(false);
    EXPECT_EQ(gl::GetError(), static_cast<GLenum>(GL_NO_ERROR));
}
