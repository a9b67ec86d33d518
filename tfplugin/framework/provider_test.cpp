/*
 * Drives a Provider in process through its protocol calls and checks the returned values and
 * diagnostics. Fake resources, data sources and actions carry a schema and lambdas, and are served
 * under the names test_thing, test_lookup and test_poke. The lambdas run inside the protocol calls
 * and often write to locals of the test, so those locals must outlive the last call. Where a test
 * covers a whole life cycle, the state and private bytes of one response become the input of the
 * next request. A few tests call a type, the private state or the timeouts helpers directly.
 */
#include "tfplugin/framework/provider.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>

#include "tfplugin/framework/plan.h"
#include "tfplugin/framework/planmodifiers.h"
#include "tfplugin/framework/test_util.h"
#include "tfplugin/framework/timeouts.h"

namespace tivrak::tfplugin::framework {
namespace {

using testing::FuncAction;
using testing::FuncDataSource;
using testing::FuncProvider;
using testing::FuncResource;
using testing::NullStr;
using testing::Obj;
using testing::Str;
using testing::UnknownStr;
using value::Value;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Built at the first use and shared from then on, so the returned reference stays valid through
// all tests.
const Context& Ctx() {
  static const Context c = Context::Background();
  return c;
}

// Reduces diagnostics to their summaries in order, so one ElementsAre checks count, order and
// wording together. Severity is lost here: a warning and an error with the same summary look
// alike.
std::vector<std::string> Summaries(const Diagnostics& d) {
  std::vector<std::string> out;
  for (const auto& x : d) out.push_back(x.summary);
  return out;
}

// Identifiers that the platform gives with or without a type prefix.
class PrefixType final : public StringType {
 public:
  explicit PrefixType(std::string prefix) : prefix_(std::move(prefix)) {}
  std::string ToString() const override { return "PrefixType(\"" + prefix_ + "\")"; }
  // The cast gives null for any other attribute type, which makes the answer false. The prefix
  // counts too, so the types for "ctr_" and "cpc_" are not equal.
  bool Equal(const AttrType& o) const override {
    auto* p = dynamic_cast<const PrefixType*>(&o);
    return p && p->prefix_ == prefix_;
  }
  // Strips both sides, so it does not matter which one carries the prefix: "ctr_1-AB" and "1-AB"
  // both become "1-AB" and are equal, while "ctr_1-AB" and "2-XY" are not.
  bool StringSemanticEquals(const Context&, const String& prior, const String& proposed, Diagnostics*) const override {
    return Strip(prior.ValueString()) == Strip(proposed.ValueString());
  }

 private:
  // Searching backwards from position 0 can match at the start alone, so this is a starts-with
  // test. A text without the prefix comes back whole, and one prefix at most is removed.
  std::string Strip(const std::string& s) const { return s.rfind(prefix_, 0) == 0 ? s.substr(prefix_.size()) : s; }
  std::string prefix_;
};

// Puts the custom type both at the top level and inside a set element. The element also has a
// plain computed name, so two elements can agree on the identifier and still differ as values.
Schema GroupSchema() {
  return Schema{.attributes = {
                    StringAttribute("contract_id").Required().CustomType(std::make_shared<PrefixType>("ctr_")),
                    SetNestedAttribute("cp_codes",
                                       {StringAttribute("cp_code_id").Required().CustomType(
                                            std::make_shared<PrefixType>("cpc_")),
                                        StringAttribute("cp_code_name").Computed()})
                        .Required(),
                }};
}

// Takes the element type from the schema, so the set matches the attribute exactly and an empty
// list of pairs still gives a typed set. The pairs are id first, then name.
Value Codes(const Schema& s, std::vector<std::pair<Value, Value>> codes) {
  value::Type t = s.FindAttribute("cp_codes")->NestedObjectType();
  std::vector<Value> es;
  for (auto& [id, name] : codes) es.push_back(Value::Object(t, {{"cp_code_id", id}, {"cp_code_name", name}}));
  return Value::Set(t, es);
}

// After Create the API's unprefixed, reordered answer must not replace the planned texts:
// elements pair by content and keep the planned identifiers, taking the computed names.
TEST(SemanticEqualityTest, CreateKeepsPlannedTextsInsideReorderedSet) {
  FuncResource r;
  r.schema = GroupSchema();
  Schema s = r.schema;
  // Answers as the platform would: no prefixes, and code 2 before code 1. Taken as it is, this
  // would differ from the plan in all three identifiers.
  r.create = [s](const Context&, const CreateRequest&, CreateResponse* resp) {
    resp->state.SetRaw(Obj(s, {{"contract_id", Str("1-AB")},
                               {"cp_codes", Codes(s, {{Str("2"), Str("two")}, {Str("1"), Str("one")}})}}));
  };
  Provider p = testing::Serve(r);
  // The names are unknown because create computes them. The identifiers carry the configured
  // prefixes and must survive the apply.
  Value planned = Obj(s, {{"contract_id", Str("ctr_1-AB")},
                          {"cp_codes", Codes(s, {{Str("cpc_1"), UnknownStr()}, {Str("cpc_2"), UnknownStr()}})}});
  // The null prior state makes this a create. The planned value also stands in for the
  // configuration, and the private bytes are empty.
  auto resp = p.ApplyResourceChange(Ctx(), {"test_thing", Value::Null(s.Type()), planned, planned, "", {}});
  ASSERT_THAT(resp.diagnostics, IsEmpty());
  // Element "1" was paired with "cpc_1" and "2" with "cpc_2" by stripped content, not by position.
  // Each kept the planned identifier and took its own name from the answer.
  EXPECT_EQ(resp.new_state, Obj(s, {{"contract_id", Str("ctr_1-AB")},
                                    {"cp_codes", Codes(s, {{Str("cpc_1"), Str("one")}, {Str("cpc_2"), Str("two")}})}}));
}

TEST(SemanticEqualityTest, ReadKeepsPriorFormOnlyWhereMeaningIsEqual) {
  FuncResource r;
  r.schema = GroupSchema();
  Schema s = r.schema;
  // Captured by reference, so one served resource can give a different answer to each read. It
  // must be assigned before the call that uses it.
  Value answer;
  r.read = [&answer](const Context&, const ReadRequest&, ReadResponse* resp) { resp->state.SetRaw(answer); };
  Provider p = testing::Serve(r);
  Value prior =
      Obj(s, {{"contract_id", Str("ctr_1-AB")}, {"cp_codes", Codes(s, {{Str("cpc_1"), Str("one")}})}});

  // The identifiers mean the same as in the prior state, but the name is new. The prefixed texts
  // must stay and "renamed" must come through, so the choice is made per attribute and not for the
  // whole element.
  answer = Obj(s, {{"contract_id", Str("1-AB")}, {"cp_codes", Codes(s, {{Str("1"), Str("renamed")}})}});
  auto same = p.ReadResource(Ctx(), {"test_thing", prior, "", {}, {}});
  EXPECT_EQ(same.new_state,
            Obj(s, {{"contract_id", Str("ctr_1-AB")}, {"cp_codes", Codes(s, {{Str("cpc_1"), Str("renamed")}})}}));

  // Here "2-XY" and "7" match nothing in the prior state even after stripping. The equal name
  // "one" does not make the elements a pair, so the answer is stored unchanged.
  answer = Obj(s, {{"contract_id", Str("2-XY")}, {"cp_codes", Codes(s, {{Str("7"), Str("one")}})}});
  auto changed = p.ReadResource(Ctx(), {"test_thing", prior, "", {}, {}});
  EXPECT_EQ(changed.new_state, answer);
}

// Plan-time equivalence is the plan modifiers' business: planning keeps the configured text.
TEST(SemanticEqualityTest, NotAppliedWhilePlanning) {
  FuncResource r;
  r.schema = GroupSchema();
  Schema s = r.schema;
  Provider p = testing::Serve(r);
  // The prior state holds the unprefixed form and the configuration the prefixed one. They are
  // equal in meaning, so planning would return "1-AB" if it applied semantic equality.
  Value prior = Obj(s, {{"contract_id", Str("1-AB")}, {"cp_codes", Codes(s, {{Str("1"), Str("one")}})}});
  Value config = Obj(s, {{"contract_id", Str("ctr_1-AB")}, {"cp_codes", Codes(s, {{Str("1"), NullStr()}})}});
  Value proposed = Obj(s, {{"contract_id", Str("ctr_1-AB")}, {"cp_codes", Codes(s, {{Str("1"), Str("one")}})}});
  auto resp = p.PlanResourceChange(Ctx(), {"test_thing", prior, proposed, config, "", {}, {}});
  EXPECT_EQ(resp.planned_state.GetAttr("contract_id"), Str("ctr_1-AB"));
}

// Calls the type without a provider. A number where a string belongs must give false and one
// diagnostic, instead of reaching the string comparison.
TEST(SemanticEqualityTest, WrongValueTypeIsReported) {
  PrefixType t("ctr_");
  Diagnostics d;
  EXPECT_FALSE(t.SemanticEquals(Ctx(), Str("ctr_1"), Value::Int(1), &d));
  // An ASSERT, because the lines below index the first entry and must not run on an empty list.
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].summary, "Semantic Equality Check Error");
  EXPECT_THAT(d[0].detail, HasSubstr("Expected Value Type: PrefixType(\"ctr_\")\nGot Value Type: number"));
}

