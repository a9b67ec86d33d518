#include "provider/products/property/ruleformats/builder.h"

#include <nlohmann/json.hpp>

#include "base/json.h"
#include "base/text.h"
#include "base/validate.h"

namespace tivrak::provider::products::property::ruleformats {

namespace tumvel = apiclient::tumvel;
namespace value = tfplugin::value;
using nlohmann::json;

TIVRAK_JSON_DESCRIBE(RulesUpdateWithFormat,
    .Base<tumvel::RulesUpdate>()
    .Field("ruleFormat", &RulesUpdateWithFormat::RuleFormat))

namespace {

// A value the configuration writes: not null, and not a list of blocks left unwritten (which
// reaches us empty).
bool Written(const value::Value& v) {
  if (v.IsNull() || !v.IsKnown()) return false;
  const value::Type& t = v.type();
  return !(t.IsCollection() && t.Element().kind() == value::TypeKind::kObject && v.Length() == 0);
}

json ToJSON(const value::Value& v) {
  switch (v.type().kind()) {
    case value::TypeKind::kString:
      return v.AsString();
    case value::TypeKind::kBool:
      return v.AsBool();
    case value::TypeKind::kNumber: {
      const value::Number& n = v.AsNumber();
      if (auto i = n.ToInt64()) return *i;
      return n.ToDouble();
    }
    case value::TypeKind::kList:
    case value::TypeKind::kSet:
    case value::TypeKind::kTuple: {
      json out = json::array();
      for (const value::Value& e : v.Elements()) out.push_back(ToJSON(e));
      return out;
    }
    case value::TypeKind::kMap:
    case value::TypeKind::kObject: {
      json out = json::object();
      for (const auto& [k, e] : v.MapElements()) {
        if (Written(e)) out[k] = ToJSON(e);
      }
      return out;
    }
    case value::TypeKind::kDynamic:
      break;
  }
  return nullptr;
}

// The text a type mapping is keyed by: the value in its default text form.
std::string MappingText(const json& v) {
  if (v.is_string()) return v.get_ref<const std::string&>();
  if (v.is_number_float()) return FormatFloat(v.get<double>(), 'g');
  return v.dump();  // integers and booleans
}

std::string LastSegment(const std::string& path) {
  const size_t dot = path.rfind('.');
  return dot == std::string::npos ? path : path.substr(dot + 1);
}

const std::string& MappedName(const std::string& name, const RuleFormat& f) {
  auto it = f.name_mappings.find(name);
  return it == f.name_mappings.end() ? name : it->second;
}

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
  std::string list;
  for (const auto& n : names) list += (list.empty() ? "" : ", ") + n;
  return Errorf("expected {} element(s), got {} - [{}]", 1, names.size(), list);
}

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
    if (names.size() > 1) return Errorf("{}.{}: {}", key, i, TooManyElementsError(names));
    RuleItem item{names.front(), {}};
    const value::Value block = given->Index(0);
    if (Written(block)) {
      for (const auto& [option, v] : block.MapElements()) {
        if (Written(v)) item.Item.emplace(option, ToJSON(v));
      }
    }
    out.push_back(std::move(item));
  }
  return out;
}

json MapKeysToCamelCase(const json& options, const RuleFormat& f) {
  json out = json::object();
  for (const auto& [k, v] : options.items()) {
    if (v.is_null()) continue;
    json& slot = out[MappedName(LowerCamel(k), f)];
    if (v.is_object()) {
      slot = MapKeysToCamelCase(v, f);
    } else if (v.is_array()) {
      slot = json::array();
      for (const json& e : v) slot.push_back(e.is_object() ? MapKeysToCamelCase(e, f) : e);
    } else {
      slot = v;
    }
  }
  return out;
}

