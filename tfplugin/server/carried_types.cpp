#include "tfplugin/server/carried_types.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>

#include <cstdint>

#include "tfplugin/proto/tfplugin6.pb.h"
#include "tfplugin/server/convert.h"
#include "tfplugin/value/schema.h"

namespace tivrak::tfplugin::server {
namespace {

// The fields of GetProviderSchema.Response and of its map entries that hold types.
constexpr uint32_t kProvider = 1, kResources = 2, kDataSources = 3, kProviderMeta = 5, kActions = 11;
constexpr uint32_t kKey = 1, kValue = 2, kActionSchema = 1;
// Blocks nest deeper than protobuf's default limit of 100 messages; Terraform reads them so.
constexpr int kRecursionLimit = 10000;

// The fields of one message level, read with protobuf's own stream: each field's number and,
// for a length-delimited one, its bytes.
class Fields {
 public:
  explicit Fields(std::string_view bytes)
      : bytes_(bytes), in_(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size())) {}

  // The next field; false at the end, and on malformed bytes (then `ok()` is false).
  bool Next(uint32_t& number, std::string_view& delimited) {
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

// The key and the value of a map entry.
bool MapEntry(std::string_view entry, std::string_view& key, std::string_view& value) {
  Fields f(entry);
  uint32_t n = 0;
  std::string_view d;
  while (f.Next(n, d)) {
    if (n == kKey) key = d;
    if (n == kValue) value = d;
  }
  return f.ok();
}

}  // namespace

Result<std::unique_ptr<CarriedTypes>> CarriedTypes::Index(std::string_view answer) {
  std::unique_ptr<CarriedTypes> out(new CarriedTypes());
  const Error malformed = Error::New("the schema answer made ahead of time does not parse");
  Fields f(answer);
  uint32_t n = 0;
  std::string_view d;
  bool provider = false;
  while (f.Next(n, d)) {
    if (n == kProvider) {
      out->provider_.bytes = d;
      provider = true;
    } else if (n == kProviderMeta) {
      out->provider_meta_.emplace().bytes = d;
    } else if (n == kResources || n == kDataSources || n == kActions) {
      std::string_view key, value;
      if (!MapEntry(d, key, value)) return malformed;
      if (n == kActions) {
        Fields a(value);
        uint32_t an = 0;
        std::string_view ad, schema;
        while (a.Next(an, ad)) {
          if (an == kActionSchema) schema = ad;
        }
        if (!a.ok()) return malformed;
        value = schema;
      }
      Kind kind = n == kResources ? Kind::kResource : n == kDataSources ? Kind::kDataSource : Kind::kAction;
      out->types_[static_cast<int>(kind)].try_emplace(std::string(key)).first->second.bytes = value;
    }
  }
  if (!f.ok() || !provider || out->Typed(out->provider_) == nullptr) return malformed;
  return out;
}

const value::Type* CarriedTypes::Typed(Entry& e) {
  std::call_once(e.once, [&e] {
    tfplugin6::Schema proto;
    google::protobuf::io::CodedInputStream in(reinterpret_cast<const uint8_t*>(e.bytes.data()),
                                              static_cast<int>(e.bytes.size()));
    in.SetRecursionLimit(kRecursionLimit);
    if (!proto.ParseFromCodedStream(&in) || !in.ConsumedEntireMessage()) return;
    Result<value::Schema> schema = FromProto(proto);
    if (schema.ok()) e.type = value::ImpliedType(schema->block);
  });
  return e.type ? &*e.type : nullptr;
}

const value::Type& CarriedTypes::Provider() { return *Typed(provider_); }  // typed by Index

const value::Type* CarriedTypes::ProviderMeta() { return provider_meta_ ? Typed(*provider_meta_) : nullptr; }

CarriedTypes::Found CarriedTypes::Of(Kind kind, std::string_view name) {
  auto& types = types_[static_cast<int>(kind)];
  auto it = types.find(name);
  if (it == types.end()) return {};
  const value::Type* t = Typed(it->second);
  return {t, t == nullptr};
}

}  // namespace tivrak::tfplugin::server
