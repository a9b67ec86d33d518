// Every example under examples/ goes through the plug-in's own validation (ValidateResourceConfig,
// ValidateDataResourceConfig, ValidateActionConfig, the provider block's checks) and, for a
// resource, a plan against an empty state on the in-process plug-in backed by its product's fake:
// a misspelt attribute or a refused value fails with the example's file and line. The coverage
// check, a ctest entry of its own, lists the served types that still have no example.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

#include "docsgen/catalog.h"
#include "docsgen/examples.h"
#include "docsgen/related.h"
#include "main/entry.h"
#include "main/products.h"
#include "provider/core/subprovider/subprovider.h"
#include "provider/products/accountprotection/testsupport/fake_kelvor.h"
#include "provider/products/apidefinitions/testsupport/fake_api.h"
#include "provider/products/appsec/testsupport/fake_appsec.h"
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
#include "testing/fakeplatform/fakeplatform.h"
#include "testing/productprovider/product_provider.h"
#include "testing/tfdriver/driver.h"

namespace tivrak::docsgen {
namespace {

namespace fs = std::filesystem;
namespace fakeplatform = tivrak::testing::fakeplatform;
namespace products = provider::products;

// ---- each product's model of its API ----

using FakeMaker = std::function<std::shared_ptr<void>(fakeplatform::FakePlatform&)>;

template <typename F>
std::shared_ptr<void> Make(fakeplatform::FakePlatform& fp) {
  return std::make_shared<F>(fp);
}

// The products that live inside the versions of a security configuration.
template <typename F>
struct InSecurityConfigurations {
  explicit InSecurityConfigurations(fakeplatform::FakePlatform& fp) : appsec(fp), api(appsec) {}
  products::appsec::testsupport::FakeAppSec appsec;
  F api;
};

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

// ---- the plug-in, made once per process ----

// The checkout: examples/ and the messages' file names are relative to it.
const fs::path& Root() {
  static const fs::path root = [] {
    fs::current_path(TIVRAK_SOURCE_DIR);
    return fs::path();
  }();
  return root;
}

// The products whose types a configuration declares (its own product first): the plug-in an
// example is sent through serves those alone, since every walk loads the whole schema again and
// all 425 types cost a second a walk under the sanitizers.
using Packages = std::vector<std::string>;

std::vector<provider::subprovider::Subprovider> SubprovidersOf(const Packages& packages) {
  std::vector<provider::subprovider::Subprovider> subs;
  for (const entry::Product& p : entry::Products()) {
    if (std::find(packages.begin(), packages.end(), p.package) != packages.end()) subs.push_back(p.make());
  }
  return subs;
}

// Every served type's product, and the catalog of each product, made on first use: an example
// needs its own product's schemas only.
const std::map<std::pair<Kind, std::string>, entry::Product>& TheOwners() {
  static const auto owners = Owners(entry::Products());
  return owners;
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

// The served type of that kind and name; null when none is.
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

// One provider object serves every walk of the examples that need the same products: each walk of
// a fresh one would build its schema again, and validation never configures it.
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

// The plug-in configured against a fake platform that holds the first product's model of its API.
struct Planning {
  fakeplatform::FakePlatform fp;
  std::shared_ptr<void> fake;
  std::shared_ptr<tfplugin::server::ProviderServer> server;
};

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
  }
  return made;
}

// What data sources answer is read apart from the plans, from a fake of its own: where the
// examples look a security configuration up by name, it holds that configuration.
enum class Seeded { kNo, kStorefront };

tfdriver::Driver::Factory PlanningFor(const Packages& packages, Seeded seeded = Seeded::kNo) {
  static const std::map<std::string, FakeMaker> kStorefront{
      {"appsec", WithStorefront<products::appsec::testsupport::FakeAppSec>},
      {"accountprotection",
       WithStorefront<InSecurityConfigurations<products::accountprotection::testsupport::FakeAccountProtection>>},
      {"truvam", WithStorefront<InSecurityConfigurations<products::truvam::testsupport::FakeTruvam>>},
  };
  static std::mutex mu;
  static std::map<std::pair<Packages, Seeded>, std::unique_ptr<Planning>> made;
  std::lock_guard lock(mu);
  std::unique_ptr<Planning>& p = made[{packages, seeded}];
  if (!p) {
    p = std::make_unique<Planning>();
    const FakeMaker* maker = nullptr;
    if (auto it = kStorefront.find(packages.front()); seeded == Seeded::kStorefront && it != kStorefront.end()) {
      maker = &it->second;
    } else if (auto plain = FakeMakers().find(packages.front()); plain != FakeMakers().end()) {
      maker = &plain->second;
    }
    if (maker) p->fake = (*maker)(p->fp);
    p->server = testing::productprovider::New(p->fp, SubprovidersOf(packages));
  }
  return [server = p->server] { return server; };
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += "  " + l + "\n";
  return out;
}

// What the plug-in refuses in an example: validation, and for a resource the plan of its
// creation against an empty state.
std::vector<std::string> Check(const LoadedExample& ex, Kind kind, const std::string& package) {
  std::vector<std::string> refs = CheckReferences(ex.config, Served);
  if (!refs.empty()) return refs;
  const Packages packages = PackagesOf(ex.config, package);
  tfdriver::Driver validate(Validating(packages));
  tfdriver::RunResult v = validate.Validate(ex.config.json());
  if (!v.ok()) return Located(ex.config, v);
  if (kind != Kind::kResource) return {};
  tfdriver::Driver plan(PlanningFor(packages));
  tfdriver::RunResult p = plan.Plan(ex.plan.json());
  if (!p.ok()) return Located(ex.plan, p);
  std::vector<std::string> out;
  for (const std::string& address : ex.main_addresses) {
    const tfdriver::Change* c = p.FindChange(address);
    if (!c || c->action != tfdriver::Action::kCreate) {
      out.push_back(address + ": the plan against an empty state does not create it:\n" + p.Report());
    }
  }
  return out;
}

// What a data-source example reads from its product's fake, which holds nothing: whether the read
// fails, succeeds, or waits for apply (an input is unknown); an empty text when it fails otherwise.
std::string NothingThere(const LoadedExample& ex, const std::string& package) {
  if (!FakeMakers().count(package)) return "";
  const std::string address = ex.main_addresses.empty() ? "" : ex.main_addresses.front();
  tfdriver::Driver plan(PlanningFor(PackagesOf(ex.config, package), Seeded::kStorefront));
  tfdriver::RunResult p = plan.Plan(ex.config.json());
  for (const tfdriver::Problem& e : p.Errors()) {
    if (e.address == address) return "error";
  }
  const tfdriver::Change* c = p.FindChange(address);
  if (!c) return "";
  return c->action == tfdriver::Action::kRead ? "deferred" : "empty";
}

// The top-level collection a data source answers with, when it has exactly one.
std::string Collection(const TypeInfo& t) {
  std::vector<std::string> out;
  for (const auto& a : t.schema.block.attributes) {
    if (a.computed && !a.optional && !a.required && (a.nested || a.type.IsCollection())) out.push_back(a.name);
  }
  for (const auto& b : t.schema.block.block_types) {
    if (b.nesting == tfplugin::value::NestingMode::kList || b.nesting == tfplugin::value::NestingMode::kSet) {
      out.push_back(b.type_name);
    }
  }
  return out.size() == 1 ? out.front() : "";
}

// ---- every example ----

class ExampleTest : public ::testing::TestWithParam<Example> {};

}  // namespace

