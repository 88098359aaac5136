// Damaged files in the data folder (settings, history, a ghost), whatever their bytes: the game
// starts without them, says so in one line each, and every dump is JSON that reads back.
// Once, a file's raw bytes quoted in that line made the dump throw and the program abort.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/core/log_line_check.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;
using updraft::test::isPrintableLine;
using updraft::test::randomBytes;

namespace {

// Nothing listens there: the menu's house-ad download fails at once, touching no server.
const char* const kNoServer = "http://127.0.0.1:9/ad_images/";
const char* const kDumpOnly = "dump\n";
// The ring course whose ghost is ghost-rings-2.bin.
const char* const kRingCourse = "set mode 2\nset innerLevel 2\nload GamePlay\nframes 1\ndump\n";
// The main menu's history page, on the first landing stage.
const char* const kHistoryPage = "load Menu\nframes 1\nclick 1197 575\nframes 1\ndump\n";

std::string historyOf(const std::string& date) {
    return R"({"runs": [{"date": ")" + date +
           R"(", "mode": 1, "level": 1, "Ring_In": 0, "windF": 0, "outcome": "round over",)"
           R"( "score": 5, "time": 1.0, "coins": 0}]})";
}

struct DamagedFile {
    std::string what;
    const char* file;  // in the data folder
    std::string bytes;
    const char* script;
    const char* mentions;  // the one log line that names the file holds this
};

std::vector<DamagedFile> damagedFiles() {
    std::vector<DamagedFile> cases = {
        {"settings starting with a byte no character starts with", "settings.json",
         "\x98" + randomBytes(1, 36), kDumpOnly, "starts from default settings"},
        {"settings with invalid UTF-8 in a key", "settings.json",
         "{\"ints\": {\"mo\x98\xff-de\": 1}, \"floats\": {}}", kDumpOnly,
         "starts from default settings"},
        {"settings with control bytes and a cut character in a key", "settings.json",
         "{\"ints\": {\"\x01\x1b[2J\xe2\x82\": 1}, \"floats\": {}}", kDumpOnly,
         "starts from default settings"},
        {"history with invalid UTF-8 in a date", "history.json", historyOf("2026-12-23\xc0\xaf"),
         kHistoryPage, "the history starts empty"},
        {"a ghost of random bytes after its magic", "ghost-rings-2.bin",
         "UPGHOST1" + randomBytes(2, 64), kRingCourse, "no ghost flies"},
    };
    for (unsigned seed = 10; seed < 16; ++seed) {
        cases.push_back({"settings of random bytes, seed " + std::to_string(seed), "settings.json",
                         randomBytes(seed, 37), kDumpOnly, "starts from default settings"});
        cases.push_back({"history of random bytes, seed " + std::to_string(seed), "history.json",
                         randomBytes(seed, 37), kHistoryPage, "the history starts empty"});
        cases.push_back({"a ghost of random bytes, seed " + std::to_string(seed),
                         "ghost-rings-2.bin", randomBytes(seed, 37), kRingCourse,
                         "no ghost flies"});
    }
    return cases;
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Standard error, line by line, as the log promises its lines.
bool printableLines(const std::string& text) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (!isPrintableLine(line)) return false;
    return true;
}

struct GameRun {
    int exitCode = -1;
    std::vector<Json> dumps;
    std::string err;
};

GameRun runGame(const fs::path& work, const fs::path& data, const std::string& script) {
    std::ofstream(work / "script.txt") << script;
    std::string command = "timeout 120 " + std::string(UPDRAFT_BINARY) + " --headless --script '" +
                          (work / "script.txt").string() + "' --data-dir '" + data.string() +
                          "' --promo-url " + kNoServer + " >'" + (work / "out.txt").string() +
                          "' 2>'" + (work / "err.txt").string() + "'";
    int status = std::system(command.c_str());
    GameRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = readFile(work / "err.txt");
    std::istringstream lines(readFile(work / "out.txt"));
    for (std::string line; std::getline(lines, line);) {
        Json dump = Json::parse(line, nullptr, false);
        EXPECT_FALSE(dump.is_discarded()) << "not JSON: " << line.substr(0, 200);
        run.dumps.push_back(std::move(dump));
    }
    return run;
}

class DamagedFiles : public testing::Test {
protected:
    void SetUp() override {
        work_ = fs::temp_directory_path() / ("updraft-damaged-" + std::to_string(::getpid()));
        fs::remove_all(work_);
        fs::create_directories(work_);
    }
    void TearDown() override { fs::remove_all(work_); }

