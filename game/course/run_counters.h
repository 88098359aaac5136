#pragma once
// The run counters by name, in their owners' declared order, for the scenario runner. The
// counters themselves are statics of Ring and Collider1.
#include <string_view>
#include <vector>

namespace updraft {

struct CounterRef {
    std::string_view name;
    int* asInt = nullptr;
    bool* asBool = nullptr;
    int get() const { return asInt ? *asInt : (*asBool ? 1 : 0); }
    void set(int v) const { asInt ? void(*asInt = v) : void(*asBool = v != 0); }
};
const std::vector<CounterRef>& runCounterTable();

}  // namespace updraft