TEST(SemanticEqualityTest, DataSourceReadComparesWithConfig) {
  auto def = std::make_shared<FuncProvider>();
  FuncDataSource d;
  d.schema = Schema{.attributes = {StringAttribute("contract_id").Required().CustomType(std::make_shared<PrefixType>("ctr_")),
                                   StringAttribute("name").Computed()}};
  Schema s = d.schema;
  d.read = [s](const Context&, const DataSourceReadRequest& req, DataSourceReadResponse* resp) {
    // The state that read is handed already equals the configuration, so a data source needs to
    // fill in just what it computes.
    EXPECT_EQ(resp->state.Raw(), req.config.Raw());  // starts as the configuration
    resp->state.SetRaw(Obj(s, {{"contract_id", Str("1-AB")}, {"name", Str("n")}}));
  };
  def->data_sources.push_back(d);
  Provider p(def);
  // The configuration plays the part that the prior state plays for a resource: it supplies the
  // text "ctr_1-AB" that the unprefixed answer is compared with.
  auto resp = p.ReadDataSource(Ctx(), {"test_lookup", Obj(s, {{"contract_id", Str("ctr_1-AB")}}), {}, {}});
  // The contract keeps the configured form, and the computed name, absent from the configuration,
  // comes from the answer.
  EXPECT_EQ(resp.state, Obj(s, {{"contract_id", Str("ctr_1-AB")}, {"name", Str("n")}}));
}

// ---- private state ----

Schema IdSchema() {
  // Shared by the private state, apply, read and upgrade tests. It mixes a computed id that keeps
  // its prior value in plans, an optional name, a single timeouts block and a list block, because
  // an absent single block reads as null while an absent list block reads as empty.
  return Schema{.attributes = {StringAttribute("id").Computed().PlanModifiers({UseStateForUnknown()}),
                               StringAttribute("name").Optional()},
                .blocks = {TimeoutsBlock({.create = true, .del = true}),
                           ListNestedBlock("rule", {StringAttribute("match").Optional()})}};
}

// Keys set by import and read must reach plan and apply, destroy plans included.
TEST(PrivateStateTest, TravelsImportReadPlanApplyAndDestroy) {
  FuncResource r;
  r.schema = IdSchema();
  // Collects what each callback finds in its private state, in the order the calls are made. The
  // lambdas hold it by reference.
  std::vector<std::string> log;
  // Sets one attribute and one private key. The values of private keys are JSON texts, so the bare
  // word true is a valid one.
  r.import = [](const Context&, const ImportStateRequest& req, ImportStateResponse* resp) {
    EXPECT_FALSE(resp->state.SetAttribute(AttributePath().Attr("id"), String::Known(req.id)).HasError());
    EXPECT_FALSE(resp->private_state.SetKey("importing", "true").HasError());
  };
  // Proves that the key written by import arrived, then sets rule_version, which each later
  // callback looks up.
  r.read = [&log](const Context&, const ReadRequest& req, ReadResponse* resp) {
    log.push_back("read importing=" + req.private_state.GetKey("importing").value_or("-"));
    EXPECT_FALSE(resp->private_state.SetKey("importing", "").HasError());
    EXPECT_FALSE(resp->private_state.SetKey("rule_version", "3").HasError());
  };
  // Runs for ordinary and destroy plans alike. A null plan marks the destroy, and the private
  // state must be there in both cases.
  r.modify_plan = [&log](const Context&, const ModifyPlanRequest& req, ModifyPlanResponse*) {
    log.push_back(std::string(req.plan.IsNull() ? "destroy" : "plan") +
                  " rule_version=" + req.private_state.GetKey("rule_version").value_or("-"));
  };
  // Leaves the response untouched, so both the new state and the private bytes after apply come
  // from what the provider put there beforehand.
  r.update = [&log](const Context&, const UpdateRequest& req, UpdateResponse*) {
    log.push_back("update rule_version=" + req.private_state.GetKey("rule_version").value_or("-"));
  };
  r.del = [&log](const Context&, const DeleteRequest& req, DeleteResponse*) {
    log.push_back("delete rule_version=" + req.private_state.GetKey("rule_version").value_or("-"));
  };
  Provider p = testing::Serve(r);
  Schema s = r.schema;

  auto imp = p.ImportResourceState(Ctx(), {"test_thing", "abc", {}});
  ASSERT_THAT(imp.diagnostics, IsEmpty());
  ASSERT_EQ(imp.imported_resources.size(), 1u);
  // A reference into imp, so imp has to live until the read request below has been built.
  const auto& ir = imp.imported_resources[0];
  EXPECT_EQ(ir.type_name, "test_thing");
  // Partial state: the given attribute, typed nulls elsewhere, no list blocks.
  EXPECT_EQ(ir.state, Obj(s, {{"id", Str("abc")}}));
  EXPECT_TRUE(ir.state.GetAttr("timeouts").IsNull());
  // Being null is not enough: the null must carry the object type with its create and delete
  // members, or the state would not fit the schema.
  EXPECT_EQ(ir.state.GetAttr("timeouts").type(), TimeoutsType({.create = true, .del = true}));

  // Passes on the private bytes of the import, as Terraform does between import and the first
  // read.
  auto read = p.ReadResource(Ctx(), {"test_thing", ir.state, ir.private_, {}, {}});
  Value state = read.new_state;
  // The imported state has no name, so setting "n" gives a difference and the apply below becomes
  // an update.
  Value config = Obj(s, {{"name", Str("n")}});
  Value proposed = Obj(s, {{"id", Str("abc")}, {"name", Str("n")}});
  auto plan = p.PlanResourceChange(Ctx(), {"test_thing", state, proposed, config, read.private_, {}, {}});
  // Takes the private bytes from the plan and not from the read, which shows that planning hands
  // them on.
  auto apply = p.ApplyResourceChange(Ctx(), {"test_thing", state, plan.planned_state, config, plan.planned_private, {}});
  ASSERT_THAT(apply.diagnostics, IsEmpty());
  EXPECT_EQ(apply.new_state, plan.planned_state);  // Update starts from the plan

  // A null of the schema's type, used as both proposed state and configuration, is how a destroy
  // is requested.
  Value null = Value::Null(s.Type());
  // Uses the private bytes returned by apply, so the key must also have survived an update that
  // never touched it.
  auto destroy = p.PlanResourceChange(Ctx(), {"test_thing", apply.new_state, null, null, apply.private_, {}, {}});
  auto gone = p.ApplyResourceChange(Ctx(), {"test_thing", apply.new_state, null, null, destroy.planned_private, {}});
  ASSERT_THAT(gone.diagnostics, IsEmpty());
  EXPECT_TRUE(gone.new_state.IsNull());
  // One entry per callback proves that each ran once and in this order. Import writes no entry of
  // its own.
  EXPECT_THAT(log, ElementsAre("read importing=true", "plan rule_version=3", "update rule_version=3",
                               "destroy rule_version=3", "delete rule_version=3"));
}

