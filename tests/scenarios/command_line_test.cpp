// Hostile command lines and script commands: each stops the program with one line on stderr
// and an error exit, having run nothing it was not asked for.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct BadRun {
    const char* what;
    std::string args;    // after the binary; SCRIPT stands for a script holding `script`
    std::string script;  // empty: no script file
    const char* mustMention;
    int exitCode = 2;
};

const BadRun kBadRuns[] = {
    // Out-of-range conversions once ran nothing and exited 0; huge counts ran until killed.
    {"frames past a double's whole numbers", "--headless --script SCRIPT", "frames 1e300\n",
     "frames needs at most"},
    {"frames past 64 bits", "--headless --script SCRIPT", "frames 9223372036854775808\n",
     "frames needs at most"},
    {"frames past a day", "--headless --script SCRIPT", "frames 1000000000000\n",
     "frames needs at most"},
    {"seconds past any count", "--headless --script SCRIPT", "seconds 1e300\n",
     "seconds needs at most"},
    {"seconds past a day", "--headless --script SCRIPT", "seconds 1e17\n", "seconds needs at most"},
    {"frames that are not a number", "--headless --script SCRIPT", "frames nan\n",
     "frames needs a count"},
    // Once silently truncated.
    {"a counter value past 32 bits", "--headless --script SCRIPT", "counter coins 99999999999\n",
     "counter coins needs a whole 32-bit value"},
    {"a flag counter that is not 0 or 1", "--headless --script SCRIPT", "counter isGO 2\n",
     "counter isGO needs 0 or 1"},
    // Once two lines: the engine's and the runner's.
    {"a script loading a hostile scene", "--headless --script SCRIPT --scenes DIR",
     "load Hostile\n", "field \"name\": expected a text"},
    {"a script that is a directory", "--headless --script DIR", "", "is a directory"},
    {"a script that does not exist", "--headless --script DIR/none.txt", "", "cannot read"},
    {"frames without a screenshot", "--frames 10", "", "--frames needs --screenshot"},
    {"screenshot frames past a day", "--screenshot DIR/x.png --frames 99999999999", "",
     "--frames needs at most"},
    {"an unknown option", "--fly", "", "unknown option \"--fly\""},
    {"no display for the window", "NODISPLAY", "", "no display found", 1},
};

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void replaceAll(std::string& s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

}  // namespace

TEST(CommandLine, HostileArgumentsAndCommandsStopWithOneLine) {
    fs::path dir = fs::temp_directory_path() / ("updraft-cli-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    std::ofstream(dir / "Hostile.json") << R"({"objects": [{"name": 5}]})";
    for (const BadRun& bad : kBadRuns) {
        SCOPED_TRACE(bad.what);
        std::ofstream(dir / "script.txt") << bad.script;
        std::string args = bad.args;
        std::string env = "";
        if (args == "NODISPLAY") {
            env = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ";
            args = "";
        }
        replaceAll(args, "SCRIPT", (dir / "script.txt").string());
        replaceAll(args, "DIR", dir.string());
        // The bound keeps a run that would never end from hanging the suite.
        std::string command = env + "timeout 60 " + UPDRAFT_BINARY + " " + args + " --data-dir " +
                              (dir / "data").string() + " >" + (dir / "out.txt").string() + " 2>" +
                              (dir / "err.txt").string();
        int status = std::system(command.c_str());
        std::string err = readFile(dir / "err.txt");
        ASSERT_TRUE(WIFEXITED(status)) << command;
        EXPECT_EQ(WEXITSTATUS(status), bad.exitCode) << command << "\n" << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(bad.mustMention), std::string::npos) << err;
        EXPECT_EQ(readFile(dir / "out.txt"), "");
    }
    fs::remove_all(dir);
}
