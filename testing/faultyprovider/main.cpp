// terraform-provider-faulty: the faulty provider as a plug-in; FAULTY_FAULT names the fault.
#include <cstdio>
#include <cstdlib>

#include "testing/faultyprovider/faulty_provider.h"
#include "tfplugin/hostlog/hostlog.h"
#include "tfplugin/server/serve.h"

int main() {
  namespace fp = tivrak::faultyprovider;
  namespace hostlog = tivrak::tfplugin::hostlog;
  // JSON lines at TF_LOG's level, as Terraform's plug-in client expects them.
  hostlog::Options log;
  log.level = hostlog::LevelFromEnvironment();
  log.format = hostlog::Format::kJSON;
  log.name = "provider";
  hostlog::SetDefaultOptions(log);
  fp::Options opts;
  if (const char* name = std::getenv("FAULTY_FAULT"); name && *name) {
    if (!fp::ParseFault(name, &opts.fault)) {
      std::fprintf(stderr, "unknown fault %s\n", name);
      return 2;
    }
  }
  tivrak::tfplugin::server::ServeOptions serve;
  serve.provider_address = "registry.terraform.io/tivrak/faulty";
  serve.provider = std::make_shared<fp::FaultyProvider>(opts);
  auto st = tivrak::tfplugin::server::Serve(std::move(serve));
  if (!st.ok()) {
    std::fprintf(stderr, "%s\n", st.error().Message().c_str());
    return 1;
  }
  return 0;
}
