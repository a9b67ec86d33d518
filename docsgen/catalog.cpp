#include "docsgen/catalog.h"

#include <fmt/format.h>

#include <algorithm>

#include "base/text.h"
#include "main/entry.h"
#include "provider/core/subprovider/subprovider.h"
#include "testing/tfdriver/driver.h"
#include "testing/tfdriver/json.h"
#include "tfplugin/framework/facts.h"
#include "tfplugin/framework/planmodifiers.h"
#include "tfplugin/sdk/facts.h"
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
  static constexpr KindNames kNames[] = {{"resources", "resource.tf", "Resource"},
                                         {"data-sources", "data-source.tf", "Data Source"},
                                         {"actions", "action.tf", "Action"}};
  return kNames[static_cast<int>(k)];
}

}  // namespace

std::string_view KindFolder(Kind k) { return NamesOf(k).folder; }
std::string_view ExampleFile(Kind k) { return NamesOf(k).file; }
std::string_view KindTitle(Kind k) { return NamesOf(k).title; }

std::string TypeInfo::ShortName() const {
  constexpr std::string_view kPrefix = "tivrak_";
  return name.starts_with(kPrefix) ? name.substr(kPrefix.size()) : name;
}

const TypeInfo* Catalog::Find(Kind kind, std::string_view name) const {
  for (const TypeInfo& t : types) {
    if (t.kind == kind && t.name == name) return &t;
  }
  return nullptr;
}

namespace {

std::string Join(const std::string& prefix, const std::string& name) {
  return prefix.empty() ? name : prefix + "." + name;
}

// A value as Terraform's configuration language writes it.
std::string Literal(const value::Value& v) {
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
      return out + (first ? "}" : " }");
    }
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

// ---- schema-map types ----

// `in_object`: `m` is the element of a block served as an attribute of an object type, whose
// members the protocol schema cannot describe.
void SDKFacts(const sdk::SchemaMap& m, const std::string& prefix, std::map<std::string, AttrFacts>& out,
              bool in_object = false) {
  for (const auto& [name, s] : m) {
    std::string path = Join(prefix, name);
    if (s.IsBlock()) {
      const sdk::Resource& r = *s.elem_resource;
      if (in_object && !s.description.empty()) out[path].description = s.description;
      // The toolkit serves a computed-only block, or one in attribute mode, as an attribute.
      const bool object =
          s.config_mode == sdk::ConfigMode::kAttr || (s.computed && !s.optional && !s.required);
      SDKFacts(r.schema_func ? r.schema_func() : r.schema, path, out, in_object || object);
      continue;
    }
    AttrFacts f;
    f.description = in_object ? s.description : "";
    if (s.default_value) f.default_value = Literal(*s.default_value);
    f.allowed = sdk::AllowedValues(s);
    if (f.allowed.empty() && s.elem_schema) {
      f.allowed = sdk::AllowedValues(*s.elem_schema);
      f.allowed_elements = !f.allowed.empty();
    }
    if (!f.default_value.empty() || !f.allowed.empty() || !f.description.empty()) out[path] = std::move(f);
  }
}

void SDKTimeouts(const sdk::Resource& r, std::map<std::string, AttrFacts>& out) {
  if (!r.timeouts) return;
  const sdk::ResourceTimeout& t = *r.timeouts;
  auto put = [&](const char* key, const std::optional<Duration>& d) {
    if (d) out[std::string("timeouts.") + key].default_value = FormatDuration(*d);
  };
  put("create", t.create);
  put("read", t.read);
  put("update", t.update);
  put("delete", t.delete_);
  put("default", t.default_);
}

// ---- typed types ----

void AttributeFacts(const std::vector<framework::Attribute>& attrs, const std::string& prefix,
                    std::map<std::string, AttrFacts>& out) {
  for (const framework::Attribute& a : attrs) {
    std::string path = Join(prefix, a.name);
    if (a.IsNested()) AttributeFacts(a.attributes, path, out);
    AttrFacts f;
    for (const framework::ValidatorPtr& v : a.validators) {
      if (auto allowed = framework::AllowedValues(*v); !allowed.empty()) f.allowed = std::move(allowed);
      if (auto each = framework::AllowedElementValues(*v); !each.empty()) {
        f.allowed = std::move(each);
        f.allowed_elements = true;
      }
    }
    if (a.default_value) {
      framework::DefaultResponse resp;
      resp.value = value::Value::Null(a.Type());
      a.default_value->DefaultValue(Context::Background(), {}, &resp);
      if (!resp.diagnostics.HasError() && resp.value.IsWhollyKnown() && !resp.value.IsNull()) {
        f.default_value = Literal(resp.value);
      }
    }
    if (!f.default_value.empty() || !f.allowed.empty()) out[path] = std::move(f);
  }
}

void BlockFacts(const std::vector<framework::Block>& blocks, const std::string& prefix,
                std::map<std::string, AttrFacts>& out) {
  for (const framework::Block& b : blocks) {
    std::string path = Join(prefix, b.name);
    AttributeFacts(b.attributes, path, out);
    BlockFacts(b.blocks, path, out);
  }
}

void TypedFacts(const framework::Schema& s, std::map<std::string, AttrFacts>& out) {
  AttributeFacts(s.attributes, "", out);
  BlockFacts(s.blocks, "", out);
}

// A typed resource refuses import with this summary when it has no import step.
bool TypedImportable(framework::Resource& r) {
  framework::ImportStateResponse resp;
  r.ImportState(Context::Background(), {"-"}, &resp);
  for (const auto& d : resp.diagnostics) {
    if (d.summary == "Resource Import Not Implemented") return false;
  }
  return true;
}

}  // namespace