TEST(PrivateStateTest, RefusesInvalidJSONAndForeignBytes) {
  PrivateState ps;
  EXPECT_TRUE(ps.SetKey("k", "{not json").HasError());
  // A refused value leaves no trace: the key is absent afterwards, rather than holding broken text
  // that would spoil the encoded object.
  EXPECT_FALSE(ps.GetKey("k").has_value());
  EXPECT_FALSE(ps.SetKey("k", " [1, 2] ").HasError());
  // The stored value is compacted JSON: " [1, 2] " loses its outer and inner spaces and is
  // embedded as an array, not as a quoted string.
  EXPECT_EQ(ps.Encode(), "{\"k\":[1,2]}");
  // Bytes that are not a JSON object are refused as a status, without an exception.
  EXPECT_FALSE(PrivateState::Decode("\x01\x02").ok());

  FuncResource r;
  r.schema = IdSchema();
  Provider p = testing::Serve(r);
  // The same refusal seen through the protocol: unreadable private bytes end as one diagnostic on
  // the read.
  auto resp = p.ReadResource(Ctx(), {"test_thing", Obj(r.schema, {{"id", Str("a")}}), "garbage", {}, {}});
  EXPECT_THAT(Summaries(resp.diagnostics), ElementsAre("Unable to Read Private State"));
}

// ---- apply ----

TEST(ApplyTest, CreateErrorAfterPartialStateKeepsWhatWasWritten) {
  FuncResource r;
  r.schema = IdSchema();
  // Stands for a create that made the object and failed in a later step: the id is written first,
  // then the error is added.
  r.create = [](const Context&, const CreateRequest&, CreateResponse* resp) {
    EXPECT_FALSE(resp->state.SetAttribute(AttributePath().Attr("id"), String::Known("uuid-1")).HasError());
    resp->diagnostics.AddError("Deploy failed", "later step");
  };
  Provider p = testing::Serve(r);
  Value planned = Obj(r.schema, {{"id", UnknownStr()}, {"name", Str("n")}});
  auto resp = p.ApplyResourceChange(Ctx(), {"test_thing", Value::Null(r.schema.Type()), planned, planned, "", {}});
  EXPECT_THAT(Summaries(resp.diagnostics), ElementsAre("Deploy failed"));
  // The id survives the error, so Terraform can still track the object. The name is null although
  // "n" was planned: the state holds what create wrote and is not filled up from the plan.
  EXPECT_EQ(resp.new_state, Obj(r.schema, {{"id", Str("uuid-1")}}));
}

TEST(ApplyTest, CreateWithoutStateIsAnError) {
  FuncResource r;
  r.schema = IdSchema();
  // Reports success but writes no state. Accepting that would leave an object in the platform that
  // Terraform has no record of, so the provider adds an error itself.
  r.create = [](const Context&, const CreateRequest&, CreateResponse*) {};
  Provider p = testing::Serve(r);
  Value planned = Obj(r.schema, {{"id", UnknownStr()}});
  auto resp = p.ApplyResourceChange(Ctx(), {"test_thing", Value::Null(r.schema.Type()), planned, planned, "", {}});
  EXPECT_THAT(Summaries(resp.diagnostics), ElementsAre("Missing Resource State After Create"));
}

TEST(ApplyTest, FailedDeleteKeepsPriorState) {
  FuncResource r;
  r.schema = IdSchema();
  // An error from delete means the object may still exist.
  r.del = [](const Context&, const DeleteRequest&, DeleteResponse* resp) { resp->diagnostics.AddError("Nope", ""); };
  Provider p = testing::Serve(r);
  Value prior = Obj(r.schema, {{"id", Str("a")}});
  Value null = Value::Null(r.schema.Type());
  auto resp = p.ApplyResourceChange(Ctx(), {"test_thing", prior, null, null, "", {}});
  // The state must stay as it was. A null here would make Terraform forget an object that was
  // never removed.
  EXPECT_EQ(resp.new_state, prior);
}

TEST(ReadTest, RemoveResourceWithWarning) {
  FuncResource r;
  r.schema = IdSchema();
  r.read = [](const Context&, const ReadRequest&, ReadResponse* resp) {
    // A warning does not count as a failure, so the removal on the next line still takes effect
    // and the warning reaches the user beside the null state.
    resp->diagnostics.AddWarning("Not found", "removed");
    resp->state.RemoveResource();
  };
  Provider p = testing::Serve(r);
  auto resp = p.ReadResource(Ctx(), {"test_thing", Obj(r.schema, {{"id", Str("a")}}), "", {}, {}});
  EXPECT_TRUE(resp.new_state.IsNull());
  EXPECT_THAT(Summaries(resp.diagnostics), ElementsAre("Not found"));
}

// ---- stored state ----

TEST(UpgradeTest, CurrentVersionDropsRemovedAttributesAndFillsBlocks) {
  FuncResource r;
  r.schema = IdSchema();
  Provider p = testing::Serve(r);
  // The schema sets no version, so the stored version 0 is the current one. The inner braces hold
  // the JSON text and the flat map form, here empty. The JSON has "gone", which the schema lacks,
  // and has neither timeouts nor rule.
  server::UpgradeResourceStateRequest req{"test_thing", 0, {R"({"id":"a","name":null,"gone":"x"})", {}}};
  auto resp = p.UpgradeResourceState(Ctx(), req);
  ASSERT_THAT(resp.diagnostics, IsEmpty());
  EXPECT_EQ(resp.upgraded_state, Obj(r.schema, {{"id", Str("a")}}));
  // Missing parts must be filled with null or empty values and never with unknown ones, which a
  // stored state cannot hold.
  EXPECT_TRUE(resp.upgraded_state.IsWhollyKnown());
  // State written before attributes and blocks were added reads them as null and empty.
  auto older = p.UpgradeResourceState(Ctx(), {"test_thing", 0, {R"({"id":"a"})", {}}});
  ASSERT_THAT(older.diagnostics, IsEmpty());
  EXPECT_EQ(older.upgraded_state, Obj(r.schema, {{"id", Str("a")}}));
}

