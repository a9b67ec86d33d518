// Whole-object access to a configuration, plan or state: read and write the model record, read
// and write single attributes, remove the resource.
#pragma once

#include <memory>
#include <string>

#include "tfplugin/framework/model.h"
#include "tfplugin/framework/schema.h"

namespace tivrak::tfplugin::framework {

// A schema with the values derived from it once: its object type and empty object.
struct ResolvedSchema {
  Schema schema;
  value::Type type{};
  value::Value empty{};

  static std::shared_ptr<const ResolvedSchema> Resolve(Schema s);
};

// The value type of the attribute or block at `path` under `root`; nullptr when there is none.
const value::Type* TypeAtPath(const value::Type& root, const AttributePath& path);

// `root` with the value at `path` replaced; missing objects on the way start out null-filled.
Result<value::Value> ReplaceAtPath(const value::Value& root, const AttributePath& path, const value::Value& v);

class Snapshot {
 public:
  Snapshot() = default;
  Snapshot(std::shared_ptr<const ResolvedSchema> schema, value::Value raw)
      : schema_(std::move(schema)), raw_(std::move(raw)) {}

  const value::Value& Raw() const { return raw_; }
  void SetRaw(value::Value v) { raw_ = std::move(v); }
  bool IsNull() const { return raw_.IsNull(); }
  const Schema& schema() const { return schema_->schema; }
  const value::Type& type() const { return schema_->type; }
  const std::shared_ptr<const ResolvedSchema>& resolved() const { return schema_; }

  // The whole object into a model record.
  template <typename M>
  Diagnostics Get(M* out, ConversionOptions opts = {}) const {
    return ValueAs(raw_, out, opts);
  }
  // The whole object from a model record; the object stays as it was when conversion fails.
  template <typename M>
  Diagnostics Set(const M& in) {
    value::Value v{};
    Diagnostics d = ValueFrom(in, schema_->type, &v);
    if (!d.HasError()) raw_ = std::move(v);
    return d;
  }

  template <typename T>
  Diagnostics GetAttribute(const AttributePath& path, T* out, ConversionOptions opts = {}) const {
    value::Value v{};
    Diagnostics d = Lookup(path, &v);
    if (d.HasError()) return d;
    d.Append(ValueAs(v, out, opts, path));
    return d;
  }

  // Sets one attribute. On a null object the others start null (empty for list and set
  // blocks), so a partly written state can be returned with an error.
  template <typename T>
  Diagnostics SetAttribute(const AttributePath& path, const T& in) {
    const value::Type* t = TypeAtPath(schema_->type, path);
    if (!t) return NoSuchPath(path);
    value::Value v{};
    Diagnostics d = ValueFrom(in, *t, &v, path);
    if (d.HasError()) return d;
    d.Append(Replace(path, v));
    return d;
  }

  // The resource is gone: the object becomes null.
  void RemoveResource() { raw_ = value::Value::Null(schema_->type); }

 private:
  Diagnostics Lookup(const AttributePath& path, value::Value* out) const;
  Diagnostics Replace(const AttributePath& path, const value::Value& v);
  static Diagnostics NoSuchPath(const AttributePath& path);

  std::shared_ptr<const ResolvedSchema> schema_{};
  value::Value raw_{};
};

using State = Snapshot;
using Plan = Snapshot;
using Config = Snapshot;

}  // namespace tivrak::tfplugin::framework
