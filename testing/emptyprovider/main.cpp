// terraform-provider-empty: the empty provider served as a plug-in. "-debug" serves in
// managed-debug mode.
#include <cstdio>
#include <cstring>

#include "testing/emptyprovider/empty_provider.h"
#include "tfplugin/server/serve.h"

// Exits with 0 after a clean end of serving, 1 when Serve fails and 2 for an unknown argument,
// which is refused before serving starts. Messages go to stderr, because the client reads the
// handshake line from stdout.
int main(int argc, char** argv) {
  tivrak::tfplugin::server::ServeOptions opts;
  opts.provider_address = "registry.terraform.io/tivrak/empty";
  opts.provider = std::make_shared<tivrak::testing::emptyprovider::EmptyProvider>();
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-debug") == 0 || std::strcmp(argv[i], "--debug") == 0) {
      opts.debug = true;
    } else {
      std::fprintf(stderr, "unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  auto st = tivrak::tfplugin::server::Serve(std::move(opts));
  if (!st.ok()) {
    std::fprintf(stderr, "%s\n", st.error().Message().c_str());
    return 1;
  }
  return 0;
}
