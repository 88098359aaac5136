#include "engine/core/settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/quoted_text.h"
#include "tests/engine/core/log_line_check.h"

using namespace updraft;
namespace fs = std::filesystem;

namespace {

struct TempDir {
    fs::path path;
    TempDir() {
        static int n = 0;
        path = fs::temp_directory_path() /
               ("updraft-settings-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path file() const { return path / "settings.json"; }
};

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(Settings, AbsentKeysReadZero) {
    Settings s;
    EXPECT_EQ(s.getInt("mode"), 0);
    EXPECT_EQ(s.getFloat("pressure"), 0.0f);
}

TEST(Settings, ValuesSurviveARestartExactly) {
    TempDir dir;
    {
        Settings s(dir.path.string());
        s.setInt("mode", 2);
        s.setInt("HScore1", -7);
        s.setFloat("pressure", 0.1f);
        s.setFloat("speed", 62.4f);
        ASSERT_TRUE(s.save());
        EXPECT_FALSE(s.dirty());
    }
    Settings again(dir.path.string());
    EXPECT_EQ(again.getInt("mode"), 2);
    EXPECT_EQ(again.getInt("HScore1"), -7);
    EXPECT_EQ(again.getFloat("pressure"), 0.1f);  // bit for bit
    EXPECT_EQ(again.getFloat("speed"), 62.4f);
    EXPECT_EQ(again.getInt("never"), 0);
}

TEST(Settings, WritingTheSameValueLeavesItClean) {
    TempDir dir;
    Settings s(dir.path.string());
    s.setFloat("speed", 10);
    ASSERT_TRUE(s.save());
    s.setFloat("speed", 10);
    EXPECT_FALSE(s.dirty());
    s.setFloat("speed", 11);
    EXPECT_TRUE(s.dirty());
}

TEST(Settings, SavesAtMostOnceASecondWhenDue) {
    TempDir dir;
    Settings s(dir.path.string());
    s.setInt("a", 1);
    s.saveIfDue(1.0);
    EXPECT_FALSE(s.dirty());
    s.setInt("a", 2);
    s.saveIfDue(1.5);
    EXPECT_TRUE(s.dirty());
    s.saveIfDue(2.0);
    EXPECT_FALSE(s.dirty());
}

// Fault fixed: the HUD's two readouts made the file be written and fsynced every second of flight.
TEST(Settings, ReadoutsAloneNeverMakeASaveDueButAreWrittenWithTheRest) {
    TempDir dir;
    {
        Settings s(dir.path.string());
        s.markReadout("pressure");
        s.setInt("coinsTotal", 3);
        s.saveIfDue(1.0);
        for (int i = 0; i < 5; ++i) {
            s.setFloat("pressure", 0.1f * static_cast<float>(i + 1));
            s.saveIfDue(2.0 + i);  // a second apart: still not due
            EXPECT_TRUE(s.dirty());
        }
        s.setInt("coinsTotal", 4);
        s.saveIfDue(10.0);  // a lasting value changed: the readout goes along
        EXPECT_FALSE(s.dirty());
        s.setFloat("pressure", 0.9f);
    }  // leaving writes the rest
    Settings again(dir.path.string());
    EXPECT_EQ(again.getInt("coinsTotal"), 4);
    EXPECT_EQ(again.getFloat("pressure"), 0.9f);
}

TEST(Settings, BackgroundSavesKeepTheNewestValues) {
    TempDir dir;
    Settings s(dir.path.string());
    for (int i = 1; i <= 50; ++i) {
        s.setInt("level", i);
        s.saveSoon();
    }
    s.setInt("level", 51);
    ASSERT_TRUE(s.save());  // at once, and no older background text lands after it
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Settings again(dir.path.string());
    EXPECT_EQ(again.getInt("level"), 51);
}

namespace {

struct Damage {
    const char* what;
    std::string contents;
};

// Writes `contents` as the settings file and loads it, the log quiet; `log` gets what it said.
std::unique_ptr<Settings> loadDamaged(const TempDir& dir, const std::string& contents,
                                      std::vector<std::string>& log) {
    std::ofstream(dir.file(), std::ios::binary) << contents;
    logTakeRecent();
    logSetQuiet(true);
    auto settings = std::make_unique<Settings>(dir.path.string());
    logSetQuiet(false);
    log = logTakeRecent();
    return settings;
}

}  // namespace

TEST(Settings, ADamagedFileIsKeptAsideAndTheGameStartsFromDefaults) {
    const Damage cases[] = {
        {"truncated", R"({"ints": {"mode": 2, "lev)"},
        {"empty", ""},
        {"garbage", std::string("\x00\xff\x13garbage\x80", 11)},
        {"wrong-typed value", R"({"ints": {"mode": "two"}, "floats": {}})"},
        {"int out of range", R"({"ints": {"mode": 99999999999}, "floats": {}})"},
        {"wrong shape", R"([1, 2, 3])"},
        // Loaded as -1 and as infinity (then saved as 0) before these were refused.
        {"int past 64 bits", R"({"ints": {"mode": 18446744073709551615}, "floats": {}})"},
        {"float past the float range", R"({"ints": {}, "floats": {"speed": 1e39}})"},
        {"number past any type", R"({"ints": {}, "floats": {"speed": 1e400}})"},
        {"larger than any settings file",
         R"({"ints": {"mode": 1}, "floats": {}})" + std::string(2u << 20, ' ')},
        {"more keys than the game could write",
         [] {
             std::string s = R"({"floats": {}, "ints": {"k0": 1)";
             for (int i = 1; i <= 10000; ++i) s += ", \"k" + std::to_string(i) + "\": 1";
             return s + "}}";
         }()},
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        TempDir dir;
        std::vector<std::string> log;
        std::unique_ptr<Settings> loaded = loadDamaged(dir, d.contents, log);
        Settings& s = *loaded;
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("settings.json"), std::string::npos) << log[0];
        EXPECT_EQ(s.getInt("mode"), 0);
        ASSERT_TRUE(fs::exists(dir.path / "settings.json.damaged"));
        EXPECT_EQ(readAll(dir.path / "settings.json.damaged"), d.contents);
        // The game goes on: the next save writes a good file.
        s.setInt("mode", 1);
        ASSERT_TRUE(s.save());
        EXPECT_EQ(Settings(dir.path.string()).getInt("mode"), 1);
    }
}

// Once, the line quoted a damaged file's raw bytes, and the dump that carried it threw.
TEST(Settings, ADamagedFileIsNamedInOnePrintableLineWhateverItsBytes) {
    std::vector<Damage> cases = {
        {"a byte no character starts with", std::string("\x98").append(test::randomBytes(1, 36))},
        {"invalid UTF-8 in a key", "{\"ints\": {\"mo\x98\xff-de\": 1}, \"floats\": {}}"},
        {"invalid UTF-8 in a value", "{\"ints\": {\"mode\": \"\xc0\xaf\"}, \"floats\": {}}"},
        {"a raw control byte in a key", "{\"ints\": {\"a\x1b[2J\": 1}, \"floats\": {}}"},
        // Valid JSON whose key, quoted in the reason, holds escaped control characters.
        {"a wrong-typed value under a key of control characters",
         R"({"ints": {"\u001b[2J\n\u0085": "two"}, "floats": {}})"},
        {"a wrong-typed value under a long key",
         std::string(R"({"ints": {")")
             .append(5000, 'k')
             .append(R"(": "two"}, "floats": {}})")},
    };
    for (unsigned seed = 2; seed < 10; ++seed)
        cases.push_back({"37 random bytes", test::randomBytes(seed, 37)});
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        TempDir dir;
        std::vector<std::string> log;
        std::unique_ptr<Settings> loaded = loadDamaged(dir, d.contents, log);
        Settings& s = *loaded;
        ASSERT_EQ(log.size(), 1u);
        EXPECT_TRUE(test::isPrintableLine(log[0])) << log[0];
        // Changed: quotes are cut past about a kilobyte (the path and the key), no longer 80 bytes.
        EXPECT_LT(log[0].size(), 2 * kQuoteBytes + 200) << log[0];
        EXPECT_NE(log[0].find("starts from default settings"), std::string::npos) << log[0];
        EXPECT_TRUE(s.values().empty());
        EXPECT_EQ(readAll(dir.path / "settings.json.damaged"), d.contents);
    }
}

// Keys come from scripts and the game alike; whatever their bytes, the file is written and
// reads back.
TEST(Settings, AKeyOfInvalidUtf8IsStillSaved) {
    TempDir dir;
    Settings s(dir.path.string());
    s.setInt("mode", 2);
    s.setInt("bad\x98key", 1);
    ASSERT_TRUE(s.save());
    logTakeRecent();
    Settings again(dir.path.string());
    EXPECT_TRUE(logTakeRecent().empty());
    EXPECT_EQ(again.getInt("mode"), 2);
    EXPECT_EQ(again.getInt("bad\xef\xbf\xbdkey"), 1);  // the byte became U+FFFD
}

TEST(Settings, AnUnreadableFileIsKeptAsideToo) {
    TempDir dir;
    fs::create_directory(dir.file());  // a settings "file" that cannot be read as one
    logSetQuiet(true);
    Settings s(dir.path.string());
    logSetQuiet(false);
    std::vector<std::string> log = logTakeRecent();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("is a directory"), std::string::npos) << log[0];
    EXPECT_TRUE(fs::is_directory(dir.path / "settings.json.damaged"));
    s.setInt("mode", 2);
    EXPECT_TRUE(s.save());
}

