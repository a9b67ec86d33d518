#include "tfplugin/sdk/schema.h"

#include <gtest/gtest.h>

#include "tfplugin/sdk/provider.h"
#include "tfplugin/sdk/tree.h"
#include "tfplugin/server/convert.h"

namespace tivrak::tfplugin::sdk {
namespace {

const value::Attribute* Attr(const value::Block& b, const std::string& name) {
  for (const auto& a : b.attributes) {
    if (a.name == name) return &a;
  }
  return nullptr;
}
// A member of a nested attribute.
const value::Attribute* Member(const value::Attribute* a, const std::string& name) {
  if (a == nullptr || a->nested == nullptr) return nullptr;
  for (const auto& m : a->nested->attributes) {
    if (m.name == name) return &m;
  }
  return nullptr;
}
const value::NestedBlock* Nested(const value::Block& b, const std::string& name) {
  for (const auto& n : b.block_types) {
    if (n.type_name == name) return &n;
  }
  return nullptr;
}

TEST(SchemaTest, ProtocolSchemaOfBlocksAndAttributes) {
  Resource r;
  r.schema_version = 2;
  Resource inner = Block({{"x", String().Required()}});
  r.schema = {
      {"mode", String().Optional().Default("STAGING").Sensitive().Deprecated("gone")},
      {"contact", ListOf(inner).Optional().MinItems(1).MaxItems(1)},
      {"must", SetOf(inner).Required()},
      {"status", ListOf(inner).Computed()},
      {"origins", ListOf(inner).Optional().AttrMode()},
  };
  r.timeouts = ResourceTimeout{.delete_ = std::chrono::minutes(5)};
  value::Schema s = CoreSchema(r);
  EXPECT_EQ(s.version, 2);
  const value::Attribute* mode = Attr(s.block, "mode");
  ASSERT_NE(mode, nullptr);
  EXPECT_TRUE(mode->optional && mode->sensitive && mode->deprecated && !mode->required);
  const value::Attribute* id = Attr(s.block, "id");
  ASSERT_NE(id, nullptr);
  EXPECT_TRUE(id->optional && id->computed);

  const value::NestedBlock* contact = Nested(s.block, "contact");
  ASSERT_NE(contact, nullptr);
  EXPECT_EQ(contact->nesting, value::NestingMode::kList);
  EXPECT_EQ(contact->min_items, 0);  // an optional block carries no minimum
  EXPECT_EQ(contact->max_items, 1);
  const value::NestedBlock* must = Nested(s.block, "must");
  ASSERT_NE(must, nullptr);
  EXPECT_EQ(must->nesting, value::NestingMode::kSet);
  EXPECT_EQ(must->min_items, 1);

  // Computed-only blocks and attribute-mode lists are attributes of list-of-object type.
  for (const char* name : {"status", "origins"}) {
    const value::Attribute* a = Attr(s.block, name);
    ASSERT_NE(a, nullptr) << name;
    EXPECT_EQ(a->type, value::Type::List(value::Type::Object({{"x", value::Type::String()}}))) << name;
    EXPECT_EQ(Nested(s.block, name), nullptr);
  }
  const value::NestedBlock* t = Nested(s.block, "timeouts");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->nesting, value::NestingMode::kSingle);
  ASSERT_EQ(t->block->attributes.size(), 1u);
  EXPECT_EQ(t->block->attributes[0].name, "delete");
}

// What a data source's read writes where the configuration leaves it null, a default at any depth,
// is computed, so that a read at apply plans it unknown rather than the configuration's null; a
// resource plans its defaults itself. One block of both keeps each its own.
TEST(SchemaTest, ADataSourcesDefaultsAreComputed) {
  const Schema inner = ListOf(Block({{"kind", String().Optional().Default("plain")}, {"name", String().Optional()}}));
  Resource r;
  r.schema = {{"mode", String().Optional().Default("fast")}, {"label", String().Optional()}, {"parts", inner}};
  CoreSchemas convert;
  const value::Schema resource = convert.Of(r);
  const value::Schema data = convert.Of(r, true);
  EXPECT_FALSE(Attr(resource.block, "mode")->computed);
  EXPECT_TRUE(Attr(data.block, "mode")->computed);
  EXPECT_TRUE(Attr(data.block, "mode")->optional);
  EXPECT_FALSE(Attr(data.block, "label")->computed);
  EXPECT_FALSE(Attr(*Nested(resource.block, "parts")->block, "kind")->computed);
  EXPECT_TRUE(Attr(*Nested(data.block, "parts")->block, "kind")->computed);
  EXPECT_FALSE(Attr(*Nested(data.block, "parts")->block, "name")->computed);
}

// The `id` and `timeouts` the toolkit adds say what they are; each entry names its own time as a
// user writes it.
TEST(SchemaTest, AddedIdAndTimeoutsHaveDescriptions) {
  using std::chrono::hours, std::chrono::minutes, std::chrono::seconds;
  Resource r;
  r.schema = {{"name", String().Optional()}};
  r.timeouts = ResourceTimeout{
      .create = minutes(90), .read = seconds(45), .update = seconds(90), .delete_ = hours(2), .default_ = minutes(20)};
  value::Schema s = CoreSchema(r);
  ASSERT_NE(Attr(s.block, "id"), nullptr);
  EXPECT_EQ(Attr(s.block, "id")->description, "Identifier of the resource in the Terraform state.");
  EXPECT_EQ(Attr(CoreSchema(r, true).block, "id")->description, "Identifier of the data source's result.");

  const value::NestedBlock* t = Nested(s.block, "timeouts");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->block->description, "How long the operations may take before they fail.");
  const std::string form = R"(, as a duration such as "30s", "10m" or "2h45m"; )";
  const std::pair<const char*, std::string> want[] = {
      {"create", "How long the create operation may take" + form + "1h30m when not set."},
      {"read", "How long the read operation may take" + form + "45s when not set."},
      {"update", "How long the update operation may take" + form + "1m30s when not set."},
      {"delete", "How long the delete operation may take" + form + "2h when not set."},
      {"default", "How long an operation without an entry of its own may take" + form + "20m when not set."},
  };
  for (const auto& [key, text] : want) {
    ASSERT_NE(Attr(*t->block, key), nullptr) << key;
    EXPECT_EQ(Attr(*t->block, key)->description, text) << key;
  }

