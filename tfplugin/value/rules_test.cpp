/*
 * Builds zone objects in memory and checks how declared rules judge them, word themselves and mark
 * diagnostics, with no Terraform process or platform behind them. Most tests are tables: a row's
 * values go into a ValueRuleView for one step, EnforceRules runs the row's rule over it, and the
 * diagnostics are compared by summary, path and the by_rule mark. The Asks tests go another way:
 * request outcomes are recorded on a counting context first, and only then are ready-made errors
 * offered for marking. The tests share no state except the process-wide hearer, which the last
 * test sets and must put back.
 */
#include "tfplugin/value/rules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tfplugin/value/rule_text.h"
#include "tfplugin/value/rules_heard.h"

namespace tivrak::tfplugin::value {
namespace {

using ::testing::IsEmpty;

// `net` is a list of objects, so the same attribute can be read element by element with
// Within("net"), or by a dotted path such as `net.enabled` while the list holds one element.
Type ZoneType() {
  const Type masters = Type::List(Type::String());
  const Type block = Type::Object({{"enabled", Type::Bool()}, {"names", Type::List(Type::String())}});
  return Type::Object({{"zone", Type::String()},
                       {"type", Type::String()},
                       {"masters", masters},
                       {"target", Type::String()},
                       {"contract", Type::String()},
                       {"group", Type::String()},
                       {"tfa", Type::Bool()},
                       {"mfa", Type::Bool()},
                       {"net", Type::List(block)}});
}

// A zone object with `set` over all-null attributes.
Value Zone(std::map<std::string, Value> set) {
  // Each attribute starts as a null of its own type, so the object is complete and a test names
  // only what it needs. An attribute a test leaves out therefore reads as not set, not as absent
  // from the object.
  const Type t = ZoneType();
  std::map<std::string, Value> attrs;
  for (const auto& [name, type] : t.Attributes()) attrs.emplace(name, Value::Null(type));
  for (auto& [name, v] : set) attrs[name] = std::move(v);
  return Value::Object(t, std::move(attrs));
}

// An empty vector gives an empty list, not a null one. The two differ to a rule only when the view
// is made with zero_is_unset false, where the empty list counts as set.
Value Strings(std::vector<std::string> s) {
  std::vector<Value> out;
  for (auto& e : s) out.push_back(Value::String(std::move(e)));
  return Value::List(Type::String(), std::move(out));
}

// Makes a `net` list of exactly one element, which a dotted path needs in order to read through
// the list. The object type repeats the one in ZoneType and has to stay the same as it.
Value Net(bool enabled, std::vector<std::string> names) {
  const Type block = Type::Object({{"enabled", Type::Bool()}, {"names", Type::List(Type::String())}});
  return Value::List(block, {Value::Object(block, {{"enabled", Value::Bool(enabled)}, {"names", Strings(names)}})});
}

// One row of the table below. The plan serves as the configuration too, so these rows cannot tell
// a rule that reads the plan from one that reads the configuration as written.
struct Case {
  const char* name;
  Rule rule;
  RuleStep step;
  Value prior;  // null: a create
  Value plan;
  std::string refused;  // the expected summary; empty when the configuration passes
  std::string at;       // the attribute the refusal names
};

// Each kind refuses what its sentence says, with its message, on the attribute it names, and only
// at its step.
TEST(RulesTest, EachKindRefusesWhatItStates) {
  // A null prior object is what makes a view a create at plan and apply, so NotChangeable has
  // nothing to compare with and When::Creating holds.
  const Value null = Value::Null(ZoneType());
  // Names no step, so it runs at validate, the first step that can decide it. The rows write the
  // type as `secondary`, which matches only because of AnyCase, and `{zone}` in the message
  // becomes `a.test`.
  const Rule masters = Rule::RequiredWhen("masters", When::Is("type", {"SECONDARY"}).AnyCase())
                           .Says("masters list must be populated in  Secondary zone {zone} configuration");
  // Has no Says, so the expected summary is the rule's own sentence, including the words AnyCase
  // adds to it.
  const Rule no_masters = Rule::RefusedWhen("masters", When::IsNot("type", {"SECONDARY"}).AnyCase());
  // Refuses one value of `tfa` rather than any set value: true with `mfa` true is refused, false
  // with `mfa` true passes. At(kApply) replaces the default step, so the same refused pair passes
  // at plan.
  const Rule both = Rule::RefusedWhen("tfa", {"true"}, When::Is("mfa", {"true"}))
                        .At(RuleStep::kApply)
                        .Says("only one of 'enable_tfa' or 'enable_mfa' can be set");
  // With only `group` set, the refusal names `contract`, the attribute the user still has to
  // write.
  const Rule together = Rule::Together({"contract", "group"});
  // The refusal goes to `zone`, which is missing, and not to `target`, whose being set brought the
  // requirement about.
  const Rule with = Rule::RequiredWith("target", {"zone"});
  // The comparison needs the prior object, so without At this rule runs first at plan, not at
  // validate.
  const Rule fixed = Rule::NotChangeable("zone").Says("cannot change zone");
  // Either half of the condition is enough. With `contract` unset, a create is refused, an update
  // from a.test to b.test is refused, and an update that keeps a.test passes.
  const Rule to_create = Rule::RequiredWhen("contract", When::Creating().Or(When::Changing("zone")));
  // Both names are relative to one element of `net`. The view counts false as not set, yet the
  // condition on `false` still matches, because Seen keeps the text of a zero value; a condition
  // that looked at set() alone would miss it.
  const Rule nested = Rule::RequiredWhen("names", When::Is("enabled", {"false"})).Within("net");
  const Rule check = Rule::Check("A zone ends with a dot.", [](const RuleView& v, Diagnostics* out) {
                       // The set() test has to come before back(), which is undefined on an empty
                       // string. The view used here reads an empty text as not set, so such a zone
                       // stops at that test.
                       const Seen z = v.At("zone");
                       if (z.set() && z.text.back() != '.') out->AddError("zone must end with a dot", "", v.PathOf("zone"));
                     }).About({"zone"});
  // Enforcing this rule adds nothing, even at its own step. It only lays claim to errors made
  // elsewhere, which the two Asks tests below cover.
  const Rule asks = Rule::Asks("The platform holds the zone.").About({"zone"}).At(RuleStep::kPlan);

  // Breaks `masters`: the type matches in lower case and the list is null. The next rows vary this
  // one object, giving it a list so that it passes, or an unknown type so that the rule stays
  // undecided and refuses nothing.
  const Value secondary = Zone({{"zone", Value::String("a.test")}, {"type", Value::String("secondary")}});
  const Case cases[] = {
      {"required when", masters, RuleStep::kValidate, null, secondary,
       "masters list must be populated in  Secondary zone a.test configuration", "masters"},
      {"required when, held", masters, RuleStep::kValidate, null,
       secondary.WithAttr("masters", Strings({"ns1.test"})), "", ""},
      {"required when, the condition unknown", masters, RuleStep::kValidate, null,
       secondary.WithAttr("type", Value::Unknown(Type::String())), "", ""},
      {"refused when", no_masters, RuleStep::kValidate, null,
       Zone({{"type", Value::String("PRIMARY")}, {"masters", Strings({"ns1.test"})}}),
       "`masters` cannot be set when `type` is not `SECONDARY` (in any letter case).", "masters"},
      {"refused values", both, RuleStep::kApply, null,
       Zone({{"tfa", Value::Bool(true)}, {"mfa", Value::Bool(true)}}),
       "only one of 'enable_tfa' or 'enable_mfa' can be set", "tfa"},
      {"refused values, another value", both, RuleStep::kApply, null,
       Zone({{"tfa", Value::Bool(false)}, {"mfa", Value::Bool(true)}}), "", ""},
      {"refused values, not at its step", both, RuleStep::kPlan, null,
       Zone({{"tfa", Value::Bool(true)}, {"mfa", Value::Bool(true)}}), "", ""},
      {"together", together, RuleStep::kValidate, null, Zone({{"group", Value::String("g")}}),
       "`contract` and `group` are set together or not at all.", "contract"},
      {"together, none", together, RuleStep::kValidate, null, Zone({}), "", ""},
      {"required with", with, RuleStep::kValidate, null, Zone({{"target", Value::String("t")}}),
       "When `target` is set, `zone` must be set too.", "zone"},
      {"not changeable", fixed, RuleStep::kPlan, Zone({{"zone", Value::String("a.test")}}),
       Zone({{"zone", Value::String("b.test")}}), "cannot change zone", "zone"},
      {"not changeable, unchanged", fixed, RuleStep::kPlan, Zone({{"zone", Value::String("a.test")}}),
       Zone({{"zone", Value::String("a.test")}}), "", ""},
      {"not changeable, a create", fixed, RuleStep::kPlan, null, Zone({{"zone", Value::String("b.test")}}), "", ""},
      {"required to create", to_create, RuleStep::kPlan, null, Zone({}),
       "`contract` is required when the object is created, or `zone` changes.", "contract"},
      {"required when a key changes", to_create, RuleStep::kPlan, Zone({{"zone", Value::String("a.test")}}),
       Zone({{"zone", Value::String("b.test")}}),
       "`contract` is required when the object is created, or `zone` changes.", "contract"},
      {"required when a key changes, unchanged", to_create, RuleStep::kPlan,
       Zone({{"zone", Value::String("a.test")}}), Zone({{"zone", Value::String("a.test")}}), "", ""},
      {"within each element", nested, RuleStep::kValidate, null, Zone({{"net", Net(false, {})}}),
       "In each `net`, `names` is required when `enabled` is `false`.", "net[0].names"},
      {"within each element, held", nested, RuleStep::kValidate, null, Zone({{"net", Net(false, {"a"})}}), "", ""},
      {"through a block", Rule::RequiredWhen("net.names", When::Is("net.enabled", {"false"})),
       RuleStep::kValidate, null, Zone({{"net", Net(false, {})}}),
       "`net.names` is required when `net.enabled` is `false`.", "net[0].names"},
      {"named check", check, RuleStep::kValidate, null, Zone({{"zone", Value::String("a.test")}}),
       "zone must end with a dot", "zone"},
      {"asks refuses nothing itself", asks, RuleStep::kPlan, null, Zone({{"zone", Value::String("a.test")}}), "",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The schema-map toolkit's reading: an empty list is not set.
    const ValueRuleView v(c.step, c.plan, c.plan, c.prior, /*zero_is_unset=*/true);
    // Each rule is enforced alone, so the single diagnostic expected below can come from no other
    // rule.
    const Diagnostics d = EnforceRules({c.rule}, v);
    // A passing row must end here, since the checks after this read the first diagnostic.
    if (c.refused.empty()) {
      EXPECT_THAT(d, IsEmpty());
      continue;
    }
    // An ASSERT rather than an EXPECT, because going on with no diagnostics would index an empty
    // vector.
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].summary, c.refused);
    EXPECT_TRUE(d[0].by_rule);
    // The attribute is optional, so its presence is asserted before the next check dereferences
    // it.
    ASSERT_TRUE(d[0].attribute.has_value());
    // The path is the concrete one, with the element's index: a rule that names `names` within
    // `net`, or `net.names` directly, refuses at `net[0].names`.
    EXPECT_EQ(d[0].attribute->ToString(), c.at);
  }
}

// An Asks rule marks the errors its type's own step made at the rule's step on the attributes it
// is about (a nested one's too), or whose summary begins with its own; nothing else.
TEST(RulesTest, AnAsksRuleMarksTheStepsRefusalsItCovers) {
  // The first rule claims errors by attribute, the second by the start of their summary. The third
  // is an ordinary check about `target`, there to show that being about an attribute is not enough
  // without Asks; its null function is harmless because marking does not run checks.
  const Rules rules = {
      Rule::Asks("The platform holds the zone.").About({"zone", "net"}).At(RuleStep::kPlan),
      Rule::Asks("The platform knows the contract.").Says("unknown contract").At(RuleStep::kApply),
      Rule::Check("A zone ends with a dot.", nullptr).About({"target"}),
  };
  // The `zonefile` row guards against comparing paths as plain text: it begins with `zone` but is
  // another attribute. The `net` row shows the opposite, where net[0].names does lie within `net`.
  const struct {
    const char* name;
    RuleStep step;
    Diagnostic d;
    bool marked;
  } cases[] = {
      {"its attribute", RuleStep::kPlan, Diagnostic::Error("no zone", "", AttributePath().Attr("zone")), true},
      {"within its attribute", RuleStep::kPlan,
       Diagnostic::Error("no names", "", AttributePath().Attr("net").Index(0).Attr("names")), true},
      {"another step", RuleStep::kApply, Diagnostic::Error("no zone", "", AttributePath().Attr("zone")), false},
      {"another attribute", RuleStep::kPlan, Diagnostic::Error("no zone", "", AttributePath().Attr("zonefile")),
       false},
      {"an attribute a check is about", RuleStep::kPlan,
       Diagnostic::Error("no target", "", AttributePath().Attr("target")), false},
      {"its summary", RuleStep::kApply, Diagnostic::Error("unknown contract ctr_1"), true},
      {"no attribute", RuleStep::kPlan, Diagnostic::Error("no zone"), false},
      {"a warning", RuleStep::kPlan, Diagnostic::Warning("no zone", "", AttributePath().Attr("zone")), false},
  };
  auto answered = std::make_shared<RequestCounts>();
  // Records one successful answer, so the platform's part in the decision is met for every row and
  // the outcome turns on the rule's step, attribute or summary alone.
  RequestCounts::Answered(RequestCounts::Counting(Context::Background(), answered), 200);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh list for each row, because marking changes the diagnostic in place.
    Diagnostics d{c.d};
    MarkAsked(rules, c.step, *answered, &d);
    EXPECT_EQ(d[0].by_rule, c.marked);
  }
}

