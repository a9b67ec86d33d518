#include "tfplugin/server/carried_types.h"

#include <fmt/format.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>

#include <cstdint>

#include "tfplugin/proto/tfplugin6.pb.h"
#include "tfplugin/server/convert.h"
#include "tfplugin/server/schema_wire.h"
#include "tfplugin/value/schema.h"

namespace tivrak::tfplugin::server {
namespace {

using Answer = tfplugin6::GetProviderSchema::Response;
// Blocks nest deeper than protobuf's default limit of 100 messages; Terraform reads them so.
constexpr int kRecursionLimit = 10000;

// The fields of one message level, read with protobuf's own stream: each field's number and,
// for a length-delimited one, its bytes.
class Fields {
 public:
  explicit Fields(std::string_view bytes)
      : bytes_(bytes), in_(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size())) {}

  // The next field; false at the end, and on malformed bytes (then `ok()` is false).
  bool Next(int& number, std::string_view& delimited) {
    namespace wire = google::protobuf::internal;
    delimited = {};
    const uint32_t tag = in_.ReadTag();
    if (tag == 0) {
      ok_ = ok_ && in_.CurrentPosition() == static_cast<int>(bytes_.size());
      return false;
    }
    number = wire::WireFormatLite::GetTagFieldNumber(tag);
    if (wire::WireFormatLite::GetTagWireType(tag) != wire::WireFormatLite::WIRETYPE_LENGTH_DELIMITED) {
      if (!wire::WireFormatLite::SkipField(&in_, tag)) return ok_ = false;
      return true;
    }
    uint32_t n = 0;
    if (!in_.ReadVarint32(&n) || !in_.Skip(static_cast<int>(n))) return ok_ = false;
    delimited = bytes_.substr(static_cast<size_t>(in_.CurrentPosition()) - n, n);
    return true;
  }
  bool ok() const { return ok_; }

 private:
  std::string_view bytes_;
  google::protobuf::io::CodedInputStream in_;
  bool ok_ = true;
};

// The bytes of field `number` of a message (the last one, as protobuf reads a repeated
// singular field); false on malformed bytes.
bool FieldOf(std::string_view message, int number, std::string_view& out) {
  Fields f(message);
  int n = 0;
  std::string_view d;
  while (f.Next(n, d)) {
    if (n == number) out = d;
  }
  return f.ok();
}

}  // namespace

const char* CarriedTypes::Noun(Kind kind) {
  switch (kind) {
    case Kind::kProvider: return "provider";
    case Kind::kProviderMeta: return "provider_meta";
    case Kind::kResource: return "resource";
    case Kind::kDataSource: return "data source";
    case Kind::kAction: return "action";
  }
  return "";
}

Result<std::unique_ptr<CarriedTypes>> CarriedTypes::Index(std::string_view answer) {
  std::unique_ptr<CarriedTypes> out(new CarriedTypes());
  const Error malformed = Error::New("the carried schema answer does not parse");
  auto add = [&out](Kind kind, std::string_view name, std::string_view schema) {
    out->entries_[static_cast<size_t>(kind)].try_emplace(std::string(name)).first->second.bytes = schema;
  };
  Fields f(answer);
  int n = 0;
  std::string_view d;
  bool provider = false;
  while (f.Next(n, d)) {
    switch (n) {
      case Answer::kProviderFieldNumber:
        add(Kind::kProvider, {}, d);
        provider = true;
        break;
      case Answer::kProviderMetaFieldNumber:
        add(Kind::kProviderMeta, {}, d);
        break;
      case Answer::kResourceSchemasFieldNumber:
      case Answer::kDataSourceSchemasFieldNumber:
      case Answer::kActionSchemasFieldNumber: {
        std::string_view key, value;
        if (!FieldOf(d, kMapEntryKey, key) || !FieldOf(d, kMapEntryValue, value)) return malformed;
        if (n == Answer::kActionSchemasFieldNumber &&
            !FieldOf(std::string_view(value), tfplugin6::ActionSchema::kSchemaFieldNumber, value)) {
          return malformed;
        }
        add(n == Answer::kResourceSchemasFieldNumber     ? Kind::kResource
            : n == Answer::kDataSourceSchemasFieldNumber ? Kind::kDataSource
                                                         : Kind::kAction,
            key, value);
        break;
      }
      default:
        break;
    }
  }
  if (!f.ok() || !provider) return malformed;
  return out;
}

Result<const value::Type*> CarriedTypes::Of(Kind kind, std::string_view name) {
  auto& entries = entries_[static_cast<size_t>(kind)];
  auto it = entries.find(name);
  if (it == entries.end()) return static_cast<const value::Type*>(nullptr);
  Entry& e = it->second;
  std::call_once(e.once, [&e] {
    tfplugin6::Schema proto;
    google::protobuf::io::CodedInputStream in(reinterpret_cast<const uint8_t*>(e.bytes.data()),
                                              static_cast<int>(e.bytes.size()));
    in.SetRecursionLimit(kRecursionLimit);
    if (!proto.ParseFromCodedStream(&in) || !in.ConsumedEntireMessage()) {
      e.problem = "its bytes are no schema message";
      return;
    }
    Result<value::Schema> schema = FromProto(proto);
    if (!schema.ok()) {
      e.problem = schema.error().Message();
      return;
    }
    e.type = value::ImpliedType(schema->block);
  });
  if (e.type) return &*e.type;
  const std::string what = kind == Kind::kProvider || kind == Kind::kProviderMeta
                               ? fmt::format("the {} block", Noun(kind))
                               : fmt::format("{} type {:?}", Noun(kind), name);
  return Error::New(
      fmt::format("the carried schema answer holds {}, but its schema does not parse: {}", what, e.problem));
}

}  // namespace tivrak::tfplugin::server
