/*
 * Supplies the test harness with a FakeAPI already filled for reads. A table of lambdas registers
 * the APIs that the reads look for, and the Hold override covers the one type whose input is a
 * local file. Hold writes that file, sets the matching import answer and returns the path as the
 * arguments; the object keeps the path and deletes the file when it is destroyed.
 */
#include "provider/products/apidefinitions/testsupport/product_fake.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "provider/products/apidefinitions/testsupport/fake_api.h"

namespace tivrak::provider::products::apidefinitions::testsupport {

namespace fakeplatform = testing::fakeplatform;
using fakeplatform::Arguments;
using fakeplatform::Holding;
using nlohmann::json;

namespace {

class Fake final : public fakeplatform::ModelFake<FakeAPI> {
 public:
  using ModelFake::ModelFake;
  ~Fake() override {
    // The error_code overload reports a failed removal instead of throwing, which would end the
    // process from a destructor.
    std::error_code ec;
    if (!file_.empty()) std::filesystem::remove(file_, ec);
  }

  std::optional<Arguments> Hold(const std::string& type, Holding holding) override {
    // What it reads is the file it names: nothing there is a file the platform reads nothing of,
    // which it answers with an empty document and what it found wrong.
    if (type == "tivrak_apidefinitions_openapi" && holding == Holding::kNothing) {
      // The process ID separates parallel test processes and the counter separates files within
      // one: process 4711 writes tivrak-unreadable-4711-0.yaml, then
      // tivrak-unreadable-4711-1.yaml.
      static std::atomic<int> made{0};
      file_ = std::filesystem::temp_directory_path() /
              ("tivrak-unreadable-" + std::to_string(::getpid()) + "-" + std::to_string(made++) + ".yaml");
      // The stream is a temporary, so the file is flushed and closed before its path is returned.
      std::ofstream(file_) << "openapi: [3.0\n";
      api.SetImportAnswer(
          {{"problems", {{{"title", "Unreadable file"}, {"detail", "line 1: unterminated flow sequence"}}}},
           {"api", json::object()}});
      return Arguments{{"file_path", file_.string()}};
    }
    return ModelFake::Hold(type, holding);
  }

 private:
  std::filesystem::path file_;
};

}  // namespace

std::unique_ptr<fakeplatform::ProductFake> NewProductFake(fakeplatform::FakePlatform& fp) {
  // The API the examples read by its name.
  return std::make_unique<Fake>(
      fp, Fake::Table{
              .example_reads =
                  [](FakeAPI& api) {
                    nlohmann::ordered_json document = {{"name", "Storefront API"},
                                                       {"description", "Product catalogue of the storefront"},
                                                       {"hostnames", {"api.example.com"}},
                                                       {"basePath", "/store/v1"}};
                    document["resources"] = nlohmann::ordered_json::object();
                    // The path is one literal key: operator[] with a string does not split it at
                    // slashes as a JSON pointer would.
                    document["resources"]["/products/{productId}"] = {{"name", "Product"}};
                    api.AddAPI(document, "1-ABCDE", 12345);
                  },
              .reads = {
                  // An API with a login operation on its "/login" resource, which
                  // the search of the account finds.
                  {"tivrak_apidefinitions_resource_operations", Holding::kOthers,
                   [](FakeAPI& api, fakeplatform::FakePlatform&) {
                     nlohmann::ordered_json document = {{"name", "Accounts API"},
                                                        {"hostnames", {"login.example.com"}}};
                     document["resources"]["/login"] = {{"name", "Login"}};
                     const int64_t id = api.AddAPI(document, "1-ABCDE", 12345);
                     // Operations are keyed by resource path, then by operation name; the path
                     // must match the resource above and the argument below.
                     api.SetOperations(
                         id, 1, {{"/login", {{"signIn", {{"method", "POST"}, {"purpose", "LOGIN"}}}}}});
                     return Arguments{{"api_id", id}, {"resource_path", "/login"}};
                   }},
              }});
}

}  // namespace tivrak::provider::products::apidefinitions::testsupport
