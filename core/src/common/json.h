#pragma once
// Every JSON value the core answers keeps its keys in insertion order, because
// records such as the note record have a fixed key order.

#include <nlohmann/json.hpp>

namespace velloran {
using Json = nlohmann::ordered_json;
}  // namespace velloran
