#include "engine/core/log.h"

#include <cstdio>
#include <mutex>

namespace updraft {
namespace {

struct LogState {
    std::mutex mutex;  // lines may come from an ad network's thread
    std::FILE* file = nullptr;
    bool quiet = false;
    std::vector<std::string> recent;
    size_t recentBytes = 0;
};

// The lines kept for the next dump: bounded in number and in bytes, so a long run without
// dumps, or a few very long lines, cannot grow without limit.
constexpr size_t kRecentLines = 10000;
constexpr size_t kRecentBytes = 1 << 20;

LogState& state() {
    // Built on first use, so logging works even while other static objects are being constructed.
    static LogState s;
    return s;
}

}  // namespace

void logLine(std::string_view line) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.quiet) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (s.file) {
        std::fwrite(line.data(), 1, line.size(), s.file);
        std::fputc('\n', s.file);
        std::fflush(s.file);
    }
    if (s.recent.size() < kRecentLines && s.recentBytes + line.size() <= kRecentBytes) {
        s.recent.emplace_back(line);
        s.recentBytes += line.size();
    }
}

bool logToFile(const std::string& path) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    // Opened before the old file is closed, so a failure leaves the earlier copy running.
    std::FILE* f = std::fopen(path.c_str(), "a");
    if (!f) return false;
    if (s.file) std::fclose(s.file);
    s.file = f;
    return true;
}

void logSetQuiet(bool quiet) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.quiet = quiet;
}

std::vector<std::string> logTakeRecent() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    std::vector<std::string> out;
    out.swap(s.recent);
    s.recentBytes = 0;
    return out;
}

}  // namespace updraft
