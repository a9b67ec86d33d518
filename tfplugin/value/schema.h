// Protocol schemas (provider, resource, data source, action) in our own types, and the value
// type each implies. Both provider styles produce these; the server turns them into protobuf.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <optional>
#include <string>
#include <vector>

#include "tfplugin/value/value.h"

namespace tivrak::tfplugin::value {

enum class StringKind { kPlain = 0, kMarkdown = 1 };
enum class NestingMode { kInvalid = 0, kSingle = 1, kGroup = 2, kList = 3, kSet = 4, kMap = 5 };

struct NestedObject;

struct Attribute {
  std::string name;
  Type type;                                   // unset when nested_type is set
  std::shared_ptr<const NestedObject> nested;  // nested attributes (typed framework)
  std::string description;
  StringKind description_kind = StringKind::kPlain;
  bool required = false;
  bool optional = false;
  bool computed = false;
  bool sensitive = false;
  bool deprecated = false;
  std::string deprecation_message;  // sent only when deprecated
  bool write_only = false;
};

// Nested attribute type of an attribute (Schema.Object on the wire).
struct NestedObject {
  std::vector<Attribute> attributes;
  NestingMode nesting = NestingMode::kSingle;
};

struct Block;

struct NestedBlock {
  std::string type_name;
  std::shared_ptr<const Block> block;
  NestingMode nesting = NestingMode::kList;
  int64_t min_items = 0;
  int64_t max_items = 0;
};

struct Block {
  int64_t version = 0;
  std::vector<Attribute> attributes;
  std::vector<NestedBlock> block_types;
  std::string description;
  StringKind description_kind = StringKind::kPlain;
  bool deprecated = false;
  std::string deprecation_message;  // sent only when deprecated
};

struct Schema {
  int64_t version = 0;
  Block block;
};

// The object type that values of a block (or nested attribute object) have on the wire.
Type ImpliedType(const Block& block);
Type ImpliedType(const Attribute& attribute);

// Implied types of many schemas at once: a nested block object that several attributes or
// schemas share is typed once and its type shared. Keyed by address, so use one only while the
// blocks it has seen live.
class ImpliedTypes {
 public:
  Type Of(const Block& block);

 private:
  struct Typed {
    Type object;
    bool dynamic = false;  // a dynamic type anywhere inside
  };
  Typed BlockType(const Block& block);
  std::unordered_map<const Block*, Typed> nested_;
};

}  // namespace tivrak::tfplugin::value
