/*
 * Turns a JSON description into scene objects in two passes. Builder first walks the entries depth
 * first, creating each object with its components, laying template copies over their templates,
 * and recording field values without reading them. Once every object exists it reads those values
 * into the components, so a field may name an object that comes later. One wrapper runs both
 * passes for a whole scene or a single template, and on a fault frees all that was built and
 * returns the reason as one line. The recorded values point into the JSON, so the document must
 * outlive the load.
 */
#include "engine/core/scene_loader.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

#include "engine/core/engine.h"
#include "engine/core/quoted_text.h"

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

    // Built objects are listed in document order, parents before children, so of two with one name
    // the earlier wins. The live scene is asked only when no built object has the name.
    ObjectHandle findObject(std::string_view name) override {
        for (const auto& o : out_.objects)
            if (o->name() == name) return o->handle();
        if (SceneObject* live = engine_.findByName(name)) return live->handle();
        return {};
    }
    TemplateRef findTemplate(std::string_view name, std::string& why) override {
        return engine_.findTemplate(name, why);
    }

private:
    Engine& engine_;
    BuiltObjects& out_;
};

class Builder {
public:
    Builder(Engine& engine, std::string source, BuiltObjects& out)
        : engine_(engine), source_(std::move(source)), out_(out) {}

    // Builds one entry and, by recursion, its children; a root has depth 1. The name is read
    // before the limits are tested so that their messages can give it. Both limits also count
    // objects that come out of templates.
    std::optional<std::string> build(const Json& description, SceneObject* parent, int depth) {
        if (!description.is_object())
            return fail("", "", "", "an object entry is not a JSON object");
        std::string name;
        if (auto err = readName(description, name)) return err;
        if (depth > kMaxObjectDepth)
            return fail(name, "", "children",
                        "objects nest deeper than " + std::to_string(kMaxObjectDepth));
        if (out_.objects.size() >= kMaxSceneObjects)
            return fail(name, "", "", "more than " + std::to_string(kMaxSceneObjects) + " objects");
        // Templates being copied around this object, innermost last: a repeat is a cycle.
        struct Restore {
            // The destructor cuts the list back on every way out, error returns and exceptions
            // included. Only templates around an object thus count: two sibling copies of "crate"
            // are accepted, as the first's name is gone before the second enters.
            std::vector<std::string>& list;
            size_t size;
            ~Restore() { list.resize(size); }
        } restore{templates_, templates_.size()};
        // A template copy: the template's own root, with this entry's values on top. The
        // template is read in place, not copied, so many copies cost no more than their objects.
        const Json* base = nullptr;
        if (description.contains("template")) {
            const Json& t = description["template"];
            if (!t.is_string()) return fail(name, "", "template", "expected a template name");
            const std::string& templateName = t.get_ref<const std::string&>();
            std::string why;
            TemplateRef ref = engine_.findTemplate(templateName, why);
            if (!ref) return fail(name, "", "template", why);
            base = ref.description.get();
            // Kept so `base` lives until the fields are set.
            templatesUsed_.push_back(std::move(ref));
            if (name.empty()) {
                if (auto err = readName(*base, name)) return err;
            }
            if (auto err = enterTemplate(name, templateName)) return err;
        }
        // The value of `key` for this object, or null.
        auto value = [&](const char* key) -> const Json* {
            if (base && std::string_view(key) != "fields") {
                auto own = description.find(key);
                if (own != description.end()) return &*own;
                auto inherited = base->find(key);
                return inherited == base->end() ? nullptr : &*inherited;
            }
            auto own = description.find(key);
            return own == description.end() ? nullptr : &*own;
        };
        static const std::unordered_set<std::string> kKeys = {"name",       "tag",      "active",
                                                              "position",   "euler",    "scale",
                                                              "components", "children", "fields"};
        // Both layers are checked, so a misspelt key such as "postion" is refused instead of
        // ignored. "template" passes only in an entry that is itself a copy; in the root of the
        // template being copied it is an unknown key.
        for (const Json* layer : {base, &description}) {
            if (!layer) continue;
            for (auto& [k, v] : layer->items())
                if (!kKeys.count(k) && !(layer == &description && base && k == "template"))
                    return fail(name, "", k, "unknown key");
        }

        auto object = std::make_unique<SceneObject>(engine_, name);
        SceneObject& o = *object;
        // Listed before its contents can fail, so a fault leaves it where finish frees it, and
        // parents come before their children there. The reference stays good while children are
        // added, because the list may move its pointers but not the object.
        out_.objects.push_back(std::move(object));
        if (parent) {
            o.setParent(parent, false);
        } else {
            out_.roots.push_back(&o);
        }
        if (const Json* tag = value("tag")) {
            if (!tag->is_string()) return fail(name, "", "tag", "expected a text");
            o.setTag(tag->get<std::string>());
        }
        if (const Json* active = value("active")) {
            if (!active->is_boolean()) return fail(name, "", "active", "expected true or false");
            o.initActive(active->get<bool>());
        }
        Vec3 v;
        if (const Json* position = value("position")) {
            if (!readVec3(*position, v)) return fail(name, "", "position", "expected [x, y, z]");
            o.setLocalPosition(v);
        }
        if (const Json* euler = value("euler")) {
            if (!readVec3(*euler, v)) return fail(name, "", "euler", "expected [x, y, z]");
            o.setLocalRotation(fromEuler(v));
        }
        if (const Json* scale = value("scale")) {
            if (!readVec3(*scale, v)) return fail(name, "", "scale", "expected [x, y, z]");
            o.setLocalScale(v);
        }
        if (const Json* list = value("components")) {
            if (!list->is_array()) return fail(name, "", "components", "expected a list");
            for (const Json& entry : *list) {
                if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
                    return fail(name, "", "components", "each entry needs a \"type\"");
                if (pending_.size() >= kMaxSceneComponents)
                    return fail(name, "", "components",
                                "more than " + std::to_string(kMaxSceneComponents) + " components");
                std::string typeName = entry["type"].get<std::string>();
                const ComponentType* type = engine_.registry().find(typeName);
                if (!type) return fail(name, typeName, "type", "unknown component type");
                Component& c = o.addComponent(*type);
                // Only recorded here: a field may name an object further down the document, which
                // does not exist yet.
                pending_.push_back({&c, &entry, name});
            }
        }
        // Replacement field values of a template copy, by component type.
        if (const Json* byType = base ? value("fields") : nullptr) {
            if (!byType->is_object())
                return fail(name, "", "fields", "expected an object by component type");
            for (auto& [typeName, values] : byType->items()) {
                if (!values.is_object())
                    return fail(name, typeName, "fields", "expected an object of field values");
                Component* target = nullptr;
                // The search does not stop at the first match: of several components of one type,
                // the last gets the values.
                for (const auto& c : o.components())
                    if (c->type().name == typeName) target = c.get();
                if (!target)
                    return fail(name, typeName, "fields", "the template has no such component");
                pending_.push_back({target, &values, name});
            }
        }
        if (const Json* list = value("children")) {
            if (!list->is_array()) return fail(name, "", "children", "expected a list");
            // Children taken from a template are built while its name is still in templates_,
            // which is how a template that contains a copy of itself is caught.
            for (const Json& child : *list)
                if (auto err = build(child, &o, depth + 1)) return err;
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

    // The one line of a fault that is not any object's (a thrown error, a bad document).
    std::string failure(const std::string& why) const {
        return "Scene \"" + safeQuote(source_) + "\" not loaded: " + why;
    }

    // Notes that `templateName` is being copied; a template already being copied around this
    // object would copy itself without end.
    std::optional<std::string> enterTemplate(const std::string& object,
                                             const std::string& templateName) {
        // Names are compared in lower case, so "Crate" inside "crate" is a repeat. The cast keeps
        // bytes above 127 from reaching tolower as negative values, for which it is undefined.
        std::string key = templateName;
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        auto seen = std::find(templates_.begin(), templates_.end(), key);
        // Kept as an index because push_back may invalidate the iterator. A new name gives the old
        // size, which is the last place after the push. With [a], entering a gives 0 and a size of
        // 2: the template uses itself. With [a, b], entering a gives 0 and a size of 3, and the
        // cycle reads a -> b -> a.
        size_t first = static_cast<size_t>(seen - templates_.begin());
        templates_.push_back(key);
        if (first + 1 == templates_.size()) return std::nullopt;
        if (first + 2 == templates_.size())
            return fail(object, "", "template",
                        "template \"" + safeQuote(templateName) + "\" uses itself");
        std::string cycle;
        for (size_t i = first; i < templates_.size(); ++i)
            cycle += (cycle.empty() ? "" : " -> ") + safeQuote(templates_[i]);
        return fail(object, "", "template", "templates use each other in a cycle: " + cycle);
    }

private:
    // A missing name is no fault and leaves `name` as it was, which is empty at both calls.
    std::optional<std::string> readName(const Json& description, std::string& name) {
        auto it = description.find("name");
        if (it == description.end()) return std::nullopt;
        if (!it->is_string()) return fail("", "", "name", "expected a text");
        name = it->get<std::string>();
        return std::nullopt;
    }

    std::optional<std::string> fail(const std::string& object, const std::string& component,
                                    const std::string& field, const std::string& why) {
        // The object is given even when its name is empty, while an empty component or field is
        // left out: object "Door", field "position": expected [x, y, z].
        std::string m =
            "Scene \"" + safeQuote(source_) + "\" not loaded: object \"" + safeQuote(object) + "\"";
        if (!component.empty()) m += ", component \"" + safeQuote(component) + "\"";
        if (!field.empty()) m += ", field \"" + safeQuote(field) + "\"";
        return m + ": " + why;
    }

    Engine& engine_;
    std::string source_;
    BuiltObjects& out_;
    std::vector<PendingFields> pending_;
    std::vector<TemplateRef> templatesUsed_;
    std::vector<std::string> templates_;  // lower-case names
};

// Builds with `buildRoots`, then sets the fields; on any fault (an exception too, so none
// leaves the loader) frees what was built.
template <class F>
std::optional<std::string> finish(Builder& b, BuiltObjects& out, F&& buildRoots) {
    std::optional<std::string> err;
    try {
        err = buildRoots();
        if (!err) err = b.applyFields();
    } catch (const std::exception& e) {
        err = b.failure(safeQuote(e.what()));
    }
    if (err) {
        // Children first: nothing else refers to these objects yet.
        while (!out.objects.empty()) out.objects.pop_back();
        // The roots are bare pointers to the objects just freed.
        out.roots.clear();
    }
    return err;
}

}  // namespace

std::optional<std::string> buildScene(Engine& engine, const Json& document, const std::string& file,
                                      BuiltObjects& out) {
    Builder b(engine, file, out);
    if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array())
        return b.failure("it needs an \"objects\" list");
    return finish(b, out, [&]() -> std::optional<std::string> {
        for (const Json& entry : document["objects"])
            if (auto err = b.build(entry, nullptr, 1)) return err;
        return std::nullopt;
    });
}

// A template is a single object entry, so it gives one root. Its name goes into templates_ before
// the build, and the root's Restore keeps it there, so a child that copies the same template is
// reported as using itself.
std::optional<std::string> buildTemplate(Engine& engine, const Json& description,
                                         const std::string& name, BuiltObjects& out) {
    Builder b(engine, "template " + name, out);
    (void)b.enterTemplate(name, name);  // the first: no cycle yet
    return finish(b, out, [&] { return b.build(description, nullptr, 1); });
}

}  // namespace updraft
