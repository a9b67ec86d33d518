#include "docsgen/lifecycle/generated.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.h"
#include "docsgen/lifecycle/refusals.h"
#include "testing/tfdriver/config.h"

namespace tivrak::docsgen::lifecycle {

namespace {

namespace value = tfplugin::value;

// A stored text as the driver's template reads it: "${" stays literal as "$${".
std::string Literal(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    out += s[i];
    if (s[i] == '$' && i + 1 < s.size() && s[i + 1] == '{') out += '$';
  }
  return out;
}

// A set's elements in the order Terraform keeps them: texts, numbers and bools by value; others
// as stored.
std::vector<value::Value> InSetOrder(std::vector<value::Value> elements) {
  std::stable_sort(elements.begin(), elements.end(), [](const value::Value& x, const value::Value& y) {
    if (x.IsNullOrUnknown() || y.IsNullOrUnknown() || x.type() != y.type()) return false;
    switch (x.type().kind()) {
      case value::TypeKind::kString:
        return x.AsString() < y.AsString();
      case value::TypeKind::kNumber:
        return x.AsNumber() < y.AsNumber();
      case value::TypeKind::kBool:
        return !x.AsBool() && y.AsBool();
      default:
        return false;
    }
  });
  return elements;
}

// A value as the configuration writes it; `document` where a text holding a JSON document is
// written as jsonencode of it (a text attribute's own value, not an element of a collection).
Json Written(const value::Value& v, bool document) {
  if (v.IsNull() || !v.IsKnown()) return Json();
  switch (v.type().kind()) {
    case value::TypeKind::kString:
      return Literal(document ? AsJsonencodeWrites(v.AsString()) : v.AsString());
    case value::TypeKind::kBool:
      return v.AsBool();
    case value::TypeKind::kNumber: {
      const value::Number& n = v.AsNumber();
      if (const std::optional<int64_t> i = n.ToInt64()) return *i;
      return Json::parse(n.ToString(), nullptr, false);
    }
    case value::TypeKind::kList:
    case value::TypeKind::kSet:
    case value::TypeKind::kTuple: {
      Json out = Json::array();
      const std::vector<value::Value> elements =
          v.type().kind() == value::TypeKind::kSet ? InSetOrder(v.Elements()) : v.Elements();
      for (const value::Value& e : elements) out.push_back(Written(e, false));
      return out;
    }
    case value::TypeKind::kMap:
    case value::TypeKind::kObject: {
      Json out = Json::object();
      for (const auto& [k, e] : v.MapElements()) out[k] = Written(e, false);
      return out;
    }
    default:
      return Json();
  }
}

// Whether Terraform leaves an attribute out of what it generates: what a configuration cannot
// write, what is deprecated, and at the top an optional and computed `id`, which it takes for the
// one the schema-map toolkit adds to every type.
bool LeftOut(const value::Attribute& a, bool top) {
  return (a.computed && !a.optional) || a.deprecated || (top && a.name == "id" && a.computed && a.optional);
}

Json Body(const std::vector<value::Attribute>& attributes, const std::vector<value::NestedBlock>& blocks,
          const value::Value& stored, bool top);

// One block: its members, or nothing of them where it holds a secret (Terraform writes it empty
// then, where it writes the members of a nested attribute's object with the secret null).
Json Block(const value::Block& b, const value::Value& v) {
  return HoldsSensitive(b.attributes, b.block_types) ? Json::object() : Body(b.attributes, b.block_types, v, false);
}

Json NestedAttribute(const value::Attribute& a, const value::Value& v) {
  const value::NestedObject& n = *a.nested;
  const bool whole = n.nesting == value::NestingMode::kSingle || n.nesting == value::NestingMode::kGroup ||
                     n.nesting == value::NestingMode::kMap;
  if (a.sensitive) return whole ? Json::object() : Json::array();
  if (v.IsNull() || !v.IsKnown()) return Json();
  switch (n.nesting) {
    case value::NestingMode::kList:
    case value::NestingMode::kSet: {
      Json out = Json::array();
      for (const value::Value& e : v.Elements()) out.push_back(Body(n.attributes, {}, e, false));
      return out;
    }
    case value::NestingMode::kMap: {
      Json out = Json::object();
      for (const auto& [k, e] : v.MapElements()) out[k] = Body(n.attributes, {}, e, false);
      return out;
    }
    default:
      return Body(n.attributes, {}, v, false);
  }
}

// An attribute's value as Terraform writes it: an optional text stored empty as null, since the
// schema-map toolkit holds no difference between the two.
Json Attribute(const value::Attribute& a, const value::Value& v) {
  if (a.nested) return NestedAttribute(a, v);
  if (a.sensitive) return Json();
  if (a.optional && !v.IsNullOrUnknown() && v.type().kind() == value::TypeKind::kString &&
      v.AsString().empty()) {
    return Json();
  }
  return Written(v, true);
}

Json Body(const std::vector<value::Attribute>& attributes, const std::vector<value::NestedBlock>& blocks,
          const value::Value& stored, bool top) {
  const auto at = [&](const std::string& name) {
    if (stored.IsNullOrUnknown() || !stored.type().AttributeType(name)) return value::Value();
    return stored.GetAttr(name);
  };
  // Terraform writes the attributes, then the blocks, each in name order.
  std::map<std::string, Json> written, written_blocks;
  for (const value::Attribute& a : attributes) {
    if (!LeftOut(a, top)) written[a.name] = Attribute(a, at(a.name));
  }
  for (const value::NestedBlock& nb : blocks) {
    const value::Value v = at(nb.type_name);
    if (nb.block->deprecated || v.IsNullOrUnknown()) continue;
    Json each = Json::array();
    const bool many = nb.nesting == value::NestingMode::kList || nb.nesting == value::NestingMode::kSet;
    for (const value::Value& e : many ? v.Elements() : std::vector<value::Value>{v}) {
      each.push_back(Block(*nb.block, e));
    }
    if (!each.empty())
      written_blocks[nb.type_name] = Json{{std::string(tfdriver::kBlocksMarker), std::move(each)}};
  }
  Json out = Json::object();
  for (auto* from : {&written, &written_blocks}) {
    for (auto& [name, v] : *from) out[name] = std::move(v);
  }
  return out;
}

}  // namespace

