/*
 * Serves the reporting-group types from inside the test process, with every request aimed at a
 * fake platform. Building the definition copies the fake's host and credentials and creates one
 * subprovider, whose factories become the provider's resources and data sources. Configure must
 * run before those can reach the API: it turns the copied values into a signing session, wraps
 * that in a meta object and passes it on as provider data.
 */
#include "provider/products/reportinggroups/testsupport/test_provider.h"

#include "apiclient/http/transport.h"
#include "apiclient/obrisk/obrisk.h"
#include "apiclient/session/session.h"
#include "provider/core/meta/meta.h"
#include "provider/products/reportinggroups/reportinggroups.h"
#include "tfplugin/framework/provider.h"

namespace tivrak::provider::products::reportinggroups::testsupport {

namespace {

namespace fw = tfplugin::framework;
namespace apiclient = ::tivrak::apiclient;

class Definition final : public fw::ProviderDefinition {
 public:
  explicit Definition(const testing::fakeplatform::FakePlatform& fp) : host_(fp.host()), creds_(fp.credentials()) {}

  void Metadata(const Context&, fw::ProviderMetadataResponse* resp) override { resp->type_name = "tivrak"; }
  // The provider block has no attributes, because host and credentials come from the fake;
  // Configure therefore ignores its request argument.
  void Schema(const Context&, fw::SchemaResponse* resp) override { resp->schema = fw::Schema{}; }
  void Configure(const Context&, const fw::ProviderConfigureRequest&, fw::ProviderConfigureResponse* resp) override {
    auto cfg = std::make_shared<apiclient::obrisk::Config>();
    cfg->host = host_;
    cfg->client_token = creds_.client_token;
    cfg->client_secret = creds_.client_secret;
    cfg->access_token = creds_.access_token;
    apiclient::http::TransportOptions to;
    to.ca_file = testing::fakeplatform::FakePlatform::ca_file();
    auto sess = apiclient::session::New(
        {apiclient::session::WithSigner(cfg),
         apiclient::session::WithClient(std::make_shared<apiclient::http::Client>(apiclient::http::NewTransport(to)))});
    // Both failures return before any provider data is set and share one summary, so only the
    // detail tells a session failure from a meta failure.
    if (!sess.ok()) {
      resp->diagnostics.AddError("configuring context failed", sess.error().Message());
      return;
    }
    auto m = meta::New(*sess, tfplugin::hostlog::Default(), "test-operation");
    if (!m.ok()) {
      resp->diagnostics.AddError("configuring context failed", m.error().Message());
      return;
    }
    // Resources and data sources get the same provider data, and so share one session.
    resp->resource_data = resp->data_source_data = meta::ProviderData(*m);
  }
  std::vector<fw::ResourceFactory> Resources(const Context&) override { return sub_.framework_resources; }
  std::vector<fw::DataSourceFactory> DataSources(const Context&) override { return sub_.framework_data_sources; }

 private:
  std::string host_;
  testing::fakeplatform::Credentials creds_;
  subprovider::Subprovider sub_ = NewSubprovider();
};

}  // namespace

std::shared_ptr<tfplugin::server::ProviderServer> NewTestProvider(const testing::fakeplatform::FakePlatform& fp) {
  return std::make_shared<fw::Provider>(std::make_shared<Definition>(fp));
}

}  // namespace tivrak::provider::products::reportinggroups::testsupport
