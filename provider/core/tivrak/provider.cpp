/*
 * Builds the typed and the schema-map provider from one list of sub-providers and turns their
 * configuration block into the data handed to resources. Both configure steps end in
 * ConfigureFromBlock, which checks the raw numbers, reads each setting through Attr and the Block
 * readers, resolves the credentials and passes the result to ConfigureContext. The two paths
 * differ in the BlockStyle they pass and in how they report errors and warnings. The typed factory
 * makes a fresh provider per call, while the schema-map factory builds one provider up front and
 * shares it. The block is declared twice, once per toolkit, and the two declarations have to be
 * changed together.
 */
#include "provider/core/tivrak/provider.h"

#include <cstdlib>
#include <limits>

#include <fmt/format.h>

#include "base/abort.h"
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

// Summary line of the typed provider's error; the cause goes in the detail. The schema-map path
// builds its diagnostic from the error alone and does not use this text.
constexpr const char* kConfigureFailed = "configuring context failed";

// Keeps an unset variable (nullopt) apart from one set to "", although the readers below treat
// both as absent. The text is copied at once because a later change to the environment may
// invalidate the pointer that getenv returns.
std::optional<std::string> Getenv(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr) return std::nullopt;
  return std::string(v);
}

// A variable's text, refused in our own words: the name, the text and what it must be.
Result<int64_t> ParseEnvInt(const char* env, const std::string& text) {
  Result<int64_t> n = ParseInt(text, 10, 64);
  // The parser's own error is dropped, so TIVRAK_RETRY_MAX=five reads "TIVRAK_RETRY_MAX (five)
  // must be a whole number".
  if (!n.ok()) return Error::New(fmt::format("{} ({}) must be a whole number", env, text));
  return n;
}

// A fraction given for a whole-number setting is the user's mistake: caught on the configuration
// as written, before a reader truncates it or fails on it as if the provider were wrong.
Status CheckWholeNumbers(const value::Value& config) {
  auto check = [](const value::Value& object, const char* name) -> Status {
    // GetAttr is reached only for a known, non-null object whose type has the attribute. This lets
    // the check run on a config of any shape, including one that omits the setting.
    if (!object.IsKnown() || object.IsNull() || !object.type().AttributeType(name)) return Ok();
    const value::Value v = object.GetAttr(name);
    // Unknown and null values pass, since there is no number to judge yet; BlockInt decides later
    // what they mean.
    if (!v.IsKnown() || v.IsNull() || v.AsNumber().IsInt64()) return Ok();
    // A whole number can still be too large for int64: 9223372036854775808 is told the allowed
    // range, while 1.5 falls through to the plainer message below.
    if (v.AsNumber().IsInteger()) {
      return Error::New(fmt::format("{} must be a whole number from {} to {}, not {}", name,
                                    std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                                    v.AsNumber().ToString()));
    }
    return Error::New(fmt::format("{} must be a whole number, not {}", name, v.AsNumber().ToString()));
  };
  // Checked in this order, and the first bad setting ends the check, so the user sees one message
  // at a time. A new whole-number attribute at the top level has to be added to this list.
  for (const char* name : {"request_limit", "retry_max", "retry_wait_min", "retry_wait_max"}) {
    TIVRAK_RETURN_IF_ERROR(check(config, name));
  }
  if (!config.IsKnown() || config.IsNull() || !config.type().AttributeType("config")) return Ok();
  const value::Value block = config.GetAttr("config");
  if (!block.IsKnown() || block.IsNull()) return Ok();
  // Every element of the set is checked here, although ConfigureFromBlock later reads only the
  // first.
  for (const value::Value& e : block.Elements()) TIVRAK_RETURN_IF_ERROR(check(e, "max_body"));
  return Ok();
}

// Terraform's boolean texts, as the configuration readers accept them.
Result<bool> ParseEnvBool(const char* env, const std::string& text) {
  // Accepts more than the two words in the message: "T", for instance, also reads as true.
  Result<bool> b = ParseBool(text);
  if (!b.ok()) return Error::New(fmt::format("{} ({}) must be true or false", env, text));
  return b;
}

}  // namespace

// ---- the provider block ----