// Attributes dropped from nested objects and blocks go too, at any depth; a null list block
// in stored state reads as an empty one.
TEST(UpgradeTest, DropsRemovedAttributesInsideNestedValues) {
  FuncResource r;
  r.schema = Schema{.attributes = {StringAttribute("id").Computed(),
                                   SingleNestedAttribute("meta", {StringAttribute("a").Optional()}).Optional()},
                    .blocks = {ListNestedBlock("rule", {StringAttribute("port").Optional()},
                                               {SetNestedBlock("inner", {StringAttribute("x").Optional()})}),
                               SetNestedBlock("tag", {StringAttribute("k").Optional()})}};
  // The schema nests an attribute object, a list block and a set block inside that list block, so
  // the cleanup has to recurse through both attributes and blocks.
  Provider p = testing::Serve(r);
  auto resp = p.UpgradeResourceState(
      Ctx(), {"test_thing", 0,
              {R"({"id":"a","meta":{"a":"1","old":"x"},"rule":[{"port":"80","gone":2,"inner":null}],"tag":null})",
               {}}});
  // Traced through the JSON: "old" goes from meta, "gone" goes from the first rule, the null inner
  // block becomes an empty set, and so does the null tag.
  ASSERT_THAT(resp.diagnostics, IsEmpty());
  Schema s = r.schema;
  // The expected value needs the exact nested types, because the empty inner set is compared
  // together with its element type.
  value::Type meta = *s.Type().AttributeType("meta");
  value::Type rule = s.FindBlock("rule")->ObjectType();
  value::Type inner = s.FindBlock("rule")->FindBlock("inner")->ObjectType();
  EXPECT_EQ(resp.upgraded_state,
            Obj(s, {{"id", Str("a")},
                    {"meta", Value::Object(meta, {{"a", Str("1")}})},
                    {"rule", Value::List(rule, {Value::Object(rule, {{"port", Str("80")}, {"inner", Value::Set(inner, {})}})})}}));
}

TEST(UpgradeTest, RefusesNewerVersionAndBrokenState) {
  FuncResource r;
  r.schema = IdSchema();
  Provider p = testing::Serve(r);
  // Version 1 is above the schema's version 0. The state may hold things this provider cannot
  // interpret, so it is refused and not read as far as possible.
  auto newer = p.UpgradeResourceState(Ctx(), {"test_thing", 1, {R"({"id":"a"})", {}}});
  ASSERT_THAT(Summaries(newer.diagnostics), ElementsAre("Unable to Upgrade Resource State"));
  EXPECT_THAT(newer.diagnostics[0].detail, HasSubstr("schema version 1 by a newer version of the provider"));
  // The JSON text breaks off after the colon. The test fixes that an error is reported but leaves
  // its wording open.
  auto broken = p.UpgradeResourceState(Ctx(), {"test_thing", 0, {R"({"id":)", {}}});
  EXPECT_TRUE(broken.diagnostics.HasError());
  // State that comes just as a flat map, without JSON, is refused as well.
  auto flat = p.UpgradeResourceState(Ctx(), {"test_thing", 0, {"", {{"id", "a"}}}});
  EXPECT_TRUE(flat.diagnostics.HasError());
}

// ---- validation and configuration ----

TEST(ValidateTest, ValidatorsDeprecationAndConfigChecks) {
  FuncResource r;
  r.schema = Schema{.attributes = {StringAttribute("name").Optional().Validators({StringLengthAtLeast(3)}),
                                   StringAttribute("old").Optional().Deprecated("Use name instead."),
                                   StringAttribute("other").Optional()},
                    .blocks = {ListNestedBlock("legacy", {StringAttribute("x").Optional()}).Deprecated("Gone soon.")}};
  // Works on the whole configuration after the single attributes have been checked: name and other
  // may not both be set.
  r.config_validators = {ConflictingConfig({PathExpression::MatchRoot("name"), PathExpression::MatchRoot("other")})};
  std::vector<bool> configured;
  r.validate = [&configured](const Context&, const ValidateConfigRequest&, ValidateConfigResponse*) {};
  // Records whether provider data was there each time the resource was configured.
  r.configure = [&configured](const Context&, const ConfigureRequest& req, ConfigureResponse*) {
    configured.push_back(req.provider_data.has_value());
  };
  auto def = std::make_shared<FuncProvider>();
  def->resources.push_back(r);
  def->configure = [](const Context&, const ProviderConfigureRequest&, ProviderConfigureResponse* resp) {
    // The value itself is not looked at, just whether one arrived, so any non-empty content would
    // do.
    resp->resource_data = 42;
  };
  Provider p(def);
  Schema s = r.schema;

  // An unknown name may still turn out long enough, so neither the length check nor the conflict
  // check may report it yet.
  auto unknown = p.ValidateResourceConfig(Ctx(), {"test_thing", Obj(s, {{"name", UnknownStr()}}), {}});
  EXPECT_THAT(unknown.diagnostics, IsEmpty());
  auto bad = p.ValidateResourceConfig(
      Ctx(), {"test_thing", Obj(s, {{"name", Str("ab")}, {"old", Str("x")}, {"other", Str("y")}}), {}});
  // The order is fixed: the validators and deprecations of the attributes in schema order, then
  // the checks across attributes. "ab" has two characters where three are needed, old is
  // deprecated, and name conflicts with other.
  EXPECT_THAT(Summaries(bad.diagnostics),
              ElementsAre("Invalid Attribute Value", "Attribute Deprecated", "Invalid Attribute Combination"));
  ASSERT_TRUE(bad.diagnostics[0].attribute.has_value());
  EXPECT_EQ(bad.diagnostics[0].attribute->ToString(), "name");
  EXPECT_EQ(bad.diagnostics[1].detail, "Use name instead.");

  value::Type legacy = s.FindBlock("legacy")->ObjectType();
  // One element with nothing set inside is enough for the deprecation warning of a block: what
  // counts is that the block was written.
  auto block = p.ValidateResourceConfig(
      Ctx(), {"test_thing", Obj(s, {{"legacy", Value::List(legacy, {Value::Object(legacy, {})})}}), {}});
  EXPECT_THAT(Summaries(block.diagnostics), ElementsAre("Attribute Deprecated"));

  // Validation may come before configure: the resource then sees no provider data.
  EXPECT_THAT(configured, ElementsAre(false, false, false));
  // Configures with a null provider configuration, so the 42 set above becomes available to the
  // calls that follow.
  ASSERT_THAT(p.ConfigureProvider(Ctx(), {"1.9.0", Value::Null(def->schema.Type()), {}}).diagnostics, IsEmpty());
  (void)p.ValidateResourceConfig(Ctx(), {"test_thing", Obj(s, {}), {}});
  // The fourth entry is true because the same provider object now passes on the data from
  // configure.
  EXPECT_THAT(configured, ElementsAre(false, false, false, true));
}

