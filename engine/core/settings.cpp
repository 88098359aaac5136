#include "engine/core/settings.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/atomic_file.h"
#include "engine/core/json_file.h"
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
        if (!v.is_number_integer()) return "holds a non-integer value for \"" + k + "\"";
        // Unsigned first: a value past int64 would wrap to a small one.
        if (v.is_number_unsigned() ? v.get<uint64_t>() > INT32_MAX
                                   : v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX)
            return "holds a value past 32 bits for \"" + k + "\"";
        out[k] = {Settings::Type::Int, static_cast<int32_t>(v.get<int64_t>()), 0};
    }
    for (auto& [k, v] : doc["floats"].items()) {
        if (!v.is_number()) return "holds a non-number value for \"" + k + "\"";
        float f = 0;
        if (!readFloat(v, f)) return "holds a value past the float range for \"" + k + "\"";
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
        logLine("Settings file " + path_ + " " + *problem + " and could not be kept aside (" +
                *why + "); the game starts from default settings and will not save over it");
        return;
    }
    logLine("Settings file " + path_ + " " + *problem +
            "; it is kept aside and the game starts from default settings");
}

bool Settings::save() {
    if (path_.empty() || !dirty_) return true;
    if (keepOff_) return false;  // said once, when the file was found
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
