/*
 * Looks up run-time pictures by name and frees those that no PictureElement names at the moment of
 * the call.
 */
#include "engine/gui/picture_store.h"

#include <unordered_set>

#include "engine/core/engine.h"
#include "engine/gui/gui_components.h"

namespace updraft {

const Picture* PictureStore::find(const std::string& name) const {
    auto it = pictures_.find(name);
    return it == pictures_.end() ? nullptr : &it->second;
}

int PictureStore::releaseUnused(const Engine& engine) {
    if (pictures_.empty()) return 0;
    // A picture that was put but is not yet set on an element counts as unused, so set its name
    // before calling this.
    std::unordered_set<std::string> named;
    for (const auto& o : engine.objects())
        for (const auto& c : o->components())
            if (const auto* p = dynamic_cast<const PictureElement*>(c.get()))
                named.insert(p->picture);
    return static_cast<int>(
        std::erase_if(pictures_, [&](const auto& entry) { return !named.contains(entry.first); }));
}

}  // namespace updraft
