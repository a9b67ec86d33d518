#include "provider/core/tivrak/provider.h"

#include <cstdio>
#include <cstdlib>
#include <limits>

#include <fmt/format.h>

#include "base/text.h"
#include "provider/core/meta/meta.h"
#include "provider/core/validators/validators.h"
#include "tfplugin/framework/model.h"
#include "tfplugin/framework/provider.h"
#include "tfplugin/framework/validators.h"

namespace tivrak::provider::core {

namespace sdk = tfplugin::sdk;
namespace framework = tfplugin::framework;
namespace server = tfplugin::server;

namespace value = tfplugin::value;

namespace {

constexpr const char* kConfigureFailed = "configuring context failed";

std::optional<std::string> Getenv(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr) return std::nullopt;
  return std::string(v);
}

// A variable's text, refused in our own words: the name, the text and what it must be.
Result<int64_t> ParseEnvInt(const char* env, const std::string& text) {
  Result<int64_t> n = ParseInt(text, 10, 64);
  if (!n.ok()) return Error::New(fmt::format("{} ({}) must be a whole number", env, text));
  return n;
}

// A fraction given for a whole-number setting is the user's mistake: caught on the configuration
// as written, before a reader truncates it or fails on it as if the provider were wrong.
Status CheckWholeNumbers(const value::Value& config) {
  auto check = [](const value::Value& object, const char* name) -> Status {
    if (!object.IsKnown() || object.IsNull() || !object.type().AttributeType(name)) return Ok();
    const value::Value v = object.GetAttr(name);
    if (!v.IsKnown() || v.IsNull() || v.AsNumber().IsInt64()) return Ok();
    if (v.AsNumber().IsInteger()) {
      return Error::New(fmt::format("{} must be a whole number from {} to {}, not {}", name,
                                    std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                                    v.AsNumber().ToString()));
    }
    return Error::New(fmt::format("{} must be a whole number, not {}", name, v.AsNumber().ToString()));
  };
  for (const char* name : {"request_limit", "retry_max", "retry_wait_min", "retry_wait_max"}) {
    TIVRAK_RETURN_IF_ERROR(check(config, name));
  }
  if (!config.IsKnown() || config.IsNull() || !config.type().AttributeType("config")) return Ok();
  const value::Value block = config.GetAttr("config");
  if (!block.IsKnown() || block.IsNull()) return Ok();
  for (const value::Value& e : block.Elements()) TIVRAK_RETURN_IF_ERROR(check(e, "max_body"));
  return Ok();
}

// Terraform's boolean texts, as the configuration readers accept them.
Result<bool> ParseEnvBool(const char* env, const std::string& text) {
  Result<bool> b = ParseBool(text);
  if (!b.ok()) return Error::New(fmt::format("{} ({}) must be true or false", env, text));
  return b;
}

}  // namespace

// ---- the provider block ----

sdk::SchemaMap SDKProviderBlock() {
  return {
      {"obriskrc", sdk::String().Optional()},
      {"config_section", sdk::String().Optional().Description("The section of the obriskrc file to use for configuration")},
      {"config", sdk::SetOf(sdk::Block({
                                {"host", sdk::String().Required()},
                                {"access_token", sdk::String().Required().Sensitive()},
                                {"client_token", sdk::String().Required().Sensitive()},
                                {"client_secret", sdk::String().Required().Sensitive()},
                                {"max_body", sdk::Int().Optional()},
                                {"account_key", sdk::String().Optional()},
                            }))
                     .Optional()
                     .MaxItems(1)
                     .ConflictsWith({"obriskrc", "config_section"})},
      {"cache_enabled", sdk::Bool().Optional()},
      {"request_limit",
       sdk::Int().Optional().Description("The maximum number of API requests to be made per second (0 for no limit)")},
      {"retry_max", sdk::Int().Optional().Description("The maximum number retires of API requests, default 10")},
      {"retry_wait_min",
       sdk::Int().Optional().Description("The minimum wait time in seconds between API requests retries, default is 1 sec")},
      {"retry_wait_max",
       sdk::Int().Optional().Description("The maximum wait time in seconds between API requests retries, default is 30 sec")},
      {"retry_disabled", sdk::Bool().Optional().Description("Should the retries of API requests be disabled, default false")},
  };
}

