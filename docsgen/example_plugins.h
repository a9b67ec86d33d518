// The in-process plug-ins the example checks send configurations through: for validation, one per
// set of products; for plans and reads, one configured against a fake platform that holds each
// product's model of its API, reached through main/product_fakes.h.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "docsgen/catalog.h"
#include "docsgen/examples.h"
#include "main/products.h"
#include "testing/fakeplatform/fakeplatform.h"
#include "testing/fakeplatform/product_fake.h"
#include "testing/productprovider/product_provider.h"
#include "testing/tfdriver/driver.h"
#include "tfplugin/server/provider.h"

namespace tivrak::testing::productprovider {
struct Options;
}  // namespace tivrak::testing::productprovider

namespace tivrak::docsgen {

namespace fakeplatform = tivrak::testing::fakeplatform;

// The checkout (the working directory from the first call on): examples/ and the messages' file
// names are relative to it.
const std::filesystem::path& Root();

// A folder of this process's own under the test temporary folder, for copies the walks and runs
// write: their entries run side by side as processes, and a name they share would let one remove
// the copy another is reading.
const std::filesystem::path& Scratch();

// The products whose types a configuration declares (its own product first): the plug-in a
// configuration is sent through serves those alone, since every walk loads the whole schema again
// and all the types cost a second a walk under the sanitizers.
using Packages = std::vector<std::string>;
Packages PackagesOf(const hcl::Configuration& config, const std::string& own);

// Every served type's product.
const std::map<std::pair<Kind, std::string>, entry::Product>& TheOwners();
// The names of every served type of `kind`, in order.
std::vector<std::string> ServedNames(Kind kind);
// The served type of that kind and name, from its product's catalog (made on first use); null
// when none is served.
const TypeInfo* Served(Kind kind, const std::string& name);

// The plug-ins of the process, one for each set of products and use (a word of its caller's:
// "validate", "plan", "walk"), made by `make` the first time it is asked for and kept: every
// walk of a fresh one would build its schema again.
std::shared_ptr<void> KeptFor(const Packages& packages, std::string_view use,
                              const std::function<std::shared_ptr<void>()>& make);
template <typename T>
std::shared_ptr<T> Kept(const Packages& packages, std::string_view use,
                        const std::function<std::shared_ptr<T>()>& make) {
  return std::static_pointer_cast<T>(KeptFor(packages, use, [&]() -> std::shared_ptr<void> { return make(); }));
}

// The plug-in that validates the configurations of `packages`: validation never configures it.
tfdriver::Driver::Factory Validating(const Packages& packages);

// The plug-in configured against a fake platform that holds the first product's model of its API
// (none when the product has no model).
struct Planning {
  fakeplatform::FakePlatform fp;
  std::unique_ptr<fakeplatform::ProductFake> fake;
  // After Renew, the fakes of the other products the configuration reaches.
  std::vector<std::unique_ptr<fakeplatform::ProductFake>> beside;
  std::shared_ptr<tfplugin::server::ProviderServer> server;
  // Where a walk that tables its failures hears a refusal no declared rule made, in place of the
  // test's failure (testing::productprovider::FailUnexplained) that it is without one.
  std::function<void(const testing::productprovider::Refusal&)> heard;
  // Where a walk reads what wrote each member of the writes its plans rehearse, and the rules the
  // API clients apply there: asked at each plan of a type with the configuration planned
  // (productprovider::Options::watch); none, and nothing is watched.
  std::function<std::shared_ptr<Rehearsal::Watch>(const std::string& type,
                                                  const tfplugin::value::Value& config)>
      watch;
  // The plug-in of `packages` against the fake, once it holds what it is to hold, handing each
  // refusal no declared rule made to `heard` (with `reads`, a data source's read's too). The first
  // call installs, for the whole process, the judge under which a plan step of a type's own that
  // overwrites a configured value fails the plan (tfplugin/value/plan_judge.h).
  void Serve(const Packages& packages, bool reads = false);
  tfdriver::Driver::Factory Factory() const;
};

bool HasFake(const std::string& package);
// A fake platform with the fake of `package` on it, not served yet. Besides what its product's
// model holds from the start it holds, given `examples`, what the examples look up by name
// (ProductFake::HoldExamples): under Seeds::kOtherIDs as a platform that no longer holds what a
// state names and holds others by their names.
std::unique_ptr<Planning> NewFake(const std::string& package, std::optional<fakeplatform::Seeds> examples);
// New fakes in place of the old, on the same platform and plug-in, of every product of `packages`
// (an example that is applied reaches them all): nothing the old ones held is held any longer.
// With `example_reads` they hold besides the examples' objects what the data-source and action
// examples read by their IDs (ProductFake::HoldExampleReads).
void Renew(Planning& p, const Packages& packages, std::optional<fakeplatform::Seeds> examples,
           bool example_reads = false);
// Serves `packages` on a fake that holds nothing more than its product's model (Kept as "plan").
Planning& ServeOnFake(const Packages& packages);
// Serves `packages` for the data-source and action example runs, on a plug-in of its own per set
// of products (Kept as "example run"), whose fakes are renewed at each call with the examples'
// objects and what those examples read (Renew with `example_reads`).
Planning& ServeExampleRun(const Packages& packages);

// The working directory is `dir` while it lives, as Terraform runs in the folder of its
// configuration: the files an example reads are named from there.
class InFolder {
 public:
  explicit InFolder(const std::filesystem::path& dir);
  ~InFolder();
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  std::filesystem::path back_;
};

// Each line indented, one a line.
std::string Lines(const std::vector<std::string>& lines);

// What a user passes for an example's input variable (-var): the secrets and PEM texts that an
// example cannot hold, told apart by their names.
std::optional<std::string> InputFor(const std::string& variable);
// What a user passes for a data source's or an action's example's input variables, by their names
// (a file the example reads); nullopt leaves one unknown.
std::optional<std::string> InputToRun(const std::string& variable);

}  // namespace tivrak::docsgen
