/*
 * Turns the format tables into the two things the rules builder works with: the schema blocks it
 * declares, and one record per format of how names, single blocks and values are spelled in the
 * rule tree. The records come from a walk over a format's behaviors and criteria tables, done once
 * per distinct pair and copied to the formats that share it. They are built on the first lookup
 * and kept for the life of the process. The schema blocks and the one-format check read the format
 * schemas directly, so neither sets off that walk.
 */
#include "provider/products/property/ruleformats/registry.h"

#include "base/abort.h"
#include "base/text.h"
#include "provider/products/property/ruleformats/tables.h"
#include "tfplugin/sdk/validation.h"
#include "tfplugin/value/value.h"

namespace tivrak::provider::products::property::ruleformats {

namespace sdk = tfplugin::sdk;

namespace {

// Where each lower-camel option name stands and what the rule tree calls it there.
struct Use {
  std::string parent;  // the rule-tree name of the behavior, criterion or block around it
  std::string tree;
};

// Derives a format's mappings from its tables. The builder applies a plain name mapping to every
// key (behaviors, criteria and options alike), so a renamed behavior renames an option of the same
// name too; an option renamed only under some parents is mapped together with its parent.
class Mapper {
 public:
  Mapper(RuleFormat& f, std::vector<const Table*> tables) : f_(f), tables_(std::move(tables)) {}

  // Works in three passes whose order matters. Renamed behaviors and criteria are recorded first,
  // then all options are walked with those names at hand, and only then are option renames
  // settled, because the choice between one plain mapping and one per parent depends on all uses
  // of a name. An error leaves the record partly filled.
  Status Run() {
    for (const Table* t : tables_) {
      for (const auto& e : t->entries) {
        if (!e->tree_name.empty() && e->tree_name != LowerCamel(e->name)) {
          TIVRAK_RETURN_IF_ERROR(Map(LowerCamel(e->name), e->tree_name));
        }
      }
    }
    // The snapshot has to be complete before the walk below, since an option can take its spelling
    // from an entry of either table, even one listed later. Option renames added further down stay
    // out of it.
    entries_ = f_.name_mappings;
    for (const Table* t : tables_) {
      for (const auto& e : t->entries) {
        const std::string tree = Named(LowerCamel(e->name), e->tree_name);
        Options(e->options, tree, tree);
      }
    }
    for (const auto& [camel, uses] : uses_) {
      // A use that nothing renames counts under its own camel name. If `name` becomes NAME under
      // subjectRDNs but stays `name` elsewhere, the set has two members and the rename is keyed
      // `subjectRDNs.name`.
      std::set<std::string> trees;
      for (const Use& u : uses) trees.insert(u.tree);
      if (trees.size() == 1) {
        if (*trees.begin() != camel && !entries_.count(camel)) TIVRAK_RETURN_IF_ERROR(Map(camel, *trees.begin()));
        continue;
      }
      // The entry's plain mapping already reaches every option of this name, so it cannot stand
      // beside spellings that differ by parent.
      if (entries_.count(camel)) return Error::New(f_.version + ": option " + Quote(camel) + " is renamed twice");
      std::map<std::string, std::set<std::string>> by_parent;
      // The key holds only the immediate parent, not the whole path, so blocks of the same name
      // under different behaviors share one key and must agree on the spelling.
      for (const Use& u : uses) by_parent[u.parent + "." + camel].insert(u.tree);
      for (const auto& [key, names] : by_parent) {
        if (names.size() != 1) return Error::New(f_.version + ": " + Quote(key) + " has more than one rule-tree name");
        if (*names.begin() != camel) TIVRAK_RETURN_IF_ERROR(Map(key, *names.begin()));
      }
    }
    return Ok();
  }

 private:
  // The rule-tree name of a name the tables spell `tree_name` (empty: the naming rule's).
  std::string Named(const std::string& camel, const std::string& tree_name) const {
    if (!tree_name.empty()) return tree_name;
    auto it = entries_.find(camel);
    return it == entries_.end() ? camel : it->second;
  }

  // Repeating the same rename is harmless, as both tables or several entries may ask for it; a
  // different spelling for a key already present is an error and the first one stays.
  Status Map(const std::string& key, const std::string& tree) {
    auto [it, fresh] = f_.name_mappings.emplace(key, tree);
    if (!fresh && it->second != tree) return Error::New(f_.version + ": " + Quote(key) + " is renamed twice");
    return Ok();
  }

