// Fuzzes the scene loader, templates included, through real files and the game's own component
// types. An input is a scene file, optionally followed by template files, each introduced by a
// line "@@template NAME". Checked for every input: a scene that does not load logs exactly one
// line, of printable UTF-8, and leaves the previous scene standing; one that loads runs two
// frames, dumps JSON that reads back and unloads.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/dump.h"
#include "app/game_session.h"
#include "engine/core/json_file.h"
#include "engine/core/log.h"
#include "engine/platform/headless/recording_services.h"
#include "fuzz_check.h"
#include "tests/engine/core/log_line_check.h"

namespace fs = std::filesystem;
using namespace updraft;

namespace {

constexpr std::string_view kTemplateMark = "@@template ";
constexpr int kMaxTemplates = 8;

fs::path workDir() {
    static const fs::path dir =
        fs::temp_directory_path() / ("updraft-scene-fuzz-" + std::to_string(::getpid()));
    return dir;
}

bool plainName(std::string_view name) {
    if (name.empty() || name.size() > 32) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

// Writes the scene and its templates as the files the loader will find.
void writeFiles(std::string_view input) {
    fs::remove_all(workDir() / "templates");
    fs::create_directories(workDir() / "templates");
    size_t at = input.find(kTemplateMark);
    std::ofstream(workDir() / "FuzzInput.json", std::ios::binary) << input.substr(0, at);
    for (int n = 0; at != std::string_view::npos && n < kMaxTemplates; ++n) {
        size_t nameStart = at + kTemplateMark.size();
        size_t lineEnd = input.find('\n', nameStart);
        if (lineEnd == std::string_view::npos) break;
        std::string_view name = input.substr(nameStart, lineEnd - nameStart);
        at = input.find(kTemplateMark, lineEnd);
        std::string_view body = input.substr(
            lineEnd + 1, at == std::string_view::npos ? std::string_view::npos : at - lineEnd - 1);
        if (plainName(name))
            std::ofstream(workDir() / "templates" / (std::string(name) + ".json"), std::ios::binary)
                << body;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fs::remove_all(workDir());  // also makes the path before the exit handler that uses it
    fs::create_directories(workDir() / "data");
    std::ofstream(workDir() / "Base.json") << R"({"objects": [{"name": "base-marker"}]})";
    std::atexit([] { fs::remove_all(workDir()); });
    logSetQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeFiles(std::string_view(reinterpret_cast<const char*>(data), size));
    CommandLine cl;
    cl.dataDir = (workDir() / "data").string();
    cl.sceneDirs = {workDir().string()};
    GameSession session(cl);
    RecordingServices services(session.engine(), session.pictures());
    Engine& engine = session.engine();

    fuzzCheck(engine.loadScene("Base"), "the base scene loads");
    logTakeRecent();
    if (!engine.loadScene("FuzzInput")) {
        std::vector<std::string> log = logTakeRecent();
        fuzzCheck(log.size() == 1, "a scene that does not load logs exactly one line");
        fuzzCheck(test::isPrintableLine(log[0]), "the line is printable UTF-8");
        fuzzCheck(engine.sceneName() == "Base", "the previous scene is still the current one");
        fuzzCheck(engine.findByName("base-marker") != nullptr, "the previous scene's objects stay");
        return 0;
    }
    for (int i = 0; i < 2; ++i) engine.frame(FrameInput{}, 1.0f / 60.0f);
    fuzzCheck(!Json::parse(jsonText(dumpState(engine)), nullptr, false).is_discarded(),
              "the dump reads back as JSON");
    fuzzCheck(engine.loadScene("Base"), "the base scene loads after the input's");
    logTakeRecent();
    return 0;
}