framework::Schema FrameworkProviderSchema() {
  using framework::BoolAttribute;
  using framework::Int64Attribute;
  using framework::StringAttribute;
  return framework::Schema{
      .attributes =
          {
              StringAttribute("obriskrc").Optional(),
              StringAttribute("config_section").Optional().Description("The section of the obriskrc file to use for configuration"),
              BoolAttribute("cache_enabled").Optional(),
              Int64Attribute("request_limit")
                  .Optional()
                  .Description("The maximum number of API requests to be made per second (0 for no limit)"),
              Int64Attribute("retry_max").Optional().Description("The maximum number retires of API requests, default 10"),
              Int64Attribute("retry_wait_min")
                  .Optional()
                  .Description("The minimum wait time in seconds between API requests retries, default is 1 sec"),
              Int64Attribute("retry_wait_max")
                  .Optional()
                  .Description("The maximum wait time in seconds between API requests retries, default is 30 sec"),
              BoolAttribute("retry_disabled").Optional().Description("Should the retries of API requests be disabled, default false"),
          },
      .blocks = {framework::SetNestedBlock(
          "config", {
                        StringAttribute("host").Required().Validators({validators::NotEmptyString()}),
                        StringAttribute("access_token").Required().Sensitive().Validators({validators::NotEmptyString()}),
                        StringAttribute("client_token").Required().Sensitive().Validators({validators::NotEmptyString()}),
                        StringAttribute("client_secret").Required().Sensitive().Validators({validators::NotEmptyString()}),
                        Int64Attribute("max_body").Optional(),
                        StringAttribute("account_key").Optional(),
                    })},
  };
}

// ---- configuration readers ----

Result<int64_t> GetFrameworkConfigInt(const framework::Int64& v, const char* env) {
  if (v.IsNull()) {
    if (auto e = Getenv(env); e && !e->empty()) return ParseEnvInt(env, *e);
  }
  return v.ValueInt64();
}

Result<bool> GetFrameworkConfigBool(const framework::Bool& v, const char* env) {
  if (v.IsNull()) {
    if (auto e = Getenv(env); e && !e->empty()) return ParseEnvBool(env, *e);
  }
  return v.ValueBool();
}

namespace {

// The raw value of a top-level attribute as the user wrote it (null when left out).
value::Value RawAttr(const sdk::ResourceData& d, const char* key) {
  value::Value raw = d.GetRawConfig();
  if (raw.IsNull() || !raw.IsKnown() || !raw.type().AttributeType(key)) return value::Value::Null(value::Type::Dynamic());
  return raw.GetAttr(key);
}

}  // namespace

Result<int64_t> GetPluginConfigInt(const sdk::ResourceData& d, const char* key, const char* env) {
  auto [v, found] = d.GetOk(key);
  if (found) return v.Int();
  // Left out or 0: the toolkit cannot tell them apart, so the variable applies to both.
  if (auto e = Getenv(env); e && !e->empty()) return ParseEnvInt(env, *e);
  return int64_t{0};
}

Result<bool> GetPluginConfigBool(const sdk::ResourceData& d, const char* key, const char* env) {
  value::Value raw = RawAttr(d, key);
  if (raw.IsNull()) {
    if (auto e = Getenv(env); e && !e->empty()) return ParseEnvBool(env, *e);
    return false;
  }
  return raw.IsKnown() && raw.AsBool();
}

// ---- the typed provider ----

