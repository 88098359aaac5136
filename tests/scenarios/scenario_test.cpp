// Runs every scenario script of this folder through `updraft --headless` and checks the
// expectations written in the script's comments, each against the latest `dump` above it:
//   #expect /json/pointer VALUE        the dumped value equals the JSON VALUE
//   #expect-near /json/pointer X TOL   a number within TOL of X
//   #expect-log TEXT                   the dump's log holds the line TEXT
//   #expect-no-log TEXT                and does not
//   #expect-distance-xz /a /b D TOL    the horizontal distance of two dumped positions
//   #expect-same /json/pointer         bit for bit the value of the same dump of the run before
//   #expect-previous-near /a /b TOL    this dump's point /a within TOL of /b in the same dump of
//                                      the run before
//   #expect-equal /a /b                two values of the dump are equal
//   #expect-absent /json/pointer       the dump has no such value
//   #expect-exit N                     the run's exit code (default 0)
//   #expect-stderr TEXT                standard error contains TEXT
//   #args ...                          more command-line arguments for the run
//   #restart                           ends a run; the next one keeps the same --data-dir
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// One check from a script, reduced to text fields that the test interprets by kind. Which fields
// are filled depends on kind: a log check has only value, while a two-point check also has
// pointer2.
struct Expectation {
    // Counted from 1 across the whole scenario file, not from the last #restart, so a failure
    // trace leads straight to the script line.
    int line;
    int dumpIndex;  // -1: before any dump
    std::string kind, pointer, value;
    double tolerance = 0;
    std::string pointer2;
};

// Everything for one launch of the binary. Nothing carries over between runs here: arguments, exit
// code and expected stderr start afresh after a #restart.
struct ScriptRun {
    std::string script;
    std::string args;
    int exitCode = 0;
    std::vector<std::string> stderrTexts;
    std::vector<Expectation> expectations;
};

// The casts to unsigned char matter because std::isspace is undefined for negative values, which
// non-ASCII bytes can be. A string of nothing but spaces is emptied by the first loop and comes
// back empty.
std::string trim(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    return s.substr(i);
}

// Splits a file into runs in one pass. The list starts with one element, so runs.back() is valid
// from the first line and a file without #restart gives exactly one run.
std::vector<ScriptRun> parseScenario(const fs::path& file) {
    std::vector<ScriptRun> runs(1);
    std::ifstream in(file);
    std::string line;
    int number = 0, dumps = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string t = trim(line);
        // Fetched anew for each line, because emplace_back below may move the vector's storage.
        // The restart branch must not touch run after that call.
        ScriptRun& run = runs.back();
        if (t == "#restart") {
            runs.emplace_back();
            // Dump indexes are per run, as each launch produces its own list of dumps.
            dumps = 0;
            continue;
        }
        // Anything not starting with # is a script command, blank lines included. Only a first
        // word of exactly dump raises the counter, which has to match the dumps the program
        // prints.
        if (t.rfind("#", 0) != 0) {
            std::istringstream words(t);
            std::string verb;
            if (words >> verb && verb == "dump") ++dumps;
            run.script += line + "\n";
            continue;
        }
        // Since >> skips blanks, "# expect" is read the same as "#expect". A first word that
        // matches no branch below makes the line an ordinary comment.
        std::istringstream words(t.substr(1));
        std::string kind;
        words >> kind;
        std::string rest;
        std::getline(words, rest);
        rest = trim(rest);
        if (kind == "args") {
            // Several #args lines add up. The leading space separates them from each other and
            // from the command line they are appended to.
            run.args += " " + rest;
        } else if (kind == "expect-exit") {
            run.exitCode = std::stoi(rest);
        } else if (kind == "expect-stderr") {
            run.stderrTexts.push_back(rest);
        } else if (kind == "expect" || kind == "expect-near" || kind == "expect-log" ||
                   kind == "expect-no-log" || kind == "expect-distance-xz" ||
                   kind == "expect-same" || kind == "expect-previous-near" ||
                   kind == "expect-equal" || kind == "expect-absent") {
            // The latest dump is the one checked: after two dump commands the index is 1, and
            // before the first it is -1, which the test rejects.
            Expectation e{number, dumps - 1, kind, "", "", 0, ""};
            if (kind == "expect-log" || kind == "expect-no-log") {
                e.value = rest;
            } else if (kind == "expect-previous-near" || kind == "expect-equal") {
                std::istringstream parts(rest);
                // #expect-equal gives no third word, so its tolerance stays 0.
                parts >> e.pointer >> e.pointer2 >> e.tolerance;
            } else if (kind == "expect-distance-xz") {
                std::istringstream parts(rest);
                double d;
                parts >> e.pointer >> e.pointer2 >> d >> e.tolerance;
                // The distance is kept as text because value is a string shared by all kinds; the
                // test turns it back into a number.
                e.value = std::to_string(d);
            } else {
                std::istringstream parts(rest);
                parts >> e.pointer;
                if (kind == "expect-near") {
                    double x;
                    parts >> x >> e.tolerance;
                    e.value = std::to_string(x);
                } else {
                    // Takes the rest of the line rather than one word, so a JSON value with spaces
                    // such as [1, 2, 3] stays whole.
                    std::getline(parts, e.value);
                    e.value = trim(e.value);
                }
            }
            run.expectations.push_back(e);
        }
        // Directives are copied into the script as well, which keeps the first run's line numbers
        // equal to those of the scenario file.
        run.script += line + "\n";
    }
    return runs;
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The parameter is a file name without its folder, as scenarioFiles returns it.
class Scenario : public testing::TestWithParam<std::string> {};

