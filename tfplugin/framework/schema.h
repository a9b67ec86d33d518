// Schemas of resources, data sources, actions and the provider block, written so that a schema
// reads like its table:
//
//   Schema{.description = "Manages a group.",
//          .attributes = {
//              Int64Attribute("id").Computed().PlanModifiers({UseStateForUnknown()}),
//              StringAttribute("name").Required().Validators({StringLengthAtLeast(1)}),
//              SetNestedAttribute("members", {StringAttribute("email").Required()}).Optional(),
//          },
//          .blocks = {TimeoutsBlock({.create = true})}};
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tfplugin/framework/types.h"
#include "tfplugin/value/schema.h"

namespace tivrak::tfplugin::framework {

class Validator;
class PlanModifier;
class AttrDefault;
using ValidatorPtr = std::shared_ptr<const Validator>;
using PlanModifierPtr = std::shared_ptr<const PlanModifier>;
using DefaultPtr = std::shared_ptr<const AttrDefault>;

enum class AttrKind {
  kString,
  kInt64,
  kBool,
  kFloat64,
  kList,    // of element_type
  kSet,     // of element_type
  kMap,     // of element_type
  kObject,  // element_type is the object type
  kSingleNested,
  kListNested,
  kSetNested,
  kMapNested,
};

struct Attribute {
  std::string name{};
  AttrKind kind = AttrKind::kString;
  value::Type element_type{};
  std::shared_ptr<const AttrType> custom_type{};
  std::vector<Attribute> attributes{};  // nested kinds only
  bool required = false;
  bool optional = false;
  bool computed = false;
  bool sensitive = false;
  std::string description{};
  std::string markdown_description{};
  std::string deprecation_message{};
  std::vector<ValidatorPtr> validators{};
  std::vector<PlanModifierPtr> plan_modifiers{};
  DefaultPtr default_value{};

  Attribute Required() && { required = true; return std::move(*this); }
  Attribute Optional() && { optional = true; return std::move(*this); }
  Attribute Computed() && { computed = true; return std::move(*this); }
  Attribute OptionalComputed() && { optional = computed = true; return std::move(*this); }
  Attribute Sensitive() && { sensitive = true; return std::move(*this); }
  Attribute Description(std::string d) && { description = std::move(d); return std::move(*this); }
  Attribute MarkdownDescription(std::string d) && { markdown_description = std::move(d); return std::move(*this); }
  Attribute Deprecated(std::string message) && { deprecation_message = std::move(message); return std::move(*this); }
  Attribute CustomType(std::shared_ptr<const AttrType> t) && { custom_type = std::move(t); return std::move(*this); }
  Attribute Validators(std::vector<ValidatorPtr> v) && { validators = std::move(v); return std::move(*this); }
  Attribute PlanModifiers(std::vector<PlanModifierPtr> m) && { plan_modifiers = std::move(m); return std::move(*this); }
  Attribute Default(DefaultPtr d) && { default_value = std::move(d); return std::move(*this); }

  bool IsNested() const { return kind >= AttrKind::kSingleNested; }
  // The wire type of the attribute's values.
  value::Type Type() const;
  // For nested kinds: the object type of one element.
  value::Type NestedObjectType() const;
  const Attribute* FindAttribute(std::string_view n) const;
};

Attribute StringAttribute(std::string name);
Attribute Int64Attribute(std::string name);
Attribute BoolAttribute(std::string name);
Attribute Float64Attribute(std::string name);
Attribute ListAttribute(std::string name, value::Type element);
Attribute SetAttribute(std::string name, value::Type element);
Attribute MapAttribute(std::string name, value::Type element);
Attribute ObjectAttribute(std::string name, std::map<std::string, value::Type> attribute_types);
Attribute SingleNestedAttribute(std::string name, std::vector<Attribute> attributes);
Attribute ListNestedAttribute(std::string name, std::vector<Attribute> attributes);
Attribute SetNestedAttribute(std::string name, std::vector<Attribute> attributes);
Attribute MapNestedAttribute(std::string name, std::vector<Attribute> attributes);
// A read-only attribute with its description, as data sources are written.
Attribute Computed(Attribute a, std::string description);
// The same of a text attribute.
Attribute Computed(std::string name, std::string description);

enum class BlockNesting { kSingle, kList, kSet };

struct Block {
  std::string name{};
  BlockNesting nesting = BlockNesting::kList;
  std::vector<Attribute> attributes{};
  std::vector<Block> blocks{};
  std::string description{};
  std::string markdown_description{};
  std::string deprecation_message{};
  // Validators and plan modifiers of the block value as a whole (list, set or object).
  std::vector<ValidatorPtr> validators{};
  std::vector<PlanModifierPtr> plan_modifiers{};