namespace {

struct ConfigModel {
  framework::String host;
  framework::String access_token;
  framework::String client_token;
  framework::String client_secret;
  framework::Int64 max_body;
  framework::String account_key;
  static constexpr auto Fields() {
    return std::make_tuple(framework::Field("host", &ConfigModel::host),
                           framework::Field("access_token", &ConfigModel::access_token),
                           framework::Field("client_token", &ConfigModel::client_token),
                           framework::Field("client_secret", &ConfigModel::client_secret),
                           framework::Field("max_body", &ConfigModel::max_body),
                           framework::Field("account_key", &ConfigModel::account_key));
  }
};

struct ProviderModel {
  framework::String obriskrc_path;
  framework::String obriskrc_section;
  framework::Set obriskrc_config;
  framework::Bool cache_enabled;
  framework::Int64 request_limit;
  framework::Int64 retry_max;
  framework::Int64 retry_wait_min;
  framework::Int64 retry_wait_max;
  framework::Bool retry_disabled;
  static constexpr auto Fields() {
    return std::make_tuple(framework::Field("obriskrc", &ProviderModel::obriskrc_path),
                           framework::Field("config_section", &ProviderModel::obriskrc_section),
                           framework::Field("config", &ProviderModel::obriskrc_config),
                           framework::Field("cache_enabled", &ProviderModel::cache_enabled),
                           framework::Field("request_limit", &ProviderModel::request_limit),
                           framework::Field("retry_max", &ProviderModel::retry_max),
                           framework::Field("retry_wait_min", &ProviderModel::retry_wait_min),
                           framework::Field("retry_wait_max", &ProviderModel::retry_wait_max),
                           framework::Field("retry_disabled", &ProviderModel::retry_disabled));
  }
};

void AddWarnings(const Credentials& c, value::Diagnostics* diags) {
  for (const auto& [summary, detail] : c.warnings) diags->AddWarning(summary, detail);
}

}  // namespace

void Provider::Metadata(const Context&, framework::ProviderMetadataResponse* resp) {
  resp->type_name = "tivrak";
  resp->version = std::string(kProviderVersion);
}

void Provider::Schema(const Context&, framework::SchemaResponse* resp) { resp->schema = FrameworkProviderSchema(); }

void Provider::Configure(const Context& ctx, const framework::ProviderConfigureRequest& req,
                         framework::ProviderConfigureResponse* resp) {
  auto fail = [resp](const Error& err) { resp->diagnostics.AddError(kConfigureFailed, err.Message()); };
  if (Status st = CheckWholeNumbers(req.config.Raw()); !st.ok()) return fail(st.error());

  ProviderModel model;
  resp->diagnostics.Append(req.config.Get(&model));
  if (resp->diagnostics.HasError()) return;

  std::string path = model.obriskrc_path.ValueString();
  if (model.obriskrc_path.IsNull()) {
    if (auto e = Getenv("OBRISKRC"); e && !e->empty()) path = *e;
  }
  const bool enable_cache = model.cache_enabled.IsNull() ? true : model.cache_enabled.ValueBool();
  if (model.request_limit.IsNull()) {
    if (auto e = Getenv("TIVRAK_REQUEST_LIMIT"); e && !e->empty()) {
      if (auto n = ParseEnvInt("TIVRAK_REQUEST_LIMIT", *e); !n.ok()) return fail(n.error());
    }
  }

  ConfigBearer bearer;
  bearer.unknown = model.obriskrc_path.IsUnknown() || model.obriskrc_section.IsUnknown() ||
                   model.obriskrc_config.IsUnknown();
  if (model.obriskrc_config.IsKnown() && model.obriskrc_config.Length() > 0) {
    std::vector<ConfigModel> configs;
    resp->diagnostics.Append(framework::ValueAs(model.obriskrc_config.ToTerraform(), &configs, {},
                                                framework::AttributePath().Attr("config")));
    if (resp->diagnostics.HasError()) return;
    const ConfigModel& c = configs.front();
    bearer.access_token = c.access_token.ValueString();
    bearer.account_key = c.account_key.ValueString();
    bearer.client_secret = c.client_secret.ValueString();
    bearer.client_token = c.client_token.ValueString();
    bearer.host = c.host.ValueString();
    bearer.max_body = c.max_body.ValueInt64();
    bearer.unknown = bearer.unknown || c.host.IsUnknown() || c.access_token.IsUnknown() ||
                     c.client_token.IsUnknown() || c.client_secret.IsUnknown();
  }

  auto creds = NewObriskConfig(path, model.obriskrc_section.ValueString(), bearer);
  if (!creds.ok()) return fail(creds.error());

  ConfigureSettings s;
  auto request_limit = GetFrameworkConfigInt(model.request_limit, "TIVRAK_REQUEST_LIMIT");
  if (!request_limit.ok()) return fail(request_limit.error());
  auto retry_max = GetFrameworkConfigInt(model.retry_max, "TIVRAK_RETRY_MAX");
  if (!retry_max.ok()) return fail(retry_max.error());
  auto wait_min = GetFrameworkConfigInt(model.retry_wait_min, "TIVRAK_RETRY_WAIT_MIN");
  if (!wait_min.ok()) return fail(wait_min.error());
  auto wait_max = GetFrameworkConfigInt(model.retry_wait_max, "TIVRAK_RETRY_WAIT_MAX");
  if (!wait_max.ok()) return fail(wait_max.error());
  auto disabled = GetFrameworkConfigBool(model.retry_disabled, "TIVRAK_RETRY_DISABLED");
  if (!disabled.ok()) return fail(disabled.error());

  s.credentials = creds->config;
  s.credentials_source = creds->source;
  s.user_agent = UserAgent(req.terraform_version);
  s.ctx = ctx;
  s.request_limit = *request_limit;
  s.enable_cache = enable_cache;
  s.cache = cache_;
  s.retry_max = *retry_max;
  s.retry_wait_min = WaitFromSeconds(*wait_min);
  s.retry_wait_max = WaitFromSeconds(*wait_max);
  s.retry_disabled = *disabled;
  auto m = ConfigureContext(std::move(s));
  if (!m.ok()) return fail(m.error());

  AddWarnings(*creds, &resp->diagnostics);
  std::any data = meta::ProviderData(*m);
  resp->resource_data = data;
  resp->data_source_data = data;
  resp->action_data = data;
}

