/*
 * Converts scene-file JSON into typed component members and back. A codec's read checks the JSON
 * type first, then fills the output, or sets an error text and returns false. The list codecs
 * build a local list through the single-value readers and hand it over only once each entry has
 * passed. Names of objects and templates are resolved through the FieldContext, so they must be
 * findable at the time the field is read. The range checks work on values already converted, apart
 * from the codecs.
 */
#include "engine/core/fields.h"

#include <cmath>
#include <limits>

#include "engine/core/quoted_text.h"
#include "engine/core/scene_object.h"

namespace updraft {

bool readFloat(const Json& in, float& out) {
    if (!in.is_number()) return false;
    // A double past the float range has no float value (converting it is undefined).
    double d = in.get<double>();
    // The negated comparison also refuses NaN, which compares false with everything. 1e39 is
    // refused because the largest float is about 3.4e38.
    if (!(std::fabs(d) <= std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(d);
    return true;
}

bool readVec3(const Json& in, Vec3& out) {
    if (!in.is_array() || in.size() != 3) return false;
    // Read into a local first, so that [1, 2, "x"] fails without leaving half a vector in `out`.
    Vec3 v;
    if (!readFloat(in[0], v.x) || !readFloat(in[1], v.y) || !readFloat(in[2], v.z)) return false;
    out = v;
    return true;
}

bool FieldCodec<bool>::read(const Json& in, bool& out, FieldContext&, std::string& error) {
    // The comma operator stores the error text and then yields false as the return value; the
    // other codecs use the same form.
    if (!in.is_boolean()) return error = "expected true or false", false;
    out = in.get<bool>();
    return true;
}

bool FieldCodec<int>::read(const Json& in, int& out, FieldContext&, std::string& error) {
    // Unsigned first: a value past int64 would wrap to a small one.
    if (!in.is_number_integer() ||
        (in.is_number_unsigned() ? in.get<uint64_t>() > std::numeric_limits<int>::max()
                                 : in.get<int64_t>() < std::numeric_limits<int>::min() ||
                                       in.get<int64_t>() > std::numeric_limits<int>::max()))
        return error = "expected a whole number that fits 32 bits", false;
    // Only integers in range get here: 3000000000 exceeds 2147483647 and was refused, and so was
    // 3.0, which the JSON library stores as a floating-point number.
    out = in.get<int>();
    return true;
}

bool FieldCodec<float>::read(const Json& in, float& out, FieldContext&, std::string& error) {
    if (!readFloat(in, out)) return error = "expected a number within the float range", false;
    return true;
}

bool FieldCodec<std::string>::read(const Json& in, std::string& out, FieldContext&,
                                   std::string& error) {
    if (!in.is_string()) return error = "expected a text", false;
    out = in.get<std::string>();
    return true;
}

bool FieldCodec<std::optional<std::string>>::read(const Json& in, std::optional<std::string>& out,
                                                  FieldContext&, std::string& error) {
    if (in.is_null()) {
        // Null succeeds and drops whatever text the member held before.
        out.reset();
        return true;
    }
    if (!in.is_string()) return error = "expected a text or null", false;
    out = in.get<std::string>();
    return true;
}

bool FieldCodec<Vec3>::read(const Json& in, Vec3& out, FieldContext&, std::string& error) {
    if (!readVec3(in, out)) return error = "expected [x, y, z] within the float range", false;
    return true;
}

bool FieldCodec<ObjectHandle>::read(const Json& in, ObjectHandle& out, FieldContext& ctx,
                                    std::string& error) {
    // Null is a valid way to say "no object" and gives an empty handle; a name that is not found
    // is an error.
    if (in.is_null()) return out = {}, true;
    if (!in.is_string()) return error = "expected an object name", false;
    // A failed lookup leaves `out` empty, not at its former value.
    out = ctx.findObject(in.get<std::string>());
    if (!out) return error = "no object named \"" + safeQuote(in.get<std::string>()) + "\"", false;
    return true;
}

Json FieldCodec<ObjectHandle>::write(ObjectHandle v) {
    // An object that has been destroyed is written as null, which read accepts as an empty handle.
    SceneObject* o = v.get();
    return o ? Json(o->name()) : Json(nullptr);
}

bool FieldCodec<std::vector<ObjectHandle>>::read(const Json& in, std::vector<ObjectHandle>& out,
                                                 FieldContext& ctx, std::string& error) {
    if (!in.is_array()) return error = "expected a list of object names", false;
    std::vector<ObjectHandle> list;
    for (const Json& e : in) {
        ObjectHandle h;
        // The entry's own error text is passed on. Null entries are accepted and keep their place
        // in the list as empty handles.
        if (!FieldCodec<ObjectHandle>::read(e, h, ctx, error)) return false;
        list.push_back(h);
    }
    out = std::move(list);
    return true;
}

Json FieldCodec<std::vector<ObjectHandle>>::write(const std::vector<ObjectHandle>& v) {
    Json a = Json::array();
    // Handles to destroyed objects become null entries instead of being dropped, so the length and
    // positions stay the same.
    for (ObjectHandle h : v) a.push_back(FieldCodec<ObjectHandle>::write(h));
    return a;
}

bool FieldCodec<std::vector<Vec3>>::read(const Json& in, std::vector<Vec3>& out, FieldContext&,
                                         std::string& error) {
    if (!in.is_array()) return error = "expected a list of [x, y, z]", false;
    std::vector<Vec3> list;
    for (const Json& e : in) {
        Vec3 v;
        // One bad entry refuses the whole list, and `out` keeps its old contents. An empty list is
        // valid.
        if (!readVec3(e, v)) return error = "expected a list of [x, y, z]", false;
        list.push_back(v);
    }
    out = std::move(list);
    return true;
}

Json FieldCodec<std::vector<Vec3>>::write(const std::vector<Vec3>& v) {
    Json a = Json::array();
    for (Vec3 e : v) a.push_back(FieldCodec<Vec3>::write(e));
    return a;
}

bool FieldCodec<TemplateRef>::read(const Json& in, TemplateRef& out, FieldContext& ctx,
                                   std::string& error) {
    if (!in.is_string()) return error = "expected a template name", false;
    // The lookup itself words the error. Null is refused here, unlike for an object reference.
    out = ctx.findTemplate(in.get<std::string>(), error);
    if (!out) return false;
    return true;
}

bool inRange(int v, FieldRange r) {
    return v >= r.min && v <= r.max;
}
bool inRange(float v, FieldRange r) {
    // The float is widened to double for the comparison. NaN fails both tests and so counts as out
    // of range.
    return v >= r.min && v <= r.max;
}
bool inRange(Vec3 v, FieldRange r) {
    return inRange(v.x, r) && inRange(v.y, r) && inRange(v.z, r);
}

std::string FieldRange::describe() const {
    auto text = [](double d) {
        std::string s = std::to_string(d);
        // std::to_string gives six decimals, so 0.5 arrives as "0.500000" and is cut to "0.5". For
        // 100 the cut stops at the point, which keeps the zeros before it: "100.000000" becomes
        // "100." and then "100".
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        return s;
    };
    return "expected values from " + text(min) + " to " + text(max);
}

}  // namespace updraft
