// Shared pieces of the decoders.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "tfplugin/value/path.h"
#include "tfplugin/value/value.h"

namespace tivrak::tfplugin::value::internal {

struct JsonNode;

// One step of the path to the value being decoded. Names point into the input or the type, both
// alive for the whole decode, so the happy path copies nothing; ToPath copies on failure only.
struct PathFrame {
  PathStep::Kind kind = PathStep::Kind::kAttribute;
  std::string_view name;
  int64_t index = 0;
};

using PathStack = std::vector<PathFrame>;

AttributePath ToPath(const PathStack& steps);
Error DecodeFailure(const PathStack& steps, std::string message);

// Elements of a collection declared with a dynamic element type must share one type.
Status CheckElementTypes(const PathStack& path, const Type& declared, const std::vector<Value>& elems);
Status CheckElementTypes(const PathStack& path, const Type& declared, const std::map<std::string, Value>& elems);

// A type description already parsed as JSON (dynamic values in JSON carry it inline).
Result<Type> TypeFromJsonNode(const JsonNode& n);

}  // namespace tivrak::tfplugin::value::internal
