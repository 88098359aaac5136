// The flight history file: round trip, the bound per level, damage, and the page's orderings.
#include "game/course/flight_history.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "tests/engine/core/log_line_check.h"

using namespace updraft;
namespace fs = std::filesystem;

namespace {

// Exercises the flight history through its file: runs are appended, a second FlightHistory is
// built on the same folder, and what it reads back is compared. The fixture gives the tests a
// fresh folder named after the process and an emptied, quiet log, because several tests count the
// log lines a history produces. Damaged files are written by hand before the history is
// constructed, since the constructor is what reads them. Ordering tests use a history without a
// folder.
class FlightHistoryFile : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("updraft-history-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        logSetQuiet(true);
        logTakeRecent();
    }
    void TearDown() override {
        fs::remove_all(dir_);
        logSetQuiet(false);
    }
    std::string dir() const { return dir_.string(); }
    fs::path file() const { return dir_ / FlightHistory::kFileName; }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // history opens the file.
    void writeFile(const std::string& text) { std::ofstream(file()) << text; }

    static RunRecord run(int mode, int level, int score, bool won = true) {
        // Designated initializers must follow the order in which RunRecord declares its fields.
        // The arguments are what the tests tell runs apart by; the rest is fixed, and 31.25 is
        // exact in binary, so a text round trip need not round it.
        return {.date = "2026-12-23T10:00:00Z",
                .mode = mode,
                .level = level,
                .ringIn = 1,
                .windF = 300,
                .won = won,
                .score = score,
                .seconds = 31.25f,
                .coins = 7};
    }

    fs::path dir_;
};

TEST_F(FlightHistoryFile, RecordsSurviveARestartFieldForField) {
    {
        FlightHistory h(dir());
        ASSERT_TRUE(h.append(run(2, 1, 1100)));
        ASSERT_TRUE(h.append(run(1, 3, 250, false)));
    }
    // The first history is gone with its scope, so these runs can only come from the file.
    FlightHistory h(dir());
    ASSERT_EQ(h.runs().size(), 2u);
    const RunRecord& a = h.runs()[0];
    EXPECT_EQ(a.date, "2026-12-23T10:00:00Z");
    EXPECT_EQ(a.mode, 2);
    EXPECT_EQ(a.level, 1);
    EXPECT_EQ(a.ringIn, 1);
    EXPECT_EQ(a.windF, 300);
    EXPECT_TRUE(a.won);
    EXPECT_EQ(a.score, 1100);
    EXPECT_FLOAT_EQ(a.seconds, 31.25f);
    EXPECT_EQ(a.coins, 7);
    EXPECT_FALSE(h.runs()[1].won);
    EXPECT_FALSE(fs::exists(file().string() + ".tmp"));
    EXPECT_TRUE(logTakeRecent().empty());
}

TEST_F(FlightHistoryFile, KeepsTheNewestRunsOfEachLevelOnly) {
    FlightHistory h(dir());
    // This run is the oldest of all, so a bound counted over the whole file instead of per level
    // would drop it first.
    ASSERT_TRUE(h.append(run(1, 1, -1)));  // another level keeps its run
    // Scores run from 0 to kKeptPerLevel + 4, five more than fit, so 0 to 4 must go and 5 becomes
    // the oldest one kept.
    for (int i = 0; i < FlightHistory::kKeptPerLevel + 5; ++i) ASSERT_TRUE(h.append(run(2, 2, i)));
    FlightHistory again(dir());
    std::vector<RunRecord> latest = again.latest(2, 2, 100);
    ASSERT_EQ(latest.size(), static_cast<size_t>(FlightHistory::kKeptPerLevel));
    EXPECT_EQ(latest.front().score, FlightHistory::kKeptPerLevel + 4);  // newest first
    EXPECT_EQ(latest.back().score, 5);                                  // the five oldest went
    EXPECT_EQ(again.latest(1, 1, 100).size(), 1u);
}

TEST_F(FlightHistoryFile, BestScoresHighestFirstAndLatestNewestFirstPerLevel) {
    FlightHistory h;  // in memory
    for (int score : {300, 900, 100, 900, 500}) ASSERT_TRUE(h.append(run(1, 2, score)));
    // The highest and newest run belongs to another level; if levels were mixed, it would come
    // first in both lists below.
    ASSERT_TRUE(h.append(run(1, 1, 5000)));
    std::vector<RunRecord> best = h.best(1, 2, 3);
    ASSERT_EQ(best.size(), 3u);
    EXPECT_EQ(best[0].score, 900);
    EXPECT_EQ(best[1].score, 900);
    EXPECT_EQ(best[2].score, 500);
    std::vector<RunRecord> latest = h.latest(1, 2, 2);
    ASSERT_EQ(latest.size(), 2u);
    EXPECT_EQ(latest[0].score, 500);
    EXPECT_EQ(latest[1].score, 900);
    EXPECT_TRUE(h.best(2, 1, 3).empty());
}

// A crash that scored 0 was listed under the best scores.
TEST_F(FlightHistoryFile, ARunThatScoredNothingIsNoBestScoreButStaysAmongTheLatest) {
    FlightHistory h;
    for (int score : {0, 400, 0}) ASSERT_TRUE(h.append(run(2, 1, score)));
    std::vector<RunRecord> best = h.best(2, 1, 3);
    ASSERT_EQ(best.size(), 1u);
    EXPECT_EQ(best[0].score, 400);
    EXPECT_EQ(h.latest(2, 1, 3).size(), 3u);
}

