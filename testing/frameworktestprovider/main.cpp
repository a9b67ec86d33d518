// terraform-provider-fwtest: the typed test provider as a plug-in. Terraform starts a new process
// per walk, so the fake API lives in the file FWTEST_STORE names: read at start, written at exit
// when changed (a read-only process that outlives a writer must not put old contents back).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "testing/frameworktestprovider/test_provider.h"
#include "tfplugin/framework/provider.h"
#include "tfplugin/hostlog/hostlog.h"
#include "tfplugin/server/serve.h"

int main() {
  namespace fwtest = tivrak::testing::fwtest;
  namespace hostlog = tivrak::tfplugin::hostlog;
  hostlog::Options log;
  log.level = hostlog::LevelFromEnvironment();
  log.format = hostlog::Format::kJSON;
  log.name = "provider";
  hostlog::SetDefaultOptions(log);

  const char* path = std::getenv("FWTEST_STORE");
  auto store = std::make_shared<fwtest::Store>();
  std::string loaded = store->Save();
  if (path && *path) {
    std::ifstream in(path);
    if (in) {
      std::stringstream text;
      text << in.rdbuf();
      if (!store->Load(text.str())) {
        std::fprintf(stderr, "malformed store %s\n", path);
        return 2;
      }
      loaded = store->Save();
    }
  }
  tivrak::tfplugin::server::ServeOptions serve;
  serve.provider_address = "registry.terraform.io/example/fwtest";
  serve.provider = std::make_shared<tivrak::tfplugin::framework::Provider>(fwtest::NewProvider(store));
  auto st = tivrak::tfplugin::server::Serve(std::move(serve));
  if (path && *path && store->Save() != loaded) {
    std::ofstream out(path, std::ios::trunc);
    out << store->Save();
    if (!out.flush()) {
      std::fprintf(stderr, "cannot write store %s\n", path);
      return 1;
    }
  }
  if (!st.ok()) {
    std::fprintf(stderr, "%s\n", st.error().Message().c_str());
    return 1;
  }
  return 0;
}
