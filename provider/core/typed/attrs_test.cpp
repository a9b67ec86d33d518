/*
 * Tests the typed rows from which one model struct gets its framework schema, its conversion to
 * and from framework values, and its copying to and from API records. Each section first sets up
 * small API records and models, then builds schemas with SchemaOf, converts with ValueFrom and
 * ValueAs, and copies with FromAPI and ToAPI. The stored-form tests also run a served resource
 * through plan and read, because the kept text shows only in the resulting state. Several models
 * serve more than one test, so a changed, added or moved row can shift expected counts, indexes
 * and names in each of them.
 */
#include "provider/core/typed/attrs.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "provider/core/customtypes/customtypes.h"
#include "provider/core/typed/equal.h"
#include "tfplugin/framework/planmodifiers.h"
#include "tfplugin/framework/test_util.h"
#include "tfplugin/framework/validators.h"

namespace tivrak::provider::typed {
namespace {

namespace framework = tfplugin::framework;
namespace value = tfplugin::value;
using framework::Bool;
using framework::Int64;
using framework::Nested;
using framework::String;

// ---- API records in miniature ----

struct ApiOwner {
  std::string Email;
  // No row copies this member. OwnerModel has a team attribute, but it is text and names no Copy,
  // so a 3 here never reaches the model, and a team in the model never reaches the record.
  std::optional<int64_t> Team;
};

// Serves as the list element of both ApiServer::Ports and ApiLabel::Routes, so the rows of
// PortModel are exercised through a set and through a list.
struct ApiPort {
  int64_t Number = 0;
  std::string Protocol;
};

struct ApiServer {
  int64_t ID = 0;
  std::string Name;
  bool Public = false;
  // An empty optional becomes a null note without EmptyNull on the row, while "n" becomes a known
  // one. A plain string could not tell absent from empty.
  std::optional<std::string> Note;
  ApiOwner Owner;
  // A json::List can be null as well as empty, a difference the request side depends on and a
  // plain vector could not express.
  json::List<ApiPort> Ports;
};

// An answer that carries more than the record it extends.
struct ApiCreated : ApiServer {
  // Has no row. FromAPI has to find the rows of the base record for an ApiCreated and pass over
  // this member.
  std::string Etag;
};

// A second target for the same model. The name row of ServerModel has one Copy for ApiServer and
// one for this record, and the record type passed to FromAPI or ToAPI decides which one applies.
struct ApiRename {
  std::string Name;
};

struct ApiSize {
  int64_t Value = 0;
  std::string Unit;
};
struct ApiSite {
  std::string Comments;
  ApiSize Size;
};
struct ApiPool {
  json::List<ApiSite> Sites;
};

// Handed to With on a row, which passes the attribute through it and keeps the result. The
// parameter is taken by value so that it can be moved through the Validators call.
framework::Attribute NotEmpty(framework::Attribute a) {
  return std::move(a).Validators({framework::StringLengthAtLeast(1)});
}

struct OwnerModel {
  String email, team, label;
  // Rows over members of different types are themselves of different types, which is why they are
  // returned in a tuple. Their order becomes the order of the schema's attributes.
  static constexpr auto Fields() {
    using M = OwnerModel;
    return std::tuple{Attr("email", &M::email).Required("Who to mail.").Copy(&ApiOwner::Email),
                      Attr("team", &M::team).Computed("The team, as text."),
                      Attr("label", &M::label).Optional("Only in configuration.")};
  }
};

// Tests build elements by position, as in {Int64::Known(443), String::Known("tcp")}, so swapping
// the two members would break them.
struct PortModel {
  Int64 number;
  String protocol;
  static constexpr auto Fields() {
    using M = PortModel;
    return std::tuple{Attr("number", &M::number).Required().Copy(&ApiPort::Number),
                      Attr("protocol", &M::protocol).OptionalComputed().Copy(&ApiPort::Protocol)};
  }
};

struct ServerModel {
  Int64 id;
  String name;
  // The underscore avoids the C++ keyword. The attribute is still called "public", because the
  // name comes from the string in the row and not from the member.
  Bool public_;
  String note;
  // The member type does not say what the elements are, so the row must add it with Of. The row
  // has no Copy either, so the set survives every FromAPI.
  framework::Set tags;
  Nested<OwnerModel> owner;
  Nested<std::vector<PortModel>> ports;
  static constexpr auto Fields() {
    using M = ServerModel;
    // These rows feed the expected table further down: KeepState is the one plan modifier of id,
    // and NotEmpty is the one validator of name. AsSet makes ports a nested set although the
    // member is a vector.
    return std::tuple{Attr("id", &M::id).Computed("The number.").KeepState().Copy(&ApiServer::ID),
                      Attr("name", &M::name)
                          .Required("The name.")
                          .With(NotEmpty)
                          .Copy(&ApiServer::Name)
                          .Copy(&ApiRename::Name),
                      Attr("public", &M::public_).Optional().Sensitive().Copy(&ApiServer::Public),
                      Attr("note", &M::note).Optional().Copy(&ApiServer::Note),
                      Attr("tags", &M::tags).Optional().Of(&value::Type::Number),
                      Attr("owner", &M::owner).Required("Who owns it.").Copy(&ApiServer::Owner),
                      Attr("ports", &M::ports).Optional().AsSet().Copy(&ApiServer::Ports)};
  }
};

// Returns a reference into the given vector, so the vector must outlive the result. A missing name
// records a failure but does not stop the test, and the caller goes on with an empty attribute.
const framework::Attribute& Find(const std::vector<framework::Attribute>& attrs, std::string_view name) {
  for (const auto& a : attrs) {
    if (a.name == name) return a;
  }
  ADD_FAILURE() << "no attribute " << name;
  // Static, because the returned reference has to stay valid after the function ends.
  static const framework::Attribute kNone;
  return kNone;
}

TEST(TypedAttrsTest, TheSchemaIsTheRowsInOrderWithTheirFlags) {
  const framework::Schema s = SchemaOf<ServerModel>("A server.");
  EXPECT_EQ(s.description, "A server.");
  std::vector<std::string> names;
  for (const auto& a : s.attributes) names.push_back(a.name);
  EXPECT_EQ(names, (std::vector<std::string>{"id", "name", "public", "note", "tags", "owner", "ports"}));

  struct Case {
    const char* name;
    framework::AttrKind kind;
    // The table below fills these by position. For id, "false, false, true, false" therefore means
    // computed and nothing else.
    bool required, optional, computed, sensitive;
    const char* description;
    // Only the numbers of validators and plan modifiers are compared, not which ones they are.
    size_t validators, plan_modifiers;
  };
  const Case cases[] = {
      {"id", framework::AttrKind::kInt64, false, false, true, false, "The number.", 0, 1},
      {"name", framework::AttrKind::kString, true, false, false, false, "The name.", 1, 0},
      {"public", framework::AttrKind::kBool, false, true, false, true, "", 0, 0},
      {"note", framework::AttrKind::kString, false, true, false, false, "", 0, 0},
      {"tags", framework::AttrKind::kSet, false, true, false, false, "", 0, 0},
      {"owner", framework::AttrKind::kSingleNested, true, false, false, false, "Who owns it.", 0, 0},
      {"ports", framework::AttrKind::kSetNested, false, true, false, false, "", 0, 0},
  };
  for (const Case& c : cases) {
    const framework::Attribute& a = Find(s.attributes, c.name);
    EXPECT_EQ(a.kind, c.kind) << c.name;
    EXPECT_EQ(a.required, c.required) << c.name;
    EXPECT_EQ(a.optional, c.optional) << c.name;
    EXPECT_EQ(a.computed, c.computed) << c.name;
    EXPECT_EQ(a.sensitive, c.sensitive) << c.name;
    EXPECT_EQ(a.description, c.description) << c.name;
    EXPECT_EQ(a.validators.size(), c.validators) << c.name;
    EXPECT_EQ(a.plan_modifiers.size(), c.plan_modifiers) << c.name;
  }
  // The row gives Of the function value::Type::Number itself, and the schema has to hold the type
  // that this function returns.
  EXPECT_EQ(Find(s.attributes, "tags").element_type, value::Type::Number());
  const auto& owner = Find(s.attributes, "owner").attributes;
  ASSERT_EQ(owner.size(), 3u);
  EXPECT_TRUE(Find(owner, "email").required);
  EXPECT_TRUE(Find(owner, "team").computed);
  const auto& port = Find(s.attributes, "ports").attributes;
  ASSERT_EQ(port.size(), 2u);
  // OptionalComputed on the protocol row must set both flags.
  EXPECT_TRUE(Find(port, "protocol").optional && Find(port, "protocol").computed);
  // Check returns the problems it finds for a resource of that type name, so an empty result means
  // it accepts the derived schema.
  EXPECT_TRUE(s.Check("tivrak_server").empty()) << "the derived schema is a valid declaration";
}

// RowsSchema returns a function that builds the schema when called. Its result is held against a
// direct SchemaOf, first row by row and then by type.
TEST(TypedAttrsTest, ADefinitionsRowsSchemaIsTheRowsWithItsDescription) {
  const std::function<framework::Schema()> schema = RowsSchema<ServerModel>("A server.");
  const framework::Schema got = schema(), rows = SchemaOf<ServerModel>("A server.");
  EXPECT_EQ(got.description, "A server.");
  ASSERT_EQ(got.attributes.size(), rows.attributes.size());
  for (size_t i = 0; i < rows.attributes.size(); ++i) {
    EXPECT_EQ(got.attributes[i].name, rows.attributes[i].name);
    EXPECT_EQ(got.attributes[i].kind, rows.attributes[i].kind) << rows.attributes[i].name;
  }
  // Covers the nested attributes of owner and ports and the element type of tags, none of which
  // the loop descends into.
  EXPECT_EQ(got.Type(), rows.Type());
}

// The override is matched by attribute name and replaces the use stated in the row. The id row
// says Computed, and with Use::kRequired the attribute ends up required and no longer computed.
TEST(TypedAttrsTest, ATypeChangesHowItUsesAnAttributeWithoutAnotherRow) {
  auto attrs = Attributes<ServerModel>({{"id", Use::kRequired}});
  const framework::Attribute& id = Find(attrs, "id");
  EXPECT_TRUE(id.required);
  EXPECT_FALSE(id.optional || id.computed);
  EXPECT_EQ(id.description, "The number.") << "only the use changes";
}

// Every use in the rows gives way to computed, at the top and inside nested attributes. Name loses
// Required and its length check, id loses its KeepState modifier, and protocol loses its optional
// half.
TEST(TypedAttrsTest, ReadOnlyAttributesAreAllComputedWithoutConfigurationRules) {
  const auto attrs = ReadOnlyAttributes<ServerModel>();
  ASSERT_EQ(attrs.size(), 7u);
  // The pointers lead into attrs, which lives through the whole loop. The last two entries reach
  // into owner and ports, so the rule is tested below the top level too.
  for (const framework::Attribute* a : {&Find(attrs, "id"), &Find(attrs, "name"), &Find(attrs, "owner"),
                                        &Find(Find(attrs, "owner").attributes, "email"),
                                        &Find(Find(attrs, "ports").attributes, "protocol")}) {
    EXPECT_TRUE(a->computed && !a->required && !a->optional) << a->name;
    EXPECT_TRUE(a->validators.empty() && a->plan_modifiers.empty()) << a->name;
  }
  EXPECT_EQ(Find(attrs, "name").description, "The name.");
}

// The rows are the model's field list: the framework converts the model through them.
TEST(TypedAttrsTest, TheModelConvertsThroughItsRows) {
  // The conversion needs the object type of the schema, and taking it from SchemaOf ties the rows
  // and the converted value together.
  const value::Type type = SchemaOf<ServerModel>("").Type();
  ServerModel m;
  m.id = Int64::Known(7);
  m.name = String::Known("web");
  m.owner = OwnerModel{String::Known("a@b.c"), String::Null(), String::Known("x")};
  m.ports = std::vector<PortModel>{{Int64::Known(443), String::Known("tcp")}};
  value::Value v;
  ASSERT_FALSE(framework::ValueFrom(m, type, &v).HasError());
  EXPECT_EQ(v.GetAttr("name").AsString(), "web");
  // The label row has no Copy but still converts. Copy concerns API records only, while every row
  // takes part in the conversion to framework values.
  EXPECT_EQ(v.GetAttr("owner").GetAttr("label").AsString(), "x");
  ServerModel back;
  ASSERT_FALSE(framework::ValueAs(v, &back).HasError());
  EXPECT_EQ(back.id, m.id);
  EXPECT_EQ(back.owner->email, m.owner->email);
  // Stops the test here if ports is not known, before the lines below reach into the list.
  ASSERT_TRUE(back.ports.IsKnown());
  ASSERT_EQ(back.ports->size(), 1u);
  EXPECT_EQ((*back.ports)[0].number, Int64::Known(443));
  // The model never sets public_, so a member left at its default travels out and back as null.
  EXPECT_TRUE(back.public_.IsNull());
}

TEST(TypedAttrsTest, FromAPICopiesTheRowsOfTheAnswersRecordAndLeavesTheRest) {
  ServerModel m;
  // Put in before the copy so that the test can see it untouched afterwards.
  m.tags =
      framework::Set::Known(value::Type::Number(), {value::Value::NumberValue(value::Number::FromInt64(1))});
  m.owner = OwnerModel{String::Known("old@b.c"), String::Known("7"), String::Known("kept")};
  ApiCreated answer;
  answer.ID = 9;
  answer.Name = "db";
  answer.Public = true;
  // The 3 differs from the "7" already in the model, so a team copied by mistake would show up as
  // "3".
  answer.Owner = {"new@b.c", 3};
  answer.Ports = {{80, "tcp"}, {53, "udp"}};
  answer.Etag = "e1";
  FromAPI(answer, m);  // a record derived from the rows' record counts as it

  EXPECT_EQ(m.id, Int64::Known(9));
  EXPECT_EQ(m.name, String::Known("db"));
  EXPECT_EQ(m.public_, Bool::Known(true));
  EXPECT_TRUE(m.note.IsNull()) << "an absent optional member is null";
  EXPECT_EQ(m.tags.Elements().size(), 1u) << "a row without a copy is left as it was";
  ASSERT_TRUE(m.owner.IsKnown());
  EXPECT_EQ(m.owner->email, String::Known("new@b.c"));
  EXPECT_EQ(m.owner->team, String::Known("7")) << "nested members the record does not copy stay";
  EXPECT_EQ(m.owner->label, String::Known("kept"));
  ASSERT_TRUE(m.ports.IsKnown());
  ASSERT_EQ(m.ports->size(), 2u);
  EXPECT_EQ((*m.ports)[1].number, Int64::Known(53));
  EXPECT_EQ((*m.ports)[1].protocol, String::Known("udp"));

  // The second copy goes into the same model, so it has to replace earlier results: the null note
  // becomes "n", and the two ports become a known empty list instead of staying or turning null.
  answer.Note = "n";
  answer.Ports.clear();
  FromAPI(answer, m);
  EXPECT_EQ(m.note, String::Known("n"));
  ASSERT_TRUE(m.ports.IsKnown()) << "an empty list is a known empty list";
  EXPECT_TRUE(m.ports->empty());

  // Another record copies only its own rows.
  FromAPI(ApiRename{"renamed"}, m);
  EXPECT_EQ(m.name, String::Known("renamed"));
  EXPECT_EQ(m.id, Int64::Known(9));
}

// The opposite direction, from the model into a record that may already hold values. Only members
// with a Copy for that record type are written.
TEST(TypedAttrsTest, ToAPIFillsTheRecordFromTheModel) {
  ServerModel m;
  m.id = Int64::Known(4);
  m.name = String::Known("cache");
  m.public_ = Bool::Known(true);
  m.note = String::Null();
  m.owner = OwnerModel{String::Known("o@b.c"), String::Known("3"), String::Null()};
  // An unknown protocol has no text to send, so the record ends up with an empty string while the
  // number 22 of the same element is still copied.
  m.ports = std::vector<PortModel>{{Int64::Known(22), String::Unknown()}};
  ApiServer req;
  // Filled beforehand to show that a null note clears the member. If ToAPI merely skipped nulls,
  // "stale" would remain.
  req.Note = "stale";
  ToAPI(m, req);
  EXPECT_EQ(req.ID, 4);
  EXPECT_EQ(req.Name, "cache");
  EXPECT_TRUE(req.Public);
  EXPECT_FALSE(req.Note.has_value()) << "null leaves an optional member empty";
  EXPECT_EQ(req.Owner.Email, "o@b.c");
  EXPECT_FALSE(req.Owner.Team.has_value()) << "no row copies the team";
  ASSERT_EQ(req.Ports.size(), 1u);
  EXPECT_EQ(req.Ports[0].Number, 22);
  EXPECT_EQ(req.Ports[0].Protocol, "");

  ApiRename rename;
  ToAPI(m, rename);
  EXPECT_EQ(rename.Name, "cache");
}

// ---- nested blocks ----

struct SizeModel {
  Int64 value;
  String unit;
  // The macros do the work of a handwritten Fields(). The attribute name is taken from the member,
  // so the row for value needs no string.
  TIVRAK_ROWS(SizeModel, TIVRAK_ATTR(value).Required().Copy(&ApiSize::Value),
              TIVRAK_ATTR(unit).Required().Copy(&ApiSize::Unit))
};

// Becomes a block within a block: size is marked AsBlock here, and PoolModel in turn uses this
// model for its own blocks.
struct SiteModel {
  String comments;
  Nested<SizeModel> size;
  TIVRAK_ROWS(SiteModel, TIVRAK_ATTR(comments).Required().Copy(&ApiSite::Comments),
              TIVRAK_ATTR(size).Required("How much.").AsBlock().Copy(&ApiSite::Size))
};

// Passed to AsBlock, as NotEmpty is passed to With for an attribute. Its size limit is added to
// the check that Required brings, which makes two validators on site.
framework::Block AtMostThree(framework::Block b) {
  return std::move(b).Validators({framework::SizeAtMost(3)});
}

// Gives only the inner attributes of the timeouts, here just "delete". Name, use and nesting come
// from the row that passes this function to Inner.
std::vector<framework::Attribute> DeleteOnly() { return framework::TimeoutsAttribute({.del = true}).attributes; }

struct PoolModel {
  String name;
  Nested<std::vector<SiteModel>> site;
  Nested<std::vector<SiteModel>> spare;
  // The framework's own type in place of a Nested model with rows, so the row has to supply the
  // inner attributes through Inner.
  framework::Timeouts timeouts;
  // Only name stays an attribute. A vector member becomes a list block unless AsSet is given, so
  // site and spare differ in nesting although their members have the same type. Only site has a
  // Copy; the other rows are outside ApiPool.
  TIVRAK_ROWS(PoolModel, TIVRAK_ATTR(name).Required(),
              TIVRAK_ATTR(site).Required("The sites.").AsSet().AsBlock(AtMostThree).Copy(&ApiPool::Sites),
              TIVRAK_ATTR(spare).Optional().AsBlock(),
              TIVRAK_ATTR(timeouts).Optional().AsBlock().Inner(DeleteOnly))
};

TEST(TypedAttrsTest, BlockRowsAreBlocksWithTheirInnerBlocks) {
  const framework::Schema s = SchemaOf<PoolModel>("A pool.");
  ASSERT_EQ(s.attributes.size(), 1u) << "block rows are no attributes";
  // Blocks follow the order of their rows, and the indexes below count on that: 0 is site, 1 is
  // spare and 2 is timeouts.
  ASSERT_EQ(s.blocks.size(), 3u);
  const framework::Block& site = s.blocks[0];
  EXPECT_EQ(site.name, "site");
  EXPECT_EQ(site.nesting, framework::BlockNesting::kSet);
  EXPECT_EQ(site.description, "The sites.");
  EXPECT_EQ(site.validators.size(), 2u) << "required, then the row's own";
  ASSERT_EQ(site.attributes.size(), 1u);
  ASSERT_EQ(site.blocks.size(), 1u);
  EXPECT_EQ(site.blocks[0].name, "size");
  EXPECT_EQ(site.blocks[0].nesting, framework::BlockNesting::kSingle);
  EXPECT_EQ(site.blocks[0].validators.size(), 1u);
  EXPECT_EQ(s.blocks[1].nesting, framework::BlockNesting::kList);
  EXPECT_TRUE(s.blocks[1].validators.empty()) << "an optional block has no check";
  const framework::Block& timeouts = s.blocks[2];
  EXPECT_EQ(timeouts.nesting, framework::BlockNesting::kSingle);
  ASSERT_EQ(timeouts.attributes.size(), 1u);
  EXPECT_EQ(timeouts.attributes[0].name, "delete");
  EXPECT_TRUE(s.Check("tivrak_pool").empty());

  auto read_only = ReadOnlyBlocks<PoolModel>();
  // Both validators of site go, the required check as well as the row's own limit, since read-only
  // data is not configured.
  EXPECT_TRUE(read_only[0].validators.empty());
  // Follows site to its inner size block and there to value. The row says Required, so computed
  // has to replace that two levels down.
  EXPECT_TRUE(read_only[0].blocks[0].attributes[0].computed && !read_only[0].blocks[0].attributes[0].required);
}

// Takes one site the whole way round: record to model, model to framework value, value to a second
// model, and that model to a new record. "east" and 5 must arrive unchanged.
TEST(TypedAttrsTest, BlockRowsConvertAndCopyLikeNestedAttributes) {
  const value::Type type = SchemaOf<PoolModel>("").Type();
  ApiPool answer;
  answer.Sites = std::vector<ApiSite>{{"east", {5, "GB"}}};
  PoolModel m;
  m.name = String::Known("p");
  // Asks for the same single timeout as DeleteOnly, so that the null value fits the type of the
  // timeouts block in the schema.
  m.timeouts = framework::Timeouts::Null({.del = true});
  FromAPI(answer, m);
  ASSERT_TRUE(m.site.IsKnown());
  EXPECT_EQ((*m.site)[0].size->unit, String::Known("GB"));
  value::Value v;
  ASSERT_FALSE(framework::ValueFrom(m, type, &v).HasError());
  PoolModel back;
  ASSERT_FALSE(framework::ValueAs(v, &back).HasError());
  ApiPool sent;
  ToAPI(back, sent);
  ASSERT_EQ(sent.Sites.size(), 1u);
  EXPECT_EQ(sent.Sites[0].Comments, "east");
  EXPECT_EQ(sent.Sites[0].Size.Value, 5);
}

// Runs the validator directly on configuration values, without a schema or a served provider.
TEST(TypedAttrsTest, ARequiredBlockMustBeConfigured) {
  const value::Type object = value::Type::Object({{"a", value::Type::String()}});
  const value::Value one = value::Value::Object(object, {{"a", value::Value::String("x")}});
  struct Case {
    const char* name;
    value::Value v;
    bool refused;
  };
  // A single block left out arrives as null, but a set or list block left out arrives as an empty
  // collection, so both must be refused. An unknown value passes, since its content is settled
  // later.
  const Case cases[] = {
      {"absent single block", value::Value::Null(object), true},
      {"absent set block", value::Value::Set(object, {}), true},
      {"absent list block", value::Value::List(object, {}), true},
      {"null set", value::Value::Null(value::Type::Set(object)), true},
      {"a single block", one, false},
      {"one set element", value::Value::Set(object, {one}), false},
      {"unknown", value::Value::Unknown(value::Type::Set(object)), false},
  };
  for (const Case& c : cases) {
    framework::Diagnostics diags;
    // The detail text names the attribute, and it takes that name from the last step of this path.
    RequiredBlock()->Validate(Context::Background(), {.path = framework::AttributePath::Root().Attr("location"), .config_value = c.v},
                              &diags);
    // Asserted so that diags[0] below is not read from an empty list when an expected error is
    // missing.
    ASSERT_EQ(diags.HasError(), c.refused) << c.name;
    if (c.refused) {
      EXPECT_EQ(diags[0].summary, "Missing Attribute Configuration");
      EXPECT_EQ(diags[0].detail,
                "Must set a configuration value for the location attribute as the provider has marked it as required.");
    }
  }
}

// ---- stored forms ----

framework::Attribute Replaces(framework::Attribute a) { return std::move(a).PlanModifiers({framework::RequiresReplace()}); }

// Has a stored form on a text and on a set, where elements are matched one by one. Only
// contract_id carries Replaces, so a changed property_ids alone would call for no replacement.
struct AccountModel {
  String contract_id;
  framework::Set property_ids;
  static constexpr auto Fields() {
    using M = AccountModel;
    return std::tuple{Attr("contract_id", &M::contract_id).Required().StoredAsWritten("ctr_").With(Replaces),
                      Attr("property_ids", &M::property_ids).Required().StoredAsWritten("prp_")};
  }
};

// An ID written with or without its prefix keeps the state's form, ahead of the row's own plan
// modifiers (no replacement for the prefix alone); another ID is a change.
TEST(TypedAttrsTest, StoredAsWrittenKeepsTheStateFormUpToThePrefix) {
  namespace ft = tfplugin::framework::testing;
  // Only the schema is filled in, because this test does nothing but plan.
  ft::FuncResource r;
  r.schema = SchemaOf<AccountModel>("");
  framework::Provider p = ft::Serve(r);
  const auto ids = [](std::vector<const char*> v) {
    std::vector<value::Value> out;
    for (const char* s : v) out.push_back(value::Value::String(s));
    return value::Value::Set(value::Type::String(), std::move(out));
  };
  // The state and the new configuration use opposite forms throughout: "1-AB" against "ctr_1-AB",
  // and the elements "prp_7" and "8" against "7" and "prp_8". The plan must return the state
  // exactly.
  const value::Value prior =
      ft::Obj(r.schema, {{"contract_id", value::Value::String("1-AB")}, {"property_ids", ids({"prp_7", "8"})}});
  const value::Value same =
      ft::Obj(r.schema, {{"contract_id", value::Value::String("ctr_1-AB")}, {"property_ids", ids({"7", "prp_8"})}});
  auto kept = p.PlanResourceChange(Context::Background(), {"test_thing", prior, same, same, "", {}, {}});
  ASSERT_FALSE(kept.diagnostics.HasError()) << kept.diagnostics[0].detail;
  EXPECT_EQ(kept.planned_state, prior);
  EXPECT_TRUE(kept.requires_replace.empty());

  // Mixes kept and new parts. "ctr_1-AC" differs beyond the prefix and is planned as written. In
  // the set, "7" matches "prp_7" and takes the state's form, while "prp_9" matches nothing and
  // stays.
  const value::Value other =
      ft::Obj(r.schema, {{"contract_id", value::Value::String("ctr_1-AC")}, {"property_ids", ids({"7", "prp_9"})}});
  auto changed = p.PlanResourceChange(Context::Background(), {"test_thing", prior, other, other, "", {}, {}});
  ASSERT_FALSE(changed.diagnostics.HasError()) << changed.diagnostics[0].detail;
  EXPECT_EQ(changed.planned_state.GetAttr("contract_id").AsString(), "ctr_1-AC");
  EXPECT_EQ(changed.planned_state.GetAttr("property_ids"), ids({"prp_7", "prp_9"}));
  // The set has changed as well, but only the contract_id row asks for a replacement.
  ASSERT_EQ(changed.requires_replace.size(), 1u);
  EXPECT_EQ(changed.requires_replace[0].ToString(), "contract_id");
}

// Two members with the same prefix that differ only in Kept::kAlsoAfterReads, so any difference
// between them after a read comes from that option.
struct KeptModel {
  String after_reads, in_plans;
  static constexpr auto Fields() {
    using M = KeptModel;
    return std::tuple{
        Attr("after_reads", &M::after_reads).Required().StoredAsWritten("ctr_", Kept::kAlsoAfterReads),
        Attr("in_plans", &M::in_plans).Required().StoredAsWritten("ctr_")};
  }
};

// The one stored form may also keep the state's text after a read that answers the other form.
TEST(TypedAttrsTest, StoredAsWrittenAlsoAfterReadsKeepsTheStateFormOfARead) {
  namespace ft = tfplugin::framework::testing;
  ft::FuncResource r;
  r.schema = SchemaOf<KeptModel>("");
  const auto text = [](const char* s) { return value::Value::String(s); };
  const value::Value answer =
      ft::Obj(r.schema, {{"after_reads", text("ctr_1-AB")}, {"in_plans", text("ctr_1-AB")}});
  // Stands in for the API and answers with the prefixed form whatever the state holds. It captures
  // answer by reference, so answer must live until the read is done.
  r.read = [&answer](const Context&, const framework::ReadRequest&, framework::ReadResponse* resp) {
    resp->state.SetRaw(answer);
  };
  framework::Provider p = ft::Serve(r);
  const value::Value prior = ft::Obj(r.schema, {{"after_reads", text("1-AB")}, {"in_plans", text("1-AB")}});
  auto read = p.ReadResource(Context::Background(), {"test_thing", prior, "", {}, {}});
  ASSERT_FALSE(read.diagnostics.HasError()) << read.diagnostics[0].detail;
  // After the same answer, after_reads goes back to the "1-AB" of the state, while in_plans takes
  // over "ctr_1-AB".
  EXPECT_EQ(read.new_state,
            ft::Obj(r.schema, {{"after_reads", text("1-AB")}, {"in_plans", text("ctr_1-AB")}}));

  // In a plan the two rows behave alike: both keep the state's text, so the planned state equals
  // the prior one.
  auto planned =
      p.PlanResourceChange(Context::Background(), {"test_thing", prior, answer, answer, "", {}, {}});
  ASSERT_FALSE(planned.diagnostics.HasError()) << planned.diagnostics[0].detail;
  EXPECT_EQ(planned.planned_state, prior);
}

// Sets a custom type that keeps a prior text by itself, which is what clashes with StoredAsWritten
// on the same row.
framework::Attribute PrefixType(framework::Attribute a) {
  return std::move(a).CustomType(customtypes::NewIgnorePrefixType("ctr_"));
}

// Has no Fields(), as the tests below pass its members one row at a time to SchemaOfRow.
struct TwiceModel {
  String id;
  framework::Set ids;
};
// The schema of one row, as SchemaOf builds each.
template <typename Row>
framework::Schema SchemaOfRow(Row row) {
  return framework::Schema{.attributes = {detail::Build(row)}};
}

// A row states its stored form once: a second one, a custom type that keeps a prior text beside
// it, or a Set row kept after reads (no custom type keeps set elements) is refused when the
// schema is built.
TEST(TypedAttrsDeathTest, ARowThatStatesItsStoredFormTwiceIsRefused) {
  // The statement runs in a child process, so the abort does not end the test. The expected
  // message is a regular expression, hence the escaped parentheses.
  EXPECT_DEATH(
      SchemaOfRow(Attr("id", &TwiceModel::id).Required().StoredAsWritten("ctr_").StoredAsWritten("grp_")),
      "attribute id states its stored form twice \\(StoredAsWritten is given twice");
  EXPECT_DEATH(SchemaOfRow(Attr("id", &TwiceModel::id).Required().StoredAsWritten("ctr_").With(PrefixType)),
               "attribute id states its stored form twice \\(its custom type IgnorePrefixType\\(\"ctr_\"\\)");
  EXPECT_DEATH(
      SchemaOfRow(Attr("ids", &TwiceModel::ids).Required().StoredAsWritten("ctr_", Kept::kAlsoAfterReads)),
      "attribute ids states its stored form twice \\(a Set row is kept in plans only");
  // A custom type alone is one form.
  EXPECT_TRUE(SchemaOfRow(Attr("id", &TwiceModel::id).Required().With(PrefixType)).attributes[0].custom_type);
}

// ---- conversions the rows say: empty as null, numbers as text, lists, sets and maps ----

struct ApiLabel {
  std::string Text;
  std::optional<std::string> Maybe;
  Time Seen;
  // Count and Port are both plain integers that start at 0, but their rows differ. Count becomes
  // the text "0", while Port, whose row says EmptyNull, becomes null.
  int64_t Count = 0;
  int64_t Port = 0;
  // Text in the record but Int64 in the model, the reverse of Count: "-17" is read as -17, and 5
  // goes back as "5".
  std::string Serial;
  std::vector<std::string> Names;
  json::List<int64_t> Ports;
  std::vector<std::string> Tags;
  std::map<std::string, std::string> Meta;
  json::List<ApiPort> Routes;
};

struct LabelModel {
  String text, maybe, seen, count;
  Int64 port, serial;
  framework::List names, ports;
  framework::Set tags;
  framework::Map meta;
  Nested<std::vector<PortModel>> routes;
  static constexpr auto Fields() {
    using M = LabelModel;
    using A = ApiLabel;
    // Rows with and without EmptyNull stand side by side for the same kinds of member: names
    // against ports among the lists, and port against count among the numbers. The pair shows that
    // the row decides, not the type.
    return std::tuple{Attr("text", &M::text).Optional().EmptyNull().Copy(&A::Text),
                      Attr("maybe", &M::maybe).Optional().EmptyNull().Copy(&A::Maybe),
                      Attr("seen", &M::seen).Computed().EmptyNull().Copy(&A::Seen),
                      Attr("count", &M::count).Computed().Copy(&A::Count),
                      Attr("port", &M::port).Optional().EmptyNull().Copy(&A::Port),
                      Attr("serial", &M::serial).Optional().EmptyNull().Copy(&A::Serial),
                      Attr("names", &M::names).Optional().EmptyNull().Copy(&A::Names),
                      Attr("ports", &M::ports).Optional().Of(&value::Type::Number).Copy(&A::Ports),
                      Attr("tags", &M::tags).Optional().Copy(&A::Tags),
                      Attr("meta", &M::meta).Optional().EmptyNull().Copy(&A::Meta),
                      Attr("routes", &M::routes).Optional().EmptyNull().Copy(&A::Routes)};
  }
};

value::Value Num(int64_t n) { return value::Value::Int(n); }
value::Value Str(std::string s) { return value::Value::String(std::move(s)); }

TEST(TypedConversionsTest, EmptyBecomesNullOnlyWhereTheRowSaysSo) {
  // Each case copies into a new model and compares it with one written out by hand. The empty
  // record tests the nulls; the full one tests the conversions, apart from Maybe, which holds an
  // empty text and must still become null.
  struct Case {
    const char* name;
    ApiLabel api;
    LabelModel want;
  };
  const Time seen = *ParseRFC3339("2024-05-06T07:08:09Z");
  const std::vector<Case> cases = {
      {"empty answer",
       ApiLabel{},
       {.text = String::Null(),
        .maybe = String::Null(),
        .seen = String::Null(),
        .count = String::Known("0"),
        .port = Int64::Null(),
        .serial = Int64::Null(),
        .names = framework::List::Null(value::Type::String()),
        .ports = framework::List::Known(value::Type::Number(), {}),
        .tags = framework::Set::Known(value::Type::String(), {}),
        .meta = framework::Map::Null(value::Type::String()),
        .routes = Nested<std::vector<PortModel>>::Null()}},
      {"full answer",
       ApiLabel{.Text = "t",
                .Maybe = "",
                .Seen = seen,
                .Count = 42,
                .Port = 8443,
                .Serial = "-17",
                .Names = {"a", "b"},
                .Ports = {80, 443},
                .Tags = {"x"},
                .Meta = {{"k", "v"}},
                .Routes = {{22, "tcp"}}},
       {.text = String::Known("t"),
        .maybe = String::Null(),
        .seen = String::Known("2024-05-06T07:08:09Z"),
        .count = String::Known("42"),
        .port = Int64::Known(8443),
        .serial = Int64::Known(-17),
        .names = framework::List::Known(value::Type::String(), {Str("a"), Str("b")}),
        .ports = framework::List::Known(value::Type::Number(), {Num(80), Num(443)}),
        .tags = framework::Set::Known(value::Type::String(), {Str("x")}),
        .meta = framework::Map::Known(value::Type::String(), {{"k", Str("v")}}),
        .routes = std::vector<PortModel>{{Int64::Known(22), String::Known("tcp")}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LabelModel m;
    FromAPI(c.api, m);
    EXPECT_EQ(m.text, c.want.text);
    EXPECT_EQ(m.maybe, c.want.maybe) << "an optional holding the empty text is null too";
    EXPECT_EQ(m.seen, c.want.seen);
    EXPECT_EQ(m.count, c.want.count) << "a number held as text, 0 included";
    EXPECT_EQ(m.port, c.want.port);
    EXPECT_EQ(m.serial, c.want.serial);
    // Lists, sets and maps go through Same, the comparison that has its own test at the end.
    EXPECT_TRUE(Same(m.names, c.want.names)) << "names";
    EXPECT_TRUE(Same(m.ports, c.want.ports)) << "a row without EmptyNull keeps an empty list known";
    EXPECT_TRUE(Same(m.tags, c.want.tags)) << "tags";
    EXPECT_TRUE(Same(m.meta, c.want.meta)) << "meta";
    // Routes are compared by null state and length only. ValueOrEmpty makes the null case
    // countable, as 0.
    EXPECT_EQ(m.routes.IsNull(), c.want.routes.IsNull());
    EXPECT_EQ(m.routes.ValueOrEmpty().size(), c.want.routes.ValueOrEmpty().size());
  }
}

TEST(TypedConversionsTest, TheModelGoesBackIntoTheRecord) {
  LabelModel m;
  m.text = String::Null();
  m.maybe = String::Known("m");
  m.count = String::Known("12");
  m.seen = String::Known("2024-05-06T07:08:09Z");
  m.serial = Int64::Known(5);
  m.names =
      framework::List::Known(value::Type::String(), {Str("a"), value::Value::Null(value::Type::String())});
  m.ports = framework::List::Known(value::Type::Number(), {Num(8080)});
  m.tags = framework::Set::Unknown(value::Type::String());
  m.meta = framework::Map::Known(value::Type::String(), {{"k", Str("v")}});
  ApiLabel req;
  // An unknown set must clear what the record held, so this "stale" tag has to be gone after
  // ToAPI.
  req.Tags = {"stale"};
  ToAPI(m, req);
  EXPECT_EQ(req.Text, "");
  EXPECT_EQ(req.Maybe, std::optional<std::string>("m"));
  EXPECT_EQ(req.Count, 12);
  EXPECT_EQ(FormatRFC3339(req.Seen), "2024-05-06T07:08:09Z") << "a time goes back as the time it names";
  EXPECT_EQ(req.Serial, "5");
  EXPECT_EQ(req.Names, (std::vector<std::string>{"a"})) << "null elements are no elements";
  // Cast to the plain vector it builds on, so that the elements are compared apart from the null
  // state, which the next line checks.
  EXPECT_EQ(static_cast<const std::vector<int64_t>&>(req.Ports), (std::vector<int64_t>{8080}));
  EXPECT_FALSE(req.Ports.IsNull()) << "a known list is sent, even when empty";
  EXPECT_TRUE(req.Tags.empty()) << "an unknown set sends nothing";
  EXPECT_EQ(req.Meta, (std::map<std::string, std::string>{{"k", "v"}}));

  // Copies again into the record just filled. Ports must drop its 8080 and become null, and Count
  // must fall from 12 to 0 because "twelve" cannot be read as a number. Keeping the earlier values
  // would be wrong.
  m.ports = framework::List::Null(value::Type::Number());
  m.count = String::Known("twelve");
  ToAPI(m, req);
  EXPECT_TRUE(req.Ports.IsNull()) << "a null list stays null in the request";
  EXPECT_EQ(req.Count, 0) << "text that holds no number is no number";
}

TEST(TypedSameTest, ValuesCompareAsTerraformDoesDownToNestedMembers) {
  ServerModel a;
  a.name = String::Known("web");
  a.owner = OwnerModel{String::Known("ops@example.com"), String::Null(), String::Null()};
  a.ports = std::vector<PortModel>{{Int64::Known(443), String::Known("https")}};
  struct Row {
    std::string name;
    // A plain function pointer is enough, as the lambdas in the table capture nothing.
    void (*change)(ServerModel&);
    bool same;
  };
  for (const Row& r : std::vector<Row>{
           {"itself", [](ServerModel&) {}, true},
           {"a nested list member", [](ServerModel& m) { (*m.ports)[0].protocol = String::Known("http"); }, false},
           {"a nested record member", [](ServerModel& m) { m.owner->team = String::Unknown(); }, false},
           {"an empty list is not a null one", [](ServerModel& m) { m.ports = std::vector<PortModel>{}; }, false},
           {"a null list", [](ServerModel& m) { m.ports = Nested<std::vector<PortModel>>(); }, false},
           {"one more element", [](ServerModel& m) { m.ports->push_back((*m.ports)[0]); }, false},
           {"a top-level member", [](ServerModel& m) { m.name = String::Null(); }, false},
       }) {
    SCOPED_TRACE(r.name);
    // Each row starts from its own copy, and the change must reach b alone. If the copies shared
    // their nested data, a and b would change together and the rows expecting a difference would
    // fail.
    ServerModel b = a;
    r.change(b);
    EXPECT_EQ(Same(a, b), r.same);
    // Compared both ways round, because the answer must not depend on which side was changed.
    EXPECT_EQ(Same(b, a), r.same);
  }
  ServerModel u = a, v = a;
  u.ports = v.ports = Nested<std::vector<PortModel>>::Unknown();
  EXPECT_TRUE(Same(u, v)) << "unknown equals unknown";
}

}  // namespace
}  // namespace tivrak::provider::typed
