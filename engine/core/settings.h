#pragma once
// Stored settings: typed int and float values under case-sensitive keys, served from memory.
// A key never written reads 0. `save` writes the file atomically (temporary file, fsync, rename)
// at once; `saveSoon` and `saveIfDue` hand the values to a writer thread, so the frame loop never
// waits on the disk. A value written every frame costs a map write only.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace updraft {

class Settings {
public:
    // Settings kept in memory only (tests, tools).
    Settings();
    // Settings persisted in `dir`/settings.json; loads what is there. A damaged file (bad JSON,
    // a wrong-typed or out-of-range value, too large, unreadable, a directory) gives one log
    // line, is kept aside as settings.json.damaged[-N] and the store starts empty. When it
    // cannot be kept aside, the store starts empty and never saves over it.
    explicit Settings(std::string dir);
    // Stops the writer thread once it wrote what it holds, then saves what changed since.
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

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

    // `key` is a readout that changes all the time (the HUD's pressure and speed): its changes
    // alone never make a save due; it is written whenever the file is, and at every save point.
    void markReadout(std::string_view key);

    // Something changed since the values were last written or handed to the writer.
    bool dirty() const { return dirty_; }
    // Writes the file now, on this thread, when dirty (and after any pending background write).
    // Returns false (and logs) when the write failed, or (logged at load) when it would replace
    // a damaged file that could not be kept aside; the values stay in memory and dirty.
    bool save();
    // Hands the values to the writer thread when dirty; the newest values handed over win.
    void saveSoon();
    // Saves soon when a value other than a readout changed and at least a second of real time
    // passed since the last save. A failed background write is logged here and retried.
    void saveIfDue(double realtimeSeconds);
    const std::string& path() const { return path_; }
    // Runs after every successful write of the file (the browser copies it to its storage).
    void setOnSaved(std::function<void()> onSaved) { onSaved_ = std::move(onSaved); }
    // The folder of the settings file, where the game keeps its other files; empty when the
    // settings are kept in memory only.
    std::string folder() const;

private:
    struct Writer;
    void load();
    void set(std::string_view key, Value v);
    std::string text() const;
    // Writes `text` unless a later text (by `sequence`) is already on disk; false on failure.
    bool write(const std::string& text, uint64_t sequence);

    std::string path_;
    Map values_;
    std::unordered_map<std::string, bool, KeyHash, std::equal_to<>> readouts_;
    bool dirty_ = false;
    bool due_ = false;      // a value that must survive changed since the last save
    bool failing_ = false;  // the last save failed: log again only after a success
    bool keepOff_ = false;  // a damaged file could not be kept aside: never write over it
    double lastSave_ = 0;
    std::function<void()> onSaved_;
    uint64_t sequence_ = 0;  // of the last text handed over
    std::unique_ptr<Writer> writer_;
};

}  // namespace updraft
