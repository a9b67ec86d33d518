#include "docsgen/example_plugins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "main/entry.h"
#include "provider/core/subprovider/subprovider.h"
#include "provider/products/accountprotection/testsupport/fake_kelvor.h"
#include "provider/products/apidefinitions/testsupport/fake_api.h"
#include "provider/products/clientlists/testsupport/fake_api.h"
#include "provider/products/cloudaccess/testsupport/fake_api.h"
#include "provider/products/cloudcertificates/testsupport/fake_api.h"
#include "provider/products/dns/testsupport/fake_dns.h"
#include "provider/products/fennics/testsupport/fake_api.h"
#include "provider/products/harlo/testsupport/fake_api.h"
#include "provider/products/iam/testsupport/fake_api.h"
#include "provider/products/imaging/testsupport/fake_api.h"
#include "provider/products/larkflow/testsupport/fake_api.h"
#include "provider/products/morviks/testsupport/fake_morviks.h"
#include "provider/products/mtlskeystore/testsupport/fake_api.h"
#include "provider/products/mtlstruststore/testsupport/fake_api.h"
#include "provider/products/networklists/testsupport/fake_api.h"
#include "provider/products/parvex/testsupport/fake_api.h"
#include "provider/products/property/testsupport/fake_api.h"
#include "provider/products/quinby/testsupport/fake_api.h"
#include "provider/products/reportinggroups/testsupport/fake_api.h"
#include "provider/products/sarn/testsupport/fake_sarn.h"
#include "provider/products/truvam/testsupport/fake_truvam.h"
#include "testing/productprovider/product_provider.h"