  r.timeouts = ResourceTimeout{.default_ = hours(1)};
  EXPECT_EQ(Nested(CoreSchema(r).block, "timeouts")->block->attributes.at(0).description,
            "How long each operation may take" + form + "1h when not set.");

  // An `id` the resource declares keeps its own words.
  r.schema = {{"id", String().Computed().Description("The group's ID")}};
  EXPECT_EQ(Attr(CoreSchema(r).block, "id")->description, "The group's ID");
}

// A block definition used in several places is converted once; a description of its own gives
// a block of its own.
TEST(SchemaTest, SharedBlocksAreConvertedOnce) {
  const Schema list = ListOf(Block({{"x", String().Optional()}})).Optional().Description("d");
  Resource r;
  r.schema = {{"a", list}, {"b", list}, {"c", Schema(list).Description("other")}};
  value::Schema s = CoreSchema(r);
  const value::NestedBlock *a = Nested(s.block, "a"), *b = Nested(s.block, "b"), *c = Nested(s.block, "c");
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->block, b->block);
  EXPECT_NE(a->block, c->block);
  EXPECT_EQ(c->block->description, "other");
  EXPECT_EQ(c->block->attributes.size(), 1u);
}

// A computed-only block is one attribute whose own flags are all Terraform knows of its value. Where
// a member at some depth is sensitive or deprecated, the block is a nested attribute instead, whose
// members carry their own flags: every member read-only, the value's type the same.
TEST(SchemaTest, ComputedBlocksWithMarkedMembersAreNestedAttributes) {
  const auto schema = [](bool marked) {
    const auto mark = [marked](Schema s) { return marked ? std::move(s).Sensitive() : std::move(s); };
    Resource txt = Block({{"hostname", String().Computed()}, {"token", mark(String().Computed())}});
    Resource verify = Block({{"status", String().Computed()},
                             {"txt", ListOf(txt).Computed()},
                             {"cname", ListOf(Block({{"target", String().Computed()}})).Computed()}});
    Resource r;
    r.schema = {
        {"hostnames",
         ListOf(Block({{"name", String().Required().Description("The name.")},
                       {"old", marked ? String().Optional().Deprecated("Use name.") : String().Optional()},
                       {"verify", ListOf(verify).Computed()}}))
             .Computed()
             .Description("The hostnames.")},
        {"keys", SetOf(Block({{"secret", mark(String().Computed())}})).Computed()},
        {"plain", ListOf(Block({{"x", String().Computed()}})).Computed()},
        {"config", ListOf(Block({{"name", String().Optional()}, {"issued", SetOf(txt).Computed()}})).Optional()},
    };
    return r;
  };
  const value::Schema s = CoreSchema(schema(true));

  const value::Attribute* hostnames = Attr(s.block, "hostnames");
  ASSERT_NE(hostnames, nullptr);
  ASSERT_NE(hostnames->nested, nullptr);
  EXPECT_EQ(hostnames->nested->nesting, value::NestingMode::kList);
  EXPECT_TRUE(hostnames->computed && !hostnames->optional && !hostnames->required && !hostnames->sensitive);
  EXPECT_EQ(hostnames->description, "The hostnames.");
  for (const value::Attribute& m : hostnames->nested->attributes) {
    EXPECT_TRUE(m.computed && !m.optional && !m.required) << m.name << " is read-only, as its value is";
  }
  EXPECT_EQ(Member(hostnames, "name")->description, "The name.");
  EXPECT_TRUE(Member(hostnames, "old")->deprecated);
  EXPECT_EQ(Member(hostnames, "old")->deprecation_message, "Use name.");
  const value::Attribute* verify = Member(hostnames, "verify");
  ASSERT_NE(verify->nested, nullptr);
  // A block without marks stays an attribute of list-of-object type, even inside one that has.
  ASSERT_NE(Member(verify, "cname"), nullptr);
  EXPECT_EQ(Member(verify, "cname")->nested, nullptr);
  const value::Attribute* txt = Member(verify, "txt");
  ASSERT_NE(txt, nullptr);
  ASSERT_NE(Member(txt, "token"), nullptr);
  EXPECT_TRUE(Member(txt, "token")->sensitive);
  EXPECT_FALSE(Member(txt, "hostname")->sensitive);

  const value::Attribute* keys = Attr(s.block, "keys");
  ASSERT_NE(keys->nested, nullptr);
  EXPECT_EQ(keys->nested->nesting, value::NestingMode::kSet);
  EXPECT_TRUE(keys->nested->attributes.at(0).sensitive);
  EXPECT_EQ(Attr(s.block, "plain")->nested, nullptr);
  // A configured block is a block; a computed block inside it follows the same rule.
  const value::NestedBlock* config = Nested(s.block, "config");
  ASSERT_NE(config, nullptr);
  const value::Attribute* issued = Attr(*config->block, "issued");
  ASSERT_NE(issued->nested, nullptr);
  EXPECT_EQ(issued->nested->nesting, value::NestingMode::kSet);

  // Values keep their type, so stored state reads as it did.
  const value::Schema unmarked = CoreSchema(schema(false));
  EXPECT_EQ(Attr(unmarked.block, "hostnames")->nested, nullptr);
  EXPECT_EQ(value::ImpliedType(s.block), value::ImpliedType(unmarked.block));
  std::map<std::string, value::Type> stored = internal::ObjectTypeOf(schema(true).schema).Attributes();
  stored.emplace("id", value::Type::String());
  EXPECT_EQ(value::ImpliedType(s.block), value::Type::Object(stored));
}

