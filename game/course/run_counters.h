#pragma once
// The run counters: process-wide values shared by the course manager, the glider and the
// screens during one run. They survive scene loads; a level scene resets them as it starts.
#include <string_view>
#include <vector>

namespace updraft {

struct RunCounters {
    static inline int index = 0;    // current ring of the course, from 0
    static inline bool isGO = false;  // the run ended in failure
    static inline bool isRO = false;  // the stage or course is complete
    static inline int score = 0;
    static inline int score1 = 0;   // landing points of the landing mode
    static inline int GOState = 0;  // game-over reason, 0..4
    static inline int coins = 0;    // coins picked up in this run
};

// The counters by name, in their declared order, for the scenario runner.
struct CounterRef {
    std::string_view name;
    int* asInt = nullptr;
    bool* asBool = nullptr;
    int get() const { return asInt ? *asInt : (*asBool ? 1 : 0); }
    void set(int v) const { asInt ? void(*asInt = v) : void(*asBool = v != 0); }
};
const std::vector<CounterRef>& runCounterTable();

}  // namespace updraft
