#pragma once
// The argument of a named message: none, int, float, text or a scene object.
#include <string>
#include <variant>

#include "engine/core/handle.h"

namespace updraft {

using MessageArg = std::variant<std::monostate, int, float, std::string, ObjectHandle>;

}  // namespace updraft