// A deprecated block or attribute carries its message at any depth, in either form. A block used
// deprecated in one place and not in another is two protocol blocks.
TEST(SchemaTest, DeprecationsCarryTheirMessages) {
  Resource certs = Block({{"rsa", String().Optional()}, {"ecdsa", String().Optional().Deprecated("Use rsa.")}});
  const Schema list = ListOf(certs).Optional().MaxItems(1).Description("Certificates.");
  Resource r;
  r.deprecation_message = "Use the other type.";
  r.schema = {
      {"a_certs", list.Deprecated("Use cert_id instead.")},
      {"b_certs", list},
      {"c_certs", list.Deprecated("Going.")},
      {"status", ListOf(Block({{"x", String().Computed()}})).Computed().Deprecated("Use statuses.")},
      {"hosts", ListOf(Block({{"certs", list.Deprecated("Use cert_id instead.")}})).Optional()},
  };
  CoreSchemas convert;
  const value::Schema s = convert.Of(r);
  EXPECT_TRUE(s.block.deprecated);
  EXPECT_EQ(s.block.deprecation_message, "Use the other type.");

  const value::Block* a = Nested(s.block, "a_certs")->block.get();
  const value::Block* b = Nested(s.block, "b_certs")->block.get();
  const value::Block* c = Nested(s.block, "c_certs")->block.get();
  EXPECT_TRUE(a->deprecated);
  EXPECT_EQ(a->deprecation_message, "Use cert_id instead.");
  EXPECT_FALSE(b->deprecated);
  EXPECT_EQ(b->deprecation_message, "");
  EXPECT_EQ(c->deprecation_message, "Going.");
  EXPECT_EQ(b->description, "Certificates.");
  const value::Attribute* ecdsa = Attr(*b, "ecdsa");
  EXPECT_TRUE(ecdsa->deprecated);
  EXPECT_EQ(ecdsa->deprecation_message, "Use rsa.");
  EXPECT_FALSE(Attr(*b, "rsa")->deprecated);
  // The same use nested elsewhere, and in another type converted with the same converter, shares
  // the block; a plain use there is not deprecated.
  EXPECT_EQ(Nested(*Nested(s.block, "hosts")->block, "certs")->block.get(), a);
  Resource other;
  other.schema = {{"certs", list}};
  EXPECT_FALSE(Nested(convert.Of(other).block, "certs")->block->deprecated);

  const value::Attribute* status = Attr(s.block, "status");
  ASSERT_NE(status, nullptr);
  EXPECT_TRUE(status->deprecated);
  EXPECT_EQ(status->deprecation_message, "Use statuses.");
}

