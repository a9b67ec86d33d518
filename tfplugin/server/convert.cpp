#include "tfplugin/server/convert.h"

#include <charconv>

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

#include "base/error.h"
#include "base/utf8.h"
#include "tfplugin/value/codec.h"

namespace tivrak::tfplugin::server {

tfplugin6::Schema::NestedBlock::NestingMode BlockNesting(value::NestingMode m) {
  using P = tfplugin6::Schema::NestedBlock;
  switch (m) {
    case value::NestingMode::kSingle: return P::SINGLE;
    case value::NestingMode::kGroup: return P::GROUP;
    case value::NestingMode::kList: return P::LIST;
    case value::NestingMode::kSet: return P::SET;
    case value::NestingMode::kMap: return P::MAP;
    default: return P::INVALID;
  }
}

tfplugin6::Schema::Object::NestingMode ObjectNesting(value::NestingMode m) {
  using P = tfplugin6::Schema::Object;
  switch (m) {
    case value::NestingMode::kSingle: return P::SINGLE;
    case value::NestingMode::kList: return P::LIST;
    case value::NestingMode::kSet: return P::SET;
    case value::NestingMode::kMap: return P::MAP;
    default: return P::INVALID;  // GROUP has no nested-attribute form
  }
}

tfplugin6::StringKind Kind(value::StringKind k) {
  return k == value::StringKind::kMarkdown ? tfplugin6::MARKDOWN : tfplugin6::PLAIN;
}

namespace {

value::NestingMode FromBlockNesting(int m) {
  using P = tfplugin6::Schema::NestedBlock;
  switch (m) {
    case P::SINGLE: return value::NestingMode::kSingle;
    case P::GROUP: return value::NestingMode::kGroup;
    case P::LIST: return value::NestingMode::kList;
    case P::SET: return value::NestingMode::kSet;
    case P::MAP: return value::NestingMode::kMap;
    default: return value::NestingMode::kInvalid;
  }
}

value::NestingMode FromObjectNesting(int m) {
  using P = tfplugin6::Schema::Object;
  switch (m) {
    case P::SINGLE: return value::NestingMode::kSingle;
    case P::LIST: return value::NestingMode::kList;
    case P::SET: return value::NestingMode::kSet;
    case P::MAP: return value::NestingMode::kMap;
    default: return value::NestingMode::kInvalid;
  }
}

value::StringKind FromKind(int k) {
  return k == tfplugin6::MARKDOWN ? value::StringKind::kMarkdown : value::StringKind::kPlain;
}

void AttributeToProto(const value::Attribute& a, tfplugin6::Schema::Attribute* out) {
  out->set_name(a.name);
  if (a.nested) {
    auto* obj = out->mutable_nested_type();
    obj->set_nesting(ObjectNesting(a.nested->nesting));
    for (const auto& na : a.nested->attributes) AttributeToProto(na, obj->add_attributes());
  } else {
    out->set_type(a.type.ToJSON());
  }
  out->set_description(a.description);
  out->set_description_kind(Kind(a.description_kind));
  out->set_required(a.required);
  out->set_optional(a.optional);
  out->set_computed(a.computed);
  out->set_sensitive(a.sensitive);
  out->set_deprecated(a.deprecated);
  if (a.deprecated) out->set_deprecation_message(a.deprecation_message);
  out->set_write_only(a.write_only);
}

void BlockToProto(const value::Block& b, tfplugin6::Schema::Block* out) {
  out->set_version(b.version);
  for (const auto& a : b.attributes) AttributeToProto(a, out->add_attributes());
  for (const auto& nb : b.block_types) {
    auto* p = out->add_block_types();
    p->set_type_name(nb.type_name);
    if (nb.block) BlockToProto(*nb.block, p->mutable_block());
    p->set_nesting(BlockNesting(nb.nesting));
    p->set_min_items(nb.min_items);
    p->set_max_items(nb.max_items);
  }
  out->set_description(b.description);
  out->set_description_kind(Kind(b.description_kind));
  out->set_deprecated(b.deprecated);
  if (b.deprecated) out->set_deprecation_message(b.deprecation_message);
}

Result<value::Attribute> AttributeFromProto(const tfplugin6::Schema::Attribute& in) {
  value::Attribute a;
  a.name = in.name();
  if (in.has_nested_type()) {
    auto obj = std::make_shared<value::NestedObject>();
    obj->nesting = FromObjectNesting(in.nested_type().nesting());
    for (const auto& na : in.nested_type().attributes()) {
      TIVRAK_ASSIGN_OR_RETURN(value::Attribute converted, AttributeFromProto(na));
      obj->attributes.push_back(std::move(converted));
    }
    a.nested = std::move(obj);
  } else {
    auto t = value::Type::FromJSON(in.type());
    if (!t.ok()) return Errorf("attribute {:?}: {}", in.name(), t.error());
    a.type = std::move(t).value();
  }
  a.description = in.description();
  a.description_kind = FromKind(in.description_kind());
  a.required = in.required();
  a.optional = in.optional();
  a.computed = in.computed();
  a.sensitive = in.sensitive();
  a.deprecated = in.deprecated();
  a.deprecation_message = in.deprecation_message();
  a.write_only = in.write_only();
  return a;
}

Result<value::Block> BlockFromProto(const tfplugin6::Schema::Block& in) {
  value::Block b;
  b.version = in.version();
  for (const auto& a : in.attributes()) {
    TIVRAK_ASSIGN_OR_RETURN(value::Attribute converted, AttributeFromProto(a));
    b.attributes.push_back(std::move(converted));
  }
  for (const auto& nb : in.block_types()) {
    value::NestedBlock out;
    out.type_name = nb.type_name();
    auto r = BlockFromProto(nb.block());
    if (!r.ok()) return Errorf("block {:?}: {}", nb.type_name(), r.error());
    out.block = std::make_shared<value::Block>(std::move(r).value());
    out.nesting = FromBlockNesting(nb.nesting());
    out.min_items = nb.min_items();
    out.max_items = nb.max_items();
    b.block_types.push_back(std::move(out));
  }
  b.description = in.description();
  b.description_kind = FromKind(in.description_kind());
  b.deprecated = in.deprecated();
  b.deprecation_message = in.deprecation_message();
  return b;
}

}  // namespace

void ToProto(const value::Schema& in, tfplugin6::Schema* out) {
  out->set_version(in.version);
  BlockToProto(in.block, out->mutable_block());
}

void ToProto(const GetProviderSchemaResponse& in, tfplugin6::GetProviderSchema::Response* out) {
  ToProto(in.provider, out->mutable_provider());
  for (const auto& [n, s] : in.resource_schemas) ToProto(s, &(*out->mutable_resource_schemas())[n]);
  for (const auto& [n, s] : in.data_source_schemas) ToProto(s, &(*out->mutable_data_source_schemas())[n]);
  for (const auto& [n, s] : in.action_schemas) ToProto(s, (*out->mutable_action_schemas())[n].mutable_schema());
  if (in.provider_meta) ToProto(*in.provider_meta, out->mutable_provider_meta());
  ToProto(in.server_capabilities, out->mutable_server_capabilities());
  ToProto(in.diagnostics, out->mutable_diagnostics());
}

std::string DeterministicBytes(const google::protobuf::Message& m) {
  std::string bytes;
  {
    google::protobuf::io::StringOutputStream stream(&bytes);
    google::protobuf::io::CodedOutputStream coded(&stream);
    coded.SetSerializationDeterministic(true);
    m.SerializeToCodedStream(&coded);
  }
  return bytes;
}

void ToProto(const value::AttributePath& in, tfplugin6::AttributePath* out) {
  for (const auto& s : in.steps()) {
    auto* step = out->add_steps();
    switch (s.kind) {
      case value::PathStep::Kind::kAttribute: step->set_attribute_name(s.name); break;
      case value::PathStep::Kind::kStringKey: step->set_element_key_string(ToValidUtf8(s.name)); break;
      case value::PathStep::Kind::kIntKey: step->set_element_key_int(s.index); break;
    }
  }
}

void ToProto(const value::Diagnostic& in, tfplugin6::Diagnostic* out) {
  out->set_severity(in.severity == value::Severity::kWarning ? tfplugin6::Diagnostic::WARNING
                                                             : tfplugin6::Diagnostic::ERROR);
  // Protobuf refuses a string field that is not UTF-8 and the whole answer with it; a message
  // quoting raw input may hold anything.
  out->set_summary(ValidUtf8(in.summary) ? in.summary : ToValidUtf8(in.summary));
  out->set_detail(ValidUtf8(in.detail) ? in.detail : ToValidUtf8(in.detail));
  if (in.attribute) ToProto(*in.attribute, out->mutable_attribute());
}

void ToProto(const Diagnostics& in, google::protobuf::RepeatedPtrField<tfplugin6::Diagnostic>* out) {
  for (const auto& d : in) ToProto(d, out->Add());
}

std::string ByRuleIndices(const Diagnostics& in) {
  std::string out;
  for (size_t i = 0; i < in.size(); ++i) {
    if (!in[i].by_rule) continue;
    if (!out.empty()) out += ',';
    out += std::to_string(i);
  }
  return out;
}

void MarkByRule(std::string_view indices, Diagnostics* out) {
  while (!indices.empty()) {
    const size_t comma = indices.find(',');
    const std::string_view one = indices.substr(0, comma);
    size_t i = 0;
    const auto [end, err] = std::from_chars(one.data(), one.data() + one.size(), i);
    if (err == std::errc() && end == one.data() + one.size() && i < out->size()) (*out)[i].by_rule = true;
    if (comma == std::string_view::npos) break;
    indices.remove_prefix(comma + 1);
  }
}

void ToProto(const ServerCapabilities& in, tfplugin6::ServerCapabilities* out) {
  out->set_plan_destroy(in.plan_destroy);
  out->set_get_provider_schema_optional(in.get_provider_schema_optional);
  out->set_move_resource_state(in.move_resource_state);
  out->set_generate_resource_config(in.generate_resource_config);
}

void ToProto(const ClientCapabilities& in, tfplugin6::ClientCapabilities* out) {
  out->set_deferral_allowed(in.deferral_allowed);
  out->set_write_only_attributes_allowed(in.write_only_attributes_allowed);
}

void ToProto(const Deferred& in, tfplugin6::Deferred* out) {
  out->set_reason(static_cast<tfplugin6::Deferred::Reason>(static_cast<int>(in.reason)));
}

void ToProto(const RawState& in, tfplugin6::RawState* out) {
  out->set_json(in.json);
  for (const auto& [k, v] : in.flatmap) (*out->mutable_flatmap())[k] = v;
}

Result<value::Schema> FromProto(const tfplugin6::Schema& in) {
  value::Schema s;
  s.version = in.version();
  TIVRAK_ASSIGN_OR_RETURN(s.block, BlockFromProto(in.block()));
  return s;
}

value::AttributePath FromProto(const tfplugin6::AttributePath& in) {
  value::AttributePath p;
  for (const auto& step : in.steps()) {
    switch (step.selector_case()) {
      case tfplugin6::AttributePath::Step::kAttributeName: p = p.Attr(step.attribute_name()); break;
      case tfplugin6::AttributePath::Step::kElementKeyString: p = p.Key(step.element_key_string()); break;
      case tfplugin6::AttributePath::Step::kElementKeyInt: p = p.Index(step.element_key_int()); break;
      default: break;  // an empty step carries nothing
    }
  }
  return p;
}

value::Diagnostic FromProto(const tfplugin6::Diagnostic& in) {
  value::Diagnostic d;
  d.severity = in.severity() == tfplugin6::Diagnostic::WARNING ? value::Severity::kWarning : value::Severity::kError;
  d.summary = in.summary();
  d.detail = in.detail();
  if (in.has_attribute()) d.attribute = FromProto(in.attribute());
  return d;
}

Diagnostics FromProto(const google::protobuf::RepeatedPtrField<tfplugin6::Diagnostic>& in) {
  Diagnostics out;
  out.reserve(in.size());
  for (const auto& d : in) out.push_back(FromProto(d));
  return out;
}

ServerCapabilities FromProto(const tfplugin6::ServerCapabilities& in) {
  return {in.plan_destroy(), in.get_provider_schema_optional(), in.move_resource_state(),
          in.generate_resource_config()};
}

ClientCapabilities FromProto(const tfplugin6::ClientCapabilities& in) {
  return {in.deferral_allowed(), in.write_only_attributes_allowed()};
}

Deferred FromProto(const tfplugin6::Deferred& in) {
  Deferred d;
  const int r = in.reason();
  d.reason = r >= 0 && r <= 3 ? static_cast<DeferredReason>(r) : DeferredReason::kUnknown;
  return d;
}

RawState FromProto(const tfplugin6::RawState& in) {
  RawState r;
  r.json = in.json();
  for (const auto& [k, v] : in.flatmap()) r.flatmap[k] = v;
  return r;
}

Result<value::Value> DecodeDynamicValue(const tfplugin6::DynamicValue& in, const value::Type& type) {
  return value::DecodeDynamicValue(in.msgpack(), in.json(), type);
}

void EncodeDynamicValue(const value::Value& v, const value::Type& type, tfplugin6::DynamicValue* out) {
  out->set_msgpack(value::EncodeMsgpack(v, type));
}

}  // namespace tivrak::tfplugin::server
