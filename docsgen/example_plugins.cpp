#include "docsgen/example_plugins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <system_error>

#include <unistd.h>

#include "main/entry.h"
#include "main/product_fakes.h"
#include "provider/core/subprovider/subprovider.h"
#include "testing/productprovider/product_provider.h"
#include "testing/tfdriver/checks.h"
#include "tfplugin/server/forwarding.h"
#include "tfplugin/value/plan_judge.h"

namespace tivrak::docsgen {

namespace fs = std::filesystem;

namespace {

std::vector<provider::subprovider::Subprovider> SubprovidersOf(const Packages& packages) {
  std::vector<provider::subprovider::Subprovider> subs;
  for (const entry::Product& p : entry::Products()) {
    if (std::find(packages.begin(), packages.end(), p.package) != packages.end()) subs.push_back(p.make());
  }
  return subs;
}

// A kept plug-in answers its schema once: the in-process driver asks for it at every command,
// and a plug-in's schemas are fixed when it is made.
class SchemaOnce final : public tfplugin::server::ForwardingServer {
 public:
  using ForwardingServer::ForwardingServer;
  tfplugin::server::GetProviderSchemaResponse GetProviderSchema(
      const Context& ctx, const tfplugin::server::GetProviderSchemaRequest& req) override {
    std::call_once(once_, [&] { answer_ = ForwardingServer::GetProviderSchema(ctx, req); });
    return answer_;
  }

