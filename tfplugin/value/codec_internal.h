// Shared pieces of the decoders.
#pragma once

#include <string>
#include <vector>

#include "base/result.h"
#include "tfplugin/value/path.h"
#include "tfplugin/value/value.h"

namespace tivrak::tfplugin::value::internal {

// The path to the value being decoded, kept as a stack so the happy path copies nothing.
struct JsonNode;

using PathStack = std::vector<PathStep>;

AttributePath ToPath(const PathStack& steps);
Error DecodeFailure(const PathStack& steps, std::string message);

// Elements of a collection declared with a dynamic element type must share one type.
Status CheckElementTypes(const PathStack& path, const Type& declared, const std::vector<const Value*>& elems);

// A type description already parsed as JSON (dynamic values in JSON carry it inline).
Result<Type> TypeFromJsonNode(const JsonNode& n);

}  // namespace tivrak::tfplugin::value::internal
