#include "engine/core/settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/core/log.h"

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

// Moves a damaged settings file aside under a name that keeps every earlier damaged copy.
void keepDamagedCopy(const std::string& path) {
    std::error_code ec;
    std::string aside = path + ".damaged";
    for (int n = 1; fs::exists(aside, ec); ++n) aside = path + ".damaged-" + std::to_string(n);
    fs::rename(path, aside, ec);
}

}  // namespace

void Settings::load() {
    std::error_code ec;
    if (!fs::exists(path_, ec)) return;
    std::ifstream in(path_, std::ios::binary);
    std::string problem;
    Map loaded;
    if (!in) {
        problem = std::string("cannot be read (") + std::strerror(errno) + ")";
    } else {
        std::stringstream text;
        text << in.rdbuf();
        nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
        if (doc.is_discarded()) {
            problem = "is not valid JSON";
        } else if (!doc.is_object() || !doc.contains("ints") || !doc.contains("floats") ||
                   !doc["ints"].is_object() || !doc["floats"].is_object()) {
            problem = "lacks its \"ints\" and \"floats\" tables";
        } else {
            for (auto& [k, v] : doc["ints"].items()) {
                if (!v.is_number_integer() || v.get<int64_t>() < INT32_MIN ||
                    v.get<int64_t>() > INT32_MAX) {
                    problem = "holds a non-integer value for \"" + k + "\"";
                    break;
                }
                loaded[k] = {Type::Int, v.get<int32_t>(), 0};
            }
            for (auto& [k, v] : doc["floats"].items()) {
                if (!problem.empty()) break;
                if (!v.is_number()) {
                    problem = "holds a non-number value for \"" + k + "\"";
                    break;
                }
                loaded[k] = {Type::Float, 0, v.get<float>()};
            }
        }
    }
    if (!problem.empty()) {
        logLine("Settings file " + path_ + " " + problem +
                "; it is kept aside and the game starts from default settings");
        in.close();
        keepDamagedCopy(path_);
        return;
    }
    values_ = std::move(loaded);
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
    return doc.dump(1) + "\n";
}

bool Settings::write(const std::string& text, uint64_t sequence) {
    std::unique_lock<std::mutex> lock;
    if (writer_) {
        lock = std::unique_lock(writer_->fileMutex);
        if (writer_->written >= sequence) return true;  // a newer text is on disk already
    }
    std::string tmp = path_ + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    size_t done = 0;
    while (ok && done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    if (fd >= 0) ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(tmp.c_str(), path_.c_str()) == 0;
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    std::string dir = fs::path(path_).parent_path().string();
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    if (writer_) writer_->written = sequence;
    return true;
}

bool Settings::save() {
    if (path_.empty() || !dirty_) return true;
    bool ok = write(text(), ++sequence_);
    if (!ok) {
        if (!failing_)
            logLine("Settings file " + path_ + " could not be written (" + std::strerror(errno) +
                    ")");
        failing_ = true;
        return false;
    }
    dirty_ = due_ = false;
    failing_ = false;
    return true;
}

void Settings::saveSoon() {
    if (path_.empty() || !dirty_) return;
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
        if (!failing_) logLine("Settings file " + path_ + " could not be written");
        failing_ = true;
        dirty_ = due_ = true;  // retried below, a second after the last try
    }
    if (!due_ || realtimeSeconds - lastSave_ < 1.0) return;
    lastSave_ = realtimeSeconds;
    saveSoon();
}

}  // namespace updraft
