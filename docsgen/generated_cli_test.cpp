// The configuration Terraform generates for an imported object (`terraform plan
// -generate-config-out`), from the Terraform CLI itself, held to what the sweep builds in its
// place (lifecycle::GeneratedBody) and plans: for one resource type of each family, the first by
// name that imports, its example is applied on its product's fake and its object imported in
// process; then the CLI plans an import block of that object alone through the built plug-in,
// against the same fake, and the file it writes must hold what the walk built. Without the CLI
// each case is skipped, saying why (docs/dev/tfcli.md).
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "docsgen/example_plugins.h"
#include "docsgen/lifecycle/generated.h"
#include "docsgen/walk.h"
#include "testing/hcl/terraform_json.h"
#include "testing/tfcli/tfcli.h"

namespace tivrak::docsgen::lifecycle {
namespace {

namespace value = tfplugin::value;

// The first resource type by name of each product that imports (its example has its import
// file), in the products' order.
std::vector<std::string> OnePerFamily() {
  std::vector<std::string> out;
  for (const entry::Product& product : entry::Products()) {
    for (const std::string& name : ServedNames(Kind::kResource)) {
      const auto owner = TheOwners().find({Kind::kResource, name});
      if (owner == TheOwners().end() || std::string(owner->second.package) != product.package) continue;
      const std::filesystem::path dir =
          ExampleDir(std::filesystem::path(TIVRAK_SOURCE_DIR) / "examples", Kind::kResource, name);
      if (std::filesystem::exists(dir / "import.sh") || std::filesystem::exists(dir / "import.tf")) {
        out.push_back(name);
        break;
      }
    }
  }
  return out;
}

// Whether two bodies hold the same: a text that holds a JSON document as the same document,
// since the file writes it as jsonencode of an object, which the reader encodes in its own form;
// the elements of a list or set in any order.
bool Same(const Json& a, const Json& b) {
  if (a.is_string() && b.is_string()) {
    const Json da = Json::parse(a.get<std::string>(), nullptr, false),
               db = Json::parse(b.get<std::string>(), nullptr, false);
    if (!da.is_discarded() && !db.is_discarded() && da.is_structured() && db.is_structured())
      return Same(da, db);
    return a == b;
  }
  if (a.is_object() && b.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto it = a.begin(); it != a.end(); ++it) {
      if (!b.contains(it.key()) || !Same(it.value(), b.at(it.key()))) return false;
    }
    return true;
  }
  // In any order: a set's order is Terraform's own, from its hashes of the elements.
  if (a.is_array() && b.is_array()) {
    if (a.size() != b.size()) return false;
    std::vector<bool> taken(b.size());
    for (const Json& e : a) {
      size_t i = 0;
      while (i < b.size() && (taken[i] || !Same(e, b[i]))) ++i;
      if (i == b.size()) return false;
      taken[i] = true;
    }
    return true;
  }
  return a == b;
}

// What the built plug-in needs to reach the walk's fake: its credentials, its CA, no retries.
std::map<std::string, std::string> PluginEnv(const fakeplatform::FakePlatform& fp) {
  return {{"TIVRAK_HOST", fp.host()},
          {"TIVRAK_CLIENT_TOKEN", fp.credentials().client_token},
          {"TIVRAK_CLIENT_SECRET", fp.credentials().client_secret},
          {"TIVRAK_ACCESS_TOKEN", fp.credentials().access_token},
          {"SSL_CERT_FILE", fakeplatform::FakePlatform::ca_file()},
          {"TIVRAK_RETRY_DISABLED", "true"}};
}

class GeneratedByTerraform : public Walk {
 public:
  using Walk::Walk;

  static std::string NothingToPlay(const TypeInfo& t) {
    if (!t.importable) return "it does not import";
    const tfcli::Found found = tfcli::FindTerraform();
    return found.path.empty() && !found.wrong ? found.why : "";
  }

  void Play() override {
    const tfcli::Found found = tfcli::FindTerraform();
    if (Check("terraform", found.wrong ? found.why : "")) return;
    Renew();
    tfdriver::Driver d = NewDriver();
    if (Check("apply", Failed(d.Apply(config())))) return;
    const std::string& a = ex().main_addresses.front();
    const std::optional<value::Value> state = d.StateValue(a);
    const std::optional<std::string> id = state ? t().import_id.Of(*state) : std::nullopt;
    if (Check("import",
              id ? "" : a + ": no import ID (" + t().import_id.Form() + ") is formed from its state"))
      return;
    d.StateRm(a);
    if (Check("import", Failed(d.Import(config(), a, *id)))) return;
    const std::optional<value::Value> imported = d.StateValue(a);
    if (Check("import", imported ? "" : a + ": not in state after its import")) return;
    const Json built = GeneratedBody(t().schema.block, *imported);

    tfcli::Runner tf(
        {.terraform = found.path, .plugin = PLUGIN_BINARY, .env = PluginEnv(p().fp), .leak_scan = false});
    const tfcli::Runner::Generated generated = tf.PlanGeneratingConfig(tfcli::ImportBlock(a, *id));
    if (Check("generated by terraform",
              generated.file.empty() ? "Terraform wrote no configuration:\n" + generated.result.Report()
                                     : "")) {
      return;
    }
    const Result<std::string> read = testing::hcl::ReadConfig(generated.file);
    if (Check("generated by terraform", read.ok() ? "" : read.error().Message() + "\n" + generated.file))
      return;
    const Json cli = Json::parse(*read);
    const std::optional<Pointer> body = BodyAt(cli, a);
    if (Check("generated by terraform", body ? "" : "no block at " + a + ":\n" + generated.file)) return;
    Check("generated by terraform",
          Same(cli.at(*body), built) ? ""
                                     : "Terraform generated:\n" + generated.file + "\nwhich reads as\n" +
                                           cli.at(*body).dump(2) + "\nand the walk builds\n" + built.dump(2));
    Line(a, "generated by Terraform as the walk builds it");
  }
};

const Exceptions& GeneratedTables() {
  static const Exceptions none;
  return none;
}

class GeneratedByTheCLI : public ::testing::TestWithParam<std::string> {};

TEST_P(GeneratedByTheCLI, TerraformWritesWhatTheWalkBuilds) {
  RunWalk<GeneratedByTerraform>(Kind::kResource, GetParam(), GeneratedTables(), "generated");
}

INSTANTIATE_TEST_SUITE_P(Families, GeneratedByTheCLI, ::testing::ValuesIn(OnePerFamily()), CaseName());

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
