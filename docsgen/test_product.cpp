/*
 * Defines a small product of made-up resource types and one data source, in both the typed
 * framework and the schema-map SDK, for tests of page generation to read. Their steps mostly do
 * nothing, as what matters is the schema, the rules and the statements beside them. One table of
 * rules feeds both `Gate` and `Lock`, which take it through `KindRules` and share one list of
 * attribute names. `TestProduct` gathers the types, and `TestCatalog` hands it to `BuildCatalog`
 * on first use and keeps the result for the rest of the run.
 */
#include "docsgen/test_product.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "provider/core/timeouts/timeouts.h"
#include "tfplugin/framework/planmodifiers.h"
#include "tfplugin/framework/timeouts.h"
#include "tfplugin/framework/validators.h"
#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::docsgen {

namespace framework = tfplugin::framework;
namespace sdk = tfplugin::sdk;
namespace value = tfplugin::value;

namespace {

// Refuses any change of the attribute it sits on (as the update refusals of the provider core do).
class Fixed final : public framework::StringPlanModifier {
 public:
  std::string Description() const override { return "no update"; }
  void ModifyTyped(const Context&, const framework::TypedPlanModifierRequest<framework::String>&,
                   framework::TypedPlanModifierResponse<framework::String>*) const override {}
  // The rule is built for whatever path is passed in, so the same class serves both `plant` and
  // `site` in `Widget`, and the refusal is stated as data that can be read without running a plan.
  std::optional<tfplugin::value::Rule> StatedRule(const std::string& path) const override {
    return tfplugin::value::Rule::NotChangeable(path);
  }
};

// A check that says nothing of what it refuses.
class Mute final : public framework::StringValidator {
 public:
  // These words are the one hint the validator gives: it has no stated rule, and `ValidateTyped`
  // adds no diagnostics, so `mood` takes whatever string it is given.
  std::string Description() const override { return "value must please"; }
  void ValidateTyped(const Context&, const framework::TypedValidatorRequest<framework::String>&,
                     framework::Diagnostics*) const override {}
};

// A typed resource with what a page shows of one: a one-of check, a static default, a sensitive
// and a deprecated attribute, a nested attribute, checks whose rule the description already says
// or does not; it has no import step.
class Widget final : public framework::Resource {
 public:
  void Metadata(const Context&, const framework::MetadataRequest&, framework::MetadataResponse* resp) override {
    resp->type_name = "tivrak_test_widget";
  }
  void Schema(const Context&, framework::SchemaResponse* resp) override {
    resp->schema.description = "Manages a widget.";
    // Several attributes come in contrasting pairs. `kind` names A and B in its description while
    // `mode` leaves its values to the check. `label` says "3 to 64" just as its check does, and
    // `share` says 0-100, but `size` mentions 8 as the usual size, not as the upper limit of its 1
    // to 8 check. `plant` says it cannot be changed and `site`, with the same modifier, does not.
    // Rewording a description can therefore move an attribute from one case to the other.
    resp->schema.attributes = {
        framework::StringAttribute("id").Computed().Description("The widget's ID."),
        framework::StringAttribute("mode")
            .Optional()
            .Computed()
            .Description("How the widget runs")
            .Validators({framework::StringOneOf({"FAST", "SLOW"})})
            .Default(framework::StaticString("FAST")),
        framework::StringAttribute("kind")
            .Required()
            .Description("The kind: A or B.")
            .Validators({framework::StringOneOf({"A", "B"})}),
        framework::StringAttribute("token").Optional().Sensitive().Description("A secret token."),
        framework::StringAttribute("old").Optional().Deprecated("Use kind instead.").Description("The old kind."),
        framework::SingleNestedAttribute("owner", {framework::StringAttribute("email").Required()})
            .Optional()
            .Description("Who owns it."),
        framework::StringAttribute("power")
            .Optional()
            .Description("Whether the widget is on.")
            .Validators({framework::Accepting({"on", "off"}, "In any letter case.", framework::StringLengthAtLeast(2))}),
        framework::StringAttribute("label")
            .Optional()
            .Description("A label: 3 to 64 letters.")
            .Validators({framework::StringLengthBetween(3, 64)})
            .PlanModifiers({framework::RequiresReplace()}),
        framework::Int64Attribute("share")
            .Optional()
            .Description("Its share (0-100).")
            .Validators({framework::Int64Between(0, 100)}),
        framework::StringAttribute("size")
            .Optional()
            .Description("Its size: 8 is the usual.")
            .Validators({framework::StringLengthBetween(1, 8)}),
        framework::StringAttribute("plant")
            .Optional()
            .Description("Where it is made. It cannot be changed after creation.")
            .PlanModifiers({std::make_shared<Fixed>()}),
        framework::StringAttribute("site")
            .Optional()
            .Description("Where it stands.")
            .PlanModifiers({std::make_shared<Fixed>()}),
        framework::StringAttribute("mood").Optional().Description("How it feels.").Validators({std::make_shared<Mute>()}),
        // One the platform fills in where the configuration leaves it out.
        framework::StringAttribute("color").Optional().Computed().Description("Its color."),
        framework::StringAttribute("glaze").Optional().Computed().Description("Its glaze."),
        // One entry with a text of its own that says its default its own way, one with the
        // toolkit's text.
        framework::TimeoutsAttribute({.create = true,
                                      .update = true,
                                      .descriptions = {{"create", "How long a build may take. By default it's 1h."}},
                                      .defaults = {{"create", std::chrono::hours(1)},
                                                   {"update", std::chrono::minutes(30)}}}),
    };
    // A block the configuration must hold, which Terraform cannot mark required.
    resp->schema.blocks = {framework::ListNestedBlock("frame", {framework::StringAttribute("wood").Optional()})
                               .Description("What holds it.")
                               .Validators({framework::Demanding(framework::SizeAtLeast(1))})};
  }
  // The four steps leave their responses untouched; what can be said of a widget comes from its
  // schema and from the answers below.
  void Create(const Context&, const framework::CreateRequest&, framework::CreateResponse*) override {}
  void Read(const Context&, const framework::ReadRequest&, framework::ReadResponse*) override {}
  void Update(const Context&, const framework::UpdateRequest&, framework::UpdateResponse*) override {}
  void Delete(const Context&, const framework::DeleteRequest&, framework::DeleteResponse*) override {}
  // Goes with the empty `Delete`: removing the resource from the configuration touches nothing on
  // the platform, and the text gives the reason in words.
  tfplugin::value::Destroys DestroysAnswer() const override {
    return tfplugin::value::Destroys::OnlyForgets("the widget stays as it is");
  }
  // `glaze` and `color` have the same shape, optional and computed without a default. This
  // statement is what sets them apart, so `color` has to stay without one to keep the contrast.
  std::vector<tfplugin::value::Stated> StatedAnswer() const override {
    return {tfplugin::value::Stated::Text("glaze", "Left out, the platform glazes it anew.")};
  }
  // Said of an import it has not: the tables' check names that.
  tfplugin::value::ImportStores ImportStoresAnswer() const override {
    return {.stores = "An import stores every part.", .apply = "An apply drops the others.", .match = "List them all."};
  }
};

// A typed data source whose `tree` repeats its own shape five levels deep (the deepest without
// `tree`), with a rule between two attributes and one across the configuration.
std::vector<framework::Attribute> Level(int depth) {
  // `depth` counts the levels still to build, this one included. `Forest` puts Level(5) under its
  // top `tree`, and the levels at depth 5, 4, 3 and 2 each add a further `tree`. That makes five
  // nested lists, and the nodes of the innermost hold `name` and `owner` alone.
  std::vector<framework::Attribute> attrs = {
      framework::StringAttribute("name").Computed().Description("The node's name."),
      framework::SingleNestedAttribute("owner", {framework::StringAttribute("email").Computed().Description("Mail.")})
          .Computed()
          .Description("Who owns the node."),
  };
  // Ends the recursion: at depth 1 no child list is added. The members of a level are otherwise
  // the same at all depths, which is what makes the shape repeat.
  if (depth > 1) {
    attrs.push_back(framework::ListNestedAttribute("tree", Level(depth - 1)).Computed().Description("Its children."));
  }
  return attrs;
}

// The two lookups are held together by two separate rules. `ConflictsWith` on `by_name` refuses a
// configuration that sets both, and the config validator refuses one that sets neither, so exactly
// one of `by_name` and `by_id` has to be given.
class Forest final : public framework::DataSource {
 public:
  void Metadata(const Context&, const framework::MetadataRequest&, framework::MetadataResponse* resp) override {
    resp->type_name = "tivrak_test_forest";
  }
  void Schema(const Context&, framework::SchemaResponse* resp) override {
    using framework::PathExpression;
    resp->schema.description = "Reads a forest.";
    // The conflict is declared on `by_name` alone; `by_id` carries no validator, so a reader of
    // that attribute has to find the conflict from the other side. `region` and `season` are in
    // neither rule.
    resp->schema.attributes = {
        framework::StringAttribute("by_name")
            .Optional()
            .Description("Finds the forest by its name.")
            .Validators({framework::ConflictsWith({PathExpression::MatchRoot("by_id")})}),
        framework::StringAttribute("by_id").Optional().Description("Finds the forest by its ID."),
        framework::StringAttribute("region").Optional().Description("Where to look."),
        framework::StringAttribute("season").Optional().Computed().Description("When to look."),
        framework::ListNestedAttribute("tree", Level(5)).Computed().Description("The trees."),
    };
  }
  std::vector<framework::ConfigValidatorPtr> ConfigValidators(const Context&) override {
    using framework::PathExpression;
    // Declared on the whole data source because a validator on one attribute would belong to that
    // attribute, while this condition fails precisely when both are absent.
    return {framework::AtLeastOneOfConfig({PathExpression::MatchRoot("by_name"), PathExpression::MatchRoot("by_id")})};
  }
  void Read(const Context&, const framework::DataSourceReadRequest&, framework::DataSourceReadResponse*) override {}
  tfplugin::value::NothingMatches NothingMatchesAnswer() const override {
    // The names are plain strings that refer to the schema above, so renaming `tree`, `by_name` or
    // `by_id` there means changing them here too; the compiler does not tie them together.
    return tfplugin::value::NothingMatches::Empty("tree").UnmatchedFails({"by_name", "by_id"});
  }
};

// Shared by the schema-map types as a step that succeeds: it returns no diagnostics and leaves the
// resource data as it was, setting no ID.
sdk::Diagnostics Nothing(const Context&, sdk::ResourceData&, const sdk::Meta&) { return {}; }

// A schema-map resource whose blocks all share two long member lines (the rule formats' `locked`
// and `uuid`), with exactly one of three of them required (declared on two, as products do), a
// conflict, and a timeouts block of its own whose time it leaves to the toolkit's default.
sdk::Resource Behaviors() {
  // Builds one behavior block around a single member of its own. behavior("level") yields `level`,
  // `locked` and `uuid`; the last two have identical texts in all three blocks, so an edit to
  // either here changes them all alike. The caller adds the block's own description to the builder
  // it gets back.
  auto behavior = [](const char* own) {
    return sdk::ListOf(sdk::Block({
                           {own, sdk::String().Optional().Description("What this behavior alone takes.")},
                           {"locked", sdk::Bool().Optional().Description(
                                          "Whether a representative has locked the behavior, so that you cannot "
                                          "change it; for internal use only.")},
                           {"uuid", sdk::String().Optional().Description(
                                        "Marks a behavior that holds advanced parts, which must be kept as they "
                                        "are when the tree changes; for internal use only.")},
                       }))
        .Optional()
        .MaxItems(1);
  };
  // Full paths from the root of the resource. The index 0 works because `kind` is a list limited
  // to one item; with a higher limit these paths would still point at the first item alone.
  const std::vector<std::string> one = {"kind.0.gzip", "kind.0.brotli", "kind.0.cache"};
  // `cache` carries no ExactlyOneOf itself but is in the list the other two use. A configuration
  // with just `cache` therefore satisfies them, and one with `cache` and `gzip` breaks them.
  sdk::Resource kind = sdk::Block({
      {"gzip", behavior("level").Description("Compresses with gzip.").ExactlyOneOf(one)},
      {"brotli", behavior("quality").Description("Compresses with brotli.").ExactlyOneOf(one)},
      {"cache", behavior("ttl").Description("Caches the answer.")},
  });
  sdk::Resource r;
  r.description = "Manages behaviors.";
  // As with the group above, the conflict is declared on one side: `label` names `note`, and
  // `note` says nothing of it.
  r.schema = {
      {"kind", sdk::ListOf(kind).Required().MaxItems(1).Description("The behaviors.")},
      {"label", sdk::String().Optional().Description("A label.").ConflictsWith({"note"})},
      {"note", sdk::String().Optional().Description("A note.")},
      {"timeouts", provider::timeouts::Block("How long it may take.")},
  };
  // One function fills all four steps, as none of them has work to do for a type that is there to
  // be described.
  r.create = r.read = r.update = r.delete_ = Nothing;
  // A check of the whole configuration outside the type's rules, which its page cannot state.
  r.validate_raw_resource_config_funcs = {
      [](const Context&, const tfplugin::value::Value&) { return sdk::Diagnostics{}; }};
  return r;
}

// A schema-map resource whose own steps hold it to a pair, fill a block left out and wait.
sdk::Resource Pair() {
  sdk::Resource r;
  r.description = "Manages a pair.";
  // `label` is optional here although the rules below require it, and `latch` has no ForceNew
  // although a statement below says a change replaces the pair. The schema alone does not give the
  // full picture of this type.
  r.schema = {
      {"contract_id", sdk::String().Optional().Description("Where it is billed.").Validate(sdk::StringLenBetween(3, 20))},
      {"group_id", sdk::Int().Optional().Description("Where it is kept.")},
      // A check that says nothing of what it refuses.
      {"code", sdk::String().Optional().Computed().Description("A code.").Validate(sdk::ValidateDiagFunc(
                                                                       [](const sdk::Val&, const tfplugin::value::AttributePath&) {
                                                                         return sdk::Diagnostics{};
                                                                       }))},
      {"notes", sdk::ListOf(sdk::Block({{"on", sdk::Bool().Optional().Description("Whether notes are sent.")}}))
                    .Optional()
                    .Computed()
                    .MaxItems(1)
                    .Description("The notes.")},
      {"label", sdk::String().Optional().Description("What it is called.")},
      {"latch", sdk::String().Optional().Description("How it closes.")},
      {"bolt", sdk::String().Optional().Description("What locks it.")},
      {"tint", sdk::String().Optional().Computed().Description("Its tint.")},
  };
  r.create = r.read = r.update = r.delete_ = Nothing;
  using tfplugin::value::When;
  using Step = tfplugin::value::RuleStep;
  // The two `bolt` rules are the two sides of one condition: with `latch` at "ON" a missing `bolt`
  // is refused, and with `latch` at "OFF" a `bolt` that is set is refused. Both are placed at the
  // apply step, so a plan does not report them. `Together` refuses `contract_id` without
  // `group_id` and the reverse.
  r.rules = {tfplugin::value::Rule::Together({"contract_id", "group_id"}), tfplugin::value::Rule::Required("label"),
             tfplugin::value::Rule::RequiredWhen("bolt", When::Is("latch", {"ON"})).At(Step::kApply),
             tfplugin::value::Rule::RefusedWhen("bolt", When::IsNot("latch", {"ON"})).At(Step::kApply)};
  // These say in words what a type's own steps would do. The steps here are all `Nothing`, so no
  // code in this type fills in `notes`, sends `code` along with `latch` or clears `tint`; the
  // statements are the sole source of those facts.
  r.stated = {tfplugin::value::Stated::Text("notes", "Left out, the plan fills it in as `notes { on = true }`."),
              tfplugin::value::Stated::Text("", "It waits until the pair is live."),
              tfplugin::value::Stated::Replaces("latch", "A change of it replaces the pair."),
              tfplugin::value::Stated::SentWith("code", {"latch"}),
              tfplugin::value::Stated::ClearedBy("tint", "\"\"")};
  // Unlike `Widget`, which is merely forgotten, the pair is stated to be deleted, with a condition
  // under which the deletion is refused.
  r.destroys = tfplugin::value::Destroys::Deletes("the pair").RefusedWhile("it is live");
  return r;
}

}  // namespace