// How gtest names an example in its messages.
void PrintTo(const Example& e, std::ostream* os) { *os << e.Name(); }

namespace {

TEST_P(ExampleTest, PassesThePluginsValidationAndPlan) {
  const Example& e = GetParam();
  const TypeInfo* t = Served(e.kind, e.type);
  if (!t) GTEST_SKIP() << e.Name() << " names no served type; the coverage check reports it";
  auto loaded = LoadExample(e, *t);
  ASSERT_TRUE(loaded.ok()) << loaded.error().Message();
  std::vector<std::string> problems = Check(*loaded, e.kind, t->package);
  EXPECT_TRUE(problems.empty()) << Lines(problems);
  if (e.kind != Kind::kDataSource || !problems.empty()) return;
  // What its page says it answers when nothing matches is what it answers on a platform that holds
  // nothing.
  const std::string seen = NothingThere(*loaded, t->package);
  using Answer = tfplugin::value::NothingMatches::Answer;
  const Answer said = t->nothing_matches.answer;
  ASSERT_NE(said, Answer::kUnsaid) << e.type << " does not declare its answer when nothing matches; against a platform that holds "
                    << "nothing its example's read gives: " << (seen.empty() ? "no answer" : seen)
                    << (Collection(*t).empty() ? "" : ", its collection being " + Collection(*t));
  if (seen == "error" || seen == "empty") {
    EXPECT_EQ(said == Answer::kError ? "error" : "empty", seen)
        << e.type << ": the table says otherwise than the read against an empty platform";
  }
}

std::string TestName(const ::testing::TestParamInfo<Example>& info) {
  std::string n = info.param.Name();
  for (char& c : n) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return n;
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleTest, ::testing::ValuesIn(FindExamples(Root() / "examples")), TestName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ExampleTest);

TEST(ProviderExample, PassesThePluginsValidation) {
  const fs::path file = Root() / "examples" / "provider" / "provider.tf";
  std::ifstream in(file);
  ASSERT_TRUE(in) << file.string() << ": missing";
  std::stringstream text;
  text << in.rdbuf();
  auto parsed = hcl::Parse(text.str(), file.string());
  ASSERT_TRUE(parsed.ok()) << parsed.error().Message();
  auto config = hcl::ToTerraformJson({*parsed});
  ASSERT_TRUE(config.ok()) << config.error().Message();
  bool has_provider = false;
  for (const auto& d : config->declared()) has_provider |= d.kind == hcl::Declared::Kind::kProvider;
  EXPECT_TRUE(has_provider) << file.string() << ": no provider block";
  // The provider block alone: no product's types.
  tfdriver::Driver d(Validating({}));
  tfdriver::RunResult r = d.Validate(config->json());
  EXPECT_TRUE(r.ok()) << Lines(Located(*config, r));
}

// ---- that the checks catch what they are for ----

class BrokenExampleTest : public ::testing::Test {
 protected:
  // An example of `type` in a folder of its own, with `files` by name.
  Example Write(Kind kind, const std::string& type, const std::map<std::string, std::string>& files) {
    fs::path dir = fs::path(::testing::TempDir()) / "examples" /
                   ::testing::UnitTest::GetInstance()->current_test_info()->name() / std::string(KindFolder(kind)) / type;
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& [name, text] : files) {
      fs::create_directories((dir / name).parent_path());
      std::ofstream(dir / name) << text;
    }
    return {kind, type, dir};
  }
  // The problems of an example, each with its file's name in place of the temporary folder.
  std::vector<std::string> Problems(const Example& e) {
    const TypeInfo* t = Served(e.kind, e.type);
    if (!t) return {"not served: " + e.type};
    auto loaded = LoadExample(e, *t);
    std::vector<std::string> out;
    if (!loaded.ok()) {
      std::stringstream ss(loaded.error().Message());
      for (std::string line; std::getline(ss, line);) out.push_back(line);
    } else {
      out = Check(*loaded, e.kind, t->package);
    }
    for (std::string& p : out) {
      std::string dir = e.dir.string() + "/";
      for (size_t at = p.find(dir); at != std::string::npos; at = p.find(dir)) p.replace(at, dir.size(), "");
    }
    return out;
  }
};