std::vector<framework::ResourceFactory> Provider::Resources(const Context&) {
  return subprovider::Concat(subproviders_, &subprovider::Subprovider::framework_resources);
}

std::vector<framework::DataSourceFactory> Provider::DataSources(const Context&) {
  return subprovider::Concat(subproviders_, &subprovider::Subprovider::framework_data_sources);
}

std::vector<framework::ActionFactory> Provider::Actions(const Context&) {
  return subprovider::Concat(subproviders_, &subprovider::Subprovider::framework_actions);
}

std::function<std::shared_ptr<Provider>()> NewFrameworkProvider(Subproviders subproviders) {
  return [subproviders = std::move(subproviders)] { return std::make_shared<Provider>(subproviders); };
}

ServerFactory NewFrameworkServer(Subproviders subproviders) {
  auto make = NewFrameworkProvider(std::move(subproviders));
  return [make]() -> std::shared_ptr<server::ProviderServer> { return std::make_shared<framework::Provider>(make()); };
}

// ---- the schema-map provider ----

namespace {

[[noreturn]] void DuplicateKey(const std::string& name) {
  std::fprintf(stderr, "panic: duplicate key\n\ntype name %s is declared twice\n", name.c_str());
  std::fflush(stderr);
  std::abort();
}

void AddMap(std::map<std::string, sdk::Resource>& into, const subprovider::SDKTypes& from) {
  for (const auto& [name, r] : from) {
    if (into.count(name)) DuplicateKey(name);
    into.emplace(name, r);
  }
}

std::pair<sdk::Meta, sdk::Diagnostics> ConfigureProviderContext(const Context& ctx, sdk::ResourceData& d,
                                                                const std::string& terraform_version,
                                                                const std::shared_ptr<cache::Cache>& cache) {
  auto fail = [](const Error& err) { return std::pair<sdk::Meta, sdk::Diagnostics>{sdk::Meta{}, sdk::DiagFromErr(err)}; };
  if (Status st = CheckWholeNumbers(d.GetRawConfig()); !st.ok()) return fail(st.error());

  value::Value raw_cache = RawAttr(d, "cache_enabled");
  const bool enable_cache = raw_cache.IsNull() ? true : (raw_cache.IsKnown() && raw_cache.AsBool());

  std::string path;
  if (auto [v, found] = d.GetOk("obriskrc"); found) {
    path = v.String();
  } else if (auto e = Getenv("OBRISKRC"); e && !e->empty()) {
    path = *e;
  }
  std::string section;
  if (auto [v, found] = d.GetOk("config_section"); found) section = v.String();

  ConfigBearer bearer;
  bearer.unknown = !RawAttr(d, "obriskrc").IsKnown() || !RawAttr(d, "config_section").IsKnown() ||
                   !RawAttr(d, "config").IsWhollyKnown();
  if (auto [v, found] = d.GetOk("config"); found) {
    const sdk::Set* set = v.AsSet();
    std::vector<sdk::Val> elements = set ? set->List() : v.List();
    if (!elements.empty()) {
      const sdk::Val& first = elements.front();
      if (first.kind() != sdk::Val::Kind::kMap) {
        return fail(Errorf("{}: {}, {}", Error::New("value must be of the specified type"), "config",
                           Quote("map[string]interface {}")));
      }
      bearer.access_token = first["access_token"].String();
      bearer.account_key = first["account_key"].String();
      bearer.client_secret = first["client_secret"].String();
      bearer.client_token = first["client_token"].String();
      bearer.host = first["host"].String();
      bearer.max_body = first["max_body"].Int();
    }
  }

  auto creds = NewObriskConfig(path, section, bearer);
  if (!creds.ok()) return fail(creds.error());

  auto request_limit = GetPluginConfigInt(d, "request_limit", "TIVRAK_REQUEST_LIMIT");
  if (!request_limit.ok()) return fail(request_limit.error());
  auto retry_max = GetPluginConfigInt(d, "retry_max", "TIVRAK_RETRY_MAX");
  if (!retry_max.ok()) return fail(retry_max.error());
  auto wait_min = GetPluginConfigInt(d, "retry_wait_min", "TIVRAK_RETRY_WAIT_MIN");
  if (!wait_min.ok()) return fail(wait_min.error());
  auto wait_max = GetPluginConfigInt(d, "retry_wait_max", "TIVRAK_RETRY_WAIT_MAX");
  if (!wait_max.ok()) return fail(wait_max.error());
  auto disabled = GetPluginConfigBool(d, "retry_disabled", "TIVRAK_RETRY_DISABLED");
  if (!disabled.ok()) return fail(disabled.error());

  ConfigureSettings s;
  s.credentials = creds->config;
  s.credentials_source = creds->source;
  s.user_agent = UserAgent(terraform_version);
  s.ctx = ctx;
  s.request_limit = *request_limit;
  s.enable_cache = enable_cache;
  s.cache = cache;
  s.retry_max = *retry_max;
  s.retry_wait_min = WaitFromSeconds(*wait_min);
  s.retry_wait_max = WaitFromSeconds(*wait_max);
  s.retry_disabled = *disabled;
  auto m = ConfigureContext(std::move(s));
  if (!m.ok()) return fail(m.error());

  sdk::Diagnostics diags;
  AddWarnings(*creds, &diags);
  return {meta::ProviderData(*m), std::move(diags)};
}

std::shared_ptr<sdk::Provider> BuildSDKProvider(const std::shared_ptr<cache::Cache>& cache, const Subproviders& subs) {
  sdk::Provider::Definition def;
  def.schema = SDKProviderBlock();
  for (const auto& s : subs) {
    AddMap(def.resources, s.sdk_resources);
    AddMap(def.data_sources, s.sdk_data_sources);
  }
  // The configure step needs the Terraform version the provider recorded for this call.
  auto self = std::make_shared<std::weak_ptr<sdk::Provider>>();
  def.configure = [self, cache](const Context& ctx, sdk::ResourceData& d) {
    std::string version;
    if (auto p = self->lock()) version = p->TerraformVersion();
    return ConfigureProviderContext(ctx, d, version, cache);
  };
  auto p = std::make_shared<sdk::Provider>(std::move(def));
  *self = p;
  return p;
}

}  // namespace

std::function<std::shared_ptr<sdk::Provider>()> NewSDKProvider(Subproviders subproviders) {
  auto p = BuildSDKProvider(nullptr, subproviders);
  return [p] { return p; };
}

Result<ServerFactory> NewProtoV6SDKProvider(Subproviders subproviders) {
  // The toolkit already serves the protocol-6 interface, so no upgrade step sits in between.
  std::shared_ptr<server::ProviderServer> p = NewSDKProvider(std::move(subproviders))();
  return ServerFactory([p] { return p; });
}

}  // namespace tivrak::provider::core