// The row's fields are, in order: name, rule, step, prior state, configuration, expected summary
// and the attribute named. Since `Gate` and `Lock` carry all the rules at once, a configuration
// must break no rule but its own at its step. That is why several rows set `d`, which is needed to
// create. The first two rows can omit it, as they fail at validation, before the apply step where
// `d` is checked.
const std::vector<KindRow>& KindRows() {
  using value::Rule;
  using value::RuleStep;
  using value::When;
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. Rows without `Says` expect the wording the rule makes itself, and that text must match
  // to the letter. The attribute named can be the missing one: with `a` set alone it is `b`, and
  // with `i` set alone it is `h`.
  static const std::vector<KindRow> rows = {
      {"required with", Rule::RequiredWith("a", {"b"}), RuleStep::kValidate, {}, {{"a", "x"}},
       "When `a` is set, `b` must be set too.", "b"},
      {"together", Rule::Together({"h", "i"}), RuleStep::kValidate, {}, {{"i", "x"}},
       "`h` and `i` are set together or not at all.", "h"},
      {"required when", Rule::RequiredWhen("c", When::Is("kind", {"STRICT"})).Says("c is needed when strict"),
       RuleStep::kValidate, {}, {{"kind", "STRICT"}, {"d", "x"}}, "c is needed when strict", "c"},
      {"required to create", Rule::RequiredWhen("d", When::Creating()).At(RuleStep::kApply).Says("d is needed to create"),
       RuleStep::kApply, {}, {{"kind", "LOOSE"}}, "d is needed to create", "d"},
      {"refused when", Rule::RefusedWhen("e", When::IsNot("kind", {"STRICT"})), RuleStep::kValidate, {},
       {{"kind", "LOOSE"}, {"d", "x"}, {"e", "x"}}, "`e` cannot be set when `kind` is not `STRICT`.", "e"},
      {"not changeable", Rule::NotChangeable("f").Says("f is fixed", "f was {f} before"), RuleStep::kPlan,
       {{"kind", "LOOSE"}, {"d", "x"}, {"f", "x"}}, {{"kind", "LOOSE"}, {"d", "x"}, {"f", "y"}}, "f is fixed", "f"},
      {"named check",
       Rule::Check("`g` is written in upper case.",
                   [](const value::RuleView& v, value::Diagnostics* out) {
                     // An unset `g` passes, so the check does not make it required. "abc" differs
                     // from its upper-case form "ABC" and is refused, while "ABC" equals its own
                     // and passes. The condition sits in a lambda and cannot be read from outside,
                     // so the rule is given its sentence and the attribute it concerns by hand.
                     const value::Seen g = v.At("g");
                     if (g.set() && g.text != ToUpperASCII(g.text)) out->AddError("g is lower", "", v.PathOf("g"));
                   })
           .About({"g"}),
       RuleStep::kValidate, {}, {{"d", "x"}, {"g", "abc"}}, "g is lower", "g"},
  };
  return rows;
}

