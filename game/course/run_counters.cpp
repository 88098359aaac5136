/*
 * Ties each name to the address of a live static counter, filling exactly one of the two pointers
 * per row, because CounterRef dereferences asBool whenever asInt is null.
 */
#include "game/course/run_counters.h"

#include "game/course/ring.h"
#include "game/flight/collider1.h"

namespace updraft {

const std::vector<CounterRef>& runCounterTable() {
    static const std::vector<CounterRef> table = {
        {"index", &Ring::index, nullptr},      {"isGO", nullptr, &Ring::isGO},
        {"isRO", nullptr, &Ring::isRO},        {"score", &Ring::score, nullptr},
        {"score1", &Ring::score1, nullptr},    {"GOState", &Ring::GOState, nullptr},
        {"coins", &Collider1::coins, nullptr},
    };
    return table;
}

}  // namespace updraft
