// Validation of configuration values against a schema map.
#include <string>

#include "tfplugin/sdk/provider.h"
#include "tfplugin/sdk/tree.h"
#include "tfplugin/value/whole_number.h"

namespace tivrak::tfplugin::sdk {

namespace {

using internal::FromValue;

// Both flags false means absent. They are never both true, and callers need the difference because
// an unknown value may still turn out to be null.
struct Looked {
  bool unknown = false;
  bool present = false;
};

// The configuration value at a flattened key; empty block lists count as absent.
Looked LookupConfig(const SchemaMap& m, const value::Value& root, const std::string& key) {
  // Walks down from the root one key part at a time, so the parts disk, 0 and size pass through an
  // attribute, a list index and another attribute. An unknown met anywhere on the way makes the
  // answer unknown; a null or a missing step makes it absent.
  std::vector<std::string> parts = internal::SplitKey(key);
  std::vector<const Schema*> chain = internal::SchemaPath(m, parts);
  value::Value cur = root;
  for (const std::string& p : parts) {
    if (!cur.IsKnown()) return {true, false};
    if (cur.IsNull()) return {};
    switch (cur.type().kind()) {
      case value::TypeKind::kObject:
        if (!cur.type().AttributeType(p)) return {};
        cur = cur.GetAttr(p);
        break;
      case value::TypeKind::kList:
      case value::TypeKind::kTuple: {
        // The test has to precede std::stoul, which throws on text that is not a number.
        if (!internal::IsIndex(p)) return {};
        size_t i = std::stoul(p);
        if (i >= cur.Length()) return {};
        cur = cur.Index(i);
        break;
      }
      case value::TypeKind::kMap: {
        auto e = cur.MapElement(p);
        if (!e) return {};
        cur = *e;
        break;
      }
      // Kinds without a case above, such as primitives, cannot be entered by a further key part.
      default:
        return {};
    }
  }
  if (!cur.IsKnown()) return {true, false};
  if (cur.IsNull()) return {};
  // Applies to blocks only: an empty collection in an ordinary attribute was written by the user
  // and counts as present.
  if (!chain.empty() && chain.back()->IsBlock() && cur.type().IsCollection() && cur.Length() == 0) return {};
  return {false, true};
}

std::string Join(const std::vector<std::string>& v) {
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) out += ",";
    out += v[i];
  }
  return out;
}

// A whole-number attribute holds an int64; a larger number would be wrapped on reading, and a
// wrapped ID would reach a URL.
bool WholeNumber(const Schema& s, const value::Value& v, const value::AttributePath& p, bool sensitive,
                 Diagnostics& out) {
  // False means the error is already recorded and the caller must skip the validators. Attributes
  // of other types pass straight through.
  if (s.type != Type::kInt || !value::OutsideInt64(v)) return true;
  // The element schema may not carry the mark itself, so the sensitivity of the enclosing
  // collection is combined with it.
  out.push_back(value::WholeNumberOutOfRange(p, v.AsNumber(), sensitive || s.sensitive));
  return false;
}

void RunValidators(const Schema& s, const Val& v, const std::string& key, const value::AttributePath& p,
                   Diagnostics& out) {
  // One unknown element holds back the validator of the whole collection, while ValidateAttr still
  // checks the known elements singly.
  if (internal::ContainsUnknown(v) || !s.validator) return;
  Diagnostics found = s.validator(v, key, p);
  // Whatever the check, its findings point at the attribute it checked.
  found.PlaceOn(p);
  out.Append(found);
}

void GroupChecks(const SchemaMap& root_schema, const value::Value& root, const Schema& s,
                 const std::string& key, const value::AttributePath& p, Diagnostics& out) {
  // Returns the present keys in the order listed. It only ever raises `unknown`, so each group
  // starts with its own flag set to false.
  auto specified = [&](const std::vector<std::string>& keys, bool& unknown) {
    std::vector<std::string> set;
    for (const std::string& k : keys) {
      Looked l = LookupConfig(root_schema, root, k);
      if (l.unknown) unknown = true;
      if (l.present) set.push_back(k);
    }
    return set;
  };
  if (!s.exactly_one_of.empty()) {
    bool unknown = false;
    auto set = specified(s.exactly_one_of, unknown);
    // Any unknown member silences both errors, as its final value could change the count. With a
    // and b both set, the message names `a,b` as the group and `a,b` as what was specified.
    if (!unknown && set.size() > 1) {
      out.AddError("\"" + key + "\": only one of `" + Join(s.exactly_one_of) + "` can be specified, but `" +
                       Join(set) + "` were specified.",
                   "", p);
    } else if (!unknown && set.empty()) {
      out.AddError("\"" + key + "\": one of `" + Join(s.exactly_one_of) + "` must be specified", "", p);
    }
  }
  if (!s.at_least_one_of.empty()) {
    bool unknown = false;
    auto set = specified(s.at_least_one_of, unknown);
    if (!unknown && set.empty()) {
      out.AddError("\"" + key + "\": one of `" + Join(s.at_least_one_of) + "` must be specified", "", p);
    }
  }
}

// Declared ahead because blocks nest: ValidateAttr calls this for each block element, and it calls
// ValidateAttr for each field.
void ValidateObject(const SchemaMap& root_schema, const value::Value& root, const SchemaMap& m,
                    const value::Value& obj, const std::string& prefix, const value::AttributePath& path,
                    Diagnostics& out);

