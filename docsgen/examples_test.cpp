// Every example under examples/ goes through the plug-in's own validation (ValidateResourceConfig,
// ValidateDataResourceConfig, ValidateActionConfig, the provider block's checks) and, for a
// resource, a plan against an empty state on the in-process plug-in backed by its product's fake:
// a misspelt attribute or a refused value fails with the example's file and line. The coverage
// check, a ctest entry of its own, lists the served types that still have no example.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "base/clock.h"
#include "docsgen/catalog.h"
#include "docsgen/example_plugins.h"
#include "docsgen/examples.h"
#include "docsgen/lifecycle/exceptions.h"
#include "main/product_fakes.h"
#include "main/products.h"
#include "testing/tfdriver/driver.h"

namespace tivrak::docsgen {
namespace {

namespace fs = std::filesystem;
using lifecycle::Exceptions;
using lifecycle::RegisterTables;
using lifecycle::TableKey;
using lifecycle::VerdictOn;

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
  tfdriver::Driver plan(ServeOnFake(packages).Factory());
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
  // A type whose `timeouts` is an attribute shows its form in one use.
  const std::string certificate = "resource \"tivrak_mtlskeystore_client_certificate_tivrak\" \"example\" {\n"
                                  "  certificate_name    = \"origin-client\"\n"
                                  "  contract_id         = \"ctr_1-ABCDE\"\n"
                                  "  group_id            = 12345\n"
                                  "  geography           = \"CORE\"\n"
                                  "  secure_network      = \"ENHANCED_TLS\"\n"
                                  "  key_algorithm       = \"RSA\"\n"
                                  "  notification_emails = [\"ops@example.com\"]\n";
  const std::string certificate_import =
      "# The certificate's ID\nterraform import tivrak_mtlskeystore_client_certificate_tivrak.example 12345\n";
  EXPECT_THAT(Problems(Write(Kind::kResource, "tivrak_mtlskeystore_client_certificate_tivrak",
                             {{"resource.tf", certificate + "}\n"}, {"import.sh", certificate_import}})),
              ElementsAre(HasSubstr("resource.tf:1: the type's `timeouts` is an attribute, not a block: set it "
                                    "(`timeouts = { ... }`) in one use, so the page shows its form")));
  EXPECT_THAT(Problems(Write(Kind::kResource, "tivrak_mtlskeystore_client_certificate_tivrak",
                             {{"resource.tf", certificate + "  timeouts = { create = \"45m\" }\n}\n"},
                              {"import.sh", certificate_import}})),
              ::testing::IsEmpty());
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

// The checks reach every product's fake through the one list, which follows the products' order.
TEST(ProductFakes, OneForEachProductInItsOrder) {
  std::vector<std::string> products, fakes;
  for (const entry::Product& p : entry::Products()) products.push_back(p.package);
  for (const auto& f : entry::ProductFakes()) fakes.push_back(f.package);
  EXPECT_EQ(fakes, products) << "main/product_fakes.cpp lists a fake per product, in the order of main/products.cpp";
}

// ---- every served data source's example read, every served action's example invoked ----

// A served type whose example cannot run on its product's fake, for good or as a fault still to
// mend, and why, under the step "run". Its example is still run, and must fail: an entry that no
// longer fails goes.
const Exceptions& CannotRunTable() {
  static const Exceptions table{};
  return table;
}
[[maybe_unused]] const bool kRunTables =
    RegisterTables("example runs", {Kind::kDataSource, Kind::kAction}, &CannotRunTable);

// Why the example does not run as its page shows it; empty when it does. A data source's example
// is read, as a plan reads it (applied where it declares what it reads); an action's example is
// applied and each of its uses invoked. It runs in a copy of its folder: what it reads is there,
// and what it writes (a function's bundle) stays out of the checkout.
std::string RunProblems(const Example& e, const LoadedExample& ex, const std::string& package) {
  const Packages packages = PackagesOf(ex.run, package);
  Planning& p = ServeExampleRun(packages);
  const fs::path copy = Scratch() / "example-runs" / e.type;
  fs::remove_all(copy);
  fs::create_directories(copy.parent_path());
  fs::copy(e.dir, copy, fs::copy_options::recursive);
  const InFolder in(copy);
  tfdriver::Options options;
  options.clock = std::make_shared<FakeClock>();  // every wait of the plug-in passes at once
  tfdriver::Driver d(p.Factory(), options);
  const std::string cfg = ex.run.json();
  const auto failed = [&](std::string_view step, const tfdriver::RunResult& r) {
    return std::string(step) + ":\n" + Lines(Located(ex.run, r)) + r.Report();
  };
  const bool manages = std::any_of(ex.run.declared().begin(), ex.run.declared().end(),
                                   [](const hcl::Declared& d) { return d.kind == hcl::Declared::Kind::kResource; });
  if (e.kind == Kind::kDataSource && !manages) {
    const tfdriver::RunResult r = d.Plan(cfg);
    if (!r.ok()) return failed("the read", r);
    for (const std::string& a : ex.main_addresses) {
      const tfdriver::Change* c = r.FindChange(a);
      if (!c || c->action != tfdriver::Action::kNoOp) return a + ": not read at plan\n" + r.Report();
    }
    return "";
  }
  const tfdriver::RunResult applied = d.Apply(cfg);
  if (!applied.ok()) return failed("the apply", applied);
  for (const std::string& a : ex.main_addresses) {
    if (e.kind == Kind::kDataSource) {
      if (!d.state().Find(a)) return a + ": not read by the apply\n" + applied.Report();
      continue;
    }
    const tfdriver::RunResult invoked = d.Invoke(cfg, a);
    if (!invoked.ok()) return failed("the invocation of " + a, invoked);
  }
  return "";
}

struct Runnable {
  Kind kind;
  std::string type;
};

// How gtest names a type in its messages.
void PrintTo(const Runnable& r, std::ostream* os) { *os << KindFolder(r.kind) << "/" << r.type; }

// Every data source and action the registry serves.
std::vector<Runnable> ServedRunnables() {
  std::vector<Runnable> out;
  for (Kind k : {Kind::kDataSource, Kind::kAction}) {
    for (const std::string& name : ServedNames(k)) out.push_back({k, name});
  }
  return out;
}

class ExampleRunTest : public ::testing::TestWithParam<Runnable> {};

TEST_P(ExampleRunTest, RunsOnItsProductsFake) {
  const Runnable& r = GetParam();
  const TypeInfo* t = Served(r.kind, r.type);
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(HasFake(t->package)) << t->package << " has no fake in main/product_fakes.cpp";
  const Example e{r.kind, r.type, ExampleDir(Root() / "examples", r.kind, r.type)};
  ASSERT_TRUE(fs::exists(e.dir)) << r.type << " has no example (" << e.dir.string() << ")";
  auto loaded = LoadExample(e, *t, InputToRun);
  ASSERT_TRUE(loaded.ok()) << loaded.error().Message();
  std::map<std::string, std::string> failed;
  if (std::string problems = RunProblems(e, *loaded, t->package); !problems.empty()) {
    failed.emplace("run", e.Name() + " does not run as its page shows it:\n" + std::move(problems));
  }
  const auto [wrong, excepted] = VerdictOn(TableKey(r.kind, r.type), std::move(failed), CannotRunTable());
  EXPECT_TRUE(wrong.empty()) << wrong;
  if (wrong.empty() && !excepted.empty()) GTEST_SKIP() << r.type << " fails where its entries say:" << excepted;
}

INSTANTIATE_TEST_SUITE_P(Served, ExampleRunTest, ::testing::ValuesIn(ServedRunnables()),
                         [](const ::testing::TestParamInfo<Runnable>& info) {
                           return std::string(info.param.kind == Kind::kAction ? "action_" : "data_") +
                                  info.param.type;
                         });

// The run fails at the example's line where Terraform would stop, and where the platform refuses.
TEST_F(BrokenExampleTest, AnExampleThatCannotRunFailsItsRun) {
  using ::testing::HasSubstr;
  const auto run = [&](const Example& e) {
    const TypeInfo* t = Served(e.kind, e.type);
    auto loaded = LoadExample(e, *t);
    EXPECT_TRUE(loaded.ok()) << loaded.error().Message();
    return loaded.ok() ? RunProblems(e, *loaded, t->package) : "";
  };
  // A rollback to the previous production generation of a lineage that has none.
  EXPECT_THAT(run(Write(Kind::kAction, "tivrak_cloudcertificates_rollback",
                        {{"action.tf", "resource \"tivrak_cloudcertificates_lineage\" \"l\" {\n"
                                       "  contract_id    = \"ctr_1-ABCDE\"\n"
                                       "  group_id       = 12345\n"
                                       "  secure_network = \"ENHANCED_TLS\"\n"
                                       "  sans           = [\"www.example.com\"]\n"
                                       "  key_specs      = { RSA = \"2048\" }\n"
                                       "}\n\n"
                                       "action \"tivrak_cloudcertificates_rollback\" \"example\" {\n"
                                       "  config {\n"
                                       "    lineage_id    = tivrak_cloudcertificates_lineage.l.lineage_id\n"
                                       "    generation_id = tivrak_cloudcertificates_lineage.l.previous_production.generation_id\n"
                                       "    timeouts      = { invoke = \"45m\" }\n"
                                       "  }\n}\n"}})),
              HasSubstr("action.tf:12: action.tivrak_cloudcertificates_rollback.example.generation_id: Attempt to "
                        "get attribute from null value"));
  // A lineage that is not there.
  EXPECT_THAT(run(Write(Kind::kDataSource, "tivrak_cloudcertificates_lineage",
                        {{"data-source.tf", "data \"tivrak_cloudcertificates_lineage\" \"example\" {\n"
                                            "  lineage_id = 999\n}\n"}})),
              HasSubstr("data-source.tf:1: data.tivrak_cloudcertificates_lineage.example: Lineage Not Found"));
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