namespace {

// Copies the rules in table order. A new row in the table thus reaches both `Gate` and `Lock`
// without a change to either, provided its attributes are in the list below.
value::Rules KindRules() {
  value::Rules out;
  for (const KindRow& r : KindRows()) out.push_back(r.rule);
  return out;
}

// Covers the names the rules and configurations in the table use. A row that brings in a new name
// needs it added here, or neither type would have that attribute in its schema.
const char* const kKindAttributes[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "kind"};

sdk::Resource Gate() {
  sdk::Resource r;
  r.description = "Manages a gate.";
  // All are optional strings, so a refusal for a missing attribute has to come from a rule and not
  // from the schema.
  for (const char* name : kKindAttributes) r.schema[name] = sdk::String().Optional().Description("A setting.");
  // Gives a fixed ID, so that a create which gets past the rules ends with a resource that exists;
  // `Nothing` would leave the ID unset.
  r.create = [](const Context&, sdk::ResourceData& d, const sdk::Meta&) {
    d.SetId("g1");
    return sdk::Diagnostics{};
  };
  r.read = r.update = r.delete_ = Nothing;
  r.rules = KindRules();
  return r;
}

// The typed counterpart of `Gate`: same attributes, same rules, so a row of the table can be tried
// in either toolkit with the same expected outcome.
class Lock final : public framework::Resource {
 public:
  void Metadata(const Context&, const framework::MetadataRequest&, framework::MetadataResponse* resp) override {
    resp->type_name = "tivrak_test_lock";
  }
  void Schema(const Context&, framework::SchemaResponse* resp) override {
    resp->schema.description = "Manages a lock.";
    // `id` is declared by hand here and is not in the shared list, since `Gate` sets its ID
    // through the resource data instead.
    resp->schema.attributes = {framework::StringAttribute("id").Computed().Description("The lock's ID.")};
    for (const char* name : kKindAttributes) {
      resp->schema.attributes.push_back(framework::StringAttribute(name).Optional().Description("A setting."));
    }
  }
  void Create(const Context&, const framework::CreateRequest& req, framework::CreateResponse* resp) override {
    // The plan is stored as it stands except for `id`. As a computed attribute, `id` is not known
    // while a create is planned, and Terraform accepts no unknown values in the state after an
    // apply, so it gets a fixed value here.
    resp->state.SetRaw(req.plan.Raw().WithAttr("id", value::Value::String("l1")));
  }
  void Read(const Context&, const framework::ReadRequest&, framework::ReadResponse*) override {}
  void Update(const Context&, const framework::UpdateRequest& req, framework::UpdateResponse* resp) override {
    resp->state.SetRaw(req.plan.Raw());
  }
  void Delete(const Context&, const framework::DeleteRequest&, framework::DeleteResponse*) override {}
  // Builds a fresh copy on each call from the same table `Gate` reads, which keeps the two types
  // from drifting apart.
  value::Rules Rules() const override { return KindRules(); }
};

// A schema-map resource with defaults (also inside a block), a one-of check, a check that says
// what else it takes, two blocks that read alike, two computed-only blocks (served as objects) of
// one shape whose members read apart, timeouts with their defaults, and an import step.
sdk::Resource RuleType() {
  // One block definition used for both `primary` and `backup`, which makes the two read alike down
  // to the default of 80 inside them.
  sdk::Resource port = sdk::Block({{"port", sdk::Int().Optional().Default(80).Description("The port.")}});
  // `what` describes the list and `host` its single member. `served` and `staged` come out with
  // the same shape and differ in these two texts alone, so the members cannot be treated as
  // duplicates by shape.
  auto hosts = [](const char* what, const char* host) {
    return sdk::ListOf(sdk::Block({{"host", sdk::String().Computed().Description(host)}}))
        .Computed()
        .Description(what);
  };
  // Passes "alert" and anything that begins with `deny_custom_`, such as "deny_custom_12"; "deny"
  // gets an error at the given path. The value list and the sentence passed to `Accepting` below
  // repeat this condition for readers, so all three have to be changed together.
  const sdk::ValidateDiagFunc action = [](const sdk::Val& v, const tfplugin::value::AttributePath& path) {
    sdk::Diagnostics d;
    if (v.String() != "alert" && !v.String().starts_with("deny_custom_")) d.AddError("no action", "", path);
    return d;
  };
  sdk::Resource r;
  r.description = "Manages a rule.";
  // The default of `network` is itself one of the two values its check takes. The `false` makes
  // that check case-sensitive, so "staging" is refused. `version` is left without a description,
  // unlike its neighbors.
  r.schema = {
      {"name", sdk::String().Required().ForceNew().Description("The rule's name.")},
      {"action", sdk::String()
                     .Optional()
                     .Description("What the rule does.")
                     .Validate(sdk::Accepting({"alert"}, "Or `deny_custom_` followed by a custom deny ID.", action))},
      {"network", sdk::String()
                      .Optional()
                      .Default("STAGING")
                      .Description("Where the rule applies.")
                      .Validate(sdk::ToDiagFunc(sdk::StringInSlice({"STAGING", "PRODUCTION"}, false)))},
      {"primary", sdk::ListOf(port).Optional().MaxItems(1).Description("The primary origin.")},
      {"backup", sdk::ListOf(port).Optional().MaxItems(1).Description("The backup origin.")},
      {"version", sdk::Int().Computed()},
      {"served", hosts("Where the rule is served.", "A host that serves the rule.")},
      {"staged", hosts("Where the rule is tried out.", "A host that tries the rule out.")},
  };
  r.create = r.read = r.update = r.delete_ = Nothing;
  r.importer = sdk::PassthroughImporter();
  // The keys under `attributes` name the two computed blocks of the schema above and have to
  // follow them if they are renamed.
  r.import_stores = {.stores = "An import stores the rule's hosts under keys of its own.",
                     .apply = "An apply under other keys removes those hosts and adds them again.",
                     .match = "Write the keys the import stored.",
                     .attributes = {{"served", tfplugin::value::Stored::kOwnKeys},
                                     {"staged", tfplugin::value::Stored::kOwnKeys}}};
  // Sets times for create and delete alone; read and update are left unset. `Behaviors` shows the
  // other way, with a `timeouts` block written into its schema.
  r.timeouts = sdk::ResourceTimeout{.create = std::chrono::minutes(5), .delete_ = std::chrono::hours(1)};
  return r;
}

}  // namespace