// A check that words its finding without a path still points at the attribute it checked; one
// that names another attribute keeps it.
TEST(ValidateTest, EveryFindingOfAnAttributesCheckCarriesThatAttributesPath) {
  // Adds its error without naming a path, so the path in the result must come from the provider.
  const ValidatorPtr pathless = MakeValidator<String>(
      "pathless", [](const Context&, const TypedValidatorRequest<String>& req, Diagnostics* diags) {
        if (req.config_value.ValueString() == "bad") diags->AddError("provided value cannot be blank");
      });
  // Sits on pair but names code itself. The provider must not overwrite a path that the check has
  // chosen.
  const ValidatorPtr elsewhere = MakeValidator<String>(
      "elsewhere", [](const Context&, const TypedValidatorRequest<String>& req, Diagnostics* diags) {
        if (!req.config_value.IsNull()) diags->AddError("needs code", "", AttributePath().Attr("code"));
      });
  testing::FuncResource r;
  r.schema = Schema{
      .attributes = {StringAttribute("code").Optional().Validators({pathless}),
                     StringAttribute("pair").Optional().Validators({elsewhere}),
                     ListNestedAttribute("rule", {StringAttribute("mode").Optional().Validators({pathless})})
                         .Optional()}};
  Provider p = testing::Serve(r);
  const Schema s = r.schema;
  const value::Type rule = s.FindAttribute("rule")->NestedObjectType();
  auto mode = [&](const char* m) { return Value::Object(rule, {{"mode", Str(m)}}); };
  // The path is the expected attribute path as text and also labels the trace when a case fails.
  struct Case {
    std::map<std::string, Value> config;
    std::string path;
  };
  // In the second case "ok" at index 0 passes and "bad" at index 1 fails, so the path must carry
  // the element's index and attribute: "rule[1].mode". In the third, the check of pair keeps its
  // own path, "code".
  const std::vector<Case> cases = {
      {{{"code", Str("bad")}}, "code"},
      {{{"rule", Value::List(rule, {mode("ok"), mode("bad")})}}, "rule[1].mode"},
      {{{"pair", Str("x")}}, "code"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto resp = p.ValidateResourceConfig(Ctx(), {"test_thing", Obj(s, c.config), {}});
    // Exactly one finding: filling in the path must not add a second diagnostic beside the one
    // without a path.
    ASSERT_EQ(resp.diagnostics.size(), 1u);
    ASSERT_TRUE(resp.diagnostics[0].attribute.has_value());
    EXPECT_EQ(resp.diagnostics[0].attribute->ToString(), c.path);
  }
}

// Terraform takes `null` for a required argument as written, at any depth: the plug-in refuses it
// while the configuration is validated, at its path, in the framework's words. Unknown is no null.
TEST(ValidateTest, ANullRequiredAttributeIsRefusedAtItsPath) {
  testing::FuncResource r;
  r.schema = Schema{
      .attributes = {StringAttribute("name").Required(), StringAttribute("note").Optional(),
                     SingleNestedAttribute("access", {StringAttribute("group").Required(),
                                                      StringAttribute("role").Optional()})
                         .Optional()},
      .blocks = {ListNestedBlock("rule", {Int64Attribute("port").Required()})}};
  Provider p = testing::Serve(r);
  const Schema s = r.schema;
  const value::Type access = s.FindAttribute("access")->NestedObjectType();
  const value::Type rule = s.FindBlock("rule")->ObjectType();
  const Value port = Value::Object(rule, {{"port", testing::Num(80)}});
  // The null carries the number type, as a null inside a typed object must match its attribute.
  const Value no_port = Value::Object(rule, {{"port", Value::Null(value::Type::Number())}});
  struct Case {
    std::map<std::string, Value> config;
    std::string refused;  // the path refused; "" when nothing is
  };
  // A null access object passes although its group is required, since what is inside is demanded
  // just where the object exists. With the object written and group null, "access.group" is
  // refused. In the list, the element with port 80 passes and the next one gives "rule[1].port".
  const std::vector<Case> cases = {
      {{{"name", Str("a")}}, ""},
      {{{"name", UnknownStr()}}, ""},
      {{{"name", NullStr()}}, "name"},
      {{{"name", Str("a")}, {"access", Value::Null(access)}}, ""},
      {{{"name", Str("a")}, {"access", Value::Object(access, {{"group", NullStr()}, {"role", Str("r")}})}},
       "access.group"},
      {{{"name", Str("a")}, {"rule", Value::List(rule, {port, no_port})}}, "rule[1].port"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refused);
    const auto resp = p.ValidateResourceConfig(Ctx(), {"test_thing", Obj(s, c.config), {}});
    if (c.refused.empty()) {
      EXPECT_THAT(resp.diagnostics, IsEmpty());
      // Nothing was refused, so there is no diagnostic for the checks below to index.
      continue;
    }
    ASSERT_EQ(resp.diagnostics.size(), 1u);
    EXPECT_EQ(resp.diagnostics[0].summary, "Missing Configuration for Required Attribute");
    // The whole text is compared, so the wording and the path inside it are both fixed: for
    // "access.group" it reads "for the access.group attribute".
    EXPECT_EQ(resp.diagnostics[0].detail,
              "Must set a configuration value for the " + c.refused +
                  " attribute as the provider has marked it as required.\n\nRefer to the provider documentation or "
                  "contact the provider developers for additional information about configurable attributes that "
                  "are required.");
    ASSERT_TRUE(resp.diagnostics[0].attribute.has_value());
    EXPECT_EQ(resp.diagnostics[0].attribute->ToString(), c.refused);
  }
}

// A whole-number attribute given a number no int64 holds is refused at validation, naming it,
// before any reader wraps the number; a secret one is named without its value.
TEST(ValidateTest, WholeNumbersOutsideTheInt64RangeAreRefused) {
  testing::FuncResource r;
  r.schema = Schema{.attributes = {Int64Attribute("config_id").Optional(), Int64Attribute("pin").Optional().Sensitive(),
                                   Float64Attribute("ratio").Optional()}};
  Provider p = testing::Serve(r);
  const Schema s = r.schema;
  // Parses from text because some of the numbers do not fit an int64 and could not be written as
  // one. The result is dereferenced unchecked, so the texts in the table must be valid numbers.
  auto num = [](const char* text) { return Value::NumberValue(*value::Number::Parse(text)); };
  struct Case {
    const char* attr;
    const char* number;
    std::string detail;  // "" when accepted
  };
  // The bounds as they appear in the message, both included.
  const std::string range = "value must be a whole number from -9223372036854775808 to 9223372036854775807";
  // Tests the edges: 9223372036854775807 is accepted and one more is refused. The sensitive pin
  // gets the same message without the "got" part. The float attribute takes 1e308, since the range
  // applies to whole-number attributes.
  const std::vector<Case> cases = {
      {"config_id", "9223372036854775807", ""},
      {"config_id", "-9223372036854775808", ""},
      {"config_id", "1e308", "Attribute config_id " + range + ", got: 1e+308"},
      {"config_id", "9223372036854775808", "Attribute config_id " + range + ", got: 9223372036854775808"},
      {"pin", "1e308", "Attribute pin " + range},
      {"ratio", "1e308", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.attr) + " = " + c.number);
    auto resp = p.ValidateResourceConfig(Ctx(), {"test_thing", Obj(s, {{c.attr, num(c.number)}}), {}});
    if (c.detail.empty()) {
      EXPECT_THAT(resp.diagnostics, IsEmpty());
      continue;
    }
    ASSERT_EQ(resp.diagnostics.size(), 1u);
    EXPECT_EQ(resp.diagnostics[0].summary, "Invalid Attribute Value");
    // Compares the complete detail, so a value added to the message of pin would fail the test.
    EXPECT_EQ(resp.diagnostics[0].detail, c.detail);
    ASSERT_TRUE(resp.diagnostics[0].attribute.has_value());
    EXPECT_EQ(resp.diagnostics[0].attribute->ToString(), c.attr);
  }
}