  Block Description(std::string d) && { description = std::move(d); return std::move(*this); }
  Block MarkdownDescription(std::string d) && { markdown_description = std::move(d); return std::move(*this); }
  Block Deprecated(std::string message) && { deprecation_message = std::move(message); return std::move(*this); }
  Block Validators(std::vector<ValidatorPtr> v) && { validators = std::move(v); return std::move(*this); }
  Block PlanModifiers(std::vector<PlanModifierPtr> m) && { plan_modifiers = std::move(m); return std::move(*this); }

  value::Type Type() const;        // list/set of the object type, or the object type
  value::Type ObjectType() const;  // one element
  const Attribute* FindAttribute(std::string_view n) const;
  const Block* FindBlock(std::string_view n) const;
};

Block ListNestedBlock(std::string name, std::vector<Attribute> attributes, std::vector<Block> blocks = {});
Block SetNestedBlock(std::string name, std::vector<Attribute> attributes, std::vector<Block> blocks = {});
Block SingleNestedBlock(std::string name, std::vector<Attribute> attributes, std::vector<Block> blocks = {});

struct Schema {
  int64_t version = 0;
  std::string description{};
  std::string markdown_description{};
  // A whole deprecated resource, data source or action.
  std::string deprecation_message{};
  std::vector<Attribute> attributes{};
  std::vector<Block> blocks{};

  value::Type Type() const;
  const Attribute* FindAttribute(std::string_view n) const;
  const Block* FindBlock(std::string_view n) const;

  // The protocol form Terraform receives.
  value::Schema ToProtocol() const;
  // Mistakes in the declaration (bad flag combinations, defaults on attributes Terraform cannot
  // take them from, clashing names), reported against `type_name`.
  Diagnostics Check(const std::string& type_name) const;
};

// Mistakes of a data source's schema beyond Schema::Check: a block that the configuration can
// never write (no attribute in it, at any depth, is required or optional) is a result served as a
// block, which Terraform plans empty, not unknown, when the read waits for apply; such a result
// is a computed nested attribute. Reported against `type_name`.
Diagnostics CheckDataSourceResults(const Schema& schema, const std::string& type_name);

// A value of `schema` with every attribute null, list and set blocks empty and single blocks
// null: the start of a state that an operation fills attribute by attribute.
value::Value EmptyObject(const std::vector<Attribute>& attributes, const std::vector<Block>& blocks);
value::Value EmptyObject(const Schema& schema);

// A view of one object level of a schema: the root, a block, or a nested attribute's element.
struct ObjectSchema {
  const std::vector<Attribute>* attributes = nullptr;
  const std::vector<Block>* blocks = nullptr;  // null for nested attributes

  static ObjectSchema Of(const Schema& s) { return {&s.attributes, &s.blocks}; }
  static ObjectSchema Of(const Block& b) { return {&b.attributes, &b.blocks}; }
  static ObjectSchema Of(const Attribute& a) { return {&a.attributes, nullptr}; }
};

}  // namespace tivrak::tfplugin::framework
