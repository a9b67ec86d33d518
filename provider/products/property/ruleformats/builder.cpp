/*
 * Turns the configuration value of one format block into a rule tree ready to be written as JSON.
 * Build reads the top rule's plain members itself and sends its criterion and behavior lists
 * through GetItemList and then BuildRuleBehaviors. There option keys are put in camel case first
 * and remapped second, because the remapping tables are looked up by camel-case paths. Children
 * arrive as JSON texts, are checked against the parent's format and attached, and the finished
 * tree is validated as a whole.
 */
#include "provider/products/property/ruleformats/builder.h"

#include "base/json.h"
#include "base/text.h"
#include "base/validate.h"

namespace tivrak::provider::products::property::ruleformats {

namespace tumvel = apiclient::tumvel;
namespace value = tfplugin::value;
using json::Any;

TIVRAK_JSON_DESCRIBE(RulesUpdateWithFormat,
                     .Base<tumvel::RulesUpdate>().Fields(TIVRAK_JSON_MEMBERS(RuleFormat)))

namespace {

// A value the configuration writes: not null, and not a list of blocks left unwritten (which
// reaches us empty).
bool Written(const value::Value& v) {
  // Unknown values count as unwritten too, so Str, Flag and Elements fall back to their empty
  // defaults for them.
  if (v.IsNull() || !v.IsKnown()) return false;
  const value::Type& t = v.type();
  // Only an empty collection of objects is unwritten. An empty list of strings counts as written
  // and reaches the output as [].
  return !(t.IsCollection() && t.Element().kind() == value::TypeKind::kObject && v.Length() == 0);
}

// Members of maps and objects pass through Written and may be dropped. List elements are converted
// without that test, so their count and order stay as given.
Any ToAny(const value::Value& v) {
  switch (v.type().kind()) {
    case value::TypeKind::kString:
      return v.AsString();
    case value::TypeKind::kBool:
      return v.AsBool();
    case value::TypeKind::kNumber: {
      const value::Number& n = v.AsNumber();
      // A number that converts to a 64-bit integer stays one, so MappingText later keys it by its
      // plain digits.
      if (auto i = n.ToInt64()) return *i;
      return n.ToDouble();
    }
    case value::TypeKind::kList:
    case value::TypeKind::kSet:
    case value::TypeKind::kTuple: {
      Any::Array out;
      for (const value::Value& e : v.Elements()) out.push_back(ToAny(e));
      return out;
    }
    case value::TypeKind::kMap:
    case value::TypeKind::kObject: {
      Any::Object out;
      for (const auto& [k, e] : v.MapElements()) {
        if (Written(e)) out.emplace(k, ToAny(e));
      }
      return out;
    }
    case value::TypeKind::kDynamic:
      break;
  }
  // A dynamic value becomes null, which MapKeysToCamelCase drops when it is an option.
  return nullptr;
}

// The text a type mapping is keyed by: the value in its default text form.
std::string MappingText(const Any& v) {
  switch (v.kind()) {
    case Any::Kind::kString:
      return v.AsString();
    case Any::Kind::kInt:
      return std::to_string(v.AsInt());
    case Any::Kind::kUint:
      return std::to_string(v.AsUint());
    case Any::Kind::kFloat:
      return FormatFloat(v.AsFloat(), 'g');
    case Any::Kind::kBool:
      return v.AsBool() ? "true" : "false";
    default:
      return "";
  }
}

// The result refers to `name` itself or to the table's entry. With a temporary argument it has to
// be copied within the same expression, as the callers here do.
const std::string& MappedName(const std::string& name, const RuleFormat& f) {
  auto it = f.name_mappings.find(name);
  return it == f.name_mappings.end() ? name : it->second;
}

// Unwritten and empty text both give "". A caller that must tell them apart asks Written first, as
// Build does for a variable's description and value.
std::string Str(const value::Value& obj, std::string_view name) {
  const value::Value v = obj.GetAttr(name);
  return Written(v) ? v.AsString() : std::string();
}

bool Flag(const value::Value& obj, std::string_view name) {
  const value::Value v = obj.GetAttr(name);
  return Written(v) && v.AsBool();
}

std::vector<value::Value> Elements(const value::Value& obj, std::string_view name) {
  const value::Value v = obj.GetAttr(name);
  return Written(v) ? v.Elements() : std::vector<value::Value>{};
}

}  // namespace

Error TooManyElementsError(const std::vector<std::string>& names) {
  return Errorf("expected {} element(s), got {} - [{}]", 1, names.size(), Join(names, ", "));
}

// The element {"caching":[{"ttl":"1d"}]} gives the item "caching" with the option ttl = "1d". An
// element {"caching":[{}]} still gives an item, with no options.
Result<std::vector<RuleItem>> GetItemList(const value::Value& list, const std::string& key) {
  std::vector<RuleItem> out;
  if (!Written(list)) return out;
  const std::vector<value::Value>& elements = list.Elements();
  for (size_t i = 0; i < elements.size(); ++i) {
    if (!Written(elements[i])) continue;
    std::vector<std::string> names;
    const value::Value* given = nullptr;
    for (const auto& [name, v] : elements[i].MapElements()) {
      if (!Written(v)) continue;
      names.push_back(name);
      given = &v;
    }
    if (names.empty()) continue;
    // The index counts skipped elements as well, so the error points at the element's position in
    // the configuration.
    if (names.size() > 1) return Errorf("{}.{}: {}", key, i, TooManyElementsError(names));
    RuleItem item{names.front(), {}};
    // An empty list of blocks did not pass Written above, so there is a first block to take.
    const value::Value block = given->Index(0);
    if (Written(block)) {
      for (const auto& [option, v] : block.MapElements()) {
        if (Written(v)) item.Item.emplace(option, ToAny(v));
      }
    }
    out.push_back(std::move(item));
  }
  return out;
}

// Two lookups in a row: allow_https_downgrade becomes allowHttpsDowngrade, which the format may
// then map to allowHTTPSDowngrade. Mapping keys must therefore be in camel case.
Any::Object MapKeysToCamelCase(const Any::Object& options, const RuleFormat& f) {
  Any::Object out;
  for (const auto& [k, v] : options) {
    if (v.IsNull()) continue;
    Any renamed;
    if (v.kind() == Any::Kind::kObject) {
      renamed = MapKeysToCamelCase(v.Members(), f);
    } else if (v.kind() == Any::Kind::kArray) {
      Any::Array list;
      list.reserve(v.Elements().size());
      for (const Any& e : v.Elements()) {
        // Objects in a list are renamed one by one. Scalars, and lists directly inside lists, are
        // copied as they stand.
        list.push_back(e.kind() == Any::Kind::kObject ? Any(MapKeysToCamelCase(e.Members(), f)) : e);
      }
      renamed = std::move(list);
    } else {
      renamed = v;
    }
    // If two keys end in the same name, the one visited later replaces the other.
    out.insert_or_assign(MappedName(LowerCamel(k), f), std::move(renamed));
  }
  return out;
}

namespace {

// RemapOptionValues reading its options in place: each value is copied once, into the result.
// `key` is scratch space for the names looked up, so that they are not allocated one by one.
Any::Object Remap(const std::string& path, const Any::Object& options, const RuleFormat& f,
                  std::string& key) {
  Any::Object out;
  // For a path without a dot, rfind gives npos and npos + 1 wraps to 0, so the whole path is the
  // parent.
  const std::string_view parent = std::string_view(path).substr(path.rfind('.') + 1);
  for (const auto& [k, v] : options) {
    // Under the path "origin.customCertificates" the option subjectCn is looked up as
    // "customCertificates.subjectCn". The scratch key must be rebuilt for each lookup, because
    // nested calls overwrite it.
    key.assign(parent).append(".").append(k);
    auto renamed = f.name_mappings.find(key);
    const std::string& name = renamed == f.name_mappings.end() ? k : renamed->second;
    // The path grows by the renamed name, so the flatten and type tables are keyed by the
    // platform's spelling.
    const std::string p = path + "." + name;
    const Any* written = &v;
    if (written->kind() == Any::Kind::kArray && f.should_flatten.count(p)) {
      if (written->Elements().empty()) continue;
      // A flattened option keeps just its first element: [{"id":7}] under "matchCpCode.value" is
      // written as {"id":7}.
      written = &written->Elements().front();
    }
    Any remapped;
    if (written->kind() == Any::Kind::kObject) {
      remapped = Remap(p, written->Members(), f, key);
    } else if (written->kind() == Any::Kind::kArray) {
      Any::Array list;
      list.reserve(written->Elements().size());
      for (const Any& e : written->Elements()) {
        // List elements share the path of their list, with no index in it, so one table entry
        // serves them all. Scalars in a list do not go through the type mappings.
        list.push_back(e.kind() == Any::Kind::kObject ? Any(Remap(p, e.Members(), f, key)) : e);
      }
      remapped = std::move(list);
    } else {
      // The text "502" is looked up as "adScalerCircuitBreaker.returnErrorResponseCodeBased.502",
      // and the mapped value replaces it. Without an entry the value is kept.
      key.assign(p).append(".").append(MappingText(*written));
      auto t = f.type_mappings.find(key);
      remapped = t == f.type_mappings.end() ? *written : t->second;
    }
    out.insert_or_assign(name, std::move(remapped));
  }
  return out;
}

}  // namespace

Any::Object RemapOptionValues(const std::string& path, const Any::Object& options, const RuleFormat& f) {
  std::string key;
  return Remap(path, options, f, key);
}

// Takes the items by value because it moves their option values out.
std::vector<tumvel::RuleBehavior> BuildRuleBehaviors(std::vector<RuleItem> items, const RuleFormat& f) {
  std::vector<tumvel::RuleBehavior> out;
  out.reserve(items.size());
  for (RuleItem& item : items) {
    tumvel::RuleBehavior b;
    b.Name = MappedName(LowerCamel(item.Name), f);
    Any::Object options;
    for (auto& [k, v] : item.Item) {
      // These keys are compared in the tables' spelling, so they must be lifted out before the
      // camel-case step.
      if (k == "locked") {
        b.Locked = v.AsBool();
      } else if (k == "uuid" || k == "template_uuid") {
        (k == "uuid" ? b.UUID : b.TemplateUuid) = v.AsString();
      } else {
        options.emplace(k, std::move(v));
      }
    }
    // Starts from a present but empty map, so a behavior without options is written with
    // "options":{}.
    b.Options = json::Map<Any>::Empty();
    for (auto& [k, v] : RemapOptionValues(b.Name, MapKeysToCamelCase(options, f), f)) b.Options.emplace(k, std::move(v));
    out.push_back(std::move(b));
  }
  return out;
}

Result<RulesUpdateWithFormat> RulesBuilder::Build(const value::Value& block) const {
  const std::string& key = f_.version;
  // This has to come before Index(0), since an unwritten block has no first rule.
  if (!Written(block)) return Error::New(key + ": no rule given");
  const value::Value rule = block.Index(0);

  RulesUpdateWithFormat out;
  out.RuleFormat = FormatName(key);
  tumvel::Rules& r = out.Rules;
  r.Name = Str(rule, "name");
  r.Comments = Str(rule, "comments");
  r.UUID = Str(rule, "uuid");
  r.TemplateUuid = Str(rule, "template_uuid");
  r.TemplateLink = Str(rule, "template_link");
  r.AdvancedOverride = Str(rule, "advanced_override");
  r.Options.IsSecure = Flag(rule, "is_secure");
  r.CriteriaLocked = Flag(rule, "criteria_locked");
  r.CriteriaMustSatisfy = Str(rule, "criteria_must_satisfy");
  // With more than one element the last would win, as each assignment replaces the one before.
  for (const value::Value& o : Elements(rule, "custom_override")) {
    r.CustomOverride = tumvel::RuleCustomOverride{Str(o, "name"), Str(o, "override_id")};
  }
  for (const value::Value& v : Elements(rule, "variable")) {
    tumvel::RuleVariable var;
    // Left unset when unwritten, which the JSON shows as null, whereas a written empty text stays
    // "".
    if (Written(v.GetAttr("description"))) var.Description = Str(v, "description");
    var.Hidden = Flag(v, "hidden");
    var.Name = Str(v, "name");
    var.Sensitive = Flag(v, "sensitive");
    if (Written(v.GetAttr("value"))) var.Value = Str(v, "value");
    r.Variables.push_back(std::move(var));
  }

  auto criteria = GetItemList(rule.GetAttr("criterion"), key + ".0.criterion");
  if (!criteria.ok()) return criteria.error();
  r.Criteria = BuildRuleBehaviors(std::move(*criteria), f_);
  auto behaviors = GetItemList(rule.GetAttr("behavior"), key + ".0.behavior");
  if (!behaviors.ok()) return behaviors.error();
  r.Behaviors = BuildRuleBehaviors(std::move(*behaviors), f_);

  const std::vector<value::Value> children = Elements(rule, "children");
  for (size_t i = 0; i < children.size(); ++i) {
    RulesUpdateWithFormat child;
    const std::string text = children[i].IsNull() ? "" : children[i].AsString();
    if (Status s = json::Unmarshal(text, child); !s.ok()) {
      return Errorf("{}.0.children.{}: {}", key, i, s.error());
    }
    // Compared before the move below, as only the child's rules are kept and its format name is
    // dropped.
    if (child.RuleFormat != out.RuleFormat) {
      return Errorf("child rule {} uses rule format {}, parent uses {}", Quote(child.Rules.Name), child.RuleFormat,
                    out.RuleFormat);
    }
    r.Children.push_back(std::move(child.Rules));
  }

  // Runs after the children are attached, so a blank name in a child is reported under
  // Children[0]. Validation errors are rewritten as nested text, and other errors pass through
  // unchanged.
  Status valid = out.Validate();
  if (const auto* errs = valid.ok() ? nullptr : As<validation::Errors>(valid.error())) {
    valid = validation::ParseValidationErrors(*errs);
  }
  if (!valid.ok()) return valid.error();
  return out;
}

}  // namespace tivrak::provider::products::property::ruleformats
