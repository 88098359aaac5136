// Files of the data folder: the changed-file hook hears every atomic write and both names of a
// file kept aside (the browser copies its data folder into storage from it), and nothing of a
// write that failed.
#include "engine/core/atomic_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace updraft;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> heard;
void hear(const std::string& path) {
    heard.push_back(path);
}

struct HookCase {
    const char* what;
    bool (*act)(const std::string& dir);
    std::vector<std::string> names;  // the files heard, in order, inside `dir`
};

const HookCase kHookCases[] = {
    {"a written file", [](const std::string& d) { return writeFileAtomically(d + "/a.json", "{}"); },
     {"a.json"}},
    {"a file kept aside",
     [](const std::string& d) {
         return writeFileAtomically(d + "/b.json", "x") && (heard.clear(), !keepDamagedCopy(d + "/b.json"));
     },
     {"b.json", "b.json.damaged"}},
    {"a write into a missing folder",
     [](const std::string& d) { return !writeFileAtomically(d + "/none/c.json", "{}"); }, {}},
    {"a missing file kept aside", [](const std::string& d) { return !!keepDamagedCopy(d + "/none.json"); },
     {}},
};

TEST(AtomicFile, TheChangedFileHookHearsEveryWriteAndMove) {
    std::string dir = (fs::temp_directory_path() / ("updraft_atomic_" + std::to_string(::getpid()))).string();
    fs::create_directories(dir);
    setFileChangedHook(&hear);
    for (const HookCase& c : kHookCases) {
        heard.clear();
        EXPECT_TRUE(c.act(dir)) << c.what;
        std::vector<std::string> expected;
        for (const std::string& name : c.names) expected.push_back(dir + "/" + name);
        EXPECT_EQ(heard, expected) << c.what;
    }
    setFileChangedHook(nullptr);
    heard.clear();
    EXPECT_TRUE(writeFileAtomically(dir + "/d.json", "{}"));
    EXPECT_TRUE(heard.empty()) << "no hook, nothing heard";
    fs::remove_all(dir);
}

}  // namespace
