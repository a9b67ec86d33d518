/*
 * Builds schema declarations, derives their wire types, converts them to the protocol form and
 * checks them for mistakes. The factories return an Attribute or Block by value, which the chained
 * setters then fill in. Type derivation, conversion and checking each walk the same tree
 * recursively: attributes can nest attributes, while blocks can nest both attributes and blocks.
 * Neither Type() nor ToProtocol() runs the checks, so a caller that wants mistakes reported has to
 * call Check itself, and CheckDataSourceResults as well for a data source.
 */
#include "tfplugin/framework/schema.h"

#include <algorithm>
#include <set>

namespace tivrak::tfplugin::framework {

namespace {

// `element` matters for the list, set, map and object kinds; Type() ignores it for the others, so
// scalar and nested factories leave it at its default.
Attribute Make(std::string name, AttrKind kind, value::Type element = value::Type()) {
  Attribute a;
  a.name = std::move(name);
  a.kind = kind;
  a.element_type = std::move(element);
  return a;
}

Attribute MakeNested(std::string name, AttrKind kind, std::vector<Attribute> attributes) {
  Attribute a = Make(std::move(name), kind);
  a.attributes = std::move(attributes);
  return a;
}

Block MakeBlock(std::string name, BlockNesting nesting, std::vector<Attribute> attributes, std::vector<Block> blocks) {
  Block b;
  b.name = std::move(name);
  b.nesting = nesting;
  b.attributes = std::move(attributes);
  b.blocks = std::move(blocks);
  return b;
}

// Attributes and blocks share one set of keys in the object type. `blocks` is null for nested
// attributes, which cannot hold blocks. Because emplace keeps the first entry, a later member with
// the same name is left out here without notice; Check is what reports the clash.
value::Type ObjectTypeOf(const std::vector<Attribute>& attributes, const std::vector<Block>* blocks) {
  std::map<std::string, value::Type> types;
  for (const Attribute& a : attributes) types.emplace(a.name, a.Type());
  if (blocks) {
    for (const Block& b : *blocks) types.emplace(b.name, b.Type());
  }
  return value::Type::Object(std::move(types));
}

// Returns a pointer into `items`, good only while that vector lives and is not changed, or null
// when no name matches.
template <typename T>
const T* FindByName(const std::vector<T>& items, std::string_view n) {
  for (const T& i : items) {
    if (i.name == n) return &i;
  }
  return nullptr;
}

// Markdown wins where both are given, as Terraform's documentation tooling prefers it.
void Describe(const std::string& plain, const std::string& markdown, std::string* out, value::StringKind* kind) {
  // With both texts empty the result is an empty plain description.
  if (!markdown.empty()) {
    *out = markdown;
    *kind = value::StringKind::kMarkdown;
  } else {
    *out = plain;
    *kind = value::StringKind::kPlain;
  }
}

// Declared ahead because it and NestedToProtocol call each other, once per level of nesting.
value::Attribute AttributeToProtocol(const Attribute& a);

std::shared_ptr<const value::NestedObject> NestedToProtocol(const Attribute& a) {
  auto obj = std::make_shared<value::NestedObject>();
  for (const Attribute& n : a.attributes) obj->attributes.push_back(AttributeToProtocol(n));
  switch (a.kind) {
    case AttrKind::kListNested: obj->nesting = value::NestingMode::kList; break;
    case AttrKind::kSetNested: obj->nesting = value::NestingMode::kSet; break;
    case AttrKind::kMapNested: obj->nesting = value::NestingMode::kMap; break;
    // Reached by kSingleNested, since the caller comes here only for nested kinds. A new nested
    // kind would also land here and be served as single until it gets its own case.
    default: obj->nesting = value::NestingMode::kSingle; break;
  }
  return obj;
}

value::Attribute AttributeToProtocol(const Attribute& a) {
  value::Attribute p;
  p.name = a.name;
  // Just one of the two is filled in: `nested` carries the structure of a nested attribute, `type`
  // the wire type of any other.
  if (a.IsNested()) {
    p.nested = NestedToProtocol(a);
  } else {
    p.type = a.Type();
  }
  Describe(a.description, a.markdown_description, &p.description, &p.description_kind);
  p.required = a.required;
  p.optional = a.optional;
  p.computed = a.computed;
  p.sensitive = a.sensitive;
  // The flag follows from the message, so a deprecation takes effect only with a non-empty
  // message.
  p.deprecated = !a.deprecation_message.empty();
  p.deprecation_message = a.deprecation_message;
  return p;
}

value::Block BlockBodyToProtocol(const std::vector<Attribute>& attributes, const std::vector<Block>& blocks);

// The nesting mode and name go on the outer NestedBlock, while the description and deprecation
// belong to the body inside it. They must be set before `body` is moved into `p.block`.
value::NestedBlock BlockToProtocol(const Block& b) {
  value::NestedBlock p;
  p.type_name = b.name;
  auto body = std::make_shared<value::Block>(BlockBodyToProtocol(b.attributes, b.blocks));
  Describe(b.description, b.markdown_description, &body->description, &body->description_kind);
  body->deprecated = !b.deprecation_message.empty();
  body->deprecation_message = b.deprecation_message;
  p.block = std::move(body);
  switch (b.nesting) {
    case BlockNesting::kSingle: p.nesting = value::NestingMode::kSingle; break;
    case BlockNesting::kList: p.nesting = value::NestingMode::kList; break;
    case BlockNesting::kSet: p.nesting = value::NestingMode::kSet; break;
  }
  return p;
}

// Shared by the root schema and nested blocks. It converts members only; the caller adds the
// description and deprecation, which are kept in different structs for the two.
value::Block BlockBodyToProtocol(const std::vector<Attribute>& attributes, const std::vector<Block>& blocks) {
  value::Block out;
  for (const Attribute& a : attributes) out.attributes.push_back(AttributeToProtocol(a));
  for (const Block& b : blocks) out.block_types.push_back(BlockToProtocol(b));
  return out;
}

// Lower-case ASCII letters, digits and underscores pass in any position: "disk_2" is valid,
// "diskSize" and the empty name are not.
bool ValidName(const std::string& n) {
  if (n.empty()) return false;
  for (char c : n) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

void CheckAttributes(const std::string& type_name, const std::string& where, const std::vector<Attribute>& attributes,
                     const std::vector<Block>* blocks, bool inside_set, Diagnostics* diags);

void CheckAttribute(const std::string& type_name, const std::string& path, const Attribute& a, bool inside_set,
                    Diagnostics* diags) {
  // Adds an error and lets the function go on, so one run can list several mistakes of the same
  // attribute.
  auto bad = [&](const std::string& why) {
    diags->AddError("Invalid Schema", "Type " + type_name + ", attribute " + path + ": " + why);
  };
  // Optional and computed count as one mode together. Optional with computed gives 0 + 1 = 1 and
  // passes; required with computed gives 1 + 1 = 2 and no flag at all gives 0, and both are
  // reported.
  int modes = int(a.required) + int(a.optional || a.computed);
  if (modes != 1) bad("exactly one of required, optional or computed (optionally with optional) must be set");
  // A required attribute with a default and no computed flag has a valid mode count, yet gets both
  // this error and the next.
  if (a.default_value && !a.computed) bad("a default needs a computed attribute");
  if (a.default_value && a.required) bad("a required attribute cannot have a default");
  // The range test leans on the order of AttrKind, where kList, kSet, kMap and kObject stand side
  // by side. A kind inserted between them would be required to have an element type too.
  if (!a.IsNested() && a.kind >= AttrKind::kList && a.kind <= AttrKind::kObject && a.element_type.IsDynamic()) {
    bad("a collection or object attribute needs its element type");
  }
  // The custom type only changes how values are represented in code, so its Terraform type has to
  // equal the wire type derived from the kind.
  if (a.custom_type && !a.IsNested() && a.custom_type->TerraformType() != a.Type()) {
    bad("the custom type " + a.custom_type->ToString() + " does not match the attribute's type");
  }
  (void)inside_set;
  // Children are checked with this attribute's path as prefix, and with null blocks because a
  // nested attribute has none.
  if (a.IsNested()) {
    CheckAttributes(type_name, path, a.attributes, nullptr, inside_set || a.kind == AttrKind::kSetNested, diags);
  }
}

// Descends into the bodies of the blocks; their own names have been checked by CheckAttributes
// before it calls this.
void CheckBlocks(const std::string& type_name, const std::string& where, const std::vector<Block>& blocks,
                 bool inside_set, Diagnostics* diags) {
  for (const Block& b : blocks) {
    std::string path = where.empty() ? b.name : where + "." + b.name;
    CheckAttributes(type_name, path, b.attributes, &b.blocks, inside_set || b.nesting == BlockNesting::kSet, diags);
  }
}

// Checks one object level and recurses into the next. `names` is created afresh per call, so a
// name must be unique among the attributes and blocks of its level but may return at another
// depth. `where` is the dotted path of the parent, empty at the root: "email" inside "members" is
// reported as "members.email".
void CheckAttributes(const std::string& type_name, const std::string& where, const std::vector<Attribute>& attributes,
                     const std::vector<Block>* blocks, bool inside_set, Diagnostics* diags) {
  std::set<std::string> names;
  auto name_check = [&](const std::string& n) {
    std::string path = where.empty() ? n : where + "." + n;
    if (!ValidName(n)) diags->AddError("Invalid Schema", "Type " + type_name + ": invalid name \"" + path + "\"");
    // insert().second is false when the name is already in the set, so the second and later uses
    // are reported, not the first.
    if (!names.insert(n).second) diags->AddError("Invalid Schema", "Type " + type_name + ": duplicate name " + path);
    return path;
  };
  // name_check returns the path even for a bad name, so the attribute's other checks still run.
  for (const Attribute& a : attributes) CheckAttribute(type_name, name_check(a.name), a, inside_set, diags);
  if (blocks) {
    // Block names go into the same set after the attributes, which is how a block that clashes
    // with an attribute is found.
    for (const Block& b : *blocks) name_check(b.name);
    CheckBlocks(type_name, where, *blocks, inside_set, diags);
  }
}

}  // namespace

Attribute StringAttribute(std::string name) { return Make(std::move(name), AttrKind::kString); }
Attribute Int64Attribute(std::string name) { return Make(std::move(name), AttrKind::kInt64); }
Attribute BoolAttribute(std::string name) { return Make(std::move(name), AttrKind::kBool); }
Attribute Float64Attribute(std::string name) { return Make(std::move(name), AttrKind::kFloat64); }
Attribute ListAttribute(std::string name, value::Type element) {
  return Make(std::move(name), AttrKind::kList, std::move(element));
}
Attribute SetAttribute(std::string name, value::Type element) {
  return Make(std::move(name), AttrKind::kSet, std::move(element));
}
Attribute MapAttribute(std::string name, value::Type element) {
  return Make(std::move(name), AttrKind::kMap, std::move(element));
}
Attribute ObjectAttribute(std::string name, std::map<std::string, value::Type> attribute_types) {
  // The whole object type is stored as the element type, and Type() returns it as it is.
  return Make(std::move(name), AttrKind::kObject, value::Type::Object(std::move(attribute_types)));
}
Attribute SingleNestedAttribute(std::string name, std::vector<Attribute> attributes) {
  return MakeNested(std::move(name), AttrKind::kSingleNested, std::move(attributes));
}
Attribute ListNestedAttribute(std::string name, std::vector<Attribute> attributes) {
  return MakeNested(std::move(name), AttrKind::kListNested, std::move(attributes));
}
Attribute SetNestedAttribute(std::string name, std::vector<Attribute> attributes) {
  return MakeNested(std::move(name), AttrKind::kSetNested, std::move(attributes));
}
Attribute MapNestedAttribute(std::string name, std::vector<Attribute> attributes) {
  return MakeNested(std::move(name), AttrKind::kMapNested, std::move(attributes));
}
// The setters are rvalue-qualified, hence the std::move. Flags already on `a` stay, so an optional
// attribute passed in ends up optional and computed, while its plain description is replaced.
Attribute Computed(Attribute a, std::string description) {
  return std::move(a).Computed().Description(std::move(description));
}
Attribute Computed(std::string name, std::string description) {
  return Computed(StringAttribute(std::move(name)), std::move(description));
}

Block ListNestedBlock(std::string name, std::vector<Attribute> attributes, std::vector<Block> blocks) {
  return MakeBlock(std::move(name), BlockNesting::kList, std::move(attributes), std::move(blocks));
}
Block SetNestedBlock(std::string name, std::vector<Attribute> attributes, std::vector<Block> blocks) {
  return MakeBlock(std::move(name), BlockNesting::kSet, std::move(attributes), std::move(blocks));
}
Block SingleNestedBlock(std::string name, std::vector<Attribute> attributes, std::vector<Block> blocks) {
  return MakeBlock(std::move(name), BlockNesting::kSingle, std::move(attributes), std::move(blocks));
}

value::Type Attribute::NestedObjectType() const { return ObjectTypeOf(attributes, nullptr); }

// Both number kinds map to the one Number wire type, so the difference between integer and float
// lives in `kind` alone. For nested kinds the type is built anew from the children on each call.
value::Type Attribute::Type() const {
  switch (kind) {
    case AttrKind::kString: return value::Type::String();
    case AttrKind::kInt64:
    case AttrKind::kFloat64: return value::Type::Number();
    case AttrKind::kBool: return value::Type::Bool();
    case AttrKind::kList: return value::Type::List(element_type);
    case AttrKind::kSet: return value::Type::Set(element_type);
    case AttrKind::kMap: return value::Type::Map(element_type);
    case AttrKind::kObject: return element_type;
    case AttrKind::kSingleNested: return NestedObjectType();
    case AttrKind::kListNested: return value::Type::List(NestedObjectType());
    case AttrKind::kSetNested: return value::Type::Set(NestedObjectType());
    case AttrKind::kMapNested: return value::Type::Map(NestedObjectType());
  }
  // Reached only if `kind` holds a value outside the enumeration.
  return value::Type();
}

const Attribute* Attribute::FindAttribute(std::string_view n) const { return FindByName(attributes, n); }

value::Type Block::ObjectType() const { return ObjectTypeOf(attributes, &blocks); }

value::Type Block::Type() const {
  switch (nesting) {
    case BlockNesting::kSingle: return ObjectType();
    case BlockNesting::kList: return value::Type::List(ObjectType());
    case BlockNesting::kSet: return value::Type::Set(ObjectType());
  }
  return value::Type();
}

const Attribute* Block::FindAttribute(std::string_view n) const { return FindByName(attributes, n); }
const Block* Block::FindBlock(std::string_view n) const { return FindByName(blocks, n); }

value::Type Schema::Type() const { return ObjectTypeOf(attributes, &blocks); }
const Attribute* Schema::FindAttribute(std::string_view n) const { return FindByName(attributes, n); }
const Block* Schema::FindBlock(std::string_view n) const { return FindByName(blocks, n); }

value::Schema Schema::ToProtocol() const {
  value::Schema out;
  out.version = version;
  out.block = BlockBodyToProtocol(attributes, blocks);
  // Must come after `out.block` is assigned as a whole, which would otherwise overwrite these
  // fields.
  Describe(description, markdown_description, &out.block.description, &out.block.description_kind);
  out.block.deprecated = !deprecation_message.empty();
  out.block.deprecation_message = deprecation_message;
  return out;
}

// Collects every finding instead of stopping at the first; no errors in the result means that the
// declaration passed. The empty `where` makes reported paths start at the root member's name.
Diagnostics Schema::Check(const std::string& type_name) const {
  Diagnostics diags;
  if (version < 0) diags.AddError("Invalid Schema", "Type " + type_name + ": negative schema version");
  CheckAttributes(type_name, "", attributes, &blocks, false, &diags);
  return diags;
}

namespace {

// Declared ahead because the overload for one attribute calls this one for its children.
bool Configurable(const std::vector<Attribute>& attributes);

// A nested attribute counts as soon as something inside it can be written, even if it is itself
// only computed.
bool Configurable(const Attribute& a) { return a.required || a.optional || (a.IsNested() && Configurable(a.attributes)); }
bool Configurable(const std::vector<Attribute>& attributes) {
  return std::any_of(attributes.begin(), attributes.end(), [](const Attribute& a) { return Configurable(a); });
}
// Looks through all depths. A block with no members at all gives false, as any_of over an empty
// range does.
bool Configurable(const Block& b) {
  return Configurable(b.attributes) ||
         std::any_of(b.blocks.begin(), b.blocks.end(), [](const Block& inner) { return Configurable(inner); });
}

void CheckResultBlocks(const std::string& type_name, const std::string& where, const std::vector<Block>& blocks,
                       Diagnostics* diags) {
  for (const Block& b : blocks) {
    const std::string path = where.empty() ? b.name : where + "." + b.name;
    if (!Configurable(b)) {
      diags->AddError("Invalid Schema", "Data source " + type_name + ", block " + path +
                                            ": a result the configuration never writes is a computed nested "
                                            "attribute; as a block it plans empty when the read waits for apply");
      // Everything inside such a block is unwritable too, so descending would only repeat the
      // error for each inner block.
      continue;
    }
    // A writable block can still hold an unwritable one: "filter" with an optional "name" passes,
    // but an inner block "match" with only computed attributes is reported as "filter.match".
    CheckResultBlocks(type_name, path, b.blocks, diags);
  }
}

}  // namespace

Diagnostics CheckDataSourceResults(const Schema& schema, const std::string& type_name) {
  Diagnostics diags;
  CheckResultBlocks(type_name, "", schema.blocks, &diags);
  return diags;
}

// Fills `types` and `values` with the same keys, so that the object's value agrees with its type.
// The type of each member is used for its value first and moved into `types` last.
value::Value EmptyObject(const std::vector<Attribute>& attributes, const std::vector<Block>& blocks) {
  std::map<std::string, value::Type> types;
  std::map<std::string, value::Value> values;
  for (const Attribute& a : attributes) {
    value::Type t = a.Type();
    values.emplace(a.name, value::Value::Null(t));
    types.emplace(a.name, std::move(t));
  }
  for (const Block& b : blocks) {
    value::Type t = b.Type();
    switch (b.nesting) {
      case BlockNesting::kSingle: values.emplace(b.name, value::Value::Null(t)); break;
      // Element() takes the object type back out of the list type, so that even an empty list
      // knows what it holds; the set case does the same.
      case BlockNesting::kList: values.emplace(b.name, value::Value::List(t.Element(), {})); break;
      case BlockNesting::kSet: values.emplace(b.name, value::Value::Set(t.Element(), {})); break;
    }
    types.emplace(b.name, std::move(t));
  }
  return value::Value::Object(value::Type::Object(std::move(types)), std::move(values));
}

value::Value EmptyObject(const Schema& schema) { return EmptyObject(schema.attributes, schema.blocks); }

}  // namespace tivrak::tfplugin::framework