// Typed resources and data sources are given as factories and name themselves in `Metadata`.
// Schema-map resources are built right here and get their names from these keys, so this is the
// one place to rename them.
provider::subprovider::Subprovider TestProduct() {
  return {.framework_resources = {[] { return std::make_unique<Widget>(); }, [] { return std::make_unique<Lock>(); }},
          .framework_data_sources = {[] { return std::make_unique<Forest>(); }},
          .sdk_resources = {{"tivrak_test_behaviors", Behaviors()},
                            {"tivrak_test_gate", Gate()},
                            {"tivrak_test_pair", Pair()},
                            {"tivrak_test_rule", RuleType()}}};
}

const Catalog& TestCatalog() {
  // The lambda runs once, on the first call, and later calls share its result, so tests must not
  // rely on a fresh catalog.
  static const Catalog c = [] {
    auto got = BuildCatalog({{"test", "Test Family", TestProduct, "A product of test types."}});
    // A failed build is recorded against whichever test asked for the catalog first. EXPECT is
    // used because a fatal ASSERT returns without a value, which this lambda cannot do.
    EXPECT_TRUE(got.ok()) << got.error().Message();
    // After a failed build there is no value to dereference, so callers get an empty catalog and
    // the run goes on.
    return got.ok() ? *got : Catalog{};
  }();
  return c;
}

}  // namespace tivrak::docsgen
