#pragma once
// Builds scene objects from their JSON description (a scene file or a template).
//
// A scene file: {"objects": [OBJECT, ...]}. An OBJECT:
//   {"name": "glider", "tag": "glider", "active": true,
//    "position": [x, y, z], "euler": [x, y, z], "scale": [x, y, z],   // local to the parent
//    "components": [{"type": "FlightScript", "moveSpeed": 40, ...}, ...],
//    "children": [OBJECT, ...]}
// or a copy of a template with some values replaced:
//   {"template": "glider", "name": ..., "position": ..., "fields": {"FlightScript": {...}}}
// Every fault (unknown key, component type, field or template; a value of the wrong type or
// out of range; objects nested too deep or too many; a template that uses itself) fails the
// whole description with one message naming the file, the object and the field.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/fields.h"
#include "engine/core/scene_object.h"

namespace updraft {

class Engine;

// Far above any real scene: a description past them is refused, not built.
inline constexpr int kMaxObjectDepth = 64;             // a root is depth 1; template copies count
inline constexpr size_t kMaxSceneObjects = 20000;      // objects one description may build
inline constexpr size_t kMaxSceneComponents = 100000;  // and components

struct BuiltObjects {
    std::vector<std::unique_ptr<SceneObject>> objects;  // parents before their children
    std::vector<SceneObject*> roots;
};

// Builds every object of a scene file's document. On a fault returns the message and
// builds nothing.
[[nodiscard]] std::optional<std::string> buildScene(Engine& engine, const Json& document,
                                                    const std::string& file, BuiltObjects& out);

// Builds one object tree from a template description.
[[nodiscard]] std::optional<std::string> buildTemplate(Engine& engine, const Json& description,
                                                       const std::string& name, BuiltObjects& out);

}  // namespace updraft
