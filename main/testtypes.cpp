#include "main/testtypes.h"

#include "apiclient/http/message.h"
#include "apiclient/session/session.h"
#include "provider/core/meta/meta.h"
#include "tfplugin/framework/model.h"
#include "tfplugin/framework/planmodifiers.h"
#include "tfplugin/sdk/provider.h"
#include "tfplugin/sdk/resource_data.h"

namespace tivrak::entry::testtypes {

namespace {

namespace framework = tfplugin::framework;
namespace sdk = tfplugin::sdk;
namespace meta = provider::meta;
namespace http = apiclient::http;

struct Report {
  int64_t status = 0;
  meta::Configured configured;
  bool cache_switch = false;
  std::string operation_id;
};

// Reads what the configure call settled on and, with a path, sends one request.
Result<Report> Observe(const Context& ctx, const std::shared_ptr<meta::Meta>& m, const std::string& method,
                       const std::string& path) {
  auto op = std::dynamic_pointer_cast<meta::OperationMeta>(m);
  if (!op) return Error::New("provider data is not an operation context");
  Report r;
  r.configured = op->configured();
  r.cache_switch = op->Cache()->IsEnabled();
  r.operation_id = op->OperationID();
  if (!path.empty()) {
    TIVRAK_ASSIGN_OR_RETURN(http::Request req, http::NewRequest(ctx, method.empty() ? "GET" : method, path));
    TIVRAK_ASSIGN_OR_RETURN(http::Response resp, op->Session()->Exec(req));
    apiclient::session::CloseResponseBody(resp);
    r.status = resp.status_code;
  }
  return r;
}

int64_t Seconds(Duration d) { return std::chrono::duration_cast<std::chrono::seconds>(d).count(); }

// ---- schema-map ----

sdk::Resource SDKResource() {
  sdk::Resource r;
  r.schema = {
      {"method", sdk::String().Optional().ForceNew()},
      {"path", sdk::String().Optional().ForceNew()},
      {"status", sdk::Int().Computed()},
      {"request_limit", sdk::Int().Computed()},
      {"retry_max", sdk::Int().Computed()},
      {"retry_wait_min", sdk::Int().Computed()},
      {"retry_wait_max", sdk::Int().Computed()},
      {"retry_disabled", sdk::Bool().Computed()},
      {"cache_enabled", sdk::Bool().Computed()},
      {"cache_switch", sdk::Bool().Computed()},
      {"credentials_source", sdk::String().Computed()},
      {"host", sdk::String().Computed()},
      {"operation_id", sdk::String().Computed()},
  };
  r.create = [](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& m) -> sdk::Diagnostics {
    auto report = Observe(ctx, meta::Must(m), d.Get("method").String(), d.Get("path").String());
    if (!report.ok()) return sdk::DiagFromErr(report.error());
    const meta::Configured& c = report->configured;
    d.SetId(report->operation_id);
    for (const auto& [k, v] : std::vector<std::pair<const char*, sdk::Val>>{
             {"status", sdk::Val(report->status)},
             {"request_limit", sdk::Val(c.request_limit)},
             {"retry_max", sdk::Val(c.retry_max)},
             {"retry_wait_min", sdk::Val(Seconds(c.retry_wait_min))},
             {"retry_wait_max", sdk::Val(Seconds(c.retry_wait_max))},
             {"retry_disabled", sdk::Val(c.retry_disabled)},
             {"cache_enabled", sdk::Val(c.cache_enabled)},
             {"cache_switch", sdk::Val(report->cache_switch)},
             {"credentials_source", sdk::Val(c.credentials_source)},
             {"host", sdk::Val(c.host)},
             {"operation_id", sdk::Val(report->operation_id)},
         }) {
      if (Status st = d.Set(k, v); !st.ok()) return sdk::DiagFromErr(st.error());
    }
    return {};
  };
  r.read = [](const Context&, sdk::ResourceData&, const sdk::Meta&) { return sdk::Diagnostics{}; };
  r.delete_ = [](const Context&, sdk::ResourceData&, const sdk::Meta&) { return sdk::Diagnostics{}; };
  return r;
}

// ---- typed ----

struct Model {
  framework::String id, method, path, credentials_source, host, operation_id;
  framework::Int64 status, request_limit, retry_max, retry_wait_min, retry_wait_max;
  framework::Bool retry_disabled, cache_enabled, cache_switch;
  TIVRAK_MODEL(Model, id, method, path, credentials_source, host, operation_id, status, request_limit, retry_max,
               retry_wait_min, retry_wait_max, retry_disabled, cache_enabled, cache_switch)
};

class FrameworkResource final : public meta::Resource {
 public:
  void Metadata(const Context&, const framework::MetadataRequest&, framework::MetadataResponse* resp) override {
    resp->type_name = kFrameworkType;
  }
  void Schema(const Context&, framework::SchemaResponse* resp) override {
    using framework::BoolAttribute;
    using framework::Int64Attribute;
    using framework::StringAttribute;
    resp->schema = framework::Schema{
        .attributes = {
            StringAttribute("id").Computed().PlanModifiers({framework::UseStateForUnknown()}),
            StringAttribute("method").Optional().PlanModifiers({framework::RequiresReplace()}),
            StringAttribute("path").Optional().PlanModifiers({framework::RequiresReplace()}),
            Int64Attribute("status").Computed(),
            Int64Attribute("request_limit").Computed(),
            Int64Attribute("retry_max").Computed(),
            Int64Attribute("retry_wait_min").Computed(),
            Int64Attribute("retry_wait_max").Computed(),
            BoolAttribute("retry_disabled").Computed(),
            BoolAttribute("cache_enabled").Computed(),
            BoolAttribute("cache_switch").Computed(),
            StringAttribute("credentials_source").Computed(),
            StringAttribute("host").Computed(),
            StringAttribute("operation_id").Computed(),
        }};
  }
  void Configure(const Context& ctx, const framework::ConfigureRequest& req, framework::ConfigureResponse* resp) override {
    meta::Resource::Configure(ctx, req, resp);
    meta_ = meta::FromProviderData(req.provider_data);
  }
  void Create(const Context& ctx, const framework::CreateRequest& req, framework::CreateResponse* resp) override {
    Model m;
    resp->diagnostics.Append(req.plan.Get(&m));
    if (resp->diagnostics.HasError()) return;
    if (!meta_) {
      resp->diagnostics.AddError("provider not configured");
      return;
    }
    auto report = Observe(ctx, meta_, m.method.ValueString(), m.path.ValueString());
    if (!report.ok()) {
      resp->diagnostics.AddError("request failed", report.error().Message());
      return;
    }
    const meta::Configured& c = report->configured;
    m.id = framework::String::Known(report->operation_id);
    m.status = framework::Int64::Known(report->status);
    m.request_limit = framework::Int64::Known(c.request_limit);
    m.retry_max = framework::Int64::Known(c.retry_max);
    m.retry_wait_min = framework::Int64::Known(Seconds(c.retry_wait_min));
    m.retry_wait_max = framework::Int64::Known(Seconds(c.retry_wait_max));
    m.retry_disabled = framework::Bool::Known(c.retry_disabled);
    m.cache_enabled = framework::Bool::Known(c.cache_enabled);
    m.cache_switch = framework::Bool::Known(report->cache_switch);
    m.credentials_source = framework::String::Known(c.credentials_source);
    m.host = framework::String::Known(c.host);
    m.operation_id = framework::String::Known(report->operation_id);
    resp->diagnostics.Append(resp->state.Set(m));
  }
  void Read(const Context&, const framework::ReadRequest&, framework::ReadResponse*) override {}
  void Update(const Context&, const framework::UpdateRequest&, framework::UpdateResponse*) override {}
  void Delete(const Context&, const framework::DeleteRequest&, framework::DeleteResponse*) override {}

 private:
  std::shared_ptr<meta::Meta> meta_;
};

}  // namespace

provider::subprovider::Subprovider NewSubprovider() {
  return {.framework_resources = {[] { return std::make_unique<FrameworkResource>(); }},
          .sdk_resources = {{kSDKType, SDKResource()}}};
}

}  // namespace tivrak::entry::testtypes