TEST_F(FlightHistoryFile, ADamagedFileIsKeptAsideAndTheHistoryStartsEmpty) {
    // The texts fail at different depths: syntax, shape, missing fields, an unknown word, then
    // numbers. 99999999999 is past a 32-bit int, 1e300 past a float and 1e400 past even a double;
    // the last stands outside the runs, so one bad number anywhere condemns the file.
    const char* kDamaged[] = {
        "{\"runs\": [",                 // cut short
        "[1, 2, 3]",                    // not a document of runs
        "{\"runs\": [{\"mode\": 2}]}",  // a record without its fields
        "{\"runs\": [{\"date\": \"x\", \"mode\": 1, \"level\": 1, \"Ring_In\": 0, \"windF\": 0,"
        " \"outcome\": \"won\", \"score\": 1, \"time\": 1, \"coins\": 0}]}",  // unknown outcome
        // Values past their types: once cut down or converted without a value.
        "{\"runs\": [{\"date\": \"x\", \"mode\": 1, \"level\": 1, \"Ring_In\": 0, \"windF\": 0,"
        " \"outcome\": \"round over\", \"score\": 99999999999, \"time\": 1, \"coins\": 0}]}",
        "{\"runs\": [{\"date\": \"x\", \"mode\": 1, \"level\": 1, \"Ring_In\": 0, \"windF\": 0,"
        " \"outcome\": \"round over\", \"score\": 1, \"time\": 1e300, \"coins\": 0}]}",
        "{\"runs\": [], \"pad\": [1e400]}",
    };
    for (const char* text : kDamaged) {
        SCOPED_TRACE(text);
        // Starting from an empty folder keeps the previous round's ".damaged" copy from satisfying
        // this round's check.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        writeFile(text);
        FlightHistory h(dir());
        EXPECT_TRUE(h.runs().empty());
        std::vector<std::string> log = logTakeRecent();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("kept aside"), std::string::npos);
        EXPECT_TRUE(fs::exists(file().string() + ".damaged"));
        // The game goes on: the next run writes a fresh history.
        ASSERT_TRUE(h.append(run(2, 1, 100)));
        EXPECT_EQ(FlightHistory(dir()).runs().size(), 1u);
    }
}

// Once, the line quoted a damaged file's raw bytes, and the dump that carried it threw.
TEST_F(FlightHistoryFile, ADamagedFileIsNamedInOnePrintableLineWhateverItsBytes) {
    // The record is otherwise complete, so only the bytes of its date can make the file
    // unreadable.
    auto withDate = [](const std::string& date) {
        return "{\"runs\": [{\"date\": \"" + date +
               "\", \"mode\": 1, \"level\": 1, \"Ring_In\": 0, \"windF\": 0,"
               " \"outcome\": \"round over\", \"score\": 1, \"time\": 1, \"coins\": 0}]}";
    };
    // 0x98 is a UTF-8 continuation byte and cannot begin a character, so the first text is invalid
    // whatever random bytes follow it. JSON also forbids raw control bytes inside a string, which
    // rules out the last one.
    std::vector<std::string> damaged = {
        "\x98" + test::randomBytes(1, 36),
        withDate("2026-12-23\x98"),          // invalid UTF-8 inside a string
        withDate("2026-12-23\xed\xa0\x80"),  // a surrogate
        withDate("2026\x01\x1b[2J"),         // raw control bytes inside a string
    };
    // Seeds 2 to 9 add eight more inputs, twelve in all.
    for (unsigned seed = 2; seed < 10; ++seed) damaged.push_back(test::randomBytes(seed, 37));
    for (const std::string& bytes : damaged) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::ofstream(file(), std::ios::binary) << bytes;
        FlightHistory h(dir());
        EXPECT_TRUE(h.runs().empty());
        std::vector<std::string> log = logTakeRecent();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_TRUE(test::isPrintableLine(log[0])) << log[0];
        EXPECT_NE(log[0].find("the history starts empty"), std::string::npos) << log[0];
    }
}

// A date is any text the file held; whatever its bytes, the history is written and reads back.
TEST_F(FlightHistoryFile, ARecordOfInvalidUtf8IsStillSaved) {
    RunRecord r = run(1, 1, 10);
    r.date = "2026-12-23\x98";
    ASSERT_TRUE(FlightHistory(dir()).append(r));
    FlightHistory h(dir());
    EXPECT_TRUE(logTakeRecent().empty());
    ASSERT_EQ(h.runs().size(), 1u);
    // The stray byte comes back as EF BF BD, the UTF-8 form of the replacement character U+FFFD:
    // the save gives up that byte rather than the record.
    EXPECT_EQ(h.runs()[0].date, "2026-12-23\xef\xbf\xbd");
}

TEST_F(FlightHistoryFile, AnUnwritableFolderLogsOnceAndKeepsTheRecordInMemory) {
    // A folder whose parent is missing too makes the write fail whatever rights the test runs
    // with, which a read-only folder would not do for root.
    FlightHistory h((dir_ / "missing" / "folder").string());
    EXPECT_FALSE(h.append(run(2, 1, 100)));
    EXPECT_EQ(h.runs().size(), 1u);
    EXPECT_EQ(logTakeRecent().size(), 1u);
}

}  // namespace
