#include "provider/products/property/testsupport/test_provider.h"

#include "apiclient/http/transport.h"
#include "apiclient/obrisk/obrisk.h"
#include "apiclient/session/session.h"
#include "provider/core/meta/meta.h"
#include "provider/products/property/property.h"

namespace tivrak::provider::products::property::testsupport {

namespace sdk = tfplugin::sdk;
namespace fp = testing::fakeplatform;

std::shared_ptr<sdk::Provider> NewTestProvider(const fp::FakePlatform& platform,
                                               std::map<std::string, sdk::Resource> extra) {
  Subprovider sub;
  sdk::Provider::Definition def;
  def.resources = sub.SDKResources();
  def.resources.merge(extra);
  def.data_sources = sub.SDKDataSources();
  def.configure = [host = platform.host(), creds = platform.credentials()](const Context&, sdk::ResourceData&) {
    auto cfg = std::make_shared<apiclient::obrisk::Config>();
    cfg->host = host;
    cfg->client_token = creds.client_token;
    cfg->client_secret = creds.client_secret;
    cfg->access_token = creds.access_token;
    apiclient::http::TransportOptions to;
    to.ca_file = fp::FakePlatform::ca_file();
    auto sess = apiclient::session::New(
        {apiclient::session::WithSigner(cfg),
         apiclient::session::WithClient(std::make_shared<apiclient::http::Client>(apiclient::http::NewTransport(to)))});
    if (!sess.ok()) return std::pair<sdk::Meta, sdk::Diagnostics>{{}, sdk::DiagFromErr(sess.error())};
    auto m = meta::New(*sess, tfplugin::hostlog::Default(), "test-operation");
    if (!m.ok()) return std::pair<sdk::Meta, sdk::Diagnostics>{{}, sdk::DiagFromErr(m.error())};
    return std::pair<sdk::Meta, sdk::Diagnostics>{meta::ProviderData(*m), {}};
  };
  return std::make_shared<sdk::Provider>(std::move(def));
}

}  // namespace tivrak::provider::products::property::testsupport