namespace {

// Runs `check` in a child process as a user who is not the owner of `dir`'s files (root drops
// to "nobody", since root reads everything); the child's exit code is its verdict.
void asAnotherUser(const std::function<int()>& check) {
    EXPECT_EXIT(
        {
            if (::geteuid() == 0 && (::setegid(65534) != 0 || ::seteuid(65534) != 0)) ::_exit(90);
            ::_exit(check());
        },
        ::testing::ExitedWithCode(0), "");
}

// Loads the settings of `dir` quietly; the one log line it gave, or "" when not exactly one.
std::string loadLine(const TempDir& dir, std::unique_ptr<Settings>& out) {
    logTakeRecent();
    logSetQuiet(true);
    out = std::make_unique<Settings>(dir.path.string());
    logSetQuiet(false);
    std::vector<std::string> log = logTakeRecent();
    if (log.size() == 1) std::fputs((log[0] + "\n").c_str(), stderr);
    return log.size() == 1 ? log[0] : "";
}

}  // namespace

// A file the player cannot read must never be replaced by defaults.
TEST(Settings, AFileThatCannotBeReadIsKeptAsideNotOverwritten) {
    TempDir dir;
    std::ofstream(dir.file()) << R"({"ints": {"HScore1": 4200}, "floats": {}})";
    fs::permissions(dir.file(), fs::perms::none);
    fs::permissions(dir.path, fs::perms::all);
    asAnotherUser([&] {
        std::unique_ptr<Settings> s;
        std::string line = loadLine(dir, s);
        if (line.find("cannot be read (Permission denied); it is kept aside") == std::string::npos)
            return 1;
        s->setInt("mode", 1);
        return s->save() ? 0 : 2;
    });
    fs::permissions(dir.path / "settings.json.damaged", fs::perms::owner_read);
    EXPECT_EQ(readAll(dir.path / "settings.json.damaged"),
              R"({"ints": {"HScore1": 4200}, "floats": {}})");
}

