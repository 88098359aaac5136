#include "engine/core/settings.h"

#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <mutex>
#include <thread>

#include "engine/core/atomic_file.h"
#include "engine/core/json_file.h"
#include "engine/core/log.h"
#include "engine/core/quoted_text.h"

namespace updraft {

namespace fs = std::filesystem;

// The background writer: one thread, one pending text (a newer one replaces it unwritten).
struct Settings::Writer {
    std::mutex fileMutex;  // held while the file is written; guards `written`
    uint64_t written = 0;  // sequence of the text on disk
    std::mutex mutex;      // guards the fields below
    std::condition_variable wake;
    std::string pending;
    uint64_t pendingSequence = 0;
    bool stop = false;
    std::atomic<bool> failed{false};
    std::thread thread;
};

Settings::Settings() = default;

Settings::Settings(std::string dir) : path_((fs::path(dir) / "settings.json").string()) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    load();
}

Settings::~Settings() {
    if (writer_) {
        {
            std::lock_guard lock(writer_->mutex);
            writer_->stop = true;
        }
        writer_->wake.notify_one();
        writer_->thread.join();  // it writes what is pending first
    }
    (void)save();
}

void Settings::markReadout(std::string_view key) {
    readouts_.emplace(std::string(key), true);
}

std::string Settings::folder() const {
    return path_.empty() ? std::string() : fs::path(path_).parent_path().string();
}

int Settings::getInt(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    return it->second.type == Type::Int ? it->second.i : static_cast<int>(it->second.f);
}

float Settings::getFloat(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0.0f;
    return it->second.type == Type::Float ? it->second.f : static_cast<float>(it->second.i);
}

void Settings::setInt(std::string_view key, int value) {
    set(key, {Type::Int, value, 0});
}
void Settings::setFloat(std::string_view key, float value) {
    set(key, {Type::Float, 0, value});
}

void Settings::set(std::string_view key, Value v) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), v);
        dirty_ = true;
        if (!readouts_.contains(key)) due_ = true;
        return;
    }
    Value& cur = it->second;
    // Bitwise compare for floats so that a NaN or -0 write is still stored.
    bool same = cur.type == v.type &&
                (v.type == Type::Int ? cur.i == v.i : std::memcmp(&cur.f, &v.f, sizeof v.f) == 0);
    if (same) return;
    cur = v;
    dirty_ = true;
    if (!readouts_.contains(key)) due_ = true;
}

namespace {

// Far above what the game writes (a few dozen short keys); a larger file is treated as damaged.
constexpr JsonLimits kSettingsLimits{
    .maxBytes = 1u << 20, .maxNesting = 4, .maxMembers = 10000, .maxTextLength = 1024};

// The values of a parsed settings document, or what is wrong with it.
std::optional<std::string> readTables(const nlohmann::json& doc, Settings::Map& out) {
    if (!doc.is_object() || !doc.contains("ints") || !doc.contains("floats") ||
        !doc["ints"].is_object() || !doc["floats"].is_object())
        return "lacks its \"ints\" and \"floats\" tables";
    for (auto& [k, v] : doc["ints"].items()) {
        if (!v.is_number_integer()) return "holds a non-integer value for \"" + safeQuote(k) + "\"";
        // Unsigned first: a value past int64 would wrap to a small one.
        if (v.is_number_unsigned() ? v.get<uint64_t>() > INT32_MAX
                                   : v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX)
            return "holds a value past 32 bits for \"" + safeQuote(k) + "\"";
        out[k] = {Settings::Type::Int, static_cast<int32_t>(v.get<int64_t>()), 0};
    }
    for (auto& [k, v] : doc["floats"].items()) {
        if (!v.is_number()) return "holds a non-number value for \"" + safeQuote(k) + "\"";
        float f = 0;
        if (!readFloat(v, f))
            return "holds a value past the float range for \"" + safeQuote(k) + "\"";
        out[k] = {Settings::Type::Float, 0, f};
    }
    return std::nullopt;
}

}  // namespace

void Settings::load() {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path_, ec))) return;
    Map loaded;
    nlohmann::json doc;
    std::optional<std::string> problem = readJsonFile(path_, doc, kSettingsLimits);
    if (!problem) problem = readTables(doc, loaded);
    if (!problem) {
        values_ = std::move(loaded);
        return;
    }
    if (auto why = keepDamagedCopy(path_)) {
        // Saving now would destroy the only copy of what the player had.
        keepOff_ = true;
        logLine("Settings file " + safeQuote(path_) + " " + *problem +
                " and could not be kept aside (" + *why +
                "); the game starts from default settings and will not save over it");
        return;
    }
    logLine("Settings file " + safeQuote(path_) + " " + *problem +
            "; it is kept aside and the game starts from default settings");
}

std::string Settings::text() const {
    nlohmann::json doc = {{"ints", nlohmann::json::object()}, {"floats", nlohmann::json::object()}};
    for (const auto& [k, v] : values_) {
        if (v.type == Type::Int) {
            doc["ints"][k] = v.i;
        } else if (std::isfinite(v.f)) {
            doc["floats"][k] = v.f;
        } else {
            doc["floats"][k] = 0.0f;  // JSON has no NaN or infinity
        }
    }
    return jsonText(doc, 1) + "\n";
}

bool Settings::write(const std::string& text, uint64_t sequence) {
    std::unique_lock<std::mutex> lock;
    if (writer_) {
        lock = std::unique_lock(writer_->fileMutex);
        if (writer_->written >= sequence) return true;  // a newer text is on disk already
    }
    if (!writeFileAtomically(path_, text)) return false;
    if (writer_) writer_->written = sequence;
    return true;
}

bool Settings::save() {
    if (path_.empty() || !dirty_) return true;
    if (keepOff_) return false;  // said once, when the file was found
    bool ok = write(text(), ++sequence_);
    if (!ok) {
        if (!failing_)
            logLine("Settings file " + safeQuote(path_) + " could not be written (" +
                    std::strerror(errno) + ")");
        failing_ = true;
        return false;
    }
    dirty_ = due_ = false;
    failing_ = false;
    if (onSaved_) onSaved_();
    return true;
}

void Settings::saveSoon() {
    if (path_.empty() || !dirty_ || keepOff_) return;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A page has one thread, and its files live in memory until the browser stores them.
    (void)save();
    return;
#endif
    if (!writer_) {
        writer_ = std::make_unique<Writer>();
        writer_->thread = std::thread([this] {
            Writer& w = *writer_;
            std::unique_lock lock(w.mutex);
            for (;;) {
                w.wake.wait(lock, [&] { return w.stop || !w.pending.empty(); });
                if (w.pending.empty()) return;  // stopping with nothing left to write
                std::string text = std::move(w.pending);
                w.pending.clear();
                uint64_t sequence = w.pendingSequence;
                lock.unlock();
                if (!write(text, sequence)) w.failed = true;
                lock.lock();
            }
        });
    }
    {
        std::lock_guard lock(writer_->mutex);
        writer_->pending = text();
        writer_->pendingSequence = ++sequence_;
    }
    writer_->wake.notify_one();
    dirty_ = due_ = false;
}

void Settings::saveIfDue(double realtimeSeconds) {
    if (writer_ && writer_->failed.exchange(false)) {
        if (!failing_) logLine("Settings file " + safeQuote(path_) + " could not be written");
        failing_ = true;
        dirty_ = due_ = true;  // retried below, a second after the last try
    }
    if (!due_ || realtimeSeconds - lastSave_ < 1.0) return;
    lastSave_ = realtimeSeconds;
    saveSoon();
}

}  // namespace updraft
