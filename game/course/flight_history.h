#pragma once
// The player's flight history: one record per finished run, kept in the data folder as
// history.json beside the stored settings, written atomically, the newest runs of each level
// kept. A damaged file is handled like a damaged settings file: one log line, the copy kept
// aside, an empty history.
#include <string>
#include <vector>

namespace updraft {

struct RunRecord {
    std::string date;   // UTC, ISO 8601 ("2026-12-23T16:59:00Z")
    int mode = 0;       // 1 landing, 2 ring course
    int level = 0;      // the landing stage or the ring course
    int ringIn = 0;     // ring-course difficulty ("Ring_In") when the run started
    int windF = 0;      // side-wind force when the run started
    bool won = false;   // round over; false: game over
    int score = 0;      // the run's own score, without the carried one
    float seconds = 0;  // game time of the run
    int coins = 0;
};

class FlightHistory {
public:
    static constexpr int kKeptPerLevel = 20;
    static constexpr const char* kFileName = "history.json";

    // Kept in memory only (tests, tools).
    FlightHistory() = default;
    // Loads `dir`/history.json when there is one.
    explicit FlightHistory(const std::string& dir);

    // Every record, oldest first.
    const std::vector<RunRecord>& runs() const { return runs_; }
    // Adds a record, drops the oldest of its level beyond kKeptPerLevel and writes the file.
    // False (and one log line) when the file could not be written; the record stays in memory.
    [[nodiscard]] bool append(RunRecord record);
    // Up to `count` records of a level: the best scores (above 0, highest first, the earlier run
    // first among equals), or the latest runs (newest first).
    std::vector<RunRecord> best(int mode, int level, int count) const;
    std::vector<RunRecord> latest(int mode, int level, int count) const;

    // Today's date and time in UTC, as records hold it.
    static std::string now();

private:
    void load();
    [[nodiscard]] bool save() const;

    std::string path_;
    std::vector<RunRecord> runs_;
};

}  // namespace updraft