void ValidateAttr(const SchemaMap& root_schema, const value::Value& root, const std::string& name, const Schema& s,
                  const value::Value& v, const std::string& key, const value::AttributePath& p, Diagnostics& out) {
  // Must run before the early returns below, since an absent attribute still has to report that
  // nothing in its group was set.
  GroupChecks(root_schema, root, s, key, p, out);
  if (!v.IsKnown()) return;
  // An empty block collection counts as absent, so a required block with no elements is reported
  // as missing.
  const bool present = !v.IsNull() && !(s.IsBlock() && v.type().IsCollection() && v.Length() == 0);
  if (!present) {
    // Also where the configuration writes `null`, which Terraform passes on as written.
    if (s.required) {
      out.AddError("Missing required argument", "The argument \"" + key + "\" is required, but no definition was found.", p);
    }
    return;
  }
  // Computed without optional or required means the provider alone supplies the value, so no
  // further check of it is useful.
  if (s.computed && !s.optional && !s.required) {
    out.AddError("\"" + key + "\": this field cannot be set", "", p);
    return;
  }
  if (!s.deprecated.empty()) out.AddWarning("Argument is deprecated", s.deprecated, p);
  // Reached only when this attribute is present, and an unknown on the other side reports nothing.
  // If two present attributes name each other, each reports the conflict.
  for (const std::string& ck : s.conflicts_with) {
    Looked l = LookupConfig(root_schema, root, ck);
    if (l.present) out.AddError("\"" + key + "\": conflicts with " + ck, "", p);
  }
  (void)name;
  switch (s.type) {
    case Type::kList:
    case Type::kSet: {
      const auto n = static_cast<int64_t>(v.Length());
      // A limit of 0 means no limit. Null and unknown elements are counted here although the loop
      // below skips them.
      if (s.max_items > 0 && n > s.max_items) {
        out.AddError(key + ": attribute supports " + std::to_string(s.max_items) + " item maximum, config has " +
                         std::to_string(n) + " declared",
                     "", p);
      }
      // An empty block collection has already returned as absent, so a count of 0 gets here only
      // for non-block attributes.
      if (s.min_items > 0 && n < s.min_items) {
        out.AddError(key + ": attribute supports " + std::to_string(s.min_items) + " item as a minimum, config has " +
                         std::to_string(n) + " declared",
                     "", p);
      }
      const auto& elems = v.Elements();
      for (size_t i = 0; i < elems.size(); ++i) {
        const value::Value& e = elems[i];
        if (!e.IsKnown() || e.IsNull()) continue;
        // The key carries the position in the configuration even for sets, but the path of a set
        // element stops at the set, whose elements are not addressed by position.
        std::string ek = key + "." + std::to_string(i);
        value::AttributePath ep = s.type == Type::kList ? p.Index(static_cast<int64_t>(i)) : p;
        if (s.IsBlock()) {
          // The root schema and root value are passed on unchanged, so keys in group and conflict
          // rules inside a block are still resolved from the top of the configuration.
          ValidateObject(root_schema, root, s.elem_resource->schema, e, ek + ".", ep, out);
        } else if (s.elem_schema && WholeNumber(*s.elem_schema, e, ep, s.sensitive, out)) {
          RunValidators(*s.elem_schema, FromValue(e, *s.elem_schema, false), ek, ep, out);
        }
      }
      // Runs after the elements, so findings on single elements come before those on the
      // collection as a whole.
      RunValidators(s, FromValue(v, s, false), key, p, out);
      return;
    }
    case Type::kMap: {
      if (s.elem_schema) {
        for (const auto& [k, e] : v.MapElements()) {
          if (!e.IsKnown() || e.IsNull() || !WholeNumber(*s.elem_schema, e, p.Key(k), s.sensitive, out)) continue;
          RunValidators(*s.elem_schema, FromValue(e, *s.elem_schema, false), key + "." + k, p.Key(k), out);
        }
      }
      RunValidators(s, FromValue(v, s, false), key, p, out);
      return;
    }
    default:
      // No enclosing collection exists here, so false is passed and the attribute's own sensitive
      // mark decides.
      if (WholeNumber(s, v, p, false, out)) RunValidators(s, FromValue(v, s, false), key, p, out);
  }
}

void ValidateObject(const SchemaMap& root_schema, const value::Value& root, const SchemaMap& m,
                    const value::Value& obj, const std::string& prefix, const value::AttributePath& path,
                    Diagnostics& out) {
  // Iterates over the schema rather than the object, so an attribute the object type lacks is
  // still visited, as a typed null, and a required one is reported.
  for (const auto& [name, s] : m) {
    value::Value v = obj.type().AttributeType(name) ? obj.GetAttr(name) : value::Value::Null(internal::TypeOf(s));
    ValidateAttr(root_schema, root, name, s, v, prefix + name, path.Attr(name), out);
  }
}

}  // namespace

Diagnostics ValidateConfig(const SchemaMap& m, const value::Value& config) {
  Diagnostics out;
  if (config.IsNull() || !config.IsKnown()) return out;
  // The schema and value are passed twice: once as the fixed root for key lookups, once as the
  // object being walked.
  ValidateObject(m, config, m, config, "", value::AttributePath(), out);
  return out;
}

}  // namespace tivrak::tfplugin::sdk
