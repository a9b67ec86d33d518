/*
 * Builds a catalog with one TypeInfo for each served resource, data source and action, and answers
 * questions about it. BuildCatalog first walks the products' declarations, where one set of
 * helpers reads schema maps and another reads framework schemas, and collects facts and rules by
 * kind and name. It then loads the schema through a provider server and joins the two views,
 * failing when a name is in one of them alone. The helpers share the TypeInfo's facts map and some
 * replace an entry whole, so the order of their calls matters.
 */
#include "docsgen/catalog.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <set>

#include "base/text.h"
#include "apiclient/http/transport.h"
#include "apiclient/retryhttp/retryhttp.h"
#include "main/entry.h"
#include "provider/core/tivrak/configure.h"
#include "provider/core/tivrak/provider.h"
#include "provider/core/subprovider/subprovider.h"
#include "testing/tfdriver/driver.h"
#include "testing/tfdriver/json.h"
#include "tfplugin/framework/facts.h"
#include "tfplugin/framework/planmodifiers.h"
#include "tfplugin/framework/timeouts.h"
#include "tfplugin/sdk/facts.h"
#include "tfplugin/value/rule_text.h"
#include "tfplugin/server/provider.h"

namespace tivrak::docsgen {

namespace framework = tfplugin::framework;
namespace sdk = tfplugin::sdk;
namespace value = tfplugin::value;

namespace {

struct KindNames {
  std::string_view folder, file, title;
};

const KindNames& NamesOf(Kind k) {
  // Indexed by the numeric value of Kind, so the rows must stand in the enum's order. The assert
  // below checks the count alone: swapped rows would compile and give one kind the folder and file
  // of another.
  static constexpr auto kNames = std::to_array<KindNames>({{"resources", "resource.tf", "Resource"},
                                                          {"data-sources", "data-source.tf", "Data Source"},
                                                          {"actions", "action.tf", "Action"}});
  static_assert(kNames.size() == kKinds);
  return kNames[static_cast<size_t>(k)];
}

}  // namespace

std::string_view KindFolder(Kind k) { return NamesOf(k).folder; }

// The data source tivrak_example_widgets lands in data-sources/tivrak_example_widgets under the
// root; the kind's folder keeps a resource and a data source of the same name apart.
std::filesystem::path ExampleDir(const std::filesystem::path& examples_root, Kind k, const std::string& name) {
  return examples_root / KindFolder(k) / name;
}
std::string_view ExampleFile(Kind k) { return NamesOf(k).file; }
std::string_view KindTitle(Kind k) { return NamesOf(k).title; }

std::string TypeInfo::ShortName() const {
  constexpr std::string_view kPrefix = "tivrak_";
  // tivrak_example_label gives example_label; a name without the prefix comes back as it is.
  return name.starts_with(kPrefix) ? name.substr(kPrefix.size()) : name;
}

// True if a sensitive attribute sits at some depth, computed ones included. SecretArgument is
// narrower: inside a nested attribute it looks just at the members a configuration may write.
bool HoldsSensitive(const std::vector<value::Attribute>& attributes, const std::vector<value::NestedBlock>& blocks) {
  for (const value::Attribute& a : attributes) {
    if (a.sensitive || (a.nested && HoldsSensitive(a.nested->attributes, {}))) return true;
  }
  return std::any_of(blocks.begin(), blocks.end(), [](const value::NestedBlock& nb) {
    return HoldsSensitive(nb.block->attributes, nb.block->block_types);
  });
}

namespace {

// A sensitive attribute, or a nested one whose members a configuration writes hold one: Terraform
// writes its members with only the sensitive ones null.
bool SecretArgument(const value::Attribute& a) {
  // An object with a required sensitive member is secret. One whose sole sensitive member is
  // computed is not, since the optional or required test drops that member before the recursion.
  return a.sensitive || (a.nested && std::any_of(a.nested->attributes.begin(), a.nested->attributes.end(),
                                                 [](const value::Attribute& m) {
                                                   return (m.optional || m.required) && SecretArgument(m);
                                                 }));
}

}  // namespace

std::vector<std::string> TypeInfo::LeftOutWhenGenerated() const {
  // Joins two groups: UnreadWhenImported leaves out what holds a secret, and the loops below add
  // exactly that. The set also puts the result in name order.
  std::set<std::string> out;
  for (const std::string& name : UnreadWhenImported()) out.insert(name);
  for (const value::Attribute& a : schema.block.attributes) {
    if ((a.optional || a.required) && a.name != "timeouts" && SecretArgument(a)) out.insert(a.name);
  }
  for (const value::NestedBlock& nb : schema.block.block_types) {
    if (nb.type_name != "timeouts" && HoldsSensitive({}, {nb})) out.insert(nb.type_name);
  }
  return {out.begin(), out.end()};
}

std::vector<std::string> TypeInfo::UnreadWhenImported() const {
  const auto listed = [](const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
  };
  const auto unread = [&](const std::string& name) {
    const bool stores_nothing = std::any_of(
        import_stores.attributes.begin(), import_stores.attributes.end(),
        [&](const value::StoredAttribute& s) { return s.name == name && s.as == value::Stored::kNothing; });
    // stored_by_import has the last word: an argument that is never sent, or whose stored form is
    // kNothing, still counts as read when the type says the import stores it.
    return (listed(never_sent, name) || stores_nothing) && !listed(stored_by_import, name);
  };
  std::vector<std::string> out;
  for (const value::Attribute& a : schema.block.attributes) {
    // Computed attributes are passed over because a configuration does not write them; secret ones
    // are left to LeftOutWhenGenerated.
    if ((a.optional || a.required) && a.name != "timeouts" && unread(a.name) && !SecretArgument(a)) {
      out.push_back(a.name);
    }
  }
  for (const value::NestedBlock& nb : schema.block.block_types) {
    if (nb.type_name != "timeouts" && unread(nb.type_name) && !HoldsSensitive({}, {nb})) {
      out.push_back(nb.type_name);
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The pointer is into `types`, so it lasts while the catalog does and that vector is not changed.
// Null means no type of that kind has the name, though another kind may.
const TypeInfo* Catalog::Find(Kind kind, std::string_view name) const {
  for (const TypeInfo& t : types) {
    if (t.kind == kind && t.name == name) return &t;
  }
  return nullptr;
}

// A package that is not in the catalog gives an empty view.
std::string_view Catalog::Summary(std::string_view package) const {
  for (const entry::Product& p : products) {
    if (package == p.package) return p.summary;
  }
  return {};
}

namespace {

std::string Join(const std::string& prefix, const std::string& name) {
  return prefix.empty() ? name : prefix + "." + name;
}

// A value as Terraform's configuration language writes it.
std::string Literal(const value::Value& v) {
  // Checked before the type, since a typed null has no value for the cases below to read.
  if (v.IsNull()) return "null";
  switch (v.type().kind()) {
    case value::TypeKind::kString:
      return tfdriver::QuoteJson(v.AsString());
    case value::TypeKind::kNumber:
      return v.AsNumber().ToString();
    case value::TypeKind::kBool:
      return v.AsBool() ? "true" : "false";
    case value::TypeKind::kList:
    case value::TypeKind::kSet:
    case value::TypeKind::kTuple: {
      std::string out = "[";
      bool first = true;
      // A list of 1 and 2 becomes "[1, 2]"; each element goes through this function again, so
      // nested values are written in place.
      for (const value::Value& e : v.Elements()) {
        out += (first ? "" : ", ") + Literal(e);
        first = false;
      }
      return out + "]";
    }
    case value::TypeKind::kMap:
    case value::TypeKind::kObject: {
      std::string out = "{";
      bool first = true;
      for (const auto& [k, e] : v.MapElements()) {
        out += (first ? " " : ", ") + k + " = " + Literal(e);
        first = false;
      }
      // An empty map gives "{}", and one with two entries "{ a = 1, b = 2 }".
      return out + (first ? "}" : " }");
    }
    // Leaves the switch for the debug form at the end, as there is no literal to write for it.
    case value::TypeKind::kDynamic:
      break;
  }
  return v.DebugString();
}

std::string Literal(const sdk::Val& v) {
  switch (v.kind()) {
    case sdk::Val::Kind::kString:
      return tfdriver::QuoteJson(v.String());
    case sdk::Val::Kind::kBool:
      return v.Bool() ? "true" : "false";
    case sdk::Val::Kind::kInt:
    case sdk::Val::Kind::kInt64:
      return std::to_string(v.Int());
    case sdk::Val::Kind::kFloat:
      return FormatFloat(v.Float(), 'g');
    default:
      return v.ToString();
  }
}

// A flattened key of the schema-map toolkit ("rule.0.port") as a schema path ("rule.port").
std::string SDKPath(std::string_view key) {
  std::string out;
  for (const std::string& part : Split(key, ".")) {
    // Parts made of digits alone are list positions, which a schema path does not have, so
    // rule.0.port and rule.1.port both give rule.port.
    if (part.empty() || part.find_first_not_of("0123456789") == std::string_view::npos) continue;
    out += (out.empty() ? "" : ".") + part;
  }
  return out;
}

std::string SchemaPath(const value::AttributePath& p) {
  std::string out;
  for (const value::PathStep& s : p.steps()) {
    // Steps of other kinds name no attribute. Dropping them gives typed paths the same dotted form
    // that SDKPath makes from flattened keys.
    if (s.kind == value::PathStep::Kind::kAttribute) out += (out.empty() ? "" : ".") + s.name;
  }
  return out;
}

// In the two kinds left out, the first path is the subject and the rest relate to it, so AddRule
// must not sort them.
bool IsGroup(Rule::Kind k) { return k != Rule::Kind::kConflicting && k != Rule::Kind::kAlsoRequires; }

// Each rule once: a group in name order, and a conflict of two as the pair it is, whichever side
// declares it.
void AddRule(std::vector<Rule>& rules, Rule r) {
  std::vector<std::string> paths;
  for (std::string& p : r.paths) {
    // An exactly_one_of list may name its own attribute, which SDKRules has already put in front;
    // without this it would count twice. The first mention keeps its place, which the kinds with a
    // subject rely on.
    if (!p.empty() && std::find(paths.begin(), paths.end(), p) == paths.end()) paths.push_back(std::move(p));
  }
  r.paths = std::move(paths);
  // When a lists b and b lists a, both become an at-most-one of a and b, and the second is found
  // to be there already. With three or more paths the conflict stays the subject's own: a against
  // b and a against c says nothing of b with c.
  if (r.kind == Rule::Kind::kConflicting && r.paths.size() == 2) r.kind = Rule::Kind::kAtMostOne;
  if (IsGroup(r.kind)) std::sort(r.paths.begin(), r.paths.end());
  // Counted after empty and repeated paths are gone, since a rule left with one path relates
  // nothing.
  if (r.paths.size() < 2) return;
  if (std::find(rules.begin(), rules.end(), r) == rules.end()) rules.push_back(std::move(r));
}

// ---- schema-map types ----

void SDKRules(const sdk::Schema& s, const std::string& path, std::vector<Rule>& rules) {
  auto group = [&](Rule::Kind kind, const std::vector<std::string>& keys) {
    if (keys.empty()) return;
    // The declaring attribute goes first, as the subject of a conflict.
    Rule r{kind, {path}};
    for (const std::string& k : keys) r.paths.push_back(SDKPath(k));
    AddRule(rules, std::move(r));
  };
  group(Rule::Kind::kConflicting, s.conflicts_with);
  group(Rule::Kind::kExactlyOne, s.exactly_one_of);
  group(Rule::Kind::kAtLeastOne, s.at_least_one_of);
}

// `in_object`: `m` is the element of a block served as an attribute of an object type, whose
// members the protocol schema cannot describe.
void SDKFacts(const sdk::SchemaMap& m, const std::string& prefix, std::map<std::string, AttrFacts>& out,
              std::vector<Rule>& rules, std::vector<std::string>* unstated = nullptr, bool in_object = false) {
  for (const auto& [name, s] : m) {
    std::string path = Join(prefix, name);
    SDKRules(s, path, rules);
    if (s.IsBlock()) {
      const sdk::Resource& r = *s.elem_resource;
      if (in_object && !s.description.empty()) out[path].description = s.description;
      // The toolkit serves a computed-only block, or one in attribute mode, as an attribute.
      const bool object =
          s.config_mode == sdk::ConfigMode::kAttr || (s.computed && !s.optional && !s.required);
      // Once a level is served as an object, all below it is part of that object, so the flag is
      // carried down. A schema_func, where set, wins over the stored map.
      SDKFacts(r.schema_func ? r.schema_func() : r.schema, path, out, rules, unstated, in_object || object);
      continue;
    }
    AttrFacts f;
    // Outside an object the served schema carries the description, so it is not repeated in the
    // facts.
    f.description = in_object ? s.description : "";
    if (s.default_value) f.default_value = Literal(*s.default_value);
    f.allowed = sdk::AllowedValues(s);
    f.accepts = sdk::AcceptedText(s);
    if (std::string rule = sdk::RuleText(s); !rule.empty()) f.limits.push_back(std::move(rule));
    // The element's values stand in when the attribute has none of its own, and allowed_elements
    // records that they bound each element rather than the attribute as a whole.
    if (f.allowed.empty() && f.accepts.empty() && s.elem_schema) {
      f.allowed = sdk::AllowedValues(*s.elem_schema);
      f.accepts = sdk::AcceptedText(*s.elem_schema);
      f.allowed_elements = !f.allowed.empty() || !f.accepts.empty();
    }
    if (s.elem_schema) {
      if (const std::string each = sdk::RuleText(*s.elem_schema); !each.empty()) {
        f.limits.push_back(value::EachElementRule(each));
      }
    }
    // A check that says nothing of what it takes cannot be stated.
    auto says = [](const sdk::Schema& c) {
      // No validator means there is nothing left to state. One that yields no values, text or rule
      // puts the path in `unstated`, if the caller passed a list.
      return !c.validator || !sdk::AllowedValues(c).empty() || !sdk::AcceptedText(c).empty() || !sdk::RuleText(c).empty();
    };
    // A timeouts entry's duration form is said once for all entries, in the Timeouts section.
    if (unstated && !path.starts_with("timeouts.") && (!says(s) || (s.elem_schema && !says(*s.elem_schema)))) {
      unstated->push_back(path);
    }
    if (!f.default_value.empty() || !f.allowed.empty() || !f.accepts.empty() || !f.description.empty() ||
        !f.limits.empty()) {
      // Assigned whole, so this has to run before the helpers that add to an entry, such as
      // SDKTimeouts, SDKReplacing and StatedFacts; run after them it would wipe what they wrote.
      // An attribute with nothing to say gets no entry.
      out[path] = std::move(f);
    }
  }
}

// The arguments of `m` (under `prefix`) whose change replaces the object: ForceNew, at any depth.
void SDKReplacing(const sdk::SchemaMap& m, const std::string& prefix, TypeInfo& t) {
  for (const auto& [name, s] : m) {
    const std::string path = Join(prefix, name);
    // A computed-only attribute is skipped, as no configuration can change it. A block marked
    // ForceNew is listed itself, and its members are listed where they are marked too.
    if (s.force_new && (s.required || s.optional)) {
      t.replacing.push_back(path);
      t.facts[path].forces_replacement = true;
    }
    if (s.IsBlock()) {
      const sdk::Resource& r = *s.elem_resource;
      SDKReplacing(r.schema_func ? r.schema_func() : r.schema, path, t);
    }
  }
}

// The time each entry of the timeouts block gives an operation when it is left out, as the
// toolkit's ResourceData::Timeout falls back: the resource's declared time for the operation, its
// declared default, the toolkit's default. A `timeouts` the resource declares itself (a list of
// one block) has its own entries and takes the same fallbacks.
void SDKTimeouts(const sdk::Resource& r, const sdk::SchemaMap& schema, std::map<std::string, AttrFacts>& out) {
  std::vector<std::string> keys;
  if (auto it = schema.find("timeouts"); it != schema.end() && it->second.IsBlock()) {
    for (const auto& [key, s] : it->second.elem_resource->schema) keys.push_back(key);
  } else if (r.timeouts) {
    const sdk::ResourceTimeout& t = *r.timeouts;
    for (const auto& [key, d] : {std::pair{"create", t.create}, std::pair{"read", t.read}, std::pair{"update", t.update},
                                 std::pair{"delete", t.delete_}, std::pair{"default", t.default_}}) {
      if (d) keys.push_back(key);
    }
  }
  const sdk::ResourceTimeout t = r.timeouts.value_or(sdk::ResourceTimeout{});
  for (const std::string& key : keys) {
    // With create at 20 minutes and a default of 5, `create` shows 20, while a `read` entry with
    // no declared time shows 5. The `default` key has no branch of its own and goes straight to
    // t.default_, and kDefaultTimeout serves when that is unset too.
    std::optional<Duration> d = key == "create"   ? t.create
                                : key == "read"   ? t.read
                                : key == "update" ? t.update
                                : key == "delete" ? t.delete_
                                                  : std::nullopt;
    out["timeouts." + key].default_value = FormatShortDuration(d.value_or(t.default_.value_or(sdk::kDefaultTimeout)));
  }
}

// What the type says it does beyond refusing configuration: a sentence on an attribute beside its
// facts, one on the type for its page.
void StatedFacts(const std::vector<value::Stated>& stated, TypeInfo& t) {
  for (const value::Stated& s : stated) {
    if (s.text.empty()) {
      // Said elsewhere: a declaration of a fact alone.
    } else if (s.path.empty()) {
      t.stated.push_back(s.text);
    } else {
      std::string& accepts = t.facts[s.path].accepts;
      // Added after what earlier helpers found, with a space between, so the text of an
      // attribute's check and the type's own statement both stay.
      accepts += (accepts.empty() ? "" : " ") + s.text;
    }
    if (s.never_sent) t.never_sent.push_back(s.path);
    if (s.stored_by_import) t.stored_by_import.push_back(s.path);
    // Kept twice, by path on the type and on the attribute's own facts.
    if (!s.with.empty()) t.sent_with[s.path] = t.facts[s.path].sent_with = s.with;
    if (s.replaces) t.replacing.push_back(s.path);
    if (!s.clears.empty()) t.facts[s.path].cleared_by = s.clears;
    if (s.unplanned) t.unplanned.push_back(s.path);
    if (s.record) t.documents[s.path] = s.record;
    if (!s.names_kept.empty()) t.names_kept[s.path] = s.names_kept;
  }
}

// The rules a type declares: an argument required to create is marked so, a rule about one
// attribute alone is said on its line, any other is a rule of the Rules list and said on the
// lines of what it is about.
void DeclaredFacts(const value::Rules& rules, TypeInfo& t) {
  // Replaces, not appends. AttributeFacts calls this with one rule at a time, so for resources and
  // data sources the lasting value is the one from BuildCatalog's later call with the type's own
  // rules; rules from an attribute's plan modifiers are kept in stated_by_attributes.
  t.declared = rules;
  for (const value::Rule& r : rules) {
    if (const std::string path = r.RequiredToCreate(); !path.empty()) {
      AttrFacts& f = t.facts[path];
      f.required_to_create = true;
      if (std::string when = r.StepSentence(); !when.empty()) f.limits.push_back(std::move(when));
      continue;
    }
    if (const std::string path = r.AlwaysRequired(); !path.empty()) {
      AttrFacts& f = t.facts[path];
      f.required = true;
      if (std::string when = r.StepSentence(); !when.empty()) f.limits.push_back(std::move(when));
      continue;
    }
    const std::vector<std::string> subjects = r.Subjects();
    // A rule that says it is Listed goes to the rules list even when it is about one attribute.
    if (!r.Listed() && subjects.size() == 1) {
      // A check declared once for each of its steps is said once.
      std::vector<std::string>& limits = t.facts[subjects[0]].limits;
      const std::string said = r.Mention(subjects[0]);
      if (std::find(limits.begin(), limits.end(), said) == limits.end()) limits.push_back(said);
      continue;
    }
    // Not passed through AddRule, so the subjects keep the order the rule gives and a single one
    // is enough. An equal rule already in the list is not added again.
    Rule d{Rule::Kind::kDeclared, subjects, r.Sentence()};
    for (const std::string& p : subjects) d.mentions[p] = r.Mention(p);
    if (std::find(t.rules.begin(), t.rules.end(), d) == t.rules.end()) t.rules.push_back(std::move(d));
  }
}

// ---- typed types ----

// A combination check as a rule: on an attribute, a conflict is the attribute's with the others;
// across the configuration, at most one of them.
Rule AsRule(const framework::CombinationFact& c, bool attached) {
  Rule r;
  switch (c.kind) {
    case framework::CombinationFact::Kind::kExactlyOne: r.kind = Rule::Kind::kExactlyOne; break;
    case framework::CombinationFact::Kind::kAtLeastOne: r.kind = Rule::Kind::kAtLeastOne; break;
    case framework::CombinationFact::Kind::kConflicting:
      // Attached to a, a conflict with b and c leaves b and c free to stand together; as a check
      // on the whole configuration it allows at most one of the three.
      r.kind = attached ? Rule::Kind::kConflicting : Rule::Kind::kAtMostOne;
      break;
    case framework::CombinationFact::Kind::kRequiredTogether: r.kind = Rule::Kind::kRequiredTogether; break;
    case framework::CombinationFact::Kind::kAlsoRequires: r.kind = Rule::Kind::kAlsoRequires; break;
  }
  for (const value::AttributePath& p : c.paths) r.paths.push_back(SchemaPath(p));
  return r;
}

void ValidatorRules(const std::vector<framework::ValidatorPtr>& validators, const value::AttributePath& self,
                    std::vector<Rule>& rules) {
  for (const framework::ValidatorPtr& v : validators) {
    // Checks that are not combinations give nothing here; the callers go over the same validators
    // again for their values, texts and limits.
    if (auto c = framework::CombinationOf(*v, self)) AddRule(rules, AsRule(*c, true));
  }
}

void ConfigRules(const std::vector<framework::ConfigValidatorPtr>& validators, TypeInfo& t) {
  for (const framework::ConfigValidatorPtr& v : validators) {
    if (auto c = framework::CombinationOf(*v)) {
      AddRule(t.rules, AsRule(*c, false));
    } else {
      // There is no attribute path to name for such a check, so kWholeConfiguration stands in its
      // place and the description follows it.
      t.unstated.push_back(std::string(kWholeConfiguration) + ": " + v->Description());
    }
  }
}

void AttributeFacts(const std::vector<framework::Attribute>& attrs, const value::AttributePath& prefix,
                    TypeInfo& t) {
  for (const framework::Attribute& a : attrs) {
    const value::AttributePath at = prefix.Attr(a.name);
    const std::string path = SchemaPath(at);
    ValidatorRules(a.validators, at, t.rules);
    // The children write to longer paths, so assigning this attribute's own entry below does not
    // touch theirs.
    if (a.IsNested()) AttributeFacts(a.attributes, at, t);
    AttrFacts f;
    for (const framework::ValidatorPtr& v : a.validators) {
      // The validators are folded into one entry: `required` holds once one of them demands a
      // value and limits add up, while a later check's allowed values or accepted text take the
      // place of an earlier one's.
      f.required = f.required || framework::Demands(*v);
      // A typed check that gives no values or rule of its own says what it holds the value to in
      // its description, the framework's own account of a check.
      if (!framework::StatesItself(*v, at)) {
        if (v->Description().empty()) t.unstated.push_back(path);
        f.limits.push_back(value::MessageRule(v->Description()));
      }
      if (auto allowed = framework::AllowedValues(*v); !allowed.empty()) f.allowed = std::move(allowed);
      if (auto each = framework::AllowedElementValues(*v); !each.empty()) {
        f.allowed = std::move(each);
        f.allowed_elements = true;
      }
      if (std::string more = framework::AcceptedText(*v); !more.empty()) f.accepts = std::move(more);
      if (std::string rule = framework::RuleText(*v); !rule.empty()) f.limits.push_back(std::move(rule));
      if (auto left_out = framework::TimeoutDefault(*v)) f.default_value = FormatShortDuration(*left_out);
    }
    if (a.default_value) {
      framework::DefaultResponse resp;
      // A typed null to start with, so a default that sets nothing reads as no default. One that
      // reports an error or is not wholly known is dropped as well, as there is no fixed value to
      // show.
      resp.value = value::Value::Null(a.Type());
      a.default_value->DefaultValue(Context::Background(), {}, &resp);
      if (!resp.diagnostics.HasError() && resp.value.IsWhollyKnown() && !resp.value.IsNull()) {
        f.default_value = Literal(resp.value);
      }
    }
    if (!f.default_value.empty() || !f.allowed.empty() || !f.accepts.empty() || !f.limits.empty() || f.required) {
      // Must come before the plan modifiers, which add to this entry through DeclaredFacts and
      // forces_replacement; assigning it after them would lose both.
      t.facts[path] = std::move(f);
    }
    for (const framework::PlanModifierPtr& m : a.plan_modifiers) {
      std::optional<value::Rule> r = m->StatedRule(path);
      if (r) {
        DeclaredFacts({*r}, t);
        t.stated_by_attributes.push_back(*r);
      }
      if (m->Replaces() && (a.required || a.optional)) {
        t.replacing.push_back(path);
        // One that states its own rule says when it replaces (a value known only at apply).
        if (!r) t.facts[path].forces_replacement = true;
      }
    }
  }
}

void BlockFacts(const std::vector<framework::Block>& blocks, const value::AttributePath& prefix, TypeInfo& t) {
  for (const framework::Block& b : blocks) {
    const value::AttributePath at = prefix.Attr(b.name);
    ValidatorRules(b.validators, at, t.rules);
    for (const framework::ValidatorPtr& v : b.validators) {
      // Blocks write to t.facts in place instead of filling an AttrFacts first, so an entry
      // appears just where a validator or modifier has something to add.
      if (framework::Demands(*v)) t.facts[SchemaPath(at)].required = true;
      if (framework::StatesItself(*v, at)) continue;
      if (v->Description().empty()) t.unstated.push_back(SchemaPath(at));
      t.facts[SchemaPath(at)].limits.push_back(value::MessageRule(v->Description()));
    }
    for (const framework::PlanModifierPtr& m : b.plan_modifiers) {
      if (!m->Replaces()) continue;
      t.replacing.push_back(SchemaPath(at));
      if (!m->StatedRule(SchemaPath(at))) t.facts[SchemaPath(at)].forces_replacement = true;
    }
    AttributeFacts(b.attributes, at, t);
    BlockFacts(b.blocks, at, t);
  }
}

// The empty prefix makes the paths of top-level attributes and blocks plain names; the two walkers
// then go down the nested levels themselves.
void TypedFacts(const framework::Schema& s, const std::vector<framework::ConfigValidatorPtr>& config, TypeInfo& t) {
  AttributeFacts(s.attributes, {}, t);
  BlockFacts(s.blocks, {}, t);
  ConfigRules(config, t);
}

// A typed resource refuses import with this summary when it has no import step.
bool TypedImportable(framework::Resource& r) {
  framework::ImportStateResponse resp;
  // Tries an import with a made-up id and looks just at the summaries that come back. Another
  // error, such as one about the id, still counts as importable, so the text compared below must
  // stay equal to the one the refusal carries.
  r.ImportState(Context::Background(), {"-"}, &resp);
  for (const auto& d : resp.diagnostics) {
    if (d.summary == "Resource Import Not Implemented") return false;
  }
  return true;
}

// What the provider's configure step assumes and refuses beyond the block's declaration: the
// defaults it fills in and the ranges it checks.
std::map<std::string, AttrFacts> ProviderFacts() {
  namespace core = provider::core;
  using std::chrono::duration_cast;
  using std::chrono::seconds;
  std::map<std::string, AttrFacts> f;
  // Text defaults go through QuoteJson, so they read as the quoted literal a configuration would
  // hold; numbers and booleans stay bare.
  f["obriskrc"].default_value = tfdriver::QuoteJson(std::string(core::kDefaultCredentialsFile));
  f["config_section"].default_value = tfdriver::QuoteJson(std::string(core::kDefaultSection));
  f["cache_enabled"].default_value = "true";
  f["retry_disabled"].default_value = "false";
  f["request_limit"].default_value = "0";
  f["request_limit"].limits = {fmt::format("From 0 (no limit) to {} requests per second.", core::kMaxRequestLimit)};
  f["retry_max"].default_value = std::to_string(core::kDefaultRetryMax);
  f["retry_max"].limits = {fmt::format("From 0 to {}; 0 takes the default.", core::kMaxRetryMax)};
  // Shared by both waits, in whole seconds: a limit of 5 minutes would read as 300, with the short
  // duration beside it.
  const auto most = duration_cast<seconds>(core::kMaxRetryWait).count();
  f["retry_wait_min"].default_value = std::to_string(duration_cast<seconds>(core::kDefaultRetryWaitMin).count());
  f["retry_wait_min"].limits = {fmt::format("From 0 to {} seconds ({}); 0 takes the default.", most,
                                            FormatShortDuration(core::kMaxRetryWait))};
  f["retry_wait_max"].default_value = std::to_string(duration_cast<seconds>(core::kDefaultRetryWaitMax).count());
  f["retry_wait_max"].limits = {fmt::format(
      "From 0 to {} seconds ({}), and not below `retry_wait_min`; 0 takes the default.", most,
      FormatShortDuration(core::kMaxRetryWait))};
  f["config.max_body"].default_value = std::to_string(core::kDefaultMaxBody);
  f["config.max_body"].limits = {fmt::format("From 1 to {} bytes; 0 takes the default.", core::kMaxMaxBody)};
  return f;
}

}  // namespace

Result<Catalog> BuildCatalog(const std::vector<entry::Product>& products) {
  std::vector<provider::subprovider::Subprovider> subs;
  std::map<std::pair<Kind, std::string>, TypeInfo> known;
  // Makes the entry on first use. The reference it returns is into a std::map, so it stays good
  // while further types are added.
  auto add = [&](Kind kind, const std::string& name, const entry::Product& p) -> TypeInfo& {
    TypeInfo& t = known[{kind, name}];
    t.kind = kind;
    t.name = name;
    t.family = p.family;
    t.package = p.package;
    return t;
  };
  const Context ctx = Context::Background();
  for (const entry::Product& p : products) {
    // `s` refers into `subs`, whose elements may move at the next push_back, so it must not be
    // used past this round. The list is kept because the server below is built from it.
    subs.push_back(p.make());
    const provider::subprovider::Subprovider& s = subs.back();
    for (const auto& [name, r] : s.sdk_resources) {
      TypeInfo& t = add(Kind::kResource, name, p);
      const sdk::SchemaMap schema = r.schema_func ? r.schema_func() : r.schema;
      SDKFacts(schema, "", t.facts, t.rules, &t.unstated);
      // Such a check is a function with no text to read, so the type is marked as having a rule
      // that cannot be stated.
      if (!r.validate_raw_resource_config_funcs.empty()) t.unstated.push_back(std::string(kWholeConfiguration));
      SDKTimeouts(r, schema, t.facts);
      SDKReplacing(schema, "", t);
      StatedFacts(r.stated, t);
      DeclaredFacts(r.rules, t);
      t.zero_is_unset = true;
      t.importable = r.importer.has_value();
      t.import_stores = r.import_stores;
      t.import_id = r.import_id;
      t.destroys = r.destroys;
    }
    for (const auto& [name, r] : s.sdk_data_sources) {
      TypeInfo& t = add(Kind::kDataSource, name, p);
      const sdk::SchemaMap schema = r.schema_func ? r.schema_func() : r.schema;
      SDKFacts(schema, "", t.facts, t.rules, &t.unstated);
      if (!r.validate_raw_resource_config_funcs.empty()) t.unstated.push_back(std::string(kWholeConfiguration));
      SDKTimeouts(r, schema, t.facts);
      // There is no SDKReplacing call and there are no import or destroy answers here: a data
      // source is read, not created or replaced.
      StatedFacts(r.stated, t);
      DeclaredFacts(r.rules, t);
      t.zero_is_unset = true;
      t.nothing_matches = r.nothing_matches;
    }
    for (const auto& factory : s.framework_resources) {
      auto r = factory();
      framework::MetadataResponse meta;
      // A typed resource knows its own name, with the provider's as the prefix, so Metadata has to
      // be asked before `add` can make the entry.
      r->Metadata(ctx, {.provider_type_name = "tivrak"}, &meta);
      framework::SchemaResponse schema;
      r->Schema(ctx, &schema);
      TypeInfo& t = add(Kind::kResource, meta.type_name, p);
      TypedFacts(schema.schema, r->ConfigValidators(ctx), t);
      StatedFacts(r->StatedAnswer(), t);
      DeclaredFacts(r->Rules(), t);
      t.importable = TypedImportable(*r);
      t.import_stores = r->ImportStoresAnswer();
      t.import_id = r->ImportIDAnswer();
      t.destroys = r->DestroysAnswer();
    }
    for (const auto& factory : s.framework_data_sources) {
      auto r = factory();
      framework::MetadataResponse meta;
      r->Metadata(ctx, {.provider_type_name = "tivrak"}, &meta);
      framework::SchemaResponse schema;
      r->Schema(ctx, &schema);
      TypeInfo& t = add(Kind::kDataSource, meta.type_name, p);
      TypedFacts(schema.schema, r->ConfigValidators(ctx), t);
      StatedFacts(r->StatedAnswer(), t);
      DeclaredFacts(r->Rules(), t);
      t.nothing_matches = r->NothingMatchesAnswer();
    }
    for (const auto& factory : s.framework_actions) {
      auto r = factory();
      framework::MetadataResponse meta;
      r->Metadata(ctx, {.provider_type_name = "tivrak"}, &meta);
      framework::SchemaResponse schema;
      r->Schema(ctx, &schema);
      // Actions get the facts of their schema and validators alone; no statements, rules or import
      // answers are read from them.
      TypedFacts(schema.schema, r->ConfigValidators(ctx), add(Kind::kAction, meta.type_name, p));
    }
  }

  TIVRAK_ASSIGN_OR_RETURN(auto server, entry::NewProviderServer(subs));
  // The driver gets this one server whenever it asks for one, so the schema it loads is that of
  // the products passed in.
  tfdriver::Driver driver([server] { return server; });
  tfdriver::RunResult loaded = driver.LoadSchema();
  if (!loaded.ok()) return Error::New("the plug-in's schema answer was refused:\n" + loaded.Report());
  // Refers into the driver, which has to stay alive until the `take` calls below are done.
  const tfplugin::server::GetProviderSchemaResponse& answer = *driver.schema();

  Catalog c;
  c.products = products;
  c.provider = answer.provider;
  c.provider_facts = ProviderFacts();
  std::map<std::string, AttrFacts> declared;
  SDKFacts(provider::core::SDKProviderBlock(), "", declared, c.provider_rules);
  // A path the provider block states facts for takes the place of the ProviderFacts entry whole;
  // the two are not merged.
  for (auto& [path, f] : declared) c.provider_facts[path] = std::move(f);
  // Moves each served type out of `known` and erases it there, so what is left after the three
  // calls was declared but not served. The maps are in name order, so the catalog lists resources,
  // then data sources, then actions, each by name.
  auto take = [&](Kind kind, const std::map<std::string, value::Schema>& schemas) -> Status {
    for (const auto& [name, schema] : schemas) {
      auto it = known.find({kind, name});
      if (it == known.end()) {
        return Error::New(fmt::format("{} {} is served but no product declares it", KindTitle(kind), name));
      }
      // The schema is the one the server answered with, not the one the declaration was read from.
      it->second.schema = schema;
      c.types.push_back(std::move(it->second));
      known.erase(it);
    }
    return Ok();
  };
  TIVRAK_RETURN_IF_ERROR(take(Kind::kResource, answer.resource_schemas));
  TIVRAK_RETURN_IF_ERROR(take(Kind::kDataSource, answer.data_source_schemas));
  TIVRAK_RETURN_IF_ERROR(take(Kind::kAction, answer.action_schemas));
  if (!known.empty()) {
    // The error names the first one left, in the order of kind and then name.
    const TypeInfo& t = known.begin()->second;
    return Error::New(fmt::format("{} {} is declared but not served", KindTitle(t.kind), t.name));
  }
  return c;
}

// Asks typed factories for their names alone and starts no server, so it does less work than
// BuildCatalog. emplace keeps the first product when a kind and name come up twice.
std::map<std::pair<Kind, std::string>, entry::Product> Owners(const std::vector<entry::Product>& products) {
  std::map<std::pair<Kind, std::string>, entry::Product> out;
  const Context ctx = Context::Background();
  auto typed = [&](const auto& factories, Kind kind, const entry::Product& p) {
    for (const auto& factory : factories) {
      framework::MetadataResponse meta;
      // The object the factory makes is gone after this statement; the name outlives it in `meta`.
      factory()->Metadata(ctx, {.provider_type_name = "tivrak"}, &meta);
      out.emplace(std::pair{kind, meta.type_name}, p);
    }
  };
  for (const entry::Product& p : products) {
    const provider::subprovider::Subprovider s = p.make();
    for (const auto& [name, r] : s.sdk_resources) out.emplace(std::pair{Kind::kResource, name}, p);
    for (const auto& [name, r] : s.sdk_data_sources) out.emplace(std::pair{Kind::kDataSource, name}, p);
    typed(s.framework_resources, Kind::kResource, p);
    typed(s.framework_data_sources, Kind::kDataSource, p);
    typed(s.framework_actions, Kind::kAction, p);
  }
  return out;
}

RetryTimes DefaultRetryTimes() {
  namespace core = provider::core;
  RetryTimes t;
  // The first try is not a retry: with 3 retries there are 4 attempts and 3 waits, for i of 0, 1
  // and 2.
  t.attempts = static_cast<int>(core::kDefaultRetryMax) + 1;
  for (int i = 0; i < core::kDefaultRetryMax; ++i) {
    t.waits += apiclient::retryhttp::DefaultBackoff(core::kDefaultRetryWaitMin, core::kDefaultRetryWaitMax, i, nullptr);
  }
  const apiclient::http::TransportOptions transport;
  // Connecting and the TLS handshake have separate limits, and their sum bounds the time to get a
  // connection.
  t.connect = transport.connect_timeout + transport.tls_handshake_timeout;
  t.stall = transport.stall_timeout;
  return t;
}

}  // namespace tivrak::docsgen