namespace tivrak::docsgen {

namespace fs = std::filesystem;
namespace products = provider::products;

namespace {

// ---- each product's model of its API ----

using FakeMaker = std::function<std::shared_ptr<void>(fakeplatform::FakePlatform&)>;

template <typename F>
std::shared_ptr<void> Make(fakeplatform::FakePlatform& fp) {
  return std::make_shared<F>(fp);
}

const std::map<std::string, FakeMaker>& FakeMakers() {
  static const std::map<std::string, FakeMaker> makers{
      {"accountprotection",
       Make<InSecurityConfigurations<products::accountprotection::testsupport::FakeAccountProtection>>},
      {"apidefinitions", Make<products::apidefinitions::testsupport::FakeAPI>},
      {"appsec", Make<products::appsec::testsupport::FakeAppSec>},
      {"clientlists", Make<products::clientlists::testsupport::FakeAPI>},
      {"cloudaccess", Make<products::cloudaccess::testsupport::FakeAPI>},
      {"cloudcertificates", Make<products::cloudcertificates::testsupport::FakeAPI>},
      {"dns", Make<products::dns::testsupport::FakeDNS>},
      {"fennics", Make<products::fennics::testsupport::FakeAPI>},
      {"harlo", Make<products::harlo::testsupport::FakeAPI>},
      {"iam", Make<products::iam::testsupport::FakeAPI>},
      {"imaging", Make<products::imaging::testsupport::FakeAPI>},
      {"larkflow", Make<products::larkflow::testsupport::FakeAPI>},
      {"morviks", Make<products::morviks::testsupport::FakeMorviks>},
      {"mtlskeystore", Make<products::mtlskeystore::testsupport::FakeAPI>},
      {"mtlstruststore", Make<products::mtlstruststore::testsupport::FakeAPI>},
      {"networklists", Make<products::networklists::testsupport::FakeAPI>},
      {"parvex", Make<products::parvex::testsupport::FakeAPI>},
      {"property", Make<products::property::testsupport::FakeAPI>},
      {"quinby", Make<products::quinby::testsupport::FakeAPI>},
      {"reportinggroups", Make<products::reportinggroups::testsupport::FakeAPI>},
      {"sarn", Make<products::sarn::testsupport::FakeSARN>},
      {"truvam", Make<InSecurityConfigurations<products::truvam::testsupport::FakeTruvam>>},
  };
  return makers;
}

// The products inside security configurations find nothing in configurations that exist, with
// the policies the examples name: the configurations the examples look up by name.
template <typename F>
std::shared_ptr<void> WithStorefront(fakeplatform::FakePlatform& fp) {
  auto made = std::make_shared<F>(fp);
  products::appsec::testsupport::FakeAppSec* appsec = nullptr;
  if constexpr (std::is_same_v<F, products::appsec::testsupport::FakeAppSec>) {
    appsec = made.get();
  } else {
    appsec = &made->appsec;
  }
  for (const char* name : {"Storefront security", "Storefront"}) {
    const int64_t config = appsec->AddConfig(name, {"www.example.com"});
    appsec->AddPolicy(config, 1, "sp01_1001", "Storefront policy");
    appsec->AddPolicy(config, 1, "sp02_1002", "Storefront");
    appsec->AddPolicy(config, 1, "sp03_1003", "Storefront checkout");
  }
  return made;
}

const std::map<std::string, FakeMaker>& StorefrontMakers() {
  static const std::map<std::string, FakeMaker> makers{
      {"appsec", WithStorefront<products::appsec::testsupport::FakeAppSec>},
      {"accountprotection",
       WithStorefront<
           InSecurityConfigurations<products::accountprotection::testsupport::FakeAccountProtection>>},
      {"truvam", WithStorefront<InSecurityConfigurations<products::truvam::testsupport::FakeTruvam>>},
  };
  return makers;
}

std::vector<provider::subprovider::Subprovider> SubprovidersOf(const Packages& packages) {
  std::vector<provider::subprovider::Subprovider> subs;
  for (const entry::Product& p : entry::Products()) {
    if (std::find(packages.begin(), packages.end(), p.package) != packages.end()) subs.push_back(p.make());
  }
  return subs;
}

const Catalog& CatalogOf(const entry::Product& product) {
  static std::mutex mu;
  static std::map<std::string, Catalog> made;
  std::lock_guard lock(mu);
  auto it = made.find(product.package);
  if (it == made.end()) {
    auto c = BuildCatalog({product});
    EXPECT_TRUE(c.ok()) << c.error().Message();
    it = made.emplace(product.package, c.ok() ? std::move(*c) : Catalog{}).first;
  }
  return it->second;
}

}  // namespace

const fs::path& Root() {
  static const fs::path root = [] {
    fs::current_path(TIVRAK_SOURCE_DIR);
    return fs::path();
  }();
  return root;
}

const std::map<std::pair<Kind, std::string>, entry::Product>& TheOwners() {
  static const auto owners = Owners(entry::Products());
  return owners;
}

const TypeInfo* Served(Kind kind, const std::string& name) {
  auto owner = TheOwners().find({kind, name});
  return owner == TheOwners().end() ? nullptr : CatalogOf(owner->second).Find(kind, name);
}

Packages PackagesOf(const hcl::Configuration& config, const std::string& own) {
  Packages out{own};
  for (const hcl::Declared& d : config.declared()) {
    Kind kind = d.kind == hcl::Declared::Kind::kData     ? Kind::kDataSource
                : d.kind == hcl::Declared::Kind::kAction ? Kind::kAction
                                                         : Kind::kResource;
    if (d.kind == hcl::Declared::Kind::kProvider || d.kind == hcl::Declared::Kind::kImport) continue;
    auto owner = TheOwners().find({kind, d.type});
    if (owner == TheOwners().end()) continue;
    const std::string package = owner->second.package;
    if (std::find(out.begin(), out.end(), package) == out.end()) out.push_back(package);
  }
  return out;
}

tfdriver::Driver::Factory Validating(const Packages& packages) {
  static std::mutex mu;
  static std::map<Packages, std::shared_ptr<tfplugin::server::ProviderServer>> made;
  std::lock_guard lock(mu);
  auto& server = made[packages];
  if (!server) {
    auto s = entry::NewProviderServer(SubprovidersOf(packages));
    EXPECT_TRUE(s.ok()) << s.error().Message();
    if (s.ok()) server = *s;
  }
  return [server = server] { return server; };
}

tfdriver::Driver::Factory Planning::Factory() const {
  return [server = server] { return server; };
}

bool HasFake(const std::string& package) { return FakeMakers().count(package) > 0; }

std::unique_ptr<Planning> NewPlanning(const Packages& packages, Seeded seeded,
                                      const std::function<void(Planning&)>& ready) {
  auto p = std::make_unique<Planning>();
  const FakeMaker* maker = nullptr;
  if (auto it = StorefrontMakers().find(packages.front());
      seeded == Seeded::kStorefront && it != StorefrontMakers().end()) {
    maker = &it->second;
  } else if (auto plain = FakeMakers().find(packages.front()); plain != FakeMakers().end()) {
    maker = &plain->second;
  }
  if (maker) p->fake = (*maker)(p->fp);
  if (ready) ready(*p);
  p->server = testing::productprovider::New(p->fp, SubprovidersOf(packages));
  return p;
}

Planning& PlanningOf(const Packages& packages, Seeded seeded) {
  static std::mutex mu;
  static std::map<std::pair<Packages, Seeded>, std::unique_ptr<Planning>> made;
  std::lock_guard lock(mu);
  std::unique_ptr<Planning>& p = made[{packages, seeded}];
  if (!p) p = NewPlanning(packages, seeded);
  return *p;
}

tfdriver::Driver::Factory PlanningFor(const Packages& packages, Seeded seeded) {
  return PlanningOf(packages, seeded).Factory();
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += "  " + l + "\n";
  return out;
}

}  // namespace tivrak::docsgen
