/*
 * Keeps finished runs in memory, oldest first, and mirrors them to a JSON file. The constructor
 * loads that file once; after that append() is the way in, adding a run, trimming its level and
 * rewriting the whole file through save(). best() and latest() only read the list and hand back
 * copies. toJson() and fromJson() must agree on field names and outcome texts, or a file written
 * by one run of the game is refused by the next.
 */
#include "game/course/flight_history.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/atomic_file.h"
#include "engine/core/json_file.h"
#include "engine/core/log.h"
#include "engine/core/quoted_text.h"

namespace updraft {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Far above the records the game keeps; a larger file is damaged.
constexpr JsonLimits kHistoryLimits{
    .maxBytes = 1u << 20, .maxNesting = 4, .maxMembers = 10000, .maxTextLength = 256};

// A level is the pair of both numbers: landing stage 1 and ring course 1 have separate histories.
bool sameLevel(const RunRecord& r, int mode, int level) {
    return r.mode == mode && r.level == level;
}

Json toJson(const RunRecord& r) {
    return {
        {"date", r.date},      {"mode", r.mode},    {"level", r.level},
        {"Ring_In", r.ringIn}, {"windF", r.windF},  {"outcome", r.won ? "round over" : "game over"},
        {"score", r.score},    {"time", r.seconds}, {"coins", r.coins}};
}

// False when a field is missing or of the wrong type.
bool fromJson(const Json& j, RunRecord& r) {
    if (!j.is_object()) return false;
    auto integer = [&](const char* key, int& out) {
        auto it = j.find(key);
        // A whole number written as a float, such as 3.0, is refused too.
        if (it == j.end() || !it->is_number_integer()) return false;
        // Past 32 bits is damage, not a value to cut down.
        if (it->is_number_unsigned()
                ? it->get<uint64_t>() > INT32_MAX
                : it->get<int64_t>() < INT32_MIN || it->get<int64_t>() > INT32_MAX)
            return false;
        out = it->get<int>();
        return true;
    };
    auto date = j.find("date");
    auto outcome = j.find("outcome");
    auto time = j.find("time");
    if (date == j.end() || !date->is_string() || outcome == j.end() || !outcome->is_string() ||
        time == j.end() || !time->is_number())
        return false;
    // Only the two texts toJson() writes are accepted, so an unknown outcome counts as damage
    // instead of being read as a loss.
    if (*outcome != "round over" && *outcome != "game over") return false;
    if (!readFloat(*time, r.seconds)) return false;
    r.date = date->get<std::string>();
    r.won = *outcome == "round over";
    // Stops at the first bad field, leaving `r` partly filled; the caller must discard it on
    // false.
    return integer("mode", r.mode) && integer("level", r.level) && integer("Ring_In", r.ringIn) &&
           integer("windF", r.windF) && integer("score", r.score) && integer("coins", r.coins);
}

}  // namespace

// An empty `dir` leaves the path empty, which turns both load() and save() into no-ops.
FlightHistory::FlightHistory(const std::string& dir)
    : path_(dir.empty() ? std::string() : (fs::path(dir) / kFileName).string()) {
    load();
}

void FlightHistory::load() {
    std::error_code ec;
    // With the error code passed, a failed check does not throw; it counts as no file.
    if (path_.empty() || !fs::exists(path_, ec)) return;
    std::string problem;
    // Filled apart from `runs_`, so that one damaged record rejects the whole file and no
    // half-read history shows.
    std::vector<RunRecord> loaded;
    Json doc;
    if (auto why = readJsonFile(path_, doc, kHistoryLimits)) {
        problem = *why;
    } else {
        if (!doc.is_object() || !doc.contains("runs") || !doc["runs"].is_array()) {
            problem = "is not a history of runs";
        } else {
            for (const Json& j : doc["runs"]) {
                RunRecord r;
                if (!fromJson(j, r)) {
                    problem = "holds a damaged record";
                    break;
                }
                loaded.push_back(std::move(r));
            }
        }
    }
    if (!problem.empty()) {
        auto why = keepDamagedCopy(path_);
        logLine("History file " + safeQuote(path_) + " " + problem +
                (why ? " and could not be kept aside (" + *why + ")" : "; it is kept aside") +
                "; the history starts empty");
        return;
    }
    runs_ = std::move(loaded);
}

bool FlightHistory::save() const {
    // Memory-only histories report success, as there is nothing to write.
    if (path_.empty()) return true;
    Json runs = Json::array();
    for (const RunRecord& r : runs_) runs.push_back(toJson(r));
    std::string text = jsonText(Json{{"runs", std::move(runs)}}, 1) + "\n";
    if (writeFileAtomically(path_, text)) return true;
    logLine("History file " + safeQuote(path_) + " could not be written (" + std::strerror(errno) +
            ")");
    return false;
}

bool FlightHistory::append(RunRecord record) {
    int mode = record.mode, level = record.level;
    runs_.push_back(std::move(record));
    // Includes the run just added: with 20 kept before, the count is 21 and one record goes. A
    // loaded file holding 25 gives 26, and six go.
    long count = std::count_if(runs_.begin(), runs_.end(),
                               [&](const RunRecord& r) { return sameLevel(r, mode, level); });
    // The oldest records of the level go first.
    for (auto it = runs_.begin(); count > kKeptPerLevel && it != runs_.end();) {
        if (sameLevel(*it, mode, level)) {
            // erase() already returns the following record, so only the other branch steps on.
            it = runs_.erase(it);
            --count;
        } else {
            ++it;
        }
    }
    return save();
}

std::vector<RunRecord> FlightHistory::best(int mode, int level, int count) const {
    std::vector<RunRecord> out;
    // A run that scored nothing is no best score, though it stays among the latest.
    for (const RunRecord& r : runs_)
        if (sameLevel(r, mode, level) && r.score > 0) out.push_back(r);
    // Stability is what puts the earlier of two equal scores first, since `out` is in run order.
    std::stable_sort(out.begin(), out.end(),
                     [](const RunRecord& a, const RunRecord& b) { return a.score > b.score; });
    // A negative `count` gives an empty list; unclamped, it would convert to a huge size.
    if (static_cast<int>(out.size()) > count) out.resize(std::max(count, 0));
    return out;
}

std::vector<RunRecord> FlightHistory::latest(int mode, int level, int count) const {
    std::vector<RunRecord> out;
    // Walks from the newest end and stops once `count` are found; zero or less returns nothing.
    for (auto it = runs_.rbegin(); it != runs_.rend() && static_cast<int>(out.size()) < count; ++it)
        if (sameLevel(*it, mode, level)) out.push_back(*it);
    return out;
}

std::string FlightHistory::now() {
    std::time_t t = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&t, &utc);
    // The text takes 20 characters and a terminator.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace updraft