// Terraform may reuse the schema for later instances of the provider in one command instead of
// asking each again.
TEST(SchemaTest, ProviderSchemaMayBeReused) {
  Provider p(Provider::Definition{});
  EXPECT_TRUE(p.GetProviderSchema(Context::Background(), {}).server_capabilities.get_provider_schema_optional);
}

}  // namespace
}  // namespace tivrak::tfplugin::sdk

namespace tivrak::tfplugin::sdk {
namespace {

// A chain on a temporary moves the schema along; a named schema is copied and stays as it was.
TEST(SchemaTest, SettersMoveTemporariesAndCopyNamedSchemas) {
  Schema named = ListOf(Block({{"x", String().Required()}}));
  const Resource* block = named.elem_resource.get();
  Schema copy = named.Optional().MaxItems(2);
  EXPECT_FALSE(named.optional);
  EXPECT_EQ(named.elem_resource.get(), block);
  EXPECT_TRUE(copy.optional);
  EXPECT_EQ(copy.max_items, 2);

  Schema moved = std::move(named).Required();
  EXPECT_TRUE(moved.required);
  EXPECT_EQ(moved.elem_resource.get(), block);
  EXPECT_EQ(named.elem_resource, nullptr) << "moved, not copied";  // NOLINT: checking the moved-from side
}

}  // namespace
}  // namespace tivrak::tfplugin::sdk