  // Depth-first walk that grows `path` by rule-tree names, while `parent` is just its last
  // segment. For an entry's own options the two are equal.
  void Options(const std::vector<Option>& options, const std::string& path, const std::string& parent) {
    for (const Option& o : options) {
      const std::string camel = LowerCamel(o.name);
      const std::string tree = Named(camel, o.tree_name);
      uses_[camel].push_back({parent, tree});
      const std::string p = path + "." + tree;
      if (o.kind == Kind::kBlock) f_.should_flatten.insert(p);
      // With path `adScalerCircuitBreaker.returnErrorResponseCodeBased` and value `408`, the key
      // is the two joined by a dot.
      for (const auto& [v, replacement] : o.tree_values) f_.type_mappings[p + "." + v] = replacement;
      Options(o.fields, p, tree);
    }
  }

  RuleFormat& f_;
  std::vector<const Table*> tables_;
  std::map<std::string, std::string> entries_;  // the renamed behaviors and criteria
  std::map<std::string, std::vector<Use>> uses_;
};

// Formats whose tables are the same share the mappings, so each pair of tables is walked once.
std::vector<RuleFormat> Build() {
  const std::vector<FormatSchema>& schemas = FormatSchemas();
  std::vector<RuleFormat> out;
  out.reserve(schemas.size());  // `done` points into it
  std::map<std::pair<const Table*, const Table*>, const RuleFormat*> done;
  for (const FormatSchema& fs : schemas) {
    const auto tables = std::make_pair(fs.tables->behaviors.get(), fs.tables->criteria.get());
    RuleFormat f;
    // The copy brings the earlier format's version and schema pointers along with its mappings, so
    // the assignments below must come after it.
    if (auto same = done.find(tables); same != done.end()) f = *same->second;
    f.version = fs.tables->key;
    f.behaviors_schemas = fs.behaviors;
    f.criteria_schemas = fs.criteria;
    f.schema = &fs;
    if (!done.count(tables)) {
      if (Status s = Mapper(f, {tables.first, tables.second}).Run(); !s.ok()) {
        // The tables are compiled in and tested; a failure here is a broken build.
        Abort("rule-format registry: " + s.error().Message());
      }
    }
    // The argument is evaluated even when the pair is already in `done`, so the record is appended
    // either way; the map then keeps pointing at the first format with that pair.
    done.emplace(tables, &out.emplace_back(std::move(f)));
  }
  return out;
}

// Fields built with `named` must be present and not empty. A variable's `value` must be present
// too, but has no such validator. Only the criterion and behavior lists differ from format to
// format.
sdk::SchemaMap RuleFields(const FormatSchema& fs) {
  auto text = [](const char* d) { return sdk::String().Optional().Description(d); };
  // What the tree names a rule, an override or a variable by; the client sends no empty one.
  auto named = [](const char* d) {
    return sdk::String().Required().Validate(sdk::ToDiagFunc(sdk::StringIsNotEmpty())).Description(d);
  };
  return {
      {"name", named("The name the rule is shown with in the rule tree")},
      {"comments", text("Free text that says what the rule is for")},
      {"uuid",
       text(
           "The rule's UUID, as a rule tree exported from the platform carries it; left out for a new rule")},
      {"template_uuid", text("The UUID of the rule template the rule comes from")},
      {"template_link", text("The link to the rule template the rule comes from")},
      {"advanced_override", text("XML metadata of the rule")},
      {"is_secure", sdk::Bool().Optional().Description("Whether the rule is secure")},
      {"criteria_locked",
       sdk::Bool().Optional().Description("Whether changes to the criteria are prohibited")},
      {"criteria_must_satisfy", sdk::String()
                                    .Optional()
                                    .Description("Whether all criteria must match (all) or any of them (any)")
                                    .Validate(sdk::StringInSlice({"all", "any"}, false))},
      {"custom_override",
       sdk::ListOf(sdk::Block({
                       {"name", named("The name the custom override was set up under")},
                       {"override_id", named("The ID of the custom override to apply")},
                   }))
           .Optional()
           .MaxItems(1)
           .Description("A custom override that the rule applies, named by its `name` and `override_id`")},
      {"variable",
       sdk::ListOf(sdk::Block({
                       {"name", named(
                                    "The variable's name, by which behaviors and criteria refer to it")},
                       {"value", sdk::String().Required().Description("The value the variable starts with")},
                       {"description", text("Free text that says what the variable is for")},
                       {"hidden", sdk::Bool().Optional().Description("Whether the variable is hidden")},
                       {"sensitive", sdk::Bool().Optional().Description(
                                         "Whether the variable holds sensitive information")},
                   }))
           .Optional()
           .Description("The user-defined variables that the rule declares, which its behaviors and criteria "
                        "can read and set")},
      {"children",
       sdk::ListOf(sdk::String())
           .Optional()
           .Description("The child rules: the json of other rules builders of the same rule format")},
      {"criterion", fs.criterion_list},
      {"behavior", fs.behavior_list},
  };
}

}  // namespace

// Initialisation of a local static runs once even with concurrent first callers. The vector is
// never deleted, so references and pointers into it stay valid until the process ends.
const std::vector<RuleFormat>& RuleFormats() {
  static const std::vector<RuleFormat>* formats = new std::vector<RuleFormat>(Build());
  return *formats;
}

const RuleFormat* FindRuleFormat(std::string_view key) {
  for (const RuleFormat& f : RuleFormats()) {
    if (f.version == key) return &f;
  }
  return nullptr;
}

std::string FormatName(std::string_view key) {
  std::string name(key.substr(key.starts_with("rules_") ? 6 : 0));
  for (char& c : name) {
    if (c == '_') c = '-';
  }
  return name;
}

std::string LowerCamel(std::string_view name) {
  const std::string_view s = TrimSpace(name);
  std::string out;
  out.reserve(s.size());
  bool raise = false;
  bool prev_capital = false;  // of the name as written, not as raised
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    const bool capital = c >= 'A' && c <= 'Z';
    const bool small = c >= 'a' && c <= 'z';
    // `raise` outlives a digit: in `http2_enabled` both the 2 and the underscore set it, giving
    // `http2Enabled`. A capital met while it is set stays as written.
    if (raise) {
      if (small) c = static_cast<char>(c - 'a' + 'A');
    } else if (i == 0 || (prev_capital && capital)) {
      // `ABCdEF` becomes `abcdEf`: B and C follow capitals and are lowered, E follows a small
      // letter and stays, F follows E and is lowered.
      if (capital) c = static_cast<char>(c - 'A' + 'a');
    }
    prev_capital = capital;
    if (capital || small) {
      out += c;
      raise = false;
    } else if (c >= '0' && c <= '9') {
      out += c;
      raise = true;
    } else {
      // Any other character clears a pending raise, so `a_$b` gives `ab` and not `aB`.
      raise = c == '_' || c == ' ' || c == '-' || c == '.';
    }
  }
  return out;
}

