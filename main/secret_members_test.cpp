// Every attribute the served schema marks sensitive, of every type, is masked in the HTTP trace of
// the API that carries it: the member the attribute travels in is one its client declares secret
// (or one the secret words name), and each client hands its declared members to every request.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "apiclient/cloudaccess/cloudaccess.h"
#include "apiclient/dns/dns.h"
#include "apiclient/frame/session_client.h"
#include "apiclient/iam/iam.h"
#include "apiclient/larkflow/common.h"
#include "apiclient/larkflow/larkflow.h"
#include "apiclient/larkflow/v4/v4.h"
#include "apiclient/parvex/parvex.h"
#include "apiclient/quinby/quinby.h"
#include "apiclient/sarn/sarn.h"
#include "apiclient/session/session.h"
#include "apiclient/tumvel/tumvel.h"
#include "main/entry.h"
#include "main/products.h"
#include "provider/core/registry/registry.h"
#include "tfplugin/server/provider.h"

namespace tivrak::entry {
namespace {

namespace session = apiclient::session;
namespace value = tfplugin::value;

struct Sensitive {
  std::string type, path, leaf;
};

void Walk(const std::string& type, const std::string& at, const value::Block& b, std::vector<Sensitive>& out);

void WalkAttributes(const std::string& type, const std::string& at, const std::vector<value::Attribute>& attrs,
                    std::vector<Sensitive>& out) {
  for (const value::Attribute& a : attrs) {
    const std::string path = at.empty() ? a.name : at + "." + a.name;
    if (a.sensitive) out.push_back({type, path, a.name});
    if (a.nested) WalkAttributes(type, path, a.nested->attributes, out);
  }
}

void Walk(const std::string& type, const std::string& at, const value::Block& b, std::vector<Sensitive>& out) {
  WalkAttributes(type, at, b.attributes, out);
  for (const value::NestedBlock& nb : b.block_types) {
    Walk(type, at.empty() ? nb.type_name : at + "." + nb.type_name, *nb.block, out);
  }
}

// The schema the plug-in serves: the provider block and every resource, data source and action.
const tfplugin::server::GetProviderSchemaResponse& Served() {
  static const tfplugin::server::GetProviderSchemaResponse schema = [] {
    RegisterProducts();
    auto joined = NewProviderServer(provider::registry::Subproviders());
    EXPECT_TRUE(joined.ok()) << joined.error().Message();
    return (*joined)->GetProviderSchema(Context::Background(), {});
  }();
  return schema;
}

std::vector<Sensitive> TypesSensitiveAttributes(const tfplugin::server::GetProviderSchemaResponse& schema) {
  std::vector<Sensitive> out;
  for (const auto* kind : {&schema.resource_schemas, &schema.data_source_schemas, &schema.action_schemas}) {
    for (const auto& [name, s] : *kind) Walk(name, "", s.block, out);
  }
  return out;
}

// The members a client hands to the requests it sends.
session::SecretMembers Declared(const apiclient::frame::SessionClient* c) {
  EXPECT_NE(c, nullptr);
  return c ? c->secret_members() : session::SecretMembers();
}

// The clients of the APIs that carry sensitive attributes, made over one session as the provider
// makes them, keyed by the type-name prefix of the products that use them.
struct Clients {
  std::shared_ptr<session::Session> s = [] {
    auto cfg = std::make_shared<apiclient::obrisk::Config>();
    cfg->host = "example.invalid";
    cfg->client_token = "ct";
    cfg->client_secret = "cs";
    cfg->access_token = "at";
    auto made = session::New({session::WithSigner(cfg)});
    EXPECT_TRUE(made.ok());
    return *made;
  }();
  template <typename C>
  session::SecretMembers Of(const C& client) {
    return Declared(dynamic_cast<const apiclient::frame::SessionClient*>(client.get()));
  }
};

struct Api {
  std::string name;
  std::vector<session::SecretMembers> declared;  // by each client of the API
  session::SecretMembers own;                    // the package's list
};

std::map<std::string, Api> ApisByPrefix(Clients& c) {
  namespace ac = apiclient;
  return {
      {"tivrak_cloudaccess_", {"cloudaccess", {c.Of(ac::cloudaccess::Client(c.s))}, ac::cloudaccess::SecretMembers()}},
      {"tivrak_dns_", {"dns", {c.Of(ac::dns::Client(c.s))}, ac::dns::SecretMembers()}},
      {"tivrak_iam_", {"iam", {c.Of(ac::iam::Client(c.s))}, ac::iam::SecretMembers()}},
      {"tivrak_larkflow",
       {"larkflow", {c.Of(ac::larkflow::Client(c.s)), c.Of(ac::larkflow::v4::Client(c.s))},
        ac::larkflow::common::SecretMembers()}},
      {"tivrak_parvex_", {"parvex", {c.Of(ac::parvex::Client(c.s))}, ac::parvex::SecretMembers()}},
      // Rule trees, with the builder's sensitive options, travel in the property API's requests.
      {"tivrak_property_",
       {"tumvel", {c.Of(ac::tumvel::Client(c.s)), c.Of(ac::tumvel::Client(c.s, true))}, ac::tumvel::SecretMembers()}},
      {"tivrak_quinby_", {"quinby", {c.Of(ac::quinby::Client(c.s))}, ac::quinby::SecretMembers()}},
      {"tivrak_sarn_", {"sarn", {c.Of(ac::sarn::Client(c.s))}, ac::sarn::SecretMembers()}},
  };
}

// Where the member an attribute travels in is not named after the attribute.
const std::map<std::pair<std::string, std::string>, std::string>& OtherMemberNames() {
  static const std::map<std::pair<std::string, std::string>, std::string> names = {
      {{"tivrak_quinby_application", "cert_body"}, "cert"},
      {{"tivrak_iam_user", "password"}, "newPassword"},
  };
  return names;
}

bool Masked(std::string_view member, session::SecretMembers declared) {
  const std::string body = "{\"" + std::string(member) + "\":\"in-the-clear\",\"other\":[{\"" + std::string(member) +
                           "\":{\"inner\":\"in-the-clear\"}}]}";
  return session::MaskSecrets(body, declared).find("in-the-clear") == std::string::npos;
}

TEST(SecretMembersTest, EverySensitiveAttributeOfTheServedSchemaIsMaskedInItsAPIsTraces) {
  Clients clients;
  const std::map<std::string, Api> apis = ApisByPrefix(clients);

  // Each client hands its package's whole list to its requests.
  for (const auto& [prefix, api] : apis) {
    ASSERT_FALSE(api.own.empty()) << api.name;
    for (session::SecretMembers d : api.declared) {
      EXPECT_EQ(std::vector<std::string_view>(d.begin(), d.end()),
                std::vector<std::string_view>(api.own.begin(), api.own.end()))
          << api.name << " client does not send with its package's secret members";
    }
  }

  const std::vector<Sensitive> attrs = TypesSensitiveAttributes(Served());
  ASSERT_FALSE(attrs.empty());
  std::set<std::string> used_prefixes;
  size_t by_declaration = 0;
  for (const Sensitive& a : attrs) {
    const Api* api = nullptr;
    for (const auto& [prefix, candidate] : apis) {
      if (a.type.rfind(prefix, 0) == 0) {
        api = &candidate;
        used_prefixes.insert(prefix);
      }
    }
    ASSERT_NE(api, nullptr) << a.type << "." << a.path << " is sensitive, and no API client is named for its type";
    auto other = OtherMemberNames().find({a.type, a.path});
    const std::string member = other != OtherMemberNames().end() ? other->second : a.leaf;
    for (session::SecretMembers declared : api->declared) {
      EXPECT_TRUE(Masked(member, declared))
          << a.type << "." << a.path << ": member \"" << member << "\" of the " << api->name
          << " API is written to its traces in the clear";
    }
    if (!Masked(member, {})) ++by_declaration;
  }
  // The declarations matter: these members hold none of the secret words (a log stream's user name
  // and certificates, an application's certificate, a rule's cookie salts).
  EXPECT_GT(by_declaration, 0u);
  for (std::string_view plain : {"userName", "caCert", "clientCert", "cert", "hmacKey", "baseURL"}) {
    EXPECT_FALSE(Masked(plain, {})) << plain << " holds a secret word";
  }
  // Nothing else is masked for them: a member the API does not declare stays readable.
  for (const auto& [prefix, api] : apis) EXPECT_FALSE(Masked("displayName", api.own)) << api.name;
  EXPECT_EQ(used_prefixes.size(), apis.size()) << "a client is listed whose products serve no sensitive attribute";
}

// The provider block's credentials go to the signer, not into a JSON member; the signer's values
// and the Authorization header are redacted from every log line and trace (apiclient/session).
TEST(SecretMembersTest, TheProviderBlocksSensitiveAttributesAreCredentials) {
  std::vector<Sensitive> attrs;
  Walk("provider", "", Served().provider.block, attrs);
  std::set<std::string> paths;
  for (const Sensitive& a : attrs) paths.insert(a.path);
  EXPECT_EQ(paths, (std::set<std::string>{"config.access_token", "config.client_secret", "config.client_token"}));
}

}  // namespace
}  // namespace tivrak::entry