namespace tivrak::tfplugin::sdk {
namespace {

std::string Wire(const value::Schema& s) {
  tfplugin6::Schema p;
  server::ToProto(s, &p);
  return p.SerializeAsString();
}

// Every call declares a fresh block object: the conversion cannot share what is not shared.
Schema Rules(const char* description) {
  Resource inner = Block({{"port", Int().Optional()}, {"tags", SetOf(String()).Optional()}});
  return ListOf(Block({{"name", String().Required()}, {"origin", SetOf(inner).Optional().MaxItems(2)}}))
      .Optional()
      .Description(description);
}

// A block object shared by attributes of one type and of another is converted once; an attribute
// that gives it another description gets its own protocol block. The protocol schemas are those
// of the same declarations without sharing.
TEST(SchemaTest, SharedBlocksAreConvertedOnceAcrossTypes) {
  Schema shared = Rules("A rule");
  Resource a, b, plain_a, plain_b;
  a.schema = {{"first", shared}, {"second", shared}, {"other", shared.Description("Another rule")}};
  b.schema = {{"only", shared}};
  plain_a.schema = {{"first", Rules("A rule")}, {"second", Rules("A rule")}, {"other", Rules("Another rule")}};
  plain_b.schema = {{"only", Rules("A rule")}};

  CoreSchemas convert;
  value::Schema sa = convert.Of(a);
  value::Schema sb = convert.Of(b);
  const value::Block* first = Nested(sa.block, "first")->block.get();
  EXPECT_EQ(Nested(sa.block, "second")->block.get(), first);
  EXPECT_EQ(Nested(sb.block, "only")->block.get(), first);
  EXPECT_NE(Nested(sa.block, "other")->block.get(), first);
  EXPECT_EQ(Nested(sa.block, "other")->block->description, "Another rule");
  // The nested block inside the shared one is shared with it.
  EXPECT_EQ(Nested(*first, "origin")->block, Nested(*Nested(sa.block, "other")->block, "origin")->block);

  EXPECT_EQ(Wire(sa), Wire(CoreSchema(plain_a)));
  EXPECT_EQ(Wire(sb), Wire(CoreSchema(plain_b)));
  EXPECT_NE(Wire(sa), Wire(CoreSchema(plain_b)));
}

}  // namespace
}  // namespace tivrak::tfplugin::sdk

