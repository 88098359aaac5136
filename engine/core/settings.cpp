#include "engine/core/settings.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/atomic_file.h"
#include "engine/core/log.h"

namespace updraft {

namespace fs = std::filesystem;

Settings::Settings(std::string dir) : path_((fs::path(dir) / "settings.json").string()) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    load();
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
        return;
    }
    Value& cur = it->second;
    // Bitwise compare for floats so that a NaN or -0 write is still stored.
    bool same = cur.type == v.type &&
                (v.type == Type::Int ? cur.i == v.i : std::memcmp(&cur.f, &v.f, sizeof v.f) == 0);
    if (same) return;
    cur = v;
    dirty_ = true;
}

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

bool Settings::save() {
    if (path_.empty() || !dirty_) return true;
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
    std::string text = doc.dump(1) + "\n";
    if (!writeFileAtomically(path_, text)) {
        if (!failing_)
            logLine("Settings file " + path_ + " could not be written (" + std::strerror(errno) +
                    ")");
        failing_ = true;
        return false;
    }
    dirty_ = false;
    failing_ = false;
    return true;
}

void Settings::saveIfDue(double realtimeSeconds) {
    if (!dirty_ || realtimeSeconds - lastSave_ < 1.0) return;
    lastSave_ = realtimeSeconds;
    (void)save();  // a failure is logged and retried a second later
}

}  // namespace updraft
