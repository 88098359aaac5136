// Every way out of the desktop game ends the process with status 0 and the settings written:
// Yes in the quit dialog, SIGTERM and SIGINT. Each run is the real program in a real window.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>

#include "tests/engine/platform/sdl/window_test.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stored int under `key` in the settings file of `dataDir`, or nothing.
std::optional<int> storedInt(const fs::path& dataDir, const std::string& key) {
    auto doc = nlohmann::json::parse(readFile(dataDir / "settings.json"), nullptr, false);
    if (doc.is_discarded() || !doc.contains("ints") || !doc["ints"].contains(key))
        return std::nullopt;
    return doc["ints"][key].get<int>();
}

class DesktopExit : public WindowTest {
protected:
    // Starts the game in its window with `script`; returns its process id.
    pid_t start(const std::string& script) {
        std::ofstream(dir_ / "script.txt") << script;
        pid_t pid = fork();
        if (pid == 0) {
            // No leak check: the GL driver leaves its allocations at exit.
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            std::string data = (dir_ / "data").string(), log = (dir_ / "log.txt").string(),
                        scriptPath = (dir_ / "script.txt").string();
            freopen("/dev/null", "w", stderr);
            execl(UPDRAFT_BINARY, UPDRAFT_BINARY, "--script", scriptPath.c_str(), "--data-dir",
                  data.c_str(), "--log", log.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    }
    // Waits up to `seconds` for the process to end; its wait status, or -1 (then it is killed).
    int finish(pid_t pid, int seconds) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        int status = 0;
        while (std::chrono::steady_clock::now() < until) {
            if (waitpid(pid, &status, WNOHANG) == pid) return status;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
    bool logHas(const std::string& line, int seconds) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < until) {
            if (readFile(dir_ / "log.txt").find(line) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
};

}  // namespace

TEST_F(DesktopExit, YesInTheQuitDialogEndsTheGameWithStatusZeroAndNothingLost) {
    pid_t pid = start(
        "load Menu\nframes 2\nback\nframes 1\nset probe 42\nclick 499 492\nframes 1\n"
        "set probe 99\nframes 1\n");
    int status = finish(pid, 60);
    ASSERT_NE(status, -1) << "still running: " << readFile(dir_ / "log.txt");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(storedInt(dir_ / "data", "probe"), 42);
}

TEST_F(DesktopExit, SigtermAndSigintEndTheGameThroughTheSettingsSave) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        fs::remove_all(dir_ / "data");
        fs::remove(dir_ / "log.txt");
        // After the script the game goes on in its window until it is told to stop.
        pid_t pid = start("load Menu\nset probe " + std::to_string(signal) + "\nframes 1\n");
        // Signalled once the script is over and the window's own loop runs.
        ASSERT_TRUE(logHas("2tttt", 30)) << readFile(dir_ / "log.txt");
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (storedInt(dir_ / "data", "probe") != signal &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        kill(pid, signal);
        int status = finish(pid, 30);
        ASSERT_NE(status, -1);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(storedInt(dir_ / "data", "probe"), signal);
        EXPECT_FALSE(fs::exists(dir_ / "data" / "settings.json.tmp"));
    }
}