sdk::SchemaMap Schemas() {
  sdk::SchemaMap m;
  for (const FormatSchema& f : FormatSchemas()) {
    m.emplace(f.tables->key, sdk::ListOf(sdk::Block(RuleFields(f)))
                                 .Optional()
                                 .MaxItems(1)
                                 .Description("The rule tree in rule format " + FormatName(f.tables->key)));
  }
  return m;
}

// Needs a config object with an attribute for each format key. A null or unknown config yields no
// diagnostics.
sdk::Diagnostics ValidateOneFormat(const tfplugin::value::Value& config) {
  sdk::Diagnostics out;
  if (config.IsNullOrUnknown()) return out;
  std::vector<std::string> keys, given;
  for (const FormatSchema& f : FormatSchemas()) {
    const std::string& key = f.tables->key;
    keys.push_back(key);
    const tfplugin::value::Value v = config.GetAttr(key);
    // A block that is still unknown may turn out empty or filled, so no verdict is given at all,
    // whatever the other blocks hold. This also has to precede the length check.
    if (!v.IsKnown()) return out;
    // An empty list counts as not given, the same as null.
    if (!v.IsNull() && v.Length() > 0) given.push_back(key);
  }
  if (given.empty()) {
    out.AddError("one of `" + Join(keys, ",") + "` must be specified");
  } else if (given.size() > 1) {
    out.AddError("only one of `" + Join(keys, ",") + "` can be specified, but `" + Join(given, ",") +
                 "` were specified.");
  }
  return out;
}

}  // namespace tivrak::provider::products::property::ruleformats
