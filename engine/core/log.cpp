#include "engine/core/log.h"

#include <cstdio>

namespace updraft {
namespace {

struct LogState {
    std::FILE* file = nullptr;
    bool quiet = false;
    std::vector<std::string> recent;
};

LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

void logLine(std::string_view line) {
    LogState& s = state();
    if (!s.quiet) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (s.file) {
        std::fwrite(line.data(), 1, line.size(), s.file);
        std::fputc('\n', s.file);
        std::fflush(s.file);
    }
    // Bounded so a long run without dumps cannot grow without limit.
    if (s.recent.size() < 10000) s.recent.emplace_back(line);
}

bool logToFile(const std::string& path) {
    LogState& s = state();
    std::FILE* f = std::fopen(path.c_str(), "a");
    if (!f) return false;
    if (s.file) std::fclose(s.file);
    s.file = f;
    return true;
}

void logSetQuiet(bool quiet) {
    state().quiet = quiet;
}

std::vector<std::string> logTakeRecent() {
    std::vector<std::string> out;
    out.swap(state().recent);
    return out;
}

}  // namespace updraft
