/*
 * Moves values between state and API records by walking the attribute rows and running the copies
 * registered for the record's type. The header's templates pass a record as a type index and an
 * untyped pointer; the index comparison is what makes each copy's cast back valid.
 */
#include "provider/core/schemamap/attrs.h"

#include "provider/core/common/tf/tf.h"
#include "tfplugin/sdk/resource_data.h"

namespace tivrak::provider::schemamap {

namespace sdk = tfplugin::sdk;

sdk::SchemaMap Attrs::Schema() const {
  sdk::SchemaMap out;
  // emplace keeps the first row if a key occurs twice.
  for (const Attr& a : rows_) out.emplace(a.key_, a.schema_);
  return out;
}

Status Attrs::WriteErased(sdk::ResourceData& d, std::type_index record, const void* answer,
                          const std::map<std::string, sdk::Val>& more) const {
  for (const Attr& a : rows_) {
    for (const Attr::Out& out : a.from_) {
      if (out.record != record) continue;
      // Attributes set before a failure stay set; later rows and `more` are not reached.
      if (Status st = d.Set(a.key_, out.get(answer)); !st.ok()) return SetFailed(st.error());
    }
  }
  return SetAttrs(d, more);
}

void Attrs::FillErased(const sdk::Reader& d, std::type_index record, void* request) const {
  for (const Attr& a : rows_) {
    for (const Attr::In& in : a.to_) {
      if (in.record == record) in.put(d.Get(a.key_), request);
    }
  }
}

std::map<std::string, sdk::Val> Attrs::ValuesErased(std::type_index record, const void* answer) const {
  std::map<std::string, sdk::Val> out;
  for (const Attr& a : rows_) {
    for (const Attr::Out& o : a.from_) {
      if (o.record == record) out[a.key_] = o.get(answer);
    }
  }
  return out;
}

void Attrs::FillFromErased(const std::map<std::string, sdk::Val>& fields, std::type_index record,
                           void* request) const {
  // A field missing from the block is passed on as nil, so the member is reset instead of keeping
  // its earlier value.
  static const sdk::Val kNil;
  for (const Attr& a : rows_) {
    auto it = fields.find(a.key_);
    for (const Attr::In& in : a.to_) {
      if (in.record == record) in.put(it == fields.end() ? kNil : it->second, request);
    }
  }
}

Error SetFailed(const Error& cause) { return Errorf("{}: {}", Text(common::tf::ErrValueSet()), Text(cause)); }

Status SetAttrs(sdk::ResourceData& d, const std::map<std::string, sdk::Val>& attrs) {
  Status st = common::tf::SetAttrs(d, attrs);
  return st.ok() ? Ok() : Status(SetFailed(st.error()));
}

}  // namespace tivrak::provider::schemamap