constexpr const char* kGroup = R"(resource "tivrak_reportinggroups_group" "example" {
  reporting_group_name = "Example reports"
  access_group = {
    contract_id = "ctr_1-ABCDE"
    group_id    = "grp_12345"
  }
  contract = {
    contract_id = "ctr_1-ABCDE"
    cp_codes    = [{ cp_code_id = "cpc_123456" }]
  }
}
)";
constexpr const char* kGroupImport =
    "# The reporting group's ID\nterraform import tivrak_reportinggroups_group.example 98765\n";

TEST_F(BrokenExampleTest, ASoundExamplePasses) {
  auto e = Write(Kind::kResource, "tivrak_reportinggroups_group", {{"resource.tf", kGroup}, {"import.sh", kGroupImport}});
  EXPECT_THAT(Problems(e), ::testing::IsEmpty());
}

TEST_F(BrokenExampleTest, EachFaultIsShownAtItsFileAndLine) {
  using ::testing::ElementsAre;
  using ::testing::HasSubstr;
  std::string misspelt = kGroup;
  misspelt.replace(misspelt.find("reporting_group_name"), 20, "reporting_grup_name ");
  EXPECT_THAT(Problems(Write(Kind::kResource, "tivrak_reportinggroups_group",
                             {{"resource.tf", misspelt}, {"import.sh", kGroupImport}})),
              ::testing::Contains(HasSubstr("resource.tf:2: tivrak_reportinggroups_group.example.reporting_grup_name: "
                                            "Unsupported argument: An argument named \"reporting_grup_name\" is not "
                                            "expected here. Did you mean \"reporting_group_name\"?")));
  // An argument where the type has a block, and a block where it has an attribute.
  EXPECT_THAT(Problems(Write(Kind::kResource, "tivrak_pellor",
                             {{"resource.tf", "resource \"tivrak_pellor\" \"example\" {\n"
                                              "  namespace_name       = \"storefront_sessions\"\n"
                                              "  network              = \"staging\"\n"
                                              "  group_id             = 12345\n"
                                              "  retention_in_seconds = 2592000\n"
                                              "  timeouts = { delete = \"30m\" }\n}\n"},
                              {"import.sh", "# The name and network\nterraform import tivrak_pellor.example s:staging\n"}})),
              ElementsAre(HasSubstr("resource.tf:6: tivrak_pellor.example.timeouts: Unsupported argument: An argument "
                                    "named \"timeouts\" is not expected here. Did you mean to define a block of type "
                                    "\"timeouts\"?")));
  std::string as_block = kGroup;
  as_block.replace(as_block.find("access_group = {"), 16, "access_group {");
  EXPECT_THAT(Problems(Write(Kind::kResource, "tivrak_reportinggroups_group",
                             {{"resource.tf", as_block}, {"import.sh", kGroupImport}})),
              ::testing::Contains(HasSubstr("resource.tf:3: tivrak_reportinggroups_group.example.access_group: "
                                            "Unsupported block type: Blocks of type \"access_group\" are not expected "
                                            "here. Did you mean to define argument \"access_group\"?")));
  // A value the plug-in's own validators refuse.
  std::string empty_cp = kGroup;
  empty_cp.replace(empty_cp.find("\"cpc_123456\""), 12, "\"\"");
  EXPECT_THAT(Problems(Write(Kind::kResource, "tivrak_reportinggroups_group",
                             {{"resource.tf", empty_cp}, {"import.sh", kGroupImport}})),
              ElementsAre(HasSubstr("resource.tf:9: tivrak_reportinggroups_group.example.contract.cp_codes")));
  // A data source's argument of the wrong type.
  EXPECT_THAT(Problems(Write(Kind::kDataSource, "tivrak_reportinggroups_group",
                             {{"data-source.tf",
                               "data \"tivrak_reportinggroups_group\" \"g\" {\n  reporting_group_id = \"twelve\"\n}\n"}})),
              ElementsAre(HasSubstr("data-source.tf:2: data.tivrak_reportinggroups_group.g.reporting_group_id: "
                                    "Incorrect attribute value type")));
  // An output that reads an attribute the type does not have.
  EXPECT_THAT(Problems(Write(Kind::kDataSource, "tivrak_reportinggroups_group",
                             {{"data-source.tf", "data \"tivrak_reportinggroups_group\" \"g\" {\n  reporting_group_id = 1\n}\n\n"
                                                 "output \"name\" {\n  value = data.tivrak_reportinggroups_group.g.contract.cp_code\n}\n"}})),
              ElementsAre(HasSubstr("data-source.tf:6: data.tivrak_reportinggroups_group.g.contract.cp_code: "
                                    "has no attribute \"cp_code\"")));
  // An importable resource without its import file, and an import line for another type.
  EXPECT_THAT(Problems(Write(Kind::kResource, "tivrak_reportinggroups_group", {{"resource.tf", kGroup}})),
              ElementsAre(HasSubstr("import.sh: missing: the type can be imported")));
  EXPECT_THAT(Problems(Write(Kind::kResource, "tivrak_reportinggroups_group",
                             {{"resource.tf", kGroup},
                              {"import.sh", "# The ID\nterraform import tivrak_dns_zone.example 1\n"}})),
              ElementsAre(HasSubstr("import.sh:2: tivrak_dns_zone.example is not a tivrak_reportinggroups_group")));
  // A file that no example holds, and a main file that declares another type.
  EXPECT_THAT(Problems(Write(Kind::kDataSource, "tivrak_reportinggroups_groups",
                             {{"data-source.tf", "data \"tivrak_reportinggroups_group\" \"g\" {\n  reporting_group_id = 1\n}\n"},
                              {"notes.txt", "x"}})),
              ElementsAre(HasSubstr("notes.txt: an example of a Data Source holds data-source.tf, a file more per use"),
                          HasSubstr("data-source.tf:1: no data \"tivrak_reportinggroups_groups\" block")));
  // A file in a folder of the example that it does not read.
  EXPECT_THAT(Problems(Write(Kind::kResource, "tivrak_reportinggroups_group",
                             {{"resource.tf", kGroup}, {"import.sh", kGroupImport}, {"snippets/unused.json", "{}"}})),
              ElementsAre(HasSubstr("snippets/unused.json: the example does not read it")));
}