// A refusal the rule covers is its own only where the platform's answer decided it: the step had
// an answer, and no client's own check refused a request nor did a wait end. So a refusal the
// configuration alone shows stays unmarked whatever its summary, and a test that serves the type
// fails on it.
TEST(RulesTest, AnAsksRuleMarksOnlyWhatAnAnswerDecided) {
  // Claims by summary prefix: `unknown contract` covers the `unknown contract ctr_1` used below,
  // which carries no attribute.
  const Rules rules = {Rule::Asks("The platform knows the contract.").Says("unknown contract").At(RuleStep::kApply)};
  // Each function stands in for a step's requests and records only their outcomes. Any real status
  // counts as an answer, 404 as much as 200, while 0 means none came. Invalid and Ended each undo
  // the claim even after an answer; Denied does not.
  const struct {
    const char* name;
    std::function<void(const Context&)> step;
    bool marked;
  } cases[] = {
      {"answered with success", [](const Context& c) { RequestCounts::Answered(c, 200); }, true},
      {"answered with a refusal", [](const Context& c) { RequestCounts::Answered(c, 404); }, true},
      {"an answer it denied",
       [](const Context& c) { RequestCounts::Answered(c, 200), RequestCounts::Denied(c); }, true},
      {"nothing asked", [](const Context&) {}, false},
      {"no answer came", [](const Context& c) { RequestCounts::Answered(c, 0); }, false},
      {"a client's own check refused",
       [](const Context& c) { RequestCounts::Answered(c, 200), RequestCounts::Invalid(c); }, false},
      {"a wait ended", [](const Context& c) { RequestCounts::Answered(c, 202), RequestCounts::Ended(c); },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each row, so that one row's outcomes do not count in the next.
    const AskedStep asked(Context::Background(), rules, RuleStep::kApply);
    // The step has to run under asked.ctx(), not the background context; outcomes recorded
    // elsewhere would not reach the counts that Mark consults.
    c.step(asked.ctx());
    Diagnostics d{Diagnostic::Error("unknown contract ctr_1")};
    // Comes after the step, since Mark decides from the outcomes recorded so far.
    asked.Mark(&d);
    EXPECT_EQ(d[0].by_rule, c.marked);
  }
  // A step no Asks rule runs at counts nothing and marks nothing.
  const AskedStep plan(Context::Background(), rules, RuleStep::kPlan);
  // The only rule runs at apply, so this context is the plain one passed in and the answer is
  // recorded nowhere. The error stays unmarked although its summary matches.
  RequestCounts::Answered(plan.ctx(), 200);
  Diagnostics d{Diagnostic::Error("unknown contract ctr_1")};
  plan.Mark(&d);
  EXPECT_FALSE(d[0].by_rule);
}

// What a page says of a rule comes from its declaration: the Rules list, the line of its subject,
// the mark of an argument required to create, and when it is checked.
TEST(RulesTest, SentencesComeFromTheDeclaration) {
  // `path` is the attribute whose line is asked for, and it need not be the rule's subject: the
  // RequiredWith row asks about `b`, which is told that it is needed when `a` is set. For a rule
  // within a block it is the full schema path, `net.names`, while the sentence uses the short
  // name.
  struct Row {
    const char* name;
    Rule rule;
    std::string sentence;
    std::string path;
    std::string mention;
  } rows[] = {
      {"required when", Rule::RequiredWhen("masters", When::Is("type", {"SECONDARY"})),
       "`masters` is required when `type` is `SECONDARY`.", "masters", "Required when `type` is `SECONDARY`."},
      {"required to create, at apply", Rule::RequiredWhen("product_id", When::Creating()).At(RuleStep::kApply),
       "`product_id` is required to create. Checked at apply, not at plan.", "product_id",
       "Required to create. Checked at apply, not at plan."},
      {"refused when", Rule::RefusedWhen("target", When::IsNot("type", {"ALIAS", "SECONDARY"})),
       "`target` cannot be set when `type` is none of `ALIAS` and `SECONDARY`.", "target",
       "Cannot be set when `type` is none of `ALIAS` and `SECONDARY`."},
      {"refused values", Rule::RefusedWhen("tfa", {"true"}, When::Is("mfa", {"true"})),
       "`tfa` cannot be `true` when `mfa` is `true`.", "tfa", "Cannot be `true` when `mfa` is `true`."},
      {"not changeable", Rule::NotChangeable("email"), "`email` cannot change once the object is created.", "email",
       "Cannot change once the object is created."},
      {"not changeable, replaced while unknown", Rule::NotChangeable("config_id").ReplacedWhileUnknown(),
       "`config_id` cannot change once the object is created. A value known only at apply, as when what it names is "
       "replaced in the same apply, replaces the resource.",
       "config_id",
       "Cannot change once the object is created. A value known only at apply, as when what it names is replaced in "
       "the same apply, replaces the resource."},
      {"required with", Rule::RequiredWith("a", {"b", "c"}), "When `a` is set, `b` and `c` must be set too.", "b",
       "Needed when `a` is set."},
      {"together", Rule::Together({"a", "b"}), "`a` and `b` are set together or not at all.", "a",
       "Set together with `b`, or none of them."},
      {"within", Rule::RequiredWhen("names", When::Is("enabled", {"false"})).Within("net"),
       "In each `net`, `names` is required when `enabled` is `false`.", "net.names",
       "Required when `enabled` is `false`."},
      {"named check", Rule::Check("A zone ends with a dot.", nullptr).About({"zone"}), "A zone ends with a dot.",
       "zone", "A zone ends with a dot."},
      {"required", Rule::Required("network"), "`network` must be set.", "network", "Must be set."},
      {"asks", Rule::Asks("The platform holds the zone.").About({"zone"}).At(RuleStep::kPlan),
       "The platform holds the zone. Checked against what the platform holds.", "zone",
       "The platform holds the zone. Checked against what the platform holds."},
      {"asks, at apply", Rule::Asks("The platform holds the zone.").About({"zone"}).At(RuleStep::kApply),
       "The platform holds the zone. Checked at apply, against what the platform holds.", "zone",
       "The platform holds the zone. Checked at apply, against what the platform holds."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.rule.Sentence(), r.sentence);
    EXPECT_EQ(r.rule.Mention(r.path), r.mention);
    // An attribute the rule does not concern gets an empty mention, so its line on the page gains
    // nothing.
    EXPECT_EQ(r.rule.Mention("elsewhere"), "");
  }
  EXPECT_EQ(Rule::RequiredWhen("product_id", When::Creating()).RequiredToCreate(), "product_id");
  // An argument also required when `name` changes is not simply required to create, so the path
  // comes back empty and the condition has to be stated in full.
  EXPECT_EQ(Rule::RequiredWhen("c", When::Creating().Or(When::Changing("name"))).RequiredToCreate(), "");
}

// Sentences joined: one space between, a full stop where the first has no end of its own.
TEST(RuleTextTest, JoinSentences) {
  // A colon ends a text as a full stop or question mark does, so no stop is added after `Allowed
  // values:`. When either side is empty the other comes back untouched: `One` with nothing after
  // it gains no stop.
  struct Row {
    std::string text, more, joined;
  } rows[] = {
      {"One.", "Two.", "One. Two."},
      {"One", "Two.", "One. Two."},
      {"Is it?", "Yes.", "Is it? Yes."},
      {"Allowed values:", "`a`.", "Allowed values: `a`."},
      {"", "Two.", "Two."},
      {"One", "", "One"},
  };
  for (const Row& r : rows) EXPECT_EQ(JoinSentences(r.text, r.more), r.joined) << r.text << " + " << r.more;
}

// A rule as written reads the configuration: an attribute left out that the plan fills from the
// prior state (a computed one) is still missing; the plan's reading would pass it.
TEST(RulesTest, AsWrittenReadsTheConfiguration) {
  // Three views of `target`: the prior state holds `t`, the configuration leaves it out, and the
  // plan carries `t` over. Only the configuration shows that the user did not write it.
  const Value prior = Zone({{"target", Value::String("t")}});
  const Value config = Zone({});
  const Value plan = prior;  // computed: the prior value stays
  const ValueRuleView v(RuleStep::kPlan, config, plan, prior, false);
  // Passes because the default reading at plan is the planned value, `t`.
  EXPECT_THAT(EnforceRules({Rule::Required("target").At(RuleStep::kPlan)}, v), IsEmpty());
  const Diagnostics d = EnforceRules({Rule::Required("target").AsWritten().At(RuleStep::kPlan).Says("target missing")}, v);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].summary, "target missing");
  // A condition reads the configuration too.
  const Value strict = config.WithAttr("type", Value::String("STRICT"));
  // Here the configuration has the type `STRICT` while the plan has a null type, so the two
  // readings disagree on the condition itself.
  const ValueRuleView w(RuleStep::kPlan, strict, prior, prior, false);
  const Rule strict_refused = Rule::RefusedWhen("type", When::Is("type", {"STRICT"})).At(RuleStep::kPlan);
  // AsWritten can be called only on a temporary, so the rule is copied first; that also leaves
  // strict_refused reading the plan for the next check.
  EXPECT_EQ(EnforceRules({Rule(strict_refused).AsWritten()}, w).size(), 1u);
  EXPECT_THAT(EnforceRules({strict_refused}, w), IsEmpty());
}