std::string AsJsonencodeWrites(const std::string& text) {
  const Result<json::Any> doc = json::Any::Parse(text);
  // A lone text, number or bool stays the text it is.
  if (!doc.ok() || (doc->kind() != json::Any::Kind::kObject && doc->kind() != json::Any::Kind::kArray))
    return text;
  // Written as Terraform's encoder writes it: members in key order, no space, "<", ">" and "&"
  // escaped, numbers in their shortest form.
  const Result<std::string> encoded = json::Marshal(*doc);
  return encoded.ok() ? *encoded : text;
}

Json GeneratedBody(const value::Block& schema, const value::Value& imported) {
  return Body(schema.attributes, schema.block_types, imported, true);
}

Json WithGenerated(const Json& cfg, const std::string& address, const Json& generated,
                   const std::set<std::string>& fill_in) {
  Json out = cfg;
  const std::optional<Pointer> at = BodyAt(cfg, address);
  if (!at) return out;
  const Json& written = cfg.at(*at);
  Json body = Json::object();
  for (auto it = written.begin(); it != written.end(); ++it) {
    if (IsMeta(it.key())) body[it.key()] = it.value();
  }
  for (auto it = generated.begin(); it != generated.end(); ++it) {
    body[it.key()] =
        fill_in.count(it.key()) && written.contains(it.key()) ? written.at(it.key()) : it.value();
  }
  out[*at] = std::move(body);
  return out;
}

std::string WrittenThoughLeftOut(const Json& generated, const std::vector<std::string>& unread) {
  std::string out;
  for (const std::string& name : unread) {
    const auto at = generated.find(name);
    const bool lacks =
        at == generated.end() || at->is_null() || ((at->is_array() || at->is_object()) && at->empty());
    if (lacks) continue;
    out += "the page says the generated configuration leaves out `" + name + "`, which it writes as " +
           at->dump() + "\n";
  }
  return out;
}

std::string RefusedBeyondRequired(const tfdriver::RunResult& r, const TypeInfo& t,
                                  const std::vector<std::string>& unread) {
  const auto required = [&](const std::string& name) {
    if (std::find(unread.begin(), unread.end(), name) == unread.end()) return false;
    for (const value::Attribute& a : t.schema.block.attributes) {
      if (a.name == name && a.required) return true;
    }
    const AttrFacts* f = FactsOf(t, name);
    return f && f->required;
  };
  const std::vector<tfdriver::Problem> errors = r.Errors();
  const bool as_the_page_says = std::all_of(errors.begin(), errors.end(), [&](const tfdriver::Problem& p) {
    return required(NamesAlong(p.path));
  });
  if (as_the_page_says && !errors.empty()) return "";
  return "refused otherwise than for an argument a configuration must write, where its page says only to "
         "write them there:\n" +
         r.Report();
}

}  // namespace tivrak::docsgen::lifecycle
