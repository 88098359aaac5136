#pragma once
// Scene-set fields: how a value in a scene file becomes a component's member, and back.
// A type that components may declare as a field has a FieldCodec; other layers add their own
// (the GUI's styles, for one).
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace updraft {

using Json = nlohmann::json;

// A template's description, shared by every field that names it.
struct TemplateRef {
    std::string name;
    std::shared_ptr<const Json> description;
    explicit operator bool() const { return description != nullptr; }
};

// What a codec may look up while a scene loads.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    // The first object of the scene being loaded with that name (active or not), or empty.
    virtual ObjectHandle findObject(std::string_view name) = 0;
    // The template of that name, or an empty reference and in `why` the reason.
    virtual TemplateRef findTemplate(std::string_view name, std::string& why) = 0;
};

// read: fills `out` from `in`; on a wrong value sets `error` and returns false.
template <class T>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
    static bool read(const Json& in, bool& out, FieldContext&, std::string& error);
    static Json write(bool v) { return v; }
};
template <>
struct FieldCodec<int> {
    static bool read(const Json& in, int& out, FieldContext&, std::string& error);
    static Json write(int v) { return v; }
};
template <>
struct FieldCodec<float> {
    static bool read(const Json& in, float& out, FieldContext&, std::string& error);
    static Json write(float v) { return v; }
};
template <>
struct FieldCodec<std::string> {
    static bool read(const Json& in, std::string& out, FieldContext&, std::string& error);
    static Json write(const std::string& v) { return v; }
};
// A text that may be unset (null or absent in the scene), which is not the same as empty.
template <>
struct FieldCodec<std::optional<std::string>> {
    static bool read(const Json& in, std::optional<std::string>& out, FieldContext&,
                     std::string& error);
    static Json write(const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); }
};
template <>
struct FieldCodec<Vec3> {
    static bool read(const Json& in, Vec3& out, FieldContext&, std::string& error);
    static Json write(Vec3 v) { return Json::array({v.x, v.y, v.z}); }
};
// A scene object, named in the scene file.
template <>
struct FieldCodec<ObjectHandle> {
    static bool read(const Json& in, ObjectHandle& out, FieldContext& ctx, std::string& error);
    static Json write(ObjectHandle v);
};
template <>
struct FieldCodec<std::vector<ObjectHandle>> {
    static bool read(const Json& in, std::vector<ObjectHandle>& out, FieldContext& ctx,
                     std::string& error);
    static Json write(const std::vector<ObjectHandle>& v);
};
template <>
struct FieldCodec<std::vector<Vec3>> {
    static bool read(const Json& in, std::vector<Vec3>& out, FieldContext&, std::string& error);
    static Json write(const std::vector<Vec3>& v);
};
template <>
struct FieldCodec<TemplateRef> {
    static bool read(const Json& in, TemplateRef& out, FieldContext& ctx, std::string& error);
    static Json write(const TemplateRef& v) { return v.name; }
};

// Reads a JSON number that fits a float.
bool readFloat(const Json& in, float& out);
// Reads a JSON array of three numbers that fit floats.
bool readVec3(const Json& in, Vec3& out);

// Bounds of a number field (each coordinate of a vector), inclusive: a scene past them is
// refused before it can ask for more memory or time than any real scene.
struct FieldRange {
    double min = 0;
    double max = 0;
    // "expected values from MIN to MAX"
    std::string describe() const;
};
// The most entries a list field may hold.
struct FieldCount {
    size_t max = 0;
};
bool inRange(int v, FieldRange r);
bool inRange(float v, FieldRange r);
bool inRange(Vec3 v, FieldRange r);

}  // namespace updraft
