// Internal: attribute trees (a kMap Val per object), their conversion from and to protocol
// values, zero-value materialisation, key navigation and the flattened-key form the diff engine
// compares.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "tfplugin/sdk/schema.h"
#include "tfplugin/sdk/val.h"
#include "tfplugin/value/path.h"
#include "tfplugin/value/value.h"

namespace tivrak::tfplugin::sdk::internal {

std::vector<std::string> SplitKey(std::string_view key);
bool IsIndex(std::string_view part);

value::Type TypeOf(const Schema& s);
value::Type ObjectTypeOf(const SchemaMap& m);

// Protocol value to tree. `defaults` fills null attributes that declare a Default (config).
Val FromValue(const value::Value& v, const Schema& s, bool defaults);
Val ObjectFromValue(const value::Value& obj, const SchemaMap& m, bool defaults);
// Tree to protocol value of type `t` (the schema's: TypeOf); nil is null, Unknown is unknown.
// Block collections are never null, nor are computed-only collections inside block elements.
value::Value ToValue(const Val& v, const Schema& s, const value::Type& t);

// Fills every unset position with its type's zero value and every block element with all fields.
Val Materialise(const Val& v, const Schema& s);
Val MaterialiseObject(const Val& obj, const SchemaMap& m);
// Converts a value written by resource code to the attribute's form.
Result<Val> Coerce(const Val& v, const Schema& s, std::string_view key);
bool ContainsUnknown(const Val& v);

// The schemas along a key, outermost first; empty when the key names no attribute.
std::vector<const Schema*> SchemaPath(const SchemaMap& m, const std::vector<std::string>& parts);

struct Found {
  Val value;                     // as stored (nil when absent)
  const Schema* schema = nullptr;  // nullptr for count keys, unknown keys and block elements
  const SchemaMap* fields = nullptr;  // set when the key names one block element
  bool exists = false;
};
Found Lookup(const Val& root, const SchemaMap& m, std::string_view key);

struct FlatEntry {
  std::string text;
  bool unknown = false;
  bool operator==(const FlatEntry&) const = default;
};
using FlatMap = std::map<std::string, FlatEntry>;

std::string FlatText(const Val& v);
void Flatten(const Val& v, const Schema& s, const std::string& key, FlatMap& out);
void FlattenObject(const Val& obj, const SchemaMap& m, const std::string& prefix, FlatMap& out);
Val Unflatten(const FlatMap& f, const Schema& s, const std::string& key);

// Flattened keys to protocol paths: set elements point at the set, count keys at the collection.
value::AttributePath KeyToPath(const SchemaMap& m, std::string_view key);

// The text a missing primitive compares as: "" for strings, "0", "false".
std::string ZeroText(const Schema& s);

}  // namespace tivrak::tfplugin::sdk::internal
