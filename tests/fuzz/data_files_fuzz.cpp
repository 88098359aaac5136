// Fuzzes the files of the data folder through a whole headless game. An input is the settings
// file, then the history file, then the second ring course's ghost file, each after a line
// "@@next" (a piece the input does not reach is a file that is not there). The game opens the
// main menu's history page, then a course of that ring course's ghost alone, dumping after each.
// Checked for every input: every log line is printable UTF-8, each damaged file is named in exactly
// one line and kept aside, and every dump reads back as JSON.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>

#include "app/game_session.h"
#include "app/scenario_runner.h"
#include "engine/core/log.h"
#include "engine/platform/headless/recording_services.h"
#include "fuzz_check.h"
#include "game/flight/ghost_path.h"
#include "tests/engine/core/log_line_check.h"

namespace fs = std::filesystem;
using namespace updraft;

namespace {

constexpr std::string_view kNextFile = "\n@@next\n";
struct DataFile {
    const char* name;
    const char* line;  // how the line about it starts
};
const DataFile kFiles[] = {{"settings.json", "Settings file "},
                           {"history.json", "History file "},
                           {"ghost-rings-2.bin", "Ghost file "}};
// Nothing listens there: the menu's house-ad download fails at once, touching no server.
constexpr const char* kNoServer = "http://127.0.0.1:9/ad_images/";

// The ring course's ghost glider without the course, which would take most of each run.
constexpr const char* kGhostCourse =
    R"({"objects": [{"name": "ghost glider", "components": [{"type": "GhostGlider"}],)"
    R"( "children": [{"name": "wing"}]}]})";
// The history page of the main menu, then the ghost of ring course 2: ghost-rings-2.bin.
constexpr const char* kScript =
    "dump\n"
    "load Menu\nframes 1\nclick 1197 575\nframes 1\ndump\n"
    "set mode 2\nset innerLevel 2\nload GhostCourse\nframes 1\ndump\n";

fs::path workDir() {
    static const fs::path dir =
        fs::temp_directory_path() / ("updraft-data-files-fuzz-" + std::to_string(::getpid()));
    return dir;
}

fs::path dataDir() {
    return workDir() / "data";
}

// Writes the pieces of `input` as the files of a fresh data folder.
void writeFiles(std::string_view input) {
    fs::remove_all(dataDir());
    fs::create_directories(dataDir());
    for (const DataFile& file : kFiles) {
        size_t end = input.find(kNextFile);
        std::ofstream(dataDir() / file.name, std::ios::binary) << input.substr(0, end);
        if (end == std::string_view::npos) return;
        input.remove_prefix(end + kNextFile.size());
    }
}

size_t linesStartingWith(const std::vector<std::string>& log, std::string_view start) {
    size_t n = 0;
    for (const std::string& line : log)
        if (line.starts_with(start)) ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fs::remove_all(workDir());  // also makes the path before the exit handler that uses it
    fs::create_directories(workDir());
    std::ofstream(workDir() / "GhostCourse.json") << kGhostCourse;
    std::atexit([] { fs::remove_all(workDir()); });
    logSetQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeFiles(std::string_view(reinterpret_cast<const char*>(data), size));
    logTakeRecent();
    std::ostringstream out;
    int code = 0;
    {
        CommandLine cl;
        cl.dataDir = dataDir().string();
        cl.promoUrl = kNoServer;
        cl.sceneDirs = {workDir().string()};
        GameSession session(cl);
        RecordingServices services(session.engine(), session.pictures());
        ScenarioRunner runner(session, out);
        std::istringstream script(kScript);
        code = runner.run(script, "fuzz");
    }
    fuzzCheck(code == 0, "the script runs to its end");

    // The dumps carry the log up to the last one; what came after (the last save) is still held.
    std::vector<std::string> log;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        nlohmann::json dump = nlohmann::json::parse(line, nullptr, false);
        fuzzCheck(!dump.is_discarded() && dump.is_object(), "every dump reads back as JSON");
        for (const nlohmann::json& l : dump["log"]) log.push_back(l.get<std::string>());
    }
    for (std::string& line : logTakeRecent()) log.push_back(std::move(line));
    for (const std::string& line : log)
        fuzzCheck(test::isPrintableLine(line), "every log line is printable UTF-8");

    for (const DataFile& file : kFiles) {
        std::error_code ec;
        bool damaged = fs::exists(dataDir() / (std::string(file.name) + ".damaged"), ec);
        fuzzCheck(linesStartingWith(log, file.line) == (damaged ? 1u : 0u),
                  "a damaged file is named in one line, a good one in none");
    }
    return 0;
}
