// Conversions between our plain data (provider.h, tfplugin/value) and the generated tfplugin6
// messages. Internal to the server and to clients of the protocol (the test driver).
#pragma once

#include <string>
#include <string_view>

#include "tfplugin/proto/tfplugin6.pb.h"
#include "tfplugin/server/provider.h"

namespace tivrak::tfplugin::server {

// The protocol's numbers of our nesting modes and description kinds.
tfplugin6::Schema::NestedBlock::NestingMode BlockNesting(value::NestingMode m);
tfplugin6::Schema::Object::NestingMode ObjectNesting(value::NestingMode m);
tfplugin6::StringKind Kind(value::StringKind k);

void ToProto(const value::Schema& in, tfplugin6::Schema* out);
// The whole answer as a message; the server writes the same bytes without it (schema_wire.h).
void ToProto(const GetProviderSchemaResponse& in, tfplugin6::GetProviderSchema::Response* out);
// A message's bytes with map entries in key order, the same at every run.
std::string DeterministicBytes(const google::protobuf::Message& m);
void ToProto(const value::Diagnostic& in, tfplugin6::Diagnostic* out);
void ToProto(const Diagnostics& in, google::protobuf::RepeatedPtrField<tfplugin6::Diagnostic>* out);
// Which diagnostics of an answer a declared rule made (value::Diagnostic::by_rule), which the
// protocol's message cannot say: their indices ("0,2") under kByRuleKey in the call's trailing
// metadata, which Terraform ignores and the test driver reads back. Empty when none is.
inline constexpr const char* kByRuleKey = "tivrak-by-rule";
std::string ByRuleIndices(const Diagnostics& in);
void MarkByRule(std::string_view indices, Diagnostics* out);
void ToProto(const value::AttributePath& in, tfplugin6::AttributePath* out);
void ToProto(const ServerCapabilities& in, tfplugin6::ServerCapabilities* out);
void ToProto(const ClientCapabilities& in, tfplugin6::ClientCapabilities* out);
void ToProto(const Deferred& in, tfplugin6::Deferred* out);
void ToProto(const RawState& in, tfplugin6::RawState* out);

// The reverse directions; malformed input (a type that does not parse, an unknown enum) is an
// error naming the place.
Result<value::Schema> FromProto(const tfplugin6::Schema& in);
value::Diagnostic FromProto(const tfplugin6::Diagnostic& in);
Diagnostics FromProto(const google::protobuf::RepeatedPtrField<tfplugin6::Diagnostic>& in);
value::AttributePath FromProto(const tfplugin6::AttributePath& in);
ServerCapabilities FromProto(const tfplugin6::ServerCapabilities& in);
ClientCapabilities FromProto(const tfplugin6::ClientCapabilities& in);
Deferred FromProto(const tfplugin6::Deferred& in);
RawState FromProto(const tfplugin6::RawState& in);

// DynamicValue: msgpack when set, else JSON, else a null of `type`.
Result<value::Value> DecodeDynamicValue(const tfplugin6::DynamicValue& in, const value::Type& type);
void EncodeDynamicValue(const value::Value& v, const value::Type& type, tfplugin6::DynamicValue* out);

}  // namespace tivrak::tfplugin::server
