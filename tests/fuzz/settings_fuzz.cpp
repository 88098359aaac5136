// Fuzzes the stored-settings loader through a real file. Checked for every input: a damaged
// file gives exactly one log line, of printable UTF-8, is kept aside byte for byte and leaves
// the store empty; a file that loads survives a save and a load exactly (every key, type and
// bit).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "fuzz_check.h"
#include "tests/engine/core/log_line_check.h"

namespace fs = std::filesystem;
using namespace updraft;

namespace {

fs::path workDir() {
    static const fs::path dir =
        fs::temp_directory_path() / ("updraft-settings-fuzz-" + std::to_string(::getpid()));
    return dir;
}

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool sameValues(const Settings::Map& a, const Settings::Map& b) {
    if (a.size() != b.size()) return false;
    for (const auto& [key, v] : a) {
        auto it = b.find(key);
        if (it == b.end() || it->second.type != v.type) return false;
        if (v.type == Settings::Type::Int ? it->second.i != v.i
                                          : std::memcmp(&it->second.f, &v.f, sizeof v.f) != 0)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    (void)workDir();  // made before the exit handler that uses it, so it outlives it
    std::atexit([] { fs::remove_all(workDir()); });
    logSetQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const fs::path loaded = workDir() / "loaded", copy = workDir() / "copy";
    fs::remove_all(workDir());
    fs::create_directories(loaded);
    std::ofstream(loaded / "settings.json", std::ios::binary) << input;
    logTakeRecent();
    Settings first(loaded.string());
    std::vector<std::string> log = logTakeRecent();
    if (!log.empty()) {
        fuzzCheck(log.size() == 1, "a damaged file logs exactly one line");
        fuzzCheck(test::isPrintableLine(log[0]), "the line is printable UTF-8");
        fuzzCheck(first.values().empty(), "a damaged file leaves the store empty");
        fuzzCheck(readAll(loaded / "settings.json.damaged") == input,
                  "a damaged file is kept aside byte for byte");
        return 0;
    }
    // Every value loaded, written by the game's own calls, saved and loaded again.
    Settings second(copy.string());
    for (const auto& [key, v] : first.values()) {
        if (v.type == Settings::Type::Int) {
            second.setInt(key, v.i);
        } else {
            second.setFloat(key, v.f);
        }
    }
    fuzzCheck(second.save(), "the loaded values can be saved");
    Settings third(copy.string());
    fuzzCheck(logTakeRecent().empty(), "a saved file loads without complaint");
    fuzzCheck(sameValues(first.values(), third.values()), "a save and a load keep every value");
    return 0;
}