json RemapOptionValues(const std::string& path, const json& options, const RuleFormat& f) {
  json out = json::object();
  const std::string parent = LastSegment(path) + ".";
  for (const auto& [k, given] : options.items()) {
    auto renamed = f.name_mappings.find(parent + k);
    const std::string& name = renamed == f.name_mappings.end() ? k : renamed->second;
    const std::string p = path + "." + name;
    const json* v = &given;
    if (f.should_flatten.count(p)) {
      if (v->is_array()) {
        if (v->empty()) continue;
        v = &(*v)[0];
      }
      out[name] = v->is_object() ? RemapOptionValues(p, *v, f) : *v;
    } else if (v->is_object()) {
      out[name] = RemapOptionValues(p, *v, f);
    } else if (v->is_array()) {
      json& list = out[name] = json::array();
      for (const json& e : *v) list.push_back(e.is_object() ? RemapOptionValues(p, e, f) : e);
    } else if (auto t = f.type_mappings.find(p + "." + MappingText(*v)); t != f.type_mappings.end()) {
      out[name] = t->second;
    } else {
      out[name] = *v;
    }
  }
  return out;
}

std::vector<tumvel::RuleBehavior> BuildRuleBehaviors(const std::vector<RuleItem>& items, const RuleFormat& f) {
  std::vector<tumvel::RuleBehavior> out;
  out.reserve(items.size());
  for (const RuleItem& item : items) {
    tumvel::RuleBehavior b;
    b.Name = MappedName(LowerCamel(item.Name), f);
    json options = json::object();
    for (const auto& [k, v] : item.Item) {
      if (k == "locked") {
        b.Locked = v.is_boolean() && v.get<bool>();
      } else if (k == "uuid" || k == "template_uuid") {
        (k == "uuid" ? b.UUID : b.TemplateUuid) = v.is_string() ? v.get<std::string>() : std::string();
      } else {
        options[k] = v;
      }
    }
    b.Options = tivrak::json::Map<tivrak::json::Any>::Empty();
    json written = RemapOptionValues(b.Name, MapKeysToCamelCase(options, f), f);
    for (auto& [k, v] : written.get_ref<json::object_t&>()) b.Options.emplace(k, std::move(v));
    out.push_back(std::move(b));
  }
  return out;
}

Result<RulesUpdateWithFormat> RulesBuilder::Build(const value::Value& block) const {
  const std::string& key = f_.version;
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
  for (const value::Value& o : Elements(rule, "custom_override")) {
    r.CustomOverride = tumvel::RuleCustomOverride{Str(o, "name"), Str(o, "override_id")};
  }
  for (const value::Value& v : Elements(rule, "variable")) {
    tumvel::RuleVariable var;
    if (Written(v.GetAttr("description"))) var.Description = Str(v, "description");
    var.Hidden = Flag(v, "hidden");
    var.Name = Str(v, "name");
    var.Sensitive = Flag(v, "sensitive");
    if (Written(v.GetAttr("value"))) var.Value = Str(v, "value");
    r.Variables.push_back(std::move(var));
  }

  auto criteria = GetItemList(rule.GetAttr("criterion"), key + ".0.criterion");
  if (!criteria.ok()) return criteria.error();
  r.Criteria = BuildRuleBehaviors(*criteria, f_);
  auto behaviors = GetItemList(rule.GetAttr("behavior"), key + ".0.behavior");
  if (!behaviors.ok()) return behaviors.error();
  r.Behaviors = BuildRuleBehaviors(*behaviors, f_);

  const std::vector<value::Value> children = Elements(rule, "children");
  for (size_t i = 0; i < children.size(); ++i) {
    RulesUpdateWithFormat child;
    const std::string text = children[i].IsNull() ? "" : children[i].AsString();
    if (Status s = tivrak::json::Unmarshal(text, child); !s.ok()) {
      return Errorf("{}.0.children.{}: {}", key, i, s.error());
    }
    if (child.RuleFormat != out.RuleFormat) {
      return Errorf("child rule {} uses rule format {}, parent uses {}", Quote(child.Rules.Name), child.RuleFormat,
                    out.RuleFormat);
    }
    r.Children.push_back(std::move(child.Rules));
  }

  Status valid = out.Validate();
  if (const auto* errs = valid.ok() ? nullptr : As<validation::Errors>(valid.error())) {
    valid = validation::ParseValidationErrors(*errs);
  }
  if (!valid.ok()) return valid.error();
  return out;
}

}  // namespace tivrak::provider::products::property::ruleformats