TEST_P(Scenario, MeetsItsExpectations) {
    fs::path file = fs::path(UPDRAFT_TEST_DIR) / "scenarios" / GetParam();
    // The process id keeps test processes running at the same time out of each other's folders.
    // Leftovers under the same name are removed first, so the first run starts with an empty data
    // folder.
    fs::path work = fs::temp_directory_path() /
                    ("updraft-scenario-" + std::to_string(::getpid()) + "-" + file.stem().string());
    fs::remove_all(work);
    fs::create_directories(work / "data");
    std::vector<ScriptRun> runs = parseScenario(file);
    std::vector<Json> previousDumps;
    for (size_t r = 0; r < runs.size(); ++r) {
        const ScriptRun& run = runs[r];
        SCOPED_TRACE("run " + std::to_string(r + 1) + " of " + file.filename().string());
        fs::path script = work / ("run" + std::to_string(r) + ".txt");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the script before the program is started.
        std::ofstream(script) << run.script;
        // A shell runs this line, so quotes inside #args follow shell rules. Standard error goes
        // to a file because popen's pipe carries only standard output, where the dumps are read.
        std::string cmd = std::string(UPDRAFT_BINARY) + " --headless --script " + script.string() +
                          " --data-dir " + (work / "data").string() + " --scenes " +
                          UPDRAFT_TEST_DIR + "/scenes" + run.args + " 2>" +
                          (work / "stderr.txt").string();
        FILE* pipe = ::popen(cmd.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string out;
        char buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
        // Called only after the output has been read to its end, so the child can't block on a
        // full pipe. The result is a wait status, hence the macros below.
        int status = ::pclose(pipe);
        std::string err = readFile(work / "stderr.txt");
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), run.exitCode) << err;
        for (const std::string& text : run.stderrTexts)
            EXPECT_NE(err.find(text), std::string::npos) << "stderr: " << err;

        // A dump is one output line with { in its first column; other lines are skipped. The
        // position in this list is what dumpIndex refers to.
        std::vector<Json> dumps;
        std::istringstream lines(out);
        std::string line;
        while (std::getline(lines, line))
            if (!line.empty() && line[0] == '{') dumps.push_back(Json::parse(line));
        for (const Expectation& e : run.expectations) {
            SCOPED_TRACE("line " + std::to_string(e.line));
            ASSERT_GE(e.dumpIndex, 0) << "an expectation before any dump";
            ASSERT_LT(e.dumpIndex, static_cast<int>(dumps.size()))
                << "the run stopped early: " << err;
            const Json& d = dumps[e.dumpIndex];
            if (e.kind == "expect-log" || e.kind == "expect-no-log") {
                const Json& log = d["log"];
                // Compares whole log entries, unlike the stderr check above, which accepts a
                // substring.
                bool found = std::find(log.begin(), log.end(), Json(e.value)) != log.end();
                EXPECT_EQ(found, e.kind == "expect-log") << e.value << " in log: " << log.dump();
                continue;
            }
            if (e.kind == "expect-distance-xz") {
                Json::json_pointer pa(e.pointer), pb(e.pointer2);
                ASSERT_TRUE(d.contains(pa) && d.contains(pb)) << e.pointer << " " << e.pointer2;
                // Elements 0 and 2 are used and height is left out: [0, 5, 0] and [3, 9, 4] are 5
                // apart.
                double dx = d[pa][0].get<double>() - d[pb][0].get<double>();
                double dz = d[pa][2].get<double>() - d[pb][2].get<double>();
                EXPECT_NEAR(std::hypot(dx, dz), std::stod(e.value), e.tolerance);
                continue;
            }
            // Has to come before the general lookup further down, which fails when the pointer is
            // missing.
            if (e.kind == "expect-absent") {
                EXPECT_FALSE(d.contains(Json::json_pointer(e.pointer))) << e.pointer;
                continue;
            }
            if (e.kind == "expect-equal") {
                Json::json_pointer pa(e.pointer), pb(e.pointer2);
                ASSERT_TRUE(d.contains(pa) && d.contains(pb)) << e.pointer << " " << e.pointer2;
                EXPECT_EQ(d[pa], d[pb]) << e.pointer << " " << e.pointer2;
                continue;
            }
            if (e.kind == "expect-previous-near") {
                // In the first run previousDumps is empty, so this kind fails there even for index
                // 0.
                ASSERT_LT(e.dumpIndex, static_cast<int>(previousDumps.size()))
                    << "no such dump in the run before";
                Json::json_pointer pa(e.pointer), pb(e.pointer2);
                const Json& before = previousDumps[e.dumpIndex];
                ASSERT_TRUE(d.contains(pa)) << e.pointer << " missing";
                ASSERT_TRUE(before.contains(pb)) << e.pointer2 << " missing in the run before";
                // Straight-line distance over all three coordinates: differences of 1, 2 and 2
                // give 3.
                double sum = 0;
                for (int i = 0; i < 3; ++i) {
                    double delta = d[pa][i].get<double>() - before[pb][i].get<double>();
                    sum += delta * delta;
                }
                EXPECT_LE(std::sqrt(sum), e.tolerance) << e.pointer << " against " << e.pointer2;
                continue;
            }
            // The remaining kinds, expect, expect-same and expect-near, all need the value to
            // exist.
            Json::json_pointer ptr(e.pointer);
            ASSERT_TRUE(d.contains(ptr)) << e.pointer << " missing in " << d.dump().substr(0, 2000);
            if (e.kind == "expect-same") {
                ASSERT_LT(e.dumpIndex, static_cast<int>(previousDumps.size()))
                    << "no such dump in the run before";
                const Json& before = previousDumps[e.dumpIndex];
                ASSERT_TRUE(before.contains(ptr)) << e.pointer << " missing in the run before";
                // Doubles compare exactly: the dump prints each float's shortest exact form.
                EXPECT_EQ(d[ptr], before[ptr]) << e.pointer;
            } else if (e.kind == "expect") {
                // Compared as JSON, not as text, so spacing doesn't matter and 1 equals 1.0.
                EXPECT_EQ(d[ptr], Json::parse(e.value)) << e.pointer;
            } else {
                ASSERT_TRUE(d[ptr].is_number()) << e.pointer;
                EXPECT_NEAR(d[ptr].get<double>(), std::stod(e.value), e.tolerance) << e.pointer;
            }
        }
        // Done after the checks, which still need the older dumps. Only the run directly before is
        // kept.
        previousDumps = std::move(dumps);
    }
    // A failed ASSERT returns earlier and leaves the folder in place; failed EXPECT checks still
    // get here.
    fs::remove_all(work);
}

std::vector<std::string> scenarioFiles() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(UPDRAFT_TEST_DIR) / "scenarios"))
        if (entry.path().extension() == ".txt") names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, so sorting keeps the test order stable.
    std::sort(names.begin(), names.end());
    return names;
}

INSTANTIATE_TEST_SUITE_P(Scripts, Scenario, testing::ValuesIn(scenarioFiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // Test names may hold only letters, digits and underscores:
                             // steep-turn.txt becomes steep_turn. Names must also be unique, so
                             // two files can't differ merely in such replaced characters.
                             std::string name = fs::path(info.param).stem().string();
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
