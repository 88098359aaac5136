#pragma once
// Components: the behaviour attached to scene objects, and the description of each component
// type (its fields and named messages), declared once per type:
//
//   static void describe(TypeBuilder<SmoothFollow>& t) {
//       t.field("distance", &SmoothFollow::distance);
//       t.message("SetDistance", &SmoothFollow::SetDistance);
//   }
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/fields.h"
#include "engine/core/message.h"
#include "engine/core/task.h"

namespace updraft {

class Engine;
class Gui;
class SceneObject;
class Component;

struct FieldInfo {
    std::string name;
    std::function<bool(Component&, const Json&, FieldContext&, std::string&)> read;
    std::function<Json(const Component&)> write;
    bool sceneSet = true;  // false: run state the scenario runner may read, no scene may set
};

using MessageHandler = std::function<void(Component&, const MessageArg&)>;

struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> make;
    std::vector<FieldInfo> fields;
    std::unordered_map<std::string, MessageHandler> messages;

    const FieldInfo* field(std::string_view fieldName) const;
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& type) : type_(type) {}

    template <class V>
    TypeBuilder& field(std::string name, V T::*member) {
        type_.fields.push_back(
            FieldInfo{std::move(name),
                      [member](Component& c, const Json& in, FieldContext& ctx, std::string& err) {
                          return FieldCodec<V>::read(in, static_cast<T&>(c).*member, ctx, err);
                      },
                      [member](const Component& c) {
                          return FieldCodec<V>::write(static_cast<const T&>(c).*member);
                      }});
        return *this;
    }

    // A number field (int, float or Vec3) whose scene values must lie within `range`.
    template <class V>
    TypeBuilder& field(std::string name, V T::*member, FieldRange range) {
        field(std::move(name), member);
        type_.fields.back().read = [member, range](Component& c, const Json& in, FieldContext& ctx,
                                                   std::string& err) {
            V v{};
            if (!FieldCodec<V>::read(in, v, ctx, err)) return false;
            if (!inRange(v, range)) return err = range.describe(), false;
            static_cast<T&>(c).*member = v;
            return true;
        };
        return *this;
    }

    // A list field whose scene values may hold at most `count.max` entries.
    template <class V>
    TypeBuilder& field(std::string name, std::vector<V> T::*member, FieldCount count) {
        field(std::move(name), member);
        type_.fields.back().read = [member, count](Component& c, const Json& in, FieldContext& ctx,
                                                   std::string& err) {
            if (in.is_array() && in.size() > count.max)
                return err = "expected at most " + std::to_string(count.max) + " entries", false;
            return FieldCodec<std::vector<V>>::read(in, static_cast<T&>(c).*member, ctx, err);
        };
        return *this;
    }

    // Run state that `dump` shows but no scene file may set.
    template <class V>
    TypeBuilder& readout(std::string name, V T::*member) {
        field(std::move(name), member);
        type_.fields.back().sceneSet = false;
        return *this;
    }

    // A handler with no argument; also the target of delayed and repeating calls.
    TypeBuilder& message(const std::string& name, void (T::*method)()) {
        type_.messages[name] = [method](Component& c, const MessageArg&) {
            (static_cast<T&>(c).*method)();
        };
        return *this;
    }

    // A handler taking an int, float, text or scene object; a message whose argument has
    // another type is ignored.
    template <class A>
    TypeBuilder& message(const std::string& name, void (T::*method)(A)) {
        using Arg = std::remove_cvref_t<A>;
        type_.messages[name] = [method](Component& c, const MessageArg& arg) {
            if (const Arg* v = std::get_if<Arg>(&arg)) (static_cast<T&>(c).*method)(*v);
        };
        return *this;
    }

private:
    ComponentType& type_;
};

// Base of every component. The engine calls the steps of components whose object is active
// in the hierarchy; see engine.h for their order within a frame.
class Component {
public:
    // The steps a pass over components can skip. The base versions mark their step idle when
    // they first run, so a component that does not override a step costs nothing after that.
    enum Step : uint8_t {
        kStepFrame = 1,
        kStepAfterFrame = 2,
        kStepPhysics = 4,
        kStepGui = 8,
        kStepRetainedGui = 16,
    };

    virtual ~Component();

    // Creation step: once, before any scene-start step of the same scene.
    virtual void onCreate() {}
    // Scene-start step: once, before the component's first frame step.
    virtual void onStart() {}
    // Per-frame step.
    virtual void onFrame() { idleSteps_ |= kStepFrame; }
    // After every per-frame step and due task of the frame.
    virtual void onAfterFrame() { idleSteps_ |= kStepAfterFrame; }
    // Once per fixed physics step, before the physics engine integrates it.
    virtual void onPhysicsStep() { idleSteps_ |= kStepPhysics; }
    // Once per GUI pass (layout, each input event, repaint).
    virtual void onGui(Gui&) { idleSteps_ |= kStepGui; }
    // Once per GUI pass after every component's onGui: the retained UI draws itself here.
    virtual void onRetainedGui(Gui&) { idleSteps_ |= kStepRetainedGui; }
    // A collider of this object started touching `other`'s.
    virtual void onContactBegin(SceneObject& /*other*/) {}
    // A collider of this object entered the trigger zone `other`.
    virtual void onTriggerEnter(SceneObject& /*other*/) {}

    SceneObject& object() const { return *object_; }
    Engine& engine() const;
    const ComponentType& type() const { return *type_; }

    // Starts a timed task owned by this component: it runs at once up to its first wait and
    // ends with the component.
    void startTask(Task task);
    // Runs the no-argument message `method` of this component once, `delay` seconds of game
    // time from now.
    void invoke(const std::string& method, float delay);
    // Runs it after `delay`, then every `interval` seconds of game time, while it lives.
    void invokeRepeating(const std::string& method, float delay, float interval);

private:
    friend class Engine;
    friend class SceneObject;
    SceneObject* object_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool created_ = false;
    bool started_ = false;
    uint8_t idleSteps_ = 0;  // Step bits whose base version ran
};

// Every component type the scene loader knows, by name.
class ComponentRegistry {
public:
    template <class T>
    void add(const std::string& name) {
        Entry& entry = types_[name];
        entry.type = ComponentType{};
        entry.type.name = name;
        entry.type.make = [] { return std::make_unique<T>(); };
        entry.describe = [](ComponentType& type) {
            TypeBuilder<T> builder(type);
            T::describe(builder);
        };
    }
    // Not thread-safe: the scene loader's thread alone asks.
    const ComponentType* find(std::string_view name) const;

private:
    struct Entry {
        ComponentType type;
        void (*describe)(ComponentType&) = nullptr;  // until the type is first found
    };
    // A type's fields and messages are described when a scene first names it: the first scene
    // names a few of the types, and a phone's start waits for every one described.
    mutable std::unordered_map<std::string, Entry> types_;
};

}  // namespace updraft
