#pragma once
// Stored settings: typed int and float values under case-sensitive keys, served from memory.
// A key never written reads 0. `save` writes the file atomically (temporary file, fsync, rename);
// the frame loop calls `saveIfDue` so a value written every frame costs a map write only.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace updraft {

class Settings {
public:
    // Settings kept in memory only (tests, tools).
    Settings() = default;
    // Settings persisted in `dir`/settings.json; loads what is there. A damaged file (bad JSON,
    // a wrong-typed or out-of-range value, too large, unreadable, a directory) gives one log
    // line, is kept aside as settings.json.damaged[-N] and the store starts empty. When it
    // cannot be kept aside, the store starts empty and never saves over it.
    explicit Settings(std::string dir);

    int getInt(std::string_view key) const;
    float getFloat(std::string_view key) const;
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);

    enum class Type { Int, Float };
    struct Value {
        Type type = Type::Int;
        int32_t i = 0;
        float f = 0;
    };
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Map = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;
    const Map& values() const { return values_; }

    bool dirty() const { return dirty_; }
    // Writes the file now when anything changed since the last save. Returns false (and logs)
    // when the write failed, or (logged at load) when it would replace a damaged file that
    // could not be kept aside; the values stay in memory and dirty.
    bool save();
    // Saves when dirty and at least a second of real time passed since the last save.
    void saveIfDue(double realtimeSeconds);
    const std::string& path() const { return path_; }
    // The folder of the settings file, where the game keeps its other files; empty when the
    // settings are kept in memory only.
    std::string folder() const;

private:
    void load();
    void set(std::string_view key, Value v);

    std::string path_;
    Map values_;
    bool dirty_ = false;
    bool failing_ = false;  // the last save failed: log again only after a success
    bool keepOff_ = false;  // a damaged file could not be kept aside: never write over it
    double lastSave_ = 0;
};

}  // namespace updraft