TEST(SchemaTest, DuplicateTypeNamesAndBadSchemasAreReported) {
  auto def = std::make_shared<FuncProvider>();
  FuncResource a;
  // A default needs a computed attribute, as the provider is the one that supplies the value. This
  // one is just optional, which makes the schema invalid.
  a.schema = Schema{.attributes = {StringAttribute("x").Optional().Default(StaticString("d"))}};
  // The same definition twice gives two resources with one type name.
  def->resources = {a, a};
  Provider p(def);
  auto resp = p.GetProviderSchema(Ctx(), {});
  // The duplicate is reported once, and the schema of the shared name is also reported once, not
  // per copy.
  EXPECT_THAT(Summaries(resp.diagnostics), ElementsAre("Duplicate Resource Type Defined", "Invalid Schema"));
}

// A data source's block that the configuration never writes is reported with the schema answer, at
// any depth: Terraform plans such a block empty, not unknown, when the read waits for apply. A
// block with anything to configure, a resource's computed block and a computed nested attribute
// pass.
TEST(SchemaTest, ADataSourceResultServedAsABlockIsReported) {
  // Builds a block in which nothing can be configured, because both of its attributes are
  // computed.
  const auto read_only = [](std::string name) {
    return SetNestedBlock(std::move(name), {StringAttribute("name").Computed(), Int64Attribute("size").Computed()});
  };
  struct Case {
    const char* what;
    Schema schema;
    std::vector<std::string> reported;  // the details' block paths
  };
  // In the second case the outer filter has an optional key and passes, but matches inside it does
  // not, hence "filter.matches". In the third, the optional zone inside the nested attribute makes
  // the whole block configurable. The last uses an attribute in place of a block.
  const std::vector<Case> cases = {
      {"a computed-only block", Schema{.attributes = {StringAttribute("id").Required()}, .blocks = {read_only("items")}},
       {"items"}},
      {"one inside a block with an argument",
       Schema{.blocks = {ListNestedBlock("filter", {StringAttribute("key").Optional()}, {read_only("matches")})}},
       {"filter.matches"}},
      {"a block whose only argument is inside a nested attribute",
       Schema{.blocks = {SingleNestedBlock(
                  "where", {SingleNestedAttribute("at", {StringAttribute("zone").Optional()}).Optional()})}},
       {}},
      {"a computed nested attribute",
       Schema{.attributes = {SetNestedAttribute("items", {StringAttribute("name").Computed()}).Computed()}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto def = std::make_shared<FuncProvider>();
    FuncDataSource ds;
    ds.schema = c.schema;
    def->data_sources = {ds};
    FuncResource r;
    // The resource always carries the kind of block that is refused for a data source. It must add
    // no finding, which limits the rule to data sources.
    r.schema = Schema{.attributes = {StringAttribute("id").Computed()}, .blocks = {read_only("items")}};
    def->resources = {r};
    Provider p(def);
    std::vector<std::string> details;
    // The loop binds to a member of the temporary response, which keeps the whole response alive
    // until the loop ends.
    for (const auto& d : p.GetProviderSchema(Ctx(), {}).diagnostics) details.push_back(d.summary + ": " + d.detail);
    std::vector<std::string> want;
    // Rebuilds the full message from the path, so a case with no paths expects no diagnostics at
    // all.
    for (const std::string& path : c.reported) {
      want.push_back("Invalid Schema: Data source test_lookup, block " + path +
                     ": a result the configuration never writes is a computed nested attribute; as a block it "
                     "plans empty when the read waits for apply");
    }
    EXPECT_EQ(details, want);
  }
}

// Metadata names the types without asking any for its schema; a call asks the type it names, once,
// and only the schema answer asks the others.
TEST(SchemaTest, SchemasWaitForTheFirstCallThatNeedsThem) {
  // Counts how often its schema is asked for, then answers as the base class does.
  struct Counted : FuncResource {
    std::atomic<int>* calls = nullptr;
    void Schema(const Context& ctx, SchemaResponse* resp) override {
      calls->fetch_add(1);
      FuncResource::Schema(ctx, resp);
    }
  };
  struct Def : FuncProvider {
    std::atomic<int> calls{0};
    std::vector<ResourceFactory> Resources(const Context&) override {
      std::vector<ResourceFactory> out;
      for (const char* name : {"test_a", "test_b"}) {
        // Captures name by value: it points at a string literal and stays valid after the loop,
        // while a reference to the loop variable would dangle. It also captures this, so the
        // definition must outlive the factories.
        out.push_back([this, name] {
          auto r = std::make_unique<Counted>();
          r->type_name = name;
          r->schema = framework::Schema{.attributes = {StringAttribute("x").Optional()}};
          // The counter belongs to the definition and not to the resource, because a factory makes
          // a new resource on each call and a counter inside it would start over.
          r->calls = &calls;
          return r;
        });
      }
      return out;
    }
  };
  auto def = std::make_shared<Def>();
  Provider p(def);
  auto meta = p.GetMetadata(Ctx(), {});
  EXPECT_THAT(meta.resources, ElementsAre("test_a", "test_b"));
  EXPECT_TRUE(meta.server_capabilities.plan_destroy);
  // Both names are known at this point, yet no schema was built.
  EXPECT_EQ(def->calls.load(), 0);
  (void)p.ValidateResourceConfig(Ctx(), {"test_b", Value::Null(value::Type::Dynamic()), {}});
  (void)p.ValidateResourceConfig(Ctx(), {"test_b", Value::Null(value::Type::Dynamic()), {}});
  // Two calls for test_b ask for its schema once, and test_a is not asked. The results are thrown
  // away because just the count matters.
  EXPECT_EQ(def->calls.load(), 1);
  EXPECT_EQ(p.GetProviderSchema(Ctx(), {}).resource_schemas.size(), 2u);
  // The full answer needs both schemas. test_b is already resolved, so the count rises by one,
  // from 1 to 2.
  EXPECT_EQ(def->calls.load(), 2);
  EXPECT_EQ(p.GetProviderSchema(Ctx(), {}).resource_schemas.size(), 2u);
  // A second full answer is served from what is already resolved.
  EXPECT_EQ(def->calls.load(), 2);
}

TEST(SchemaTest, ProtocolSchemaAndCapabilities) {
  auto def = std::make_shared<FuncProvider>();
  FuncResource r;
  // Gives each protocol field something to show: a plain and a Markdown description, a nested set,
  // a sensitive attribute, and deprecation both on an attribute and on a block.
  r.schema = Schema{.description = "Manages a thing.",
                    .attributes = {StringAttribute("id").Computed().Description("ID").MarkdownDescription("The `id`."),
                                   SetNestedAttribute("tags", {StringAttribute("k").Required()}).Optional().Sensitive(),
                                   StringAttribute("old").Optional().Deprecated("Use id.")},
                    .blocks = {TimeoutsBlock({.create = true}),
                               ListNestedBlock("legacy", {StringAttribute("x").Optional()}).Deprecated("Gone soon.")}};
  def->resources.push_back(r);
  FuncDataSource d;
  d.schema = Schema{.deprecation_message = "Use test_other instead.",
                    .attributes = {StringAttribute("name").Optional().Validators({StringLengthAtLeast(3)}),
                                   StringAttribute("id").Optional()}};
  d.config_validators = {ExactlyOneOfConfig({PathExpression::MatchRoot("name"), PathExpression::MatchRoot("id")})};
  // The resource-style own check, which runs after the declared validators. Its error names the
  // path itself.
  d.validate = [](const Context&, const ValidateConfigRequest& req, ValidateConfigResponse* resp) {
    String id;
    resp->diagnostics.Append(req.config.GetAttribute(AttributePath().Attr("id"), &id));
    // The known test comes first, so a null or unknown id is never compared.
    if (id.IsKnown() && id.ValueString() == "0") resp->diagnostics.AddError("Invalid ID", "no zero", AttributePath().Attr("id"));
  };
  def->data_sources.push_back(d);
  Provider p(def);
  auto resp = p.GetProviderSchema(Ctx(), {});
  ASSERT_THAT(resp.diagnostics, IsEmpty());
  EXPECT_TRUE(resp.server_capabilities.plan_destroy);
  const value::Schema& s = resp.resource_schemas.at("test_thing");
  EXPECT_EQ(s.block.description, "Manages a thing.");
  ASSERT_EQ(s.block.attributes.size(), 3u);
  // With both forms given, the Markdown text wins over the plain "ID", and the kind says so.
  EXPECT_EQ(s.block.attributes[0].description, "The `id`.");
  EXPECT_EQ(s.block.attributes[0].description_kind, value::StringKind::kMarkdown);
  ASSERT_TRUE(s.block.attributes[1].nested);
  EXPECT_EQ(s.block.attributes[1].nested->nesting, value::NestingMode::kSet);
  EXPECT_TRUE(s.block.attributes[1].sensitive);
  EXPECT_TRUE(s.block.attributes[2].deprecated);
  EXPECT_EQ(s.block.attributes[2].deprecation_message, "Use id.");
  // Without a deprecation the message is empty, so a client can show the message without looking
  // at the flag.
  EXPECT_EQ(s.block.attributes[0].deprecation_message, "");
  ASSERT_EQ(s.block.block_types.size(), 2u);
  // The blocks keep their declared order, and timeouts is a single nested block, not a list.
  EXPECT_EQ(s.block.block_types[0].type_name, "timeouts");
  EXPECT_EQ(s.block.block_types[0].nesting, value::NestingMode::kSingle);
  EXPECT_FALSE(s.block.block_types[0].block->deprecated);
  EXPECT_TRUE(s.block.block_types[1].block->deprecated);
  EXPECT_EQ(s.block.block_types[1].block->deprecation_message, "Gone soon.");
  // Terraform 1.15 reads the message itself, beside the flag.
  const value::Schema& ds = resp.data_source_schemas.at("test_lookup");
  EXPECT_TRUE(ds.block.deprecated);
  EXPECT_EQ(ds.block.deprecation_message, "Use test_other instead.");
  auto warn = p.ValidateDataResourceConfig(Ctx(), {"test_lookup", Obj(d.schema, {{"id", Str("1")}})});
  // With just id set, the exactly-one rule holds and "1" is accepted, so the deprecation of the
  // data source itself is all that remains.
  EXPECT_THAT(Summaries(warn.diagnostics), ElementsAre("Data Source Deprecated"));
  EXPECT_EQ(warn.diagnostics[0].detail, "Use test_other instead.");
  // Data sources run attribute validators, configuration validators and their own check.
  auto bad = p.ValidateDataResourceConfig(Ctx(), {"test_lookup", Obj(d.schema, {{"name", Str("ab")}, {"id", Str("0")}})});
  // Four stages in order: the deprecation of the type, the length check ("ab" has two characters
  // of three), the exactly-one rule broken by two values, and the own check that refuses "0".
  EXPECT_THAT(Summaries(bad.diagnostics), ElementsAre("Data Source Deprecated", "Invalid Attribute Value",
                                                      "Invalid Attribute Combination", "Invalid ID"));
  auto unknown = p.ValidateDataResourceConfig(Ctx(), {"test_lookup", Obj(d.schema, {{"name", UnknownStr()}})});
  // With name unknown, neither its length nor the exactly-one rule can be decided, so both stay
  // silent until the value is known.
  EXPECT_THAT(Summaries(unknown.diagnostics), ElementsAre("Data Source Deprecated"));
}

// ---- actions and timeouts ----

TEST(ActionTest, InvokeSendsProgressAndDiagnostics) {
  auto def = std::make_shared<FuncProvider>();
  FuncAction a;
  a.schema = Schema{.attributes = {StringAttribute("target").Required(), TimeoutsAttribute({.invoke = true})}};
  // Progress goes out through a callback while the action runs, whereas diagnostics gather in the
  // response and come back at the end.
  a.invoke = [](const Context&, const InvokeRequest& req, InvokeResponse* resp) {
    String t;
    EXPECT_FALSE(req.config.GetAttribute(AttributePath().Attr("target"), &t).HasError());
    resp->send_progress("starting " + t.ValueString());
    resp->send_progress("done");
    resp->diagnostics.AddWarning("Next step", "Apply the change.");
  };
  def->actions.push_back(a);
  Provider p(def);
  std::vector<std::string> progress;
  auto resp = p.InvokeAction(Ctx(), {"test_poke", Obj(a.schema, {{"target", Str("x")}}), {}},
                             [&progress](const server::InvokeActionProgress& e) { progress.push_back(e.message); });
  // The messages arrived one by one in the order sent, and none was lost by the time the call
  // returned.
  EXPECT_THAT(progress, ElementsAre("starting x", "done"));
  EXPECT_THAT(Summaries(resp.diagnostics), ElementsAre("Next step"));
}

TEST(TimeoutsTest, BlockAndAttributeSayWhatTheyHold) {
  // Descriptions are keyed by the operation's name as the configuration writes it, so the option
  // del answers to the key "delete".
  const TimeoutsOptions opts{.create = true, .del = true, .descriptions = {{"create", "Own words."}}};
  const Block b = TimeoutsBlock(opts);
  const Attribute a = TimeoutsAttribute(opts);
  EXPECT_EQ(b.description, "How long the operations may take before they fail.");
  EXPECT_EQ(a.description, b.description);
  // One attribute per enabled operation, create before delete. Update was not enabled and gets
  // none.
  ASSERT_EQ(b.attributes.size(), 2u);
  EXPECT_EQ(b.attributes[0].description, "Own words.");
  EXPECT_EQ(b.attributes[1].description,
            R"(How long the delete operation may take, as a duration such as "30s", "10m" or "2h45m" (units s, m and h).)");
  // A declared default is stated where the standard text is used; the product's own words stay.
  const Block with = TimeoutsBlock({.create = true,
                                    .del = true,
                                    .descriptions = {{"create", "Own words."}},
                                    .defaults = {{"create", std::chrono::minutes(5)}, {"delete", std::chrono::minutes(90)}}});
  // The five-minute default of create is not added to a custom description. Delete uses the
  // standard text, and its 90 minutes are written as "1h30m".
  EXPECT_EQ(with.attributes[0].description, "Own words.");
  EXPECT_EQ(with.attributes[1].description,
            R"(How long the delete operation may take, as a duration such as "30s", "10m" or "2h45m" (units s, m and h); 1h30m when not set.)");
}

TEST(TimeoutsTest, ReadsDurationsWithFallback) {
  TimeoutsOptions opts{.create = true, .update = true};
  value::Type t = TimeoutsType(opts);
  // The object leaves update out, so that member is null and has to fall back.
  Timeouts set = *Timeouts::FromTerraform(Value::Object(t, {{"create", Str("10m")}}));
  Duration d{};
  // The configured "10m" wins over the fallback of two minutes.
  EXPECT_THAT(set.Create(std::chrono::minutes(2), &d), IsEmpty());
  EXPECT_EQ(d, std::chrono::minutes(10));
  // Update is not set, so the fallback is used. The same variable still held ten minutes, so this
  // also shows that the result is overwritten.
  EXPECT_THAT(set.Update(std::chrono::minutes(2), &d), IsEmpty());
  EXPECT_EQ(d, std::chrono::minutes(2));
  // A timeouts value that is null as a whole falls back in the same way as a single missing entry.
  EXPECT_THAT(Timeouts::Null(opts).Create(std::chrono::minutes(3), &d), IsEmpty());
  EXPECT_EQ(d, std::chrono::minutes(3));
  Timeouts bad = *Timeouts::FromTerraform(Value::Object(t, {{"create", Str("ten")}}));
  // "ten" is no duration. The reader reports it and does not quietly use the fallback.
  EXPECT_THAT(Summaries(bad.Create(std::chrono::minutes(2), &d)), ElementsAre("Timeout Cannot Be Parsed"));
}

}  // namespace
}  // namespace tivrak::tfplugin::framework