 private:
  std::once_flag once_;
  tfplugin::server::GetProviderSchemaResponse answer_;
};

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

const fs::path& Scratch() {
  // Removed when the process ends, so the entries leave nothing behind.
  struct Owned {
    fs::path dir;
    ~Owned() {
      std::error_code ignored;
      fs::remove_all(dir, ignored);
    }
  };
  static const Owned owned{[] {
    fs::path dir = fs::path(::testing::TempDir()) / ("tivrak-docsgen-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
  }()};
  return owned.dir;
}

const std::map<std::pair<Kind, std::string>, entry::Product>& TheOwners() {
  static const auto owners = Owners(entry::Products());
  return owners;
}

std::vector<std::string> ServedNames(Kind kind) {
  std::vector<std::string> out;
  for (const auto& [key, product] : TheOwners()) {
    if (key.first == kind) out.push_back(key.second);
  }
  return out;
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

std::shared_ptr<void> KeptFor(const Packages& packages, std::string_view use,
                              const std::function<std::shared_ptr<void>()>& make) {
  static std::mutex mu;
  static std::map<std::pair<std::string, Packages>, std::shared_ptr<void>> made;
  std::lock_guard lock(mu);
  std::shared_ptr<void>& kept = made[{std::string(use), packages}];
  if (!kept) kept = make();
  return kept;
}

tfdriver::Driver::Factory Validating(const Packages& packages) {
  std::shared_ptr<tfplugin::server::ProviderServer> server =
      Kept<tfplugin::server::ProviderServer>(packages, "validate", [&]() -> std::shared_ptr<tfplugin::server::ProviderServer> {
        auto s = entry::NewProviderServer(SubprovidersOf(packages));
        EXPECT_TRUE(s.ok()) << s.error().Message();
        return s.ok() ? std::make_shared<SchemaOnce>(*s) : nullptr;
      });
  return [server] { return server; };
}

tfdriver::Driver::Factory Planning::Factory() const {
  return [server = server] { return server; };
}

bool HasFake(const std::string& package) { return entry::ProductFakeOf(package) != nullptr; }

namespace {

std::unique_ptr<fakeplatform::ProductFake> MakeFake(const std::string& package,
                                                    std::optional<fakeplatform::Seeds> examples,
                                                    bool example_reads, fakeplatform::FakePlatform& fp) {
  const auto* maker = entry::ProductFakeOf(package);
  if (!maker) return nullptr;
  std::unique_ptr<fakeplatform::ProductFake> fake = maker->make(fp);
  if (examples) fake->HoldExamples(*examples);
  if (example_reads) fake->HoldExampleReads();
  return fake;
}

}  // namespace

std::unique_ptr<Planning> NewFake(const std::string& package, std::optional<fakeplatform::Seeds> examples) {
  auto p = std::make_unique<Planning>();
  // The platform answers a document with members of its own: every plan after an apply must be
  // empty all the same.
  p->fp.AddMembers();
  p->fake = MakeFake(package, examples, false, p->fp);
  return p;
}

void Renew(Planning& p, const Packages& packages, std::optional<fakeplatform::Seeds> examples,
           bool example_reads) {
  p.fp.Reset();  // the old fakes' routes first: they point at them
  p.fake.reset();
  p.beside.clear();
  p.fake = MakeFake(packages.front(), examples, example_reads, p.fp);
  const auto* first = entry::ProductFakeOf(packages.front());
  for (size_t i = 1; i < packages.size(); ++i) {
    // A product whose fake holds another's model inside its own brings it along.
    if (first && first->inside && packages[i] == first->inside) continue;
    if (auto made = MakeFake(packages[i], examples, example_reads, p.fp)) p.beside.push_back(std::move(made));
  }
}

void Planning::Serve(const Packages& packages, bool reads) {
  // Every plan of the types served here is judged: a plan step of a type's own that overwrites a
  // configured value is the provider's error, also where Terraform lets a schema-map type's plan
  // pass.
  static std::once_flag judged;
  std::call_once(judged, [] { tfplugin::value::plan_judge::Install(tfdriver::TerraformPlanCheck()); });
  // A refusal of the configuration alone is one of the type's rules: the registry's walks fail on
  // any other that is not the platform's answer, as the products' own flows do.
  server = std::make_shared<SchemaOnce>(testing::productprovider::New(
      fp, SubprovidersOf(packages),
      {.heard =
           [this](const testing::productprovider::Refusal& r) {
             if (heard) return heard(r);
             testing::productprovider::FailUnexplained(r);
           },
       .reads = reads,
       .watch = [this](const std::string& type, const tfplugin::value::Value& config)
           -> std::shared_ptr<Rehearsal::Watch> { return watch ? watch(type, config) : nullptr; }}));
}

namespace {

// A plug-in on a fake that holds its product's model alone, kept as `use`.
Planning& OnModel(const Packages& packages, std::string_view use) {
  return *Kept<Planning>(packages, use, [&] {
    std::shared_ptr<Planning> p = NewFake(packages.front(), std::nullopt);
    p->Serve(packages);
    return p;
  });
}

}  // namespace

Planning& ServeOnFake(const Packages& packages) { return OnModel(packages, "plan"); }

Planning& ServeExampleRun(const Packages& packages) {
  Planning& p = OnModel(packages, "example run");
  Renew(p, packages, fakeplatform::Seeds::kFirst, true);
  return p;
}

InFolder::InFolder(const fs::path& dir) : back_(fs::current_path()) { fs::current_path(dir); }
InFolder::~InFolder() { fs::current_path(back_); }

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += "  " + l + "\n";
  return out;
}

std::optional<std::string> InputFor(const std::string& variable) {
  auto has = [&](std::string_view part) { return variable.find(part) != std::string::npos; };
  if (has("private_key")) return "-----BEGIN PRIVATE KEY-----\nMIIEvQIBADANBgkqhkiG9w0BAQEFAASC\n-----END PRIVATE KEY-----\n";
  if (has("pem") || has("certificate") || has("chain")) {
    return "-----BEGIN CERTIFICATE-----\nMIIBszCCAVmgAwIBAgIUQ1==\n-----END CERTIFICATE-----\n";
  }
  return "c2VjcmV0LWZvci10aGUtZXhhbXBsZQ==";
}

std::optional<std::string> InputToRun(const std::string& variable) {
  if (variable == "openapi_file") {
    static const std::string file = [] {
      const std::string f = (Scratch() / "example-openapi.yaml").string();
      std::ofstream(f) << "openapi: 3.0.0\ninfo:\n  title: Storefront\n  version: 1.0.0\npaths: {}\n";
      return f;
    }();
    return file;
  }
  return std::nullopt;
}

}  // namespace tivrak::docsgen