// A check of an update's change waits for a value known only at apply (nullopt), where a
// condition on the change takes it as one; a create and the validate change nothing.
TEST(RulesTest, ChangesWaitsForAValueKnownOnlyAtApply) {
  const Value prior = Zone({{"zone", Value::String("a.test")}});
  // The same object with `zone` known only at apply, so whether it differs from a.test cannot be
  // told yet.
  const Value unknown = prior.WithAttr("zone", Value::Unknown(Type::String()));
  struct Case {
    const char* name;
    RuleStep step;
    Value prior, plan;
    std::optional<bool> changes;
    bool changing;  // what When::Changing holds
  };
  // The unknown row is the one where the two answers part: Changes gives nullopt, When::Changing
  // gives true. The last two rows keep the unknown value and still give false, since the step or
  // the missing prior object settles the matter before the value does.
  const Case cases[] = {
      {"kept", RuleStep::kPlan, prior, prior, false, false},
      {"changed", RuleStep::kApply, prior, prior.WithAttr("zone", Value::String("b.test")), true, true},
      {"unknown", RuleStep::kPlan, prior, unknown, std::nullopt, true},
      {"a create", RuleStep::kPlan, Value::Null(ZoneType()), unknown, false, false},
      {"at validate", RuleStep::kValidate, prior, unknown, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ValueRuleView v(c.step, c.plan, c.plan, c.prior, /*zero_is_unset=*/true);
    EXPECT_EQ(Changes(v, "zone"), c.changes);
    // Wrapped in an optional so that an undecided condition, nullopt, fails the comparison rather
    // than passing for false.
    EXPECT_EQ(When::Changing("zone").Holds(v), std::optional<bool>(c.changing));
  }
}

// The typed toolkit reads null as not set and a written empty text as set; the schema-map
// toolkit reads both as not set. A text a rule counts as missing is not set either.
TEST(RulesTest, WhatCountsAsSet) {
  // `type` is null in the first objects below, and IsNot holds for an unset attribute, so
  // `contract` is required there.
  const Rule r = Rule::RequiredWhen("contract", When::IsNot("type", {"CDN"}));
  const Value empty = Zone({{"contract", Value::String("")}});
  // The same empty text is judged twice, with only the last argument changed: as set it meets the
  // requirement, as a zero value it does not.
  EXPECT_THAT(EnforceRules({r}, ValueRuleView(RuleStep::kValidate, empty, empty, Value(), false)), IsEmpty());
  EXPECT_EQ(EnforceRules({r}, ValueRuleView(RuleStep::kValidate, empty, empty, Value(), true)).size(), 1u);
  // Two spaces are not an empty text, so neither toolkit's reading makes this unset; only the
  // rule's own Missing can.
  const Value blank = Zone({{"contract", Value::String("  ")}});
  const Rule trimmed = Rule::RequiredWhen("contract", When::IsNot("type", {"CDN"})).Missing([](const std::string& t) {
    return t.find_first_not_of(' ') == std::string::npos;
  });
  EXPECT_EQ(EnforceRules({trimmed}, ValueRuleView(RuleStep::kValidate, blank, blank, Value(), false)).size(), 1u);
  // With type `CDN` the condition fails, so the blank contract is not refused: Missing changes
  // what counts as set, not when the rule applies.
  const Value cdn = blank.WithAttr("type", Value::String("CDN"));
  EXPECT_THAT(EnforceRules({trimmed}, ValueRuleView(RuleStep::kValidate, cdn, cdn, Value(), false)), IsEmpty());
}

// Whoever hears the refusals learns which rule made each, errors only, until it is taken back.
TEST(RulesTest, AHearerHearsEachRefusalWithTheRuleThatMadeIt) {
  // Against the object below the first two rules refuse, for `zone` and `masters` are null, and
  // the third holds. The hearer should therefore be called twice, not once for each rule.
  const Rules rules = {Rule::Required("zone"), Rule::RequiredWith("type", {"masters"}),
                       Rule::Required("target")};
  const Value v = Zone({{"type", Value::String("SECONDARY")}, {"target", Value::String("t")}});
  std::vector<std::string> heard;
  // The hearer keeps a reference to `heard` and is installed for the whole process, so it must be
  // removed before this test returns. The checks up to that point are EXPECTs, which let the test
  // go on to the removal even when one fails.
  const RefusalHearer before = HearRefusals(
      [&](const Rule& r, const Diagnostic& d) { heard.push_back(r.Sentence() + " | " + d.summary); });
  EXPECT_EQ(EnforceRules(rules, ValueRuleView(RuleStep::kValidate, v, v, Value(), false)).size(), 2u);
  EXPECT_FALSE(before) << "no one hears them by default";
  // ElementsAre also fixes the order: refusals are heard in the order the rules are listed.
  EXPECT_THAT(heard,
              ::testing::ElementsAre("`zone` must be set. | `zone` must be set.",
                                     "When `type` is set, `masters` must be set too. | When `type` is set, "
                                     "`masters` must be set too."));
  // Puts back what was there before, an empty function, so the same two refusals made below reach
  // no one.
  HearRefusals(before);
  heard.clear();
  EnforceRules(rules, ValueRuleView(RuleStep::kValidate, v, v, Value(), false));
  EXPECT_THAT(heard, IsEmpty());
}

}  // namespace
}  // namespace tivrak::tfplugin::value
