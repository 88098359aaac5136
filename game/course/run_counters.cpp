#include "game/course/run_counters.h"

namespace updraft {

const std::vector<CounterRef>& runCounterTable() {
    static const std::vector<CounterRef> table = {
        {"index", &RunCounters::index, nullptr},   {"isGO", nullptr, &RunCounters::isGO},
        {"isRO", nullptr, &RunCounters::isRO},     {"score", &RunCounters::score, nullptr},
        {"score1", &RunCounters::score1, nullptr}, {"GOState", &RunCounters::GOState, nullptr},
        {"coins", &RunCounters::coins, nullptr},
    };
    return table;
}

}  // namespace updraft
