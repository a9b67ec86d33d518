// The in-process plug-ins the example checks send configurations through: for validation, one per
// set of products; for plans and reads, one configured against a fake platform that holds each
// product's model of its API (provider/products/<product>/testsupport).
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "docsgen/catalog.h"
#include "docsgen/examples.h"
#include "main/products.h"
#include "provider/products/appsec/testsupport/fake_appsec.h"
#include "testing/fakeplatform/fakeplatform.h"
#include "testing/tfdriver/driver.h"
#include "tfplugin/server/provider.h"

namespace tivrak::docsgen {

namespace fakeplatform = tivrak::testing::fakeplatform;

// The checkout (the working directory from the first call on): examples/ and the messages' file
// names are relative to it.
const std::filesystem::path& Root();

// The products whose types a configuration declares (its own product first): the plug-in a
// configuration is sent through serves those alone, since every walk loads the whole schema again
// and all the types cost a second a walk under the sanitizers.
using Packages = std::vector<std::string>;
Packages PackagesOf(const hcl::Configuration& config, const std::string& own);

// Every served type's product.
const std::map<std::pair<Kind, std::string>, entry::Product>& TheOwners();
// The served type of that kind and name, from its product's catalog (made on first use); null
// when none is served.
const TypeInfo* Served(Kind kind, const std::string& name);

// One provider object serves every walk of the configurations that need the same products: each
// walk of a fresh one would build its schema again, and validation never configures it.
tfdriver::Driver::Factory Validating(const Packages& packages);

// The model of a product that lives inside the versions of a security configuration.
template <typename F>
struct InSecurityConfigurations {
  explicit InSecurityConfigurations(fakeplatform::FakePlatform& fp) : appsec(fp), api(appsec) {}
  provider::products::appsec::testsupport::FakeAppSec appsec;
  F api;
};

// The plug-in configured against a fake platform that holds the first product's model of its API
// (none when the product has no model).
struct Planning {
  fakeplatform::FakePlatform fp;
  std::shared_ptr<void> fake;  // the model, of the type its product's maker makes
  std::shared_ptr<tfplugin::server::ProviderServer> server;
  tfdriver::Driver::Factory Factory() const;
};

// What the fake holds besides its product's model: nothing, or for the products inside security
// configurations the configurations "Storefront" and "Storefront security" with their policies,
// which the examples look up by name.
enum class Seeded { kNo, kStorefront };

bool HasFake(const std::string& package);
// A plug-in and fake of their own; `ready` changes the fake before the first call.
std::unique_ptr<Planning> NewPlanning(const Packages& packages, Seeded seeded,
                                      const std::function<void(Planning&)>& ready = {});
// One plug-in and fake per set of products, kept for the process.
Planning& PlanningOf(const Packages& packages, Seeded seeded = Seeded::kNo);
tfdriver::Driver::Factory PlanningFor(const Packages& packages, Seeded seeded = Seeded::kNo);

// Each line indented, one a line.
std::string Lines(const std::vector<std::string>& lines);

}  // namespace tivrak::docsgen