TEST_F(BrokenExampleTest, EachUseOfATypeIsTitledAndPlanned) {
  using ::testing::ElementsAre;
  using ::testing::HasSubstr;
  std::string second = kGroup;
  second.replace(second.find("\"example\""), 9, "\"second\"");
  second.replace(second.find("Example reports"), 15, "Second reports");
  // Both titled: both are planned.
  EXPECT_THAT(Problems(Write(Kind::kResource, "tivrak_reportinggroups_group",
                             {{"resource.tf", std::string("# First use\n\n") + kGroup},
                              {"resource-second.tf", "# Second use\n\n" + second},
                              {"import.sh", kGroupImport}})),
              ::testing::IsEmpty());
  // A use file without its title, and one that declares no block of the type.
  EXPECT_THAT(Problems(Write(Kind::kResource, "tivrak_reportinggroups_group",
                             {{"resource.tf", std::string("# First use\n\n") + kGroup},
                              {"resource-second.tf", second},
                              {"resource-third.tf", "# Third use\n\nlocals {\n  x = 1\n}\n"},
                              {"import.sh", kGroupImport}})),
              ElementsAre(HasSubstr("resource-second.tf:1: an example of a type with several uses starts with its title"),
                          HasSubstr("resource-third.tf:1: no resource \"tivrak_reportinggroups_group\" block")));
}

// ---- coverage: its own ctest entry, failing until every type has its example ----

TEST(ExampleCoverage, EveryServedTypeHasExactlyOneExample) {
  auto catalog = BuildCatalog(entry::Products());
  ASSERT_TRUE(catalog.ok()) << catalog.error().Message();
  Coverage c = CheckCoverage(*catalog, FindExamples(Root() / "examples"));
  EXPECT_TRUE(c.unknown.empty()) << "example folders that name no served type:\n" << Lines(c.unknown);
  EXPECT_TRUE(c.missing.empty()) << c.missing.size() << " of " << catalog->types.size()
                                 << " served types have no example under examples/:\n"
                                 << Lines(c.missing);
}

}  // namespace
}  // namespace tivrak::docsgen
