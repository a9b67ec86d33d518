// terraform-provider-sdktest: the schema-map test provider as a plug-in. Terraform starts a new
// process per walk, so the backend lives in the file SDKTEST_BACKEND names: read at start, written
// at exit when changed (a read-only process that outlives a writer must not put old contents back).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "testing/sdktestprovider/sdk_test_provider.h"
#include "tfplugin/hostlog/hostlog.h"
#include "tfplugin/server/serve.h"

int main() {
  namespace sdktest = tivrak::testing::sdktestprovider;
  namespace hostlog = tivrak::tfplugin::hostlog;
  hostlog::Options log;
  log.level = hostlog::LevelFromEnvironment();
  log.format = hostlog::Format::kJSON;
  log.name = "provider";
  hostlog::SetDefaultOptions(log);

  const char* path = std::getenv("SDKTEST_BACKEND");
  auto backend = std::make_shared<sdktest::Backend>();
  std::string loaded = sdktest::SaveBackend(*backend);
  if (path && *path) {
    std::ifstream in(path);
    if (in) {
      std::stringstream text;
      text << in.rdbuf();
      if (!sdktest::LoadBackend(text.str(), *backend)) {
        std::fprintf(stderr, "malformed backend %s\n", path);
        return 2;
      }
      loaded = sdktest::SaveBackend(*backend);
    }
  }
  tivrak::tfplugin::server::ServeOptions serve;
  serve.provider_address = "registry.terraform.io/tivrak/tivrak";
  serve.provider = sdktest::NewProvider(backend);
  auto st = tivrak::tfplugin::server::Serve(std::move(serve));
  if (path && *path && sdktest::SaveBackend(*backend) != loaded) {
    std::ofstream out(path, std::ios::trunc);
    out << sdktest::SaveBackend(*backend);
    if (!out.flush()) {
      std::fprintf(stderr, "cannot write backend %s\n", path);
      return 1;
    }
  }
  if (!st.ok()) {
    std::fprintf(stderr, "%s\n", st.error().Message().c_str());
    return 1;
  }
  return 0;
}