Result<Catalog> BuildCatalog(const std::vector<entry::Product>& products) {
  std::vector<provider::subprovider::Subprovider> subs;
  std::map<std::pair<Kind, std::string>, TypeInfo> known;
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
    subs.push_back(p.make());
    const provider::subprovider::Subprovider& s = subs.back();
    for (const auto& [name, r] : s.sdk_resources) {
      TypeInfo& t = add(Kind::kResource, name, p);
      SDKFacts(r.schema_func ? r.schema_func() : r.schema, "", t.facts);
      SDKTimeouts(r, t.facts);
      t.importable = r.importer.has_value();
    }
    for (const auto& [name, r] : s.sdk_data_sources) {
      TypeInfo& t = add(Kind::kDataSource, name, p);
      SDKFacts(r.schema_func ? r.schema_func() : r.schema, "", t.facts);
      SDKTimeouts(r, t.facts);
    }
    for (const auto& factory : s.framework_resources) {
      auto r = factory();
      framework::MetadataResponse meta;
      r->Metadata(ctx, {.provider_type_name = "tivrak"}, &meta);
      framework::SchemaResponse schema;
      r->Schema(ctx, &schema);
      TypeInfo& t = add(Kind::kResource, meta.type_name, p);
      TypedFacts(schema.schema, t.facts);
      t.importable = TypedImportable(*r);
    }
    for (const auto& factory : s.framework_data_sources) {
      auto r = factory();
      framework::MetadataResponse meta;
      r->Metadata(ctx, {.provider_type_name = "tivrak"}, &meta);
      framework::SchemaResponse schema;
      r->Schema(ctx, &schema);
      TypedFacts(schema.schema, add(Kind::kDataSource, meta.type_name, p).facts);
    }
    for (const auto& factory : s.framework_actions) {
      auto r = factory();
      framework::MetadataResponse meta;
      r->Metadata(ctx, {.provider_type_name = "tivrak"}, &meta);
      framework::SchemaResponse schema;
      r->Schema(ctx, &schema);
      TypedFacts(schema.schema, add(Kind::kAction, meta.type_name, p).facts);
    }
  }

  TIVRAK_ASSIGN_OR_RETURN(auto server, entry::NewProviderServer(subs));
  tfdriver::Driver driver([server] { return server; });
  tfdriver::RunResult loaded = driver.LoadSchema();
  if (!loaded.ok()) return Error::New("the plug-in's schema answer was refused:\n" + loaded.Report());
  const tfplugin::server::GetProviderSchemaResponse& answer = *driver.schema();

  Catalog c;
  c.provider = answer.provider;
  auto take = [&](Kind kind, const std::map<std::string, value::Schema>& schemas) -> Status {
    for (const auto& [name, schema] : schemas) {
      auto it = known.find({kind, name});
      if (it == known.end()) {
        return Error::New(fmt::format("{} {} is served but no product declares it", KindTitle(kind), name));
      }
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
    const TypeInfo& t = known.begin()->second;
    return Error::New(fmt::format("{} {} is declared but not served", KindTitle(t.kind), t.name));
  }
  return c;
}

std::map<std::pair<Kind, std::string>, entry::Product> Owners(const std::vector<entry::Product>& products) {
  std::map<std::pair<Kind, std::string>, entry::Product> out;
  const Context ctx = Context::Background();
  auto typed = [&](const auto& factories, Kind kind, const entry::Product& p) {
    for (const auto& factory : factories) {
      framework::MetadataResponse meta;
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

}  // namespace tivrak::docsgen