namespace {

// Both declarations of the block say the same.
constexpr const char* kObriskrcText =
    "The path of the credentials file; when unset, the OBRISKRC environment variable, else ~/.obriskrc";
constexpr const char* kConfigText =
    "Credentials given inline in place of the credentials file; a complete set in the environment still wins over "
    "them";
constexpr const char* kCacheEnabledText = "Whether answers of the API are kept in memory for ten minutes, default true";
constexpr const char* kHostText =
    "The host name of the API that the credentials are for, without scheme or trailing \"/\"";
constexpr const char* kAccessTokenText = "The API client's access token, sent in the Authorization header";
constexpr const char* kClientTokenText = "The API client's client token, sent in the Authorization header";
constexpr const char* kClientSecretText = "The API client's secret, which signs each request and is never sent";
constexpr const char* kMaxBodyText = "The largest number of request-body bytes that are signed, default 131072";
constexpr const char* kAccountKeyText = "The account switch key, which every request then carries";

}  // namespace

// The schema-map declaration of the block. It alone limits `config` to one element and makes it
// conflict with `obriskrc` and `config_section`. Names, value types and descriptions must match
// FrameworkProviderSchema, and the tests compare them. Descriptions written inline here are
// repeated there, so a change to one has to be made in both.
sdk::SchemaMap SDKProviderBlock() {
  return {
      {"obriskrc", sdk::String().Optional().Description(kObriskrcText)},
      {"config_section", sdk::String().Optional().Description("The section of the obriskrc file to use for configuration")},
      {"config", sdk::SetOf(sdk::Block({
                                {"host", sdk::String().Required().Description(kHostText)},
                                {"access_token", sdk::String().Required().Sensitive().Description(kAccessTokenText)},
                                {"client_token", sdk::String().Required().Sensitive().Description(kClientTokenText)},
                                {"client_secret", sdk::String().Required().Sensitive().Description(kClientSecretText)},
                                {"max_body", sdk::Int().Optional().Description(kMaxBodyText)},
                                {"account_key", sdk::String().Optional().Description(kAccountKeyText)},
                            }))
                     .Optional()
                     .Description(kConfigText)
                     .MaxItems(1)
                     .ConflictsWith({"obriskrc", "config_section"})},
      {"cache_enabled", sdk::Bool().Optional().Description(kCacheEnabledText)},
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

// The typed declaration of the block. `config` is a nested block here and a set of blocks in the
// schema map, yet both must imply the same value type. The non-empty checks on the four
// credentials exist only on this side; they do not alter the type, so the two declarations still
// agree.
framework::Schema FrameworkProviderSchema() {
  using framework::BoolAttribute;
  using framework::Int64Attribute;
  using framework::StringAttribute;
  return framework::Schema{
      .attributes =
          {
              StringAttribute("obriskrc").Optional().Description(kObriskrcText),
              StringAttribute("config_section").Optional().Description("The section of the obriskrc file to use for configuration"),
              BoolAttribute("cache_enabled").Optional().Description(kCacheEnabledText),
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
                     "config",
                     {
                         StringAttribute("host").Required().Description(kHostText).Validators(
                             {validators::NotEmptyString()}),
                         StringAttribute("access_token")
                             .Required()
                             .Sensitive()
                             .Description(kAccessTokenText)
                             .Validators({validators::NotEmptyString()}),
                         StringAttribute("client_token")
                             .Required()
                             .Sensitive()
                             .Description(kClientTokenText)
                             .Validators({validators::NotEmptyString()}),
                         StringAttribute("client_secret")
                             .Required()
                             .Sensitive()
                             .Description(kClientSecretText)
                             .Validators({validators::NotEmptyString()}),
                         Int64Attribute("max_body").Optional().Description(kMaxBodyText),
                         StringAttribute("account_key").Optional().Description(kAccountKeyText),
                     })
                     .Description(kConfigText)},
  };
}

// ---- the one reader of the block ----

namespace {

// A top-level attribute as the user wrote it (null when left out).
value::Value Attr(const value::Value& config, std::string_view name) {
  // A null or unknown config, or one without the attribute, yields null, which the readers take as
  // "left out". Configuring with no block at all therefore still works from the environment. An
  // attribute that is itself unknown is returned as it is, so callers can tell it from a missing
  // one.
  if (config.IsNull() || !config.IsKnown() || !config.type().AttributeType(name)) {
    return value::Value::Null(value::Type::Dynamic());
  }
  return config.GetAttr(name);
}

// A text attribute; the schema-map toolkit cannot tell a left-out text from "", so there both take
// the variable.
std::string BlockString(const value::Value& v, BlockStyle style, const char* env) {
  // With obriskrc = "" the typed style returns "" here and never looks at the variable; the
  // schema-map style goes on to read OBRISKRC.
  if (v.IsKnown() && !v.IsNull() && (style == BlockStyle::kTyped || !v.AsString().empty())) return v.AsString();
  const bool left_out = v.IsNull() || style == BlockStyle::kSchemaMap;
  // An unknown text gives "" in the typed style but may take the variable in the schema-map style.
  // A null `env` marks a setting that has no variable, and returning here keeps null away from
  // getenv.
  if (!left_out || env == nullptr) return "";
  auto e = Getenv(env);
  return e && !e->empty() ? *e : "";
}

}  // namespace

// Decides first whether the value counts as left out, and only then looks at the environment, so a
// bad variable goes unnoticed when the block gives a usable number. With the variable at 5, a
// written 0 yields 0 in the typed style and 5 in the schema-map style, while a written 3 yields 3
// in both.
Result<int64_t> BlockInt(const value::Value& v, BlockStyle style, const char* env) {
  const bool given = v.IsKnown() && !v.IsNull();
  std::optional<int64_t> n = given ? v.AsNumber().ToInt64() : std::nullopt;
  // Unknown reads as 0 without the variable, as an unknown number did in either style.
  const bool left_out = v.IsNull() || (style == BlockStyle::kSchemaMap && (!given || n.value_or(0) == 0));
  if (left_out) {
    // An empty variable counts as unset and falls through to 0; any other text must parse, or the
    // whole configuration fails.
    if (auto e = Getenv(env); e && !e->empty()) return ParseEnvInt(env, *e);
  }
  return n.value_or(0);
}

// Needs no style because only null counts as left out: an explicit false beats the variable in
// both providers. An unknown value gives false without consulting the variable.
Result<bool> BlockBool(const value::Value& v, const char* env) {
  if (v.IsNull()) {
    if (auto e = Getenv(env); e && !e->empty()) return ParseEnvBool(env, *e);
    return false;
  }
  return v.IsKnown() && v.AsBool();
}

// Works in stages whose order sets which error the user sees first: fractions in the block, the
// request limit, the credentials, the retry settings, then ConfigureContext. Each failure returns
// at once, so no partly configured data leaves this function.
Result<ConfiguredBlock> ConfigureFromBlock(const Context& ctx, const value::Value& config, BlockStyle style,
                                           std::string_view terraform_version,
                                           const std::shared_ptr<cache::Cache>& cache) {
  // Has to come before any BlockInt call: a number that does not convert to int64 reads as 0
  // there, and the user's mistake would pass as a setting.
  TIVRAK_RETURN_IF_ERROR(CheckWholeNumbers(config));
  // A bad limit in the environment is the first thing reported, before any credentials are read.
  TIVRAK_ASSIGN_OR_RETURN(int64_t request_limit,
                          BlockInt(Attr(config, "request_limit"), style, "TIVRAK_REQUEST_LIMIT"));

  const value::Value rc = Attr(config, "obriskrc");
  const value::Value section = Attr(config, "config_section");
  const value::Value block = Attr(config, "config");
  ConfigBearer bearer;
  // An unknown value is noted rather than refused here; the flag travels with the bearer into
  // NewObriskConfig, next to strings that have by then become empty.
  bearer.unknown = !rc.IsKnown() || !section.IsKnown() || !block.IsKnown();
  // An empty set is treated like a missing one: the bearer keeps its initial values and only the
  // unknown flag may be set.
  if (block.IsKnown() && !block.IsNull() && block.Length() > 0) {
    const value::Value first = block.Elements().front();
    // Flattens both null and unknown to "", which loses the difference between them; the loop
    // below recovers it for the required fields.
    auto text = [&first](const char* name) {
      const value::Value v = Attr(first, name);
      return v.IsKnown() && !v.IsNull() ? v.AsString() : std::string();
    };
    bearer.host = text("host");
    bearer.access_token = text("access_token");
    bearer.client_token = text("client_token");
    bearer.client_secret = text("client_secret");
    bearer.account_key = text("account_key");
    // With an unknown host, bearer.host is "" and bearer.unknown becomes true, so the empty text
    // is not mistaken for one the user wrote. The flag is only ever raised here, never cleared, so
    // an unknown found above survives.
    for (const char* required : {"host", "access_token", "client_token", "client_secret"}) {
      bearer.unknown = bearer.unknown || !Attr(first, required).IsKnown();
    }
    const value::Value max_body = Attr(first, "max_body");
    // Left out or unknown, max_body keeps whatever ConfigBearer starts with, instead of being set
    // to 0.
    if (max_body.IsKnown() && !max_body.IsNull()) bearer.max_body = max_body.AsNumber().ToInt64().value_or(0);
  }

  // The section has no environment variable of its own, hence the null name; left out, it is
  // passed on as "".
  auto creds = NewObriskConfig(BlockString(rc, style, "OBRISKRC"), BlockString(section, style, nullptr), bearer);
  if (!creds.ok()) return creds.error();

  // The defaults named in the schema texts are not applied here: a retry_max that is left out,
  // with no variable set, goes on as 0.
  TIVRAK_ASSIGN_OR_RETURN(int64_t retry_max, BlockInt(Attr(config, "retry_max"), style, "TIVRAK_RETRY_MAX"));
  TIVRAK_ASSIGN_OR_RETURN(int64_t wait_min, BlockInt(Attr(config, "retry_wait_min"), style, "TIVRAK_RETRY_WAIT_MIN"));
  TIVRAK_ASSIGN_OR_RETURN(int64_t wait_max, BlockInt(Attr(config, "retry_wait_max"), style, "TIVRAK_RETRY_WAIT_MAX"));
  TIVRAK_ASSIGN_OR_RETURN(bool disabled, BlockBool(Attr(config, "retry_disabled"), "TIVRAK_RETRY_DISABLED"));
  const value::Value cache_enabled = Attr(config, "cache_enabled");

  ConfigureSettings s;
  s.credentials = creds->config;
  s.credentials_source = creds->source;
  s.user_agent = UserAgent(terraform_version);
  s.ctx = ctx;
  s.request_limit = request_limit;
  // Three outcomes: left out means on, a known value is taken as written, and an unknown one means
  // off.
  s.enable_cache = cache_enabled.IsNull() ? true : cache_enabled.IsKnown() && cache_enabled.AsBool();
  s.cache = cache;
  s.retry_max = retry_max;
  s.retry_wait_min = WaitFromSeconds(wait_min);
  s.retry_wait_max = WaitFromSeconds(wait_max);
  s.retry_disabled = disabled;
  auto m = ConfigureContext(std::move(s));
  if (!m.ok()) return m.error();
  // The credentials were copied into the settings earlier, so the warnings can be moved out of
  // `creds` as the last use of it.
  return ConfiguredBlock{meta::ProviderData(*m), std::move(creds->warnings)};
}

// ---- the typed provider ----

void Provider::Metadata(const Context&, framework::ProviderMetadataResponse* resp) {
  resp->type_name = "tivrak";
  resp->version = std::string(kProviderVersion);
}

void Provider::Schema(const Context&, framework::SchemaResponse* resp) { resp->schema = FrameworkProviderSchema(); }

// On failure only the error is added and the data fields stay untouched. Warnings do not stop the
// configuration. Resources, data sources and actions get the same data, while the rehearsal data
// is derived from it.
void Provider::Configure(const Context& ctx, const framework::ProviderConfigureRequest& req,
                         framework::ProviderConfigureResponse* resp) {
  auto configured = ConfigureFromBlock(ctx, req.config.Raw(), BlockStyle::kTyped, req.terraform_version, cache_);
  if (!configured.ok()) return resp->diagnostics.AddError(kConfigureFailed, configured.error().Message());
  for (const auto& [summary, detail] : configured->warnings) resp->diagnostics.AddWarning(summary, detail);
  resp->resource_data = configured->data;
  resp->data_source_data = configured->data;
  resp->action_data = configured->data;
  resp->rehearsal_data = meta::RehearsalData(configured->data);
}

// Joins one list member of every sub-provider, in registration order. The two methods below do the
// same for their own members, and a product with an empty list adds nothing.
std::vector<framework::ResourceFactory> Provider::Resources(const Context&) {
  return subprovider::Concat(subproviders_, &subprovider::Subprovider::framework_resources);
}

std::vector<framework::DataSourceFactory> Provider::DataSources(const Context&) {
  return subprovider::Concat(subproviders_, &subprovider::Subprovider::framework_data_sources);
}

std::vector<framework::ActionFactory> Provider::Actions(const Context&) {
  return subprovider::Concat(subproviders_, &subprovider::Subprovider::framework_actions);
}

// The list is taken by value, so clearing it below affects this copy and not the list the
// schema-map provider is built from. Each call of the returned factory copies the trimmed list
// into a new Provider, so no two of them share state through it.
std::function<std::shared_ptr<Provider>()> NewFrameworkProvider(Subproviders subproviders) {
  // The typed provider serves only the typed lists: the schema-map types stay out of its copies.
  for (subprovider::Subprovider& s : subproviders) {
    s.sdk_resources.clear();
    s.sdk_data_sources.clear();
  }
  return [subproviders = std::move(subproviders)] { return std::make_shared<Provider>(subproviders); };
}

// Each call wraps a newly made typed provider in a new server, unlike NewProtoV6SDKProvider, whose
// factory returns the same server every time.
ServerFactory NewFrameworkServer(Subproviders subproviders) {
  auto make = NewFrameworkProvider(std::move(subproviders));
  return [make]() -> std::shared_ptr<server::ProviderServer> { return std::make_shared<framework::Provider>(make()); };
}

// ---- the schema-map provider ----

namespace {

[[noreturn]] void DuplicateKey(const std::string& name) {
  Abort("panic: duplicate key\n\ntype name " + name + " is declared twice");
}

// The name is looked up before emplace because emplace would silently keep the first entry and
// drop the second. `into` collects across all sub-providers, so clashes between products are
// caught as well as those within one. Resources and data sources go into separate maps, so one
// name may appear once in each.
void AddMap(std::map<std::string, sdk::Resource>& into, subprovider::SDKTypes& from) {
  for (auto& [name, r] : from) {
    if (into.count(name)) DuplicateKey(name);
    into.emplace(name, std::move(r));
  }
}

// Adapts the shared reader to the toolkit's pair of data and diagnostics. A failure returns empty
// data with the error; a success may still carry warnings about credentials.
std::pair<sdk::Meta, sdk::Diagnostics> ConfigureProviderContext(const Context& ctx, sdk::ResourceData& d,
                                                                const std::string& terraform_version,
                                                                const std::shared_ptr<cache::Cache>& cache) {
  auto configured = ConfigureFromBlock(ctx, d.GetRawConfig(), BlockStyle::kSchemaMap, terraform_version, cache);
  if (!configured.ok()) return {sdk::Meta{}, sdk::DiagFromErr(configured.error())};
  sdk::Diagnostics diags;
  for (const auto& [summary, detail] : configured->warnings) diags.AddWarning(summary, detail);
  return {configured->data, std::move(diags)};
}

// The types are moved out of `subs`.
std::shared_ptr<sdk::Provider> BuildSDKProvider(const std::shared_ptr<cache::Cache>& cache, Subproviders& subs) {
  sdk::Provider::Definition def;
  def.schema = SDKProviderBlock();
  for (auto& s : subs) {
    AddMap(def.resources, s.sdk_resources);
    AddMap(def.data_sources, s.sdk_data_sources);
  }
  // The configure step needs the Terraform version the provider recorded for this call.
  auto self = std::make_shared<std::weak_ptr<sdk::Provider>>();
  // This closure has to exist before the provider does, so it captures a shared slot that is
  // filled once the provider is made. The slot holds a weak pointer because the closure becomes
  // part of that provider, and a strong one would keep the provider alive forever. If the slot
  // cannot be locked, the version stays empty.
  def.configure = [self, cache](const Context& ctx, sdk::ResourceData& d) {
    std::string version;
    if (auto p = self->lock()) version = p->TerraformVersion();
    return ConfigureProviderContext(ctx, d, version, cache);
  };
  def.rehearsing = [](const sdk::Meta& m) { return meta::RehearsalData(m); };
  // The definition is moved away here, so everything it carries must be set above this line.
  auto p = std::make_shared<sdk::Provider>(std::move(def));
  *self = p;
  return p;
}

}  // namespace

std::function<std::shared_ptr<sdk::Provider>()> NewSDKProvider(Subproviders subproviders) {
  // Built here and not in the returned factory, so a duplicate type name stops the process as soon
  // as this function is called. The null cache means that the settings carry no shared one.
  auto p = BuildSDKProvider(nullptr, subproviders);
  return [p] { return p; };
}

// Returns no error of its own; a duplicate type name aborts inside NewSDKProvider instead of
// coming back through the Result.
Result<ServerFactory> NewProtoV6SDKProvider(Subproviders subproviders) {
  // The toolkit already serves the protocol-6 interface, so no upgrade step sits in between.
  std::shared_ptr<server::ProviderServer> p = NewSDKProvider(std::move(subproviders))();
  return ServerFactory([p] { return p; });
}

}  // namespace tivrak::provider::core
