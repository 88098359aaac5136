#include "engine/core/scene_loader.h"

#include <unordered_set>

#include "engine/core/engine.h"

namespace updraft {
namespace {

struct PendingFields {
    Component* component;
    const Json* values;  // the component entry, minus "type"
    std::string objectName;
};

// The objects being built: names resolve among them first, then among the live scene.
class BuildContext : public FieldContext {
public:
    BuildContext(Engine& engine, BuiltObjects& out) : engine_(engine), out_(out) {}

    ObjectHandle findObject(std::string_view name) override {
        for (const auto& o : out_.objects)
            if (o->name() == name) return o->handle();
        if (SceneObject* live = engine_.findByName(name)) return live->handle();
        return {};
    }
    TemplateRef findTemplate(std::string_view name) override { return engine_.findTemplate(name); }

private:
    Engine& engine_;
    BuiltObjects& out_;
};

class Builder {
public:
    Builder(Engine& engine, std::string source, BuiltObjects& out)
        : engine_(engine), source_(std::move(source)), out_(out) {}

    std::optional<std::string> build(const Json& description, SceneObject* parent) {
        if (!description.is_object())
            return fail("", "", "", "an object entry is not a JSON object");
        const Json* desc = &description;
        Json merged;
        std::string name = description.value("name", std::string());
        if (description.contains("template")) {
            // A template copy: the template's own root, with this entry's values on top.
            const Json& t = description["template"];
            if (!t.is_string()) return fail(name, "", "template", "expected a template name");
            TemplateRef ref = engine_.findTemplate(t.get<std::string>());
            if (!ref)
                return fail(name, "", "template",
                            "unknown template \"" + t.get<std::string>() + "\"");
            merged = *ref.description;
            for (auto& [k, v] : description.items())
                if (k != "template" && k != "fields") merged[k] = v;
            if (name.empty()) name = merged.value("name", std::string());
            desc = &keep(std::move(merged));
        }
        static const std::unordered_set<std::string> kKeys = {"name",       "tag",      "active",
                                                              "position",   "euler",    "scale",
                                                              "components", "children", "fields"};
        for (auto& [k, v] : desc->items())
            if (!kKeys.count(k)) return fail(name, "", k, "unknown key");

        auto object = std::make_unique<SceneObject>(engine_, name);
        SceneObject& o = *object;
        out_.objects.push_back(std::move(object));
        if (parent) {
            o.setParent(parent, false);
        } else {
            out_.roots.push_back(&o);
        }
        if (desc->contains("tag")) {
            if (!(*desc)["tag"].is_string()) return fail(name, "", "tag", "expected a text");
            o.setTag((*desc)["tag"].get<std::string>());
        }
        if (desc->contains("active")) {
            if (!(*desc)["active"].is_boolean())
                return fail(name, "", "active", "expected true or false");
            o.initActive((*desc)["active"].get<bool>());
        }
        Vec3 v;
        if (desc->contains("position")) {
            if (!readVec3((*desc)["position"], v))
                return fail(name, "", "position", "expected [x, y, z]");
            o.setLocalPosition(v);
        }
        if (desc->contains("euler")) {
            if (!readVec3((*desc)["euler"], v))
                return fail(name, "", "euler", "expected [x, y, z]");
            o.setLocalRotation(fromEuler(v));
        }
        if (desc->contains("scale")) {
            if (!readVec3((*desc)["scale"], v))
                return fail(name, "", "scale", "expected [x, y, z]");
            o.setLocalScale(v);
        }
        if (desc->contains("components")) {
            const Json& list = (*desc)["components"];
            if (!list.is_array()) return fail(name, "", "components", "expected a list");
            for (const Json& entry : list) {
                if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
                    return fail(name, "", "components", "each entry needs a \"type\"");
                std::string typeName = entry["type"].get<std::string>();
                const ComponentType* type = engine_.registry().find(typeName);
                if (!type) return fail(name, typeName, "type", "unknown component type");
                Component& c = o.addComponent(*type);
                pending_.push_back({&c, &entry, name});
            }
        }
        // Replacement field values of a template copy, by component type.
        if (description.contains("template") && description.contains("fields")) {
            const Json& byType = description["fields"];
            if (!byType.is_object())
                return fail(name, "", "fields", "expected an object by component type");
            for (auto& [typeName, values] : byType.items()) {
                Component* target = nullptr;
                for (const auto& c : o.components())
                    if (c->type().name == typeName) target = c.get();
                if (!target)
                    return fail(name, typeName, "fields", "the template has no such component");
                pending_.push_back({target, &values, name});
            }
        }
        if (desc->contains("children")) {
            const Json& list = (*desc)["children"];
            if (!list.is_array()) return fail(name, "", "children", "expected a list");
            for (const Json& child : list)
                if (auto err = build(child, &o)) return err;
        }
        return std::nullopt;
    }

    // Sets the recorded fields once every object exists, so references can resolve.
    std::optional<std::string> applyFields() {
        BuildContext ctx(engine_, out_);
        for (const PendingFields& p : pending_) {
            const ComponentType& type = p.component->type();
            for (auto& [key, value] : p.values->items()) {
                if (key == "type") continue;
                const FieldInfo* f = type.field(key);
                if (!f) return fail(p.objectName, type.name, key, "unknown field");
                if (!f->sceneSet)
                    return fail(p.objectName, type.name, key, "set by the game, not by scenes");
                std::string error;
                if (!f->read(*p.component, value, ctx, error))
                    return fail(p.objectName, type.name, key, error);
            }
        }
        return std::nullopt;
    }

private:
    const Json& keep(Json j) {
        kept_.push_back(std::make_unique<Json>(std::move(j)));
        return *kept_.back();
    }

    std::optional<std::string> fail(const std::string& object, const std::string& component,
                                    const std::string& field, const std::string& why) {
        std::string m = "Scene \"" + source_ + "\" not loaded: object \"" + object + "\"";
        if (!component.empty()) m += ", component \"" + component + "\"";
        if (!field.empty()) m += ", field \"" + field + "\"";
        return m + ": " + why;
    }

    Engine& engine_;
    std::string source_;
    BuiltObjects& out_;
    std::vector<PendingFields> pending_;
    std::vector<std::unique_ptr<Json>> kept_;
};

std::optional<std::string> finish(Builder& b, BuiltObjects& out, std::optional<std::string> err) {
    if (!err) err = b.applyFields();
    if (err) {
        // Children first: nothing else refers to these objects yet.
        while (!out.objects.empty()) out.objects.pop_back();
        out.roots.clear();
    }
    return err;
}

}  // namespace

std::optional<std::string> buildScene(Engine& engine, const Json& document, const std::string& file,
                                      BuiltObjects& out) {
    Builder b(engine, file, out);
    if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array())
        return "Scene \"" + file + "\" not loaded: it needs an \"objects\" list";
    std::optional<std::string> err;
    for (const Json& entry : document["objects"]) {
        err = b.build(entry, nullptr);
        if (err) break;
    }
    return finish(b, out, err);
}

std::optional<std::string> buildTemplate(Engine& engine, const Json& description,
                                         const std::string& name, BuiltObjects& out) {
    Builder b(engine, "template " + name, out);
    return finish(b, out, b.build(description, nullptr));
}

}  // namespace updraft