TEST(Settings, ADamagedFileThatCannotBeKeptAsideIsNeverSavedOver) {
    const Damage cases[] = {
        {"unreadable", R"({"ints": {"HScore1": 4200}, "floats": {}})"},
        {"bad JSON", R"({"ints": {"HScore1": 42)"},
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        TempDir dir;
        std::ofstream(dir.file()) << d.contents;
        if (std::string(d.what) == "unreadable") fs::permissions(dir.file(), fs::perms::none);
        // A folder the player cannot write to: nothing can be moved aside.
        fs::permissions(dir.path, fs::perms::owner_all | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
        if (::geteuid() != 0)
            fs::permissions(dir.path, fs::perms::owner_write, fs::perm_options::remove);
        asAnotherUser([&] {
            std::unique_ptr<Settings> s;
            std::string line = loadLine(dir, s);
            if (line.find("could not be kept aside") == std::string::npos) return 1;
            if (line.find("it is kept aside") != std::string::npos) return 2;
            if (line.find("will not save over it") == std::string::npos) return 3;
            s->setInt("mode", 1);
            return s->save() ? 4 : 0;
        });
        fs::permissions(dir.path, fs::perms::owner_all, fs::perm_options::add);
        fs::permissions(dir.file(), fs::perms::owner_read, fs::perm_options::add);
        EXPECT_EQ(readAll(dir.file()), d.contents);
        EXPECT_FALSE(fs::exists(dir.path / "settings.json.damaged"));
    }
}

TEST(Settings, EarlierDamagedCopiesAreNotOverwritten) {
    TempDir dir;
    std::ofstream(dir.path / "settings.json.damaged") << "first";
    std::ofstream(dir.file()) << "second";
    logSetQuiet(true);
    Settings s(dir.path.string());
    logSetQuiet(false);
    logTakeRecent();
    EXPECT_EQ(readAll(dir.path / "settings.json.damaged"), "first");
    EXPECT_EQ(readAll(dir.path / "settings.json.damaged-1"), "second");
}

// A process killed at any moment while it saves leaves a file that loads with every value
// flushed before the kill.
TEST(Settings, KilledWhileWritingLeavesTheLastFlushedValues) {
    TempDir dir;
    for (int round = 0; round < 12; ++round) {
        // A writer killed before its first report may still have saved: it counts on from
        // the value the last round left.
        const int previous = Settings(dir.path.string()).getInt("n");
        int pipefd[2];
        ASSERT_EQ(::pipe(pipefd), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(pipefd[0]);
            Settings s(dir.path.string());
            for (int i = s.getInt("n") + 1;; ++i) {
                s.setInt("n", i);
                s.setFloat("half", i * 0.5f);
                for (int k = 0; k < 50; ++k) s.setInt("filler" + std::to_string(k), i + k);
                if (!s.save()) ::_exit(3);
                if (::write(pipefd[1], &i, sizeof i) != sizeof i) ::_exit(4);
            }
        }
        ::close(pipefd[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + round * 7));
        ::kill(pid, SIGKILL);
        int flushed = previous, v;
        while (::read(pipefd[0], &v, sizeof v) == sizeof v) flushed = v;
        ::close(pipefd[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";

        logTakeRecent();
        Settings after(dir.path.string());
        EXPECT_TRUE(logTakeRecent().empty()) << "round " << round;
        int n = after.getInt("n");
        EXPECT_GE(n, flushed) << "round " << round;
        EXPECT_LE(n, flushed + 1) << "round " << round;  // at most the write under way
        EXPECT_EQ(after.getFloat("half"), n * 0.5f);
        EXPECT_EQ(after.getInt("filler49"), n == 0 ? 0 : n + 49);
        EXPECT_FALSE(fs::exists(dir.path / "settings.json.damaged"));
    }
}