namespace tivrak::tfplugin::sdk {
namespace {

std::string Marked(const Val& v) { return v.String() + "!"; }
bool Same(std::string_view, std::string_view, std::string_view, const ResourceData&) { return true; }

// A row states its stored form once; a second one would replace half of the first, so the
// provider refuses it when it is made, and a type whose schema a function builds when it is built.
TEST(SchemaDeathTest, ARowThatStatesItsStoredFormTwiceIsRefused) {
  const StoredForm form{Marked, Same};
  struct Case {
    const char* name;
    std::function<Schema()> row;
    const char* refused;  // the setter that stated the second form
  };
  const std::vector<Case> cases = {
      {"diff suppress after stored", [&] { return String().Optional().Stored(form).DiffSuppress(Same); },
       ".DiffSuppress"},
      {"state func after stored", [&] { return String().Optional().Stored(form).StateFunc(Marked); },
       ".StateFunc"},
      {"stored after diff suppress", [&] { return String().Optional().DiffSuppress(Same).Stored(form); },
       ".Stored"},
      {"the two halves apart", [] { return String().Optional().StateFunc(Marked).DiffSuppress(Same); },
       ".DiffSuppress"},
      {"stored twice", [&] { return String().Optional().Stored(form).Stored(form); }, ".Stored"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string want =
        std::string("attribute code of t states its stored form twice \\(\\") + c.refused;
    EXPECT_DEATH(
        Provider(Provider::Definition{.resources = {{"t", Resource{.schema = {{"code", c.row()}}}}}}), want);
    Resource built;
    built.schema_func = [&c] { return SchemaMap{{"code", c.row()}}; };
    Provider lazy(Provider::Definition{.data_sources = {{"t", built}}});
    EXPECT_DEATH(lazy.GetProviderSchema(Context::Background(), {}), want);
  }
  // One form, with its own comparison, or one half of one: accepted.
  Provider ok(Provider::Definition{
      .resources = {
          {"t", Resource{.schema = {
                             {"a", String().Optional().Stored(form)},
                             {"b", String().Optional().StateFunc(Marked)},
                             {"c", String().Optional().DiffSuppress(Same).DiffSuppressOnRefresh()},
                             {"d", ListOf(Block({{"e", String().Optional().Stored(form)}})).Optional()},
                         }}}}});
  EXPECT_EQ(ok.GetProviderSchema(Context::Background(), {}).resource_schemas.size(), 1u);
}

// A key orders a list's blocks only, so a set of blocks or a list of values matched by one is
// refused when the provider is made; a list of blocks is taken.
TEST(SchemaDeathTest, AKeyOnWhatIsNoListOfBlocksIsRefused) {
  const auto target = [] { return Block({{"dc", Int().Required()}, {"name", String().Optional()}}); };
  const auto with = [](Schema row) {
    return Provider::Definition{.resources = {{"t", Resource{.schema = {{"targets", std::move(row)}}}}}};
  };
  EXPECT_DEATH(Provider(with(SetOf(target()).Optional().MatchedBy("dc"))),
               "attribute targets of t is matched by `dc` but is no list of blocks");
  EXPECT_DEATH(Provider(with(ListOf(Int()).Optional().MatchedBy("dc"))), "is no list of blocks");
  Provider ok(with(ListOf(target()).Optional().MatchedBy("dc")));
  EXPECT_EQ(ok.GetProviderSchema(Context::Background(), {}).resource_schemas.size(), 1u);
}

// The walk reaches every row below a type's own: in a block however it was made (one written as a
// Resource without Block() escaped the refusal), in an element, and in the provider block.
TEST(SchemaDeathTest, ARowStatingItsStoredFormTwiceIsFoundAtAnyDepth) {
  const auto twice = [] { return String().Optional().StateFunc(Marked).DiffSuppress(Same); };
  const auto in_type = [](SchemaMap rows) {
    return Provider::Definition{.resources = {{"t", Resource{.schema = std::move(rows)}}}};
  };
  struct Case {
    const char* name;
    std::function<Provider::Definition()> definition;
    const char* refused;
  };
  const std::vector<Case> cases = {
      {"a block made with Block()", [&] { return in_type({{"rule", ListOf(Block({{"code", twice()}}))}}); },
       "attribute rule.code of t"},
      {"a block made without Block()",
       [&] {
         Resource block;
         block.schema = {{"code", twice()}};
         return in_type({{"rule", SetOf(std::move(block)).Optional()}});
       },
       "attribute rule.code of t"},
      {"the element of a collection", [&] { return in_type({{"codes", ListOf(twice()).Optional()}}); },
       "the element of attribute codes of t"},
      {"an element in a block",
       [&] { return in_type({{"rule", ListOf(Block({{"tags", MapOf(twice())}})).Optional()}}); },
       "the element of attribute rule.tags of t"},
      {"the provider block", [&] { return Provider::Definition{.schema = {{"code", twice()}}}; },
       "attribute code of the provider block"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DEATH(Provider(c.definition()),
                 std::string(c.refused) + " states its stored form twice \\(\\.DiffSuppress after another");
  }
}

}  // namespace
}  // namespace tivrak::tfplugin::sdk
