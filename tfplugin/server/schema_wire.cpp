#include "tfplugin/server/schema_wire.h"

#include <string_view>
#include <unordered_map>

#include "tfplugin/server/convert.h"

namespace tivrak::tfplugin::server {

namespace {

// Below this size a repeated block is copied: a reference costs about as much as the bytes.
constexpr size_t kReferAtLeast = 4096;

enum WireType { kVarint = 0, kLen = 2 };

// One message's bytes as they are written: a tail of its own and the pieces before it.
class Writer {
 public:
  void Varint(uint64_t v) {
    while (v >= 0x80) {
      tail_.push_back(static_cast<char>(v | 0x80));
      v >>= 7;
    }
    tail_.push_back(static_cast<char>(v));
  }
  void Tag(int field, WireType t) { Varint(static_cast<uint64_t>(field) << 3 | t); }

  // Scalars as proto3 writes them: left out when they hold their default.
  void String(int field, std::string_view s) {
    if (!s.empty()) Len(field, s);
  }
  void Bool(int field, bool b) {
    if (!b) return;
    Tag(field, kVarint);
    tail_.push_back(1);
  }
  void Int(int field, int64_t v) {
    if (v == 0) return;
    Tag(field, kVarint);
    Varint(static_cast<uint64_t>(v));
  }
  // A field of length-delimited bytes, written even when empty (a message that is set).
  void Len(int field, std::string_view bytes) {
    Tag(field, kLen);
    Varint(bytes.size());
    tail_.append(bytes);
  }
  void Message(int field, const WireBytes& m) {
    Tag(field, kLen);
    Varint(m.size);
    if (m.size < kReferAtLeast) {
      for (const auto& p : m.pieces) tail_.append(*p);
      return;
    }
    Flush();
    out_.pieces.insert(out_.pieces.end(), m.pieces.begin(), m.pieces.end());
    out_.size += m.size;
  }

  WireBytes Finish() && {
    Flush();
    return std::move(out_);
  }

 private:
  void Flush() {
    if (tail_.empty()) return;
    out_.size += tail_.size();
    out_.pieces.push_back(std::make_shared<const std::string>(std::move(tail_)));
    tail_.clear();
  }
  std::string tail_;
  WireBytes out_;
};

// Field numbers are those of tfplugin6.proto; fields go out in number order, as protobuf writes
// them, and a message field is present exactly where the message conversion sets it.
class Encoder {
 public:
  WireBytes Schema(const value::Schema& s) {
    Writer w;
    w.Int(1, s.version);
    w.Message(2, Block(s.block));
    return std::move(w).Finish();
  }

 private:
  WireBytes Block(const value::Block& b) {
    Writer w;
    w.Int(1, b.version);
    for (const auto& a : b.attributes) w.Message(2, Attribute(a));
    for (const auto& nb : b.block_types) w.Message(3, NestedBlock(nb));
    w.String(4, b.description);
    w.Int(5, Kind(b.description_kind));
    w.Bool(6, b.deprecated);
    if (b.deprecated) w.String(7, b.deprecation_message);
    return std::move(w).Finish();
  }

  WireBytes NestedBlock(const value::NestedBlock& nb) {
    Writer w;
    w.String(1, nb.type_name);
    if (nb.block) {
      auto it = blocks_.find(nb.block.get());
      if (it == blocks_.end()) it = blocks_.emplace(nb.block.get(), Block(*nb.block)).first;
      w.Message(2, it->second);
    }
    w.Int(3, BlockNesting(nb.nesting));
    w.Int(4, nb.min_items);
    w.Int(5, nb.max_items);
    return std::move(w).Finish();
  }

  WireBytes Attribute(const value::Attribute& a) {
    Writer w;
    w.String(1, a.name);
    if (!a.nested) w.String(2, a.type.ToJSON());
    w.String(3, a.description);
    w.Bool(4, a.required);
    w.Bool(5, a.optional);
    w.Bool(6, a.computed);
    w.Bool(7, a.sensitive);
    w.Int(8, Kind(a.description_kind));
    w.Bool(9, a.deprecated);
    if (a.nested) {
      Writer obj;
      for (const auto& na : a.nested->attributes) obj.Message(1, Attribute(na));
      obj.Int(3, ObjectNesting(a.nested->nesting));
      w.Message(10, std::move(obj).Finish());
    }
    w.Bool(11, a.write_only);
    if (a.deprecated) w.String(12, a.deprecation_message);
    return std::move(w).Finish();
  }

  std::unordered_map<const value::Block*, WireBytes> blocks_;
};

// Map entries: the key and the value are always written.
void SchemaMap(Writer& w, int field, const std::map<std::string, value::Schema>& m, Encoder& e) {
  for (const auto& [name, s] : m) {
    Writer entry;
    entry.Len(1, name);
    entry.Message(2, e.Schema(s));
    w.Message(field, std::move(entry).Finish());
  }
}

}  // namespace

std::string WireBytes::Flatten() const {
  std::string out;
  out.reserve(size);
  for (const auto& p : pieces) out += *p;
  return out;
}

WireBytes EncodeSchemaAnswer(const GetProviderSchemaResponse& answer) {
  Encoder e;
  Writer w;
  w.Message(1, e.Schema(answer.provider));
  SchemaMap(w, 2, answer.resource_schemas, e);
  SchemaMap(w, 3, answer.data_source_schemas, e);
  for (const auto& d : answer.diagnostics) {
    tfplugin6::Diagnostic p;
    ToProto(d, &p);
    w.Len(4, p.SerializeAsString());
  }
  if (answer.provider_meta) w.Message(5, e.Schema(*answer.provider_meta));
  tfplugin6::ServerCapabilities caps;
  ToProto(answer.server_capabilities, &caps);
  w.Len(6, caps.SerializeAsString());
  for (const auto& [name, s] : answer.action_schemas) {
    Writer action;
    action.Message(1, e.Schema(s));
    Writer entry;
    entry.Len(1, name);
    entry.Message(2, std::move(action).Finish());
    w.Message(11, std::move(entry).Finish());
  }
  return std::move(w).Finish();
}

}  // namespace tivrak::tfplugin::server
