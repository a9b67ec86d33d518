/*
 * Builds the schema answer bottom-up, because each message's length goes out ahead of its bytes.
 * EncodeSchemaAnswer drives one Encoder, whose cache of finished blocks spans the whole answer. A
 * Writer collects small content in its tail and links in a child of 4096 bytes or more as shared
 * pieces. Attributes and small nested blocks are put together in scratch buffers instead, one per
 * nesting depth.
 */
#include "tfplugin/server/schema_wire.h"

#include <deque>
#include <string_view>
#include <unordered_map>

#include "tfplugin/server/convert.h"

namespace tivrak::tfplugin::server {

namespace {

// Below this size a repeated block is copied: a reference costs about as much as the bytes.
constexpr size_t kReferAtLeast = 4096;

enum WireType { kVarint = 0, kLen = 2 };

// Protobuf's field encodings, appended to `out`.
void PutVarint(std::string& out, uint64_t v) {
  // Seven bits go out at a time, lowest first, with the top bit set while more follow: 300 becomes
  // 0xAC 0x02.
  while (v >= 0x80) {
    out.push_back(static_cast<char>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
}
// The wire type takes the low three bits, so field 2 with kLen gives 2 << 3 | 2 = 0x12.
void PutTag(std::string& out, int field, WireType t) { PutVarint(out, static_cast<uint64_t>(field) << 3 | t); }
// A field of length-delimited bytes, written even when empty (a message that is set).
void PutLen(std::string& out, int field, std::string_view bytes) {
  PutTag(out, field, kLen);
  PutVarint(out, bytes.size());
  out.append(bytes);
}
// Scalars as proto3 writes them: left out when they hold their default.
void PutString(std::string& out, int field, std::string_view s) {
  if (!s.empty()) PutLen(out, field, s);
}
void PutBool(std::string& out, int field, bool b) {
  if (!b) return;
  PutTag(out, field, kVarint);
  out.push_back(1);
}
void PutInt(std::string& out, int field, int64_t v) {
  if (v == 0) return;
  PutTag(out, field, kVarint);
  // A negative value wraps to a large unsigned one and takes ten bytes, which is also how protobuf
  // writes negative int32 and enum values.
  PutVarint(out, static_cast<uint64_t>(v));
}

void CopyMessage(std::string& out, int field, const WireBytes& m) {
  PutTag(out, field, kLen);
  // The length comes from m.size, not from the pieces, so the two must agree or everything after
  // this field is misread.
  PutVarint(out, m.size);
  for (const auto& p : m.pieces) out.append(*p);
}

// One message's bytes as they are written: a tail of its own and the pieces before it.
class Writer {
 public:
  std::string& tail() { return tail_; }

  void Message(int field, const WireBytes& m) {
    if (m.size < kReferAtLeast) return CopyMessage(tail_, field, m);
    PutTag(tail_, field, kLen);
    PutVarint(tail_, m.size);
    // The tag and length must become a piece before the child's pieces are added, or they would
    // land behind the bytes they announce.
    Flush();
    // Only the shared pointers are copied; the bytes stay where they are.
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
    // Counted before the move below empties the tail.
    out_.size += tail_.size();
    out_.pieces.push_back(std::make_shared<const std::string>(std::move(tail_)));
    // A moved-from string has no specified content. The tail is reused, and references from tail()
    // stay good because the member itself is never replaced.
    tail_.clear();
  }
  std::string tail_;
  WireBytes out_;
};

using Answer = tfplugin6::GetProviderSchema::Response;
using SchemaMsg = tfplugin6::Schema;
using BlockMsg = tfplugin6::Schema::Block;
using NestedBlockMsg = tfplugin6::Schema::NestedBlock;
using AttributeMsg = tfplugin6::Schema::Attribute;
using ObjectMsg = tfplugin6::Schema::Object;

// Fields go out in number order, as protobuf writes them, and a message field is present exactly
// where the message conversion sets it.
class Encoder {
 public:
  WireBytes Schema(const value::Schema& s) {
    Writer w;
    PutInt(w.tail(), SchemaMsg::kVersionFieldNumber, s.version);
    w.Message(SchemaMsg::kBlockFieldNumber, Block(s.block));
    return std::move(w).Finish();
  }

 private:
  WireBytes Block(const value::Block& b) {
    Writer w;
    std::string& out = w.tail();
    PutInt(out, BlockMsg::kVersionFieldNumber, b.version);
    for (const auto& a : b.attributes) Attribute(out, BlockMsg::kAttributesFieldNumber, a);
    for (const auto& nb : b.block_types) {
      // Encoded may recurse into Block and add to the cache, but references to unordered_map
      // elements survive a rehash. It runs before any Scratch is taken here, so an inner block
      // starts at the same depth as this one.
      const WireBytes* inner = nb.block ? &Encoded(nb.block.get()) : nullptr;
      // A Scratch is one flat string and cannot hold references, so a large block gets a Writer.
      // The wrapper is then over the limit too, and its pieces pass upwards uncopied.
      if (inner && inner->size >= kReferAtLeast) {
        Writer nested;
        PutString(nested.tail(), NestedBlockMsg::kTypeNameFieldNumber, nb.type_name);
        nested.Message(NestedBlockMsg::kBlockFieldNumber, *inner);
        NestingFields(nested.tail(), nb);
        w.Message(BlockMsg::kBlockTypesFieldNumber, std::move(nested).Finish());
        continue;
      }
      Scratch body(*this);
      PutString(*body, NestedBlockMsg::kTypeNameFieldNumber, nb.type_name);
      // A null block leaves the field out, while a block with nothing set still writes its tag and
      // a zero length.
      if (inner) CopyMessage(*body, NestedBlockMsg::kBlockFieldNumber, *inner);
      NestingFields(*body, nb);
      PutLen(w.tail(), BlockMsg::kBlockTypesFieldNumber, *body);
    }
    std::string& tail = w.tail();
    PutString(tail, BlockMsg::kDescriptionFieldNumber, b.description);
    PutInt(tail, BlockMsg::kDescriptionKindFieldNumber, Kind(b.description_kind));
    PutBool(tail, BlockMsg::kDeprecatedFieldNumber, b.deprecated);
    if (b.deprecated) PutString(tail, BlockMsg::kDeprecationMessageFieldNumber, b.deprecation_message);
    return std::move(w).Finish();
  }

  const WireBytes& Encoded(const value::Block* b) {
    auto it = blocks_.find(b);
    // Block(*b) finishes, with all inserts of its own inner blocks, before the result is stored
    // and the iterator is set again. Since the entry appears only afterwards, blocks must not
    // contain themselves. The key is the address: equal blocks at two addresses are encoded twice.
    if (it == blocks_.end()) it = blocks_.emplace(b, Block(*b)).first;
    return it->second;
  }

  static void NestingFields(std::string& out, const value::NestedBlock& nb) {
    PutInt(out, NestedBlockMsg::kNestingFieldNumber, BlockNesting(nb.nesting));
    PutInt(out, NestedBlockMsg::kMinItemsFieldNumber, nb.min_items);
    PutInt(out, NestedBlockMsg::kMaxItemsFieldNumber, nb.max_items);
  }

  // Small messages are written into a buffer of their depth, then copied after their length.
  class Scratch {
   public:
    explicit Scratch(Encoder& e) : e_(e) {
      // A buffer is added only when this depth is reached for the first time; later users of the
      // depth clear it and write into it again. Scratches must end in reverse order of their
      // making, which scopes ensure.
      if (e_.scratch_.size() == e_.depth_) e_.scratch_.emplace_back();
      buf_ = &e_.scratch_[e_.depth_++];
      buf_->clear();
    }
    ~Scratch() { --e_.depth_; }
    std::string& operator*() { return *buf_; }

   private:
    Encoder& e_;
    std::string* buf_;
  };

  void Attribute(std::string& out, int field, const value::Attribute& a) {
    Scratch body(*this);
    std::string& o = *body;
    PutString(o, AttributeMsg::kNameFieldNumber, a.name);
    // An attribute has either a type or a nested type; with a nested one the type field stays out.
    if (!a.nested) PutString(o, AttributeMsg::kTypeFieldNumber, a.type.ToJSON());
    PutString(o, AttributeMsg::kDescriptionFieldNumber, a.description);
    PutBool(o, AttributeMsg::kRequiredFieldNumber, a.required);
    PutBool(o, AttributeMsg::kOptionalFieldNumber, a.optional);
    PutBool(o, AttributeMsg::kComputedFieldNumber, a.computed);
    PutBool(o, AttributeMsg::kSensitiveFieldNumber, a.sensitive);
    PutInt(o, AttributeMsg::kDescriptionKindFieldNumber, Kind(a.description_kind));
    PutBool(o, AttributeMsg::kDeprecatedFieldNumber, a.deprecated);
    if (a.nested) {
      // Takes the next depth, so `o` is untouched meanwhile: with the attribute at depth 0, the
      // object is at 1 and its own attributes at 2.
      Scratch obj(*this);
      for (const auto& na : a.nested->attributes) Attribute(*obj, ObjectMsg::kAttributesFieldNumber, na);
      PutInt(*obj, ObjectMsg::kNestingFieldNumber, ObjectNesting(a.nested->nesting));
      PutLen(o, AttributeMsg::kNestedTypeFieldNumber, *obj);
    }
    PutBool(o, AttributeMsg::kWriteOnlyFieldNumber, a.write_only);
    if (a.deprecated) PutString(o, AttributeMsg::kDeprecationMessageFieldNumber, a.deprecation_message);
    PutLen(out, field, o);
  }

  // Entries are never removed, so a reference from Encoded holds as long as the Encoder.
  std::unordered_map<const value::Block*, WireBytes> blocks_;
  std::deque<std::string> scratch_;  // stable addresses as it grows
  size_t depth_ = 0;
};

// Map entries: the key and the value are always written.
void SchemaMap(Writer& w, int field, const std::map<std::string, value::Schema>& m, Encoder& e) {
  // std::map iterates in key order, the order deterministic serialisation gives map entries; an
  // unordered container here would change the bytes.
  for (const auto& [name, s] : m) {
    Writer entry;
    PutLen(entry.tail(), kMapEntryKey, name);
    entry.Message(kMapEntryValue, e.Schema(s));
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
  // Shared by all the sections below, so a block met in a resource schema is found again in a data
  // source or action.
  Encoder e;
  Writer w;
  w.Message(Answer::kProviderFieldNumber, e.Schema(answer.provider));
  SchemaMap(w, Answer::kResourceSchemasFieldNumber, answer.resource_schemas, e);
  SchemaMap(w, Answer::kDataSourceSchemasFieldNumber, answer.data_source_schemas, e);
  for (const auto& d : answer.diagnostics) {
    tfplugin6::Diagnostic p;
    ToProto(d, &p);
    PutLen(w.tail(), Answer::kDiagnosticsFieldNumber, p.SerializeAsString());
  }
  if (answer.provider_meta) w.Message(Answer::kProviderMetaFieldNumber, e.Schema(*answer.provider_meta));
  tfplugin6::ServerCapabilities caps;
  ToProto(answer.server_capabilities, &caps);
  // Written even when no capability is set, as the message is then present but empty.
  PutLen(w.tail(), Answer::kServerCapabilitiesFieldNumber, caps.SerializeAsString());
  for (const auto& [name, s] : answer.action_schemas) {
    Writer action;
    action.Message(tfplugin6::ActionSchema::kSchemaFieldNumber, e.Schema(s));
    Writer entry;
    PutLen(entry.tail(), kMapEntryKey, name);
    entry.Message(kMapEntryValue, std::move(action).Finish());
    w.Message(Answer::kActionSchemasFieldNumber, std::move(entry).Finish());
  }
  return std::move(w).Finish();
}

}  // namespace tivrak::tfplugin::server
