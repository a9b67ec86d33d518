// Evaluating a configuration body against a schema: JSON values converted to the schema's types,
// references to other objects resolved (or unknown), the unknown marker, and the decode errors
// Terraform reports before any provider call.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "base/result.h"
#include "testing/tfdriver/config.h"
#include "testing/tfdriver/json.h"
#include "tfplugin/value/path.h"
#include "tfplugin/value/schema.h"
#include "tfplugin/value/value.h"

namespace tivrak::tfdriver {

// "a.b[0][\"k\"]" (Terraform's traversal form, without the leading dot) as a path.
Result<tfplugin::value::AttributePath> ParsePath(std::string_view text);

// A reference written as ${tivrak_x.name.attr} or ${data.tivrak_x.name.attr[0]}.
struct Reference {
  std::string address;  // the object: "tivrak_x.name" or "data.tivrak_x.name"
  tfplugin::value::AttributePath path;
};
Result<Reference> ParseReference(std::string_view text);

struct Scope {
  // The whole object at `address` (unknown when not yet known); nullopt when no such object.
  std::function<std::optional<tfplugin::value::Value>(std::string_view address)> lookup;
  // {"$unknown": V} yields V when set (apply), an unknown value otherwise (validate, plan).
  bool markers_known = false;
  // Bodies are in the native syntax (kNativeSyntax): an argument where the schema has a block, or
  // a block where it has an attribute, is refused, except blocks for an attribute of list or set
  // of objects, one element each.
  bool native_syntax = false;
};

// Addresses of the objects `body` refers to, at any depth.
void CollectReferences(const Json& body, std::set<std::string>& out);

// The implied type of each block of a schema, computed once while its blocks live (they are its
// key): a deep schema, an imaging policy's, costs more to type again than to decode. For every
// thread of a command.
class SchemaTypes {
 public:
  tfplugin::value::Type Of(const tfplugin::value::Block& block);

 private:
  std::mutex mu_;
  tfplugin::value::ImpliedTypes types_;
};

// The value of a block body. Problems are added to `diags` with the path of the offending
// attribute; the value returned then holds nulls in their place. `types` types the schema's
// blocks (none: a cache of the decode's own).
tfplugin::value::Value DecodeBlock(const Json& body, const tfplugin::value::Block& block, const Scope& scope,
                                   tfplugin::value::Diagnostics& diags, const tfplugin::value::AttributePath& at = {},
                                   SchemaTypes* types = nullptr);

// A block's value when its body is empty: attributes null, collections of blocks empty.
tfplugin::value::Value EmptyBlockValue(const tfplugin::value::Block& block);

// Converts `v` to `type` the way Terraform converts expression results (number to string and
// so on). Unknown and null values keep their state. The error names the first problem.
Result<tfplugin::value::Value> Convert(const tfplugin::value::Value& v, const tfplugin::value::Type& type);

// `root` with the value at `path` replaced; `root` unchanged when the path does not exist.
tfplugin::value::Value WithValueAt(const tfplugin::value::Value& root,
                                   const tfplugin::value::AttributePath& path,
                                   const tfplugin::value::Value& v);

}  // namespace tivrak::tfdriver
