#include "tfplugin/server/carried_types.h"

#include <google/protobuf/io/coded_stream.h>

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

// Just enough of protobuf's wire form to find the fields of one message level.
class Fields {
 public:
  explicit Fields(std::string_view bytes)
      : p_(reinterpret_cast<const uint8_t*>(bytes.data())), end_(p_ + bytes.size()) {}

  // The next field; false at the end, and on malformed bytes (then `ok()` is false).
  bool Next(uint32_t& number, std::string_view& delimited) {
    if (p_ == end_) return false;
    uint64_t tag = 0;
    if (!Varint(tag)) return Fail();
    number = static_cast<uint32_t>(tag >> 3);
    delimited = {};
    switch (tag & 7) {
      case 0: {
        uint64_t skipped = 0;
        return Varint(skipped) || Fail();
      }
      case 1: return Skip(8);
      case 5: return Skip(4);
      case 2: {
        uint64_t n = 0;
        if (!Varint(n) || n > static_cast<uint64_t>(end_ - p_)) return Fail();
        delimited = {reinterpret_cast<const char*>(p_), static_cast<size_t>(n)};
        p_ += n;
        return true;
      }
      default: return Fail();  // groups are not used by the protocol
    }
  }
  bool ok() const { return ok_; }

 private:
  bool Varint(uint64_t& v) {
    v = 0;
    for (int shift = 0; shift < 64 && p_ != end_; shift += 7) {
      uint8_t b = *p_++;
      v |= static_cast<uint64_t>(b & 0x7f) << shift;
      if ((b & 0x80) == 0) return true;
    }
    return false;
  }
  bool Skip(size_t n) {
    if (n > static_cast<size_t>(end_ - p_)) return Fail();
    p_ += n;
    return true;
  }
  bool Fail() {
    ok_ = false;
    p_ = end_;
    return false;
  }

  const uint8_t* p_;
  const uint8_t* end_;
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