namespace tivrak::tfplugin::framework {
namespace {

// A timeouts entry that is no duration is refused when the configuration is validated, in the
// block of a resource as in the attribute of an action.
TEST(TimeoutsTest, ValidationRefusesTextsThatAreNoDuration) {
  auto def = std::make_shared<testing::FuncProvider>();
  testing::FuncResource r;
  r.schema = Schema{.attributes = {StringAttribute("name").Optional()},
                    .blocks = {TimeoutsBlock({.create = true, .del = true})}};
  testing::FuncAction a;
  a.schema = Schema{.attributes = {TimeoutsAttribute({.invoke = true})}};
  def->resources.push_back(r);
  def->actions.push_back(a);
  Provider p(def);
  const Context ctx = Context::Background();
  value::Type rt = TimeoutsType({.create = true, .del = true});
  value::Type at = TimeoutsType({.invoke = true});
  struct Case {
    std::string text;
    bool fails;
  };
  // "1h30m" shows that units may be combined, while "30" fails because a number without a unit is
  // not a duration.
  for (const Case& c : {Case{"10m", false}, Case{"1h30m", false}, Case{"ten", true}, Case{"30", true},
                        Case{"", true}}) {
    auto res = p.ValidateResourceConfig(
        ctx, {"test_thing", testing::Obj(r.schema, {{"timeouts", Value::Object(rt, {{"create", testing::Str(c.text)}})}}),
              {}});
    // The text is printed on failure, since the loop sets no trace of its own.
    EXPECT_EQ(res.diagnostics.HasError(), c.fails) << c.text;
    if (c.fails) {
      ASSERT_EQ(res.diagnostics.size(), 1u);
      ASSERT_TRUE(res.diagnostics[0].attribute.has_value());
      // The path reaches into the block and names the entry, not just the block.
      EXPECT_EQ(res.diagnostics[0].attribute->ToString(), "timeouts.create");
    }
    auto act = p.ValidateActionConfig(
        ctx, {"test_poke", testing::Obj(a.schema, {{"timeouts", Value::Object(at, {{"invoke", testing::Str(c.text)}})}})});
    // The action holds its timeouts in an attribute where the resource uses a block, and both must
    // judge the same text alike.
    EXPECT_EQ(act.diagnostics.HasError(), c.fails) << c.text;
  }
  // An unknown timeout cannot be parsed yet, so it passes and is left for a later call to judge.
  auto unknown = p.ValidateResourceConfig(
      ctx, {"test_thing", testing::Obj(r.schema, {{"timeouts", Value::Object(rt, {{"create", testing::UnknownStr()}})}}),
            {}});
  EXPECT_THAT(unknown.diagnostics, ::testing::IsEmpty());
}

}  // namespace
}  // namespace tivrak::tfplugin::framework