    // The dump's log lines that hold `text`.
    static std::vector<std::string> linesWith(const Json& dump, const std::string& text) {
        std::vector<std::string> found;
        for (const Json& line : dump["log"])
            if (line.get<std::string>().find(text) != std::string::npos) found.push_back(line);
        return found;
    }

    fs::path work_;
};

}  // namespace

TEST_F(DamagedFiles, TheGameStartsWithoutThemSaysSoOnceAndDumpsValidJson) {
    for (const DamagedFile& d : damagedFiles()) {
        SCOPED_TRACE(d.what);
        fs::path data = work_ / "data";
        fs::remove_all(data);
        fs::create_directories(data);
        std::ofstream(data / d.file, std::ios::binary) << d.bytes;
        GameRun run = runGame(work_, data, d.script);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_EQ(run.dumps.size(), 1u) << run.err;
        const Json& dump = run.dumps[0];
        std::vector<std::string> lines = linesWith(dump, d.file);
        ASSERT_EQ(lines.size(), 1u) << dump["log"].dump();
        EXPECT_NE(lines[0].find(d.mentions), std::string::npos) << lines[0];
        // What the line quotes of the file is escaped, not left for the dump to replace.
        EXPECT_EQ(lines[0].find("\xef\xbf\xbd"), std::string::npos) << lines[0];
        EXPECT_TRUE(isPrintableLine(lines[0])) << lines[0];
        EXPECT_TRUE(printableLines(run.err)) << run.err;
        EXPECT_EQ(readFile(data / (std::string(d.file) + ".damaged")), d.bytes);
        // Defaults: no stored value, no history, no ghost.
        if (d.script == kDumpOnly) {
            EXPECT_EQ(dump["settings"], Json::object());
        } else if (d.script == kHistoryPage) {
            EXPECT_NE(dump.dump().find("NO FLIGHTS YET ON THIS LEVEL"), std::string::npos);
        } else {
            EXPECT_FALSE(dump.contains("ghost"));
        }
    }
}

TEST_F(DamagedFiles, AFolderWhoseNameIsNotUtf8IsNamedEscaped) {
    fs::path data = work_ / "data-\x98\xff";
    fs::create_directories(data);
    std::ofstream(data / "settings.json", std::ios::binary) << randomBytes(3, 37);
    GameRun run = runGame(work_, data, kDumpOnly);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 1u);
    std::vector<std::string> lines = linesWith(run.dumps[0], "settings.json");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("data-\\x98\\xff/settings.json"), std::string::npos) << lines[0];
    EXPECT_TRUE(printableLines(run.err)) << run.err;
}

// Fixed fault: quote marks and backslashes were written as \" and \\, and a long path was cut.
TEST_F(DamagedFiles, ALogLineKeepsTheTextItQuotesAndTheDumpStaysJson) {
    const std::string folder = "data-\"q\"-\\p-" + std::string(200, 'd');
    fs::path data = work_ / folder;
    fs::create_directories(data);
    // A key holding a text where a number belongs.
    std::ofstream(data / "settings.json", std::ios::binary)
        << R"({"ints": {"a \"b\" \\c": "x"}, "floats": {}})";
    GameRun run = runGame(work_, data, kDumpOnly);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 1u);
    std::vector<std::string> lines = linesWith(run.dumps[0], "settings.json");
    ASSERT_EQ(lines.size(), 1u) << run.dumps[0]["log"].dump();
    const std::string expected = "Settings file " + (data / "settings.json").string() +
                                 " holds a non-integer value for \"a \"b\" \\c\"";
    EXPECT_EQ(lines[0].substr(0, expected.size()), expected) << lines[0];
    EXPECT_NE(run.err.find(expected), std::string::npos) << run.err;
    EXPECT_TRUE(printableLines(run.err)) << run.err;
}

TEST_F(DamagedFiles, TheHistoryPageCutsAStoredDateBetweenCharacters) {
    fs::path data = work_ / "data";
    fs::create_directories(data);
    // Ten bytes end inside the euro sign: a byte cut would leave half a character to draw.
    std::ofstream(data / "history.json") << historyOf("2026-12-2\xe2\x82\xac");
    GameRun run = runGame(work_, data, kHistoryPage);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 1u);
    std::vector<std::string> texts;
    for (const Json& item : run.dumps[0]["gui"])
        if (item["text"].is_string()) texts.push_back(item["text"]);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "2026-12-2"), texts.end())
        << run.dumps[0]["gui"].dump();
    EXPECT_TRUE(linesWith(run.dumps[0], "history.json").empty());
}