namespace tivrak::tfplugin::framework {
namespace {

// Failed checks of a sensitive attribute, or of anything nested in one, name the attribute but
// never show the configured value; other attributes still show theirs.
TEST(ValidateTest, SensitiveValuesStayOutOfDiagnostics) {
  testing::FuncResource r;
  // Shared by position below: 0 accepts the single text "a", 1 accepts one lowercase letter, and 2
  // applies the first rule to each list element.
  std::vector<ValidatorPtr> checks = {StringOneOf({"a"}), StringRegexMatches("^[a-z]$"),
                                      ValuesAre({StringOneOf({"a"})})};
  // Password is not marked sensitive itself. It sits inside the sensitive login, so the protection
  // has to be inherited from the parent. Plain is the counterpart that may show its value.
  r.schema = Schema{.attributes = {
                        StringAttribute("secret").Optional().Sensitive().Validators({checks[0], checks[1]}),
                        Int64Attribute("pin").Optional().Sensitive().Validators({Int64Between(1, 9), Int64OneOf({1})}),
                        ListAttribute("keys", value::Type::String()).Optional().Sensitive().Validators(
                            {checks[2], ListUniqueValues()}),
                        SingleNestedAttribute("login", {StringAttribute("password").Optional().Validators({checks[0]})})
                            .Optional()
                            .Sensitive(),
                        StringAttribute("plain").Optional().Validators({checks[0]}),
                    }};
  Provider p = testing::Serve(r);
  Schema s = r.schema;
  value::Type login = *s.Type().AttributeType("login");
  // Two equal elements, so the list fails the element check twice and the uniqueness check once.
  Value keys = Value::List(value::Type::String(), {Str("hunter2"), Str("hunter2")});
  // Each value breaks all the checks of its attribute: 4242, for example, is neither between 1 and
  // 9 nor equal to 1.
  auto resp = p.ValidateResourceConfig(
      Ctx(), {"test_thing",
              Obj(s, {{"secret", Str("hunter2")},
                      {"pin", Value::Int(4242)},
                      {"keys", keys},
                      {"login", Value::Object(login, {{"password", Str("hunter2")}})},
                      {"plain", Str("visible")}}),
              {}});
  std::vector<std::string> at;
  for (const auto& d : resp.diagnostics) {
    ASSERT_TRUE(d.attribute.has_value());
    at.push_back(d.attribute->ToString());
    EXPECT_EQ(d.summary, "Invalid Attribute Value");
    // The secret text must be absent from the detail of each finding, whichever attribute it
    // belongs to.
    EXPECT_THAT(d.detail, ::testing::Not(HasSubstr("hunter2")));
    EXPECT_THAT(d.detail, ::testing::Not(HasSubstr("4242")));
    // The path was added to the list just above, so there is always a last entry to compare.
    if (at.back() == "plain") {
      // Proves that hiding is tied to the sensitive mark: an ordinary attribute still shows the
      // refused value in quotes.
      EXPECT_THAT(d.detail, HasSubstr("\"visible\""));
    }
  }
  // Nine findings in schema order, and within an attribute in the order of its validators. The
  // first two for keys come from the element check and the third from the uniqueness check, which
  // points at the repeated element, index 1.
  EXPECT_THAT(at, ElementsAre("secret", "secret", "pin", "pin", "keys[0]", "keys[1]", "keys[1]", "login.password",
                              "plain"));
}

}  // namespace
}  // namespace tivrak::tfplugin::framework
