// terraform-provider-tivrak-testtypes: the plug-in with the two test types registered after the
// products, for end-to-end tests of configure, routing and retries.
#include "main/entry.h"
#include "main/products.h"
#include "main/testtypes.h"
#include "provider/core/registry/registry.h"

int main(int argc, char** argv) {
  return tivrak::entry::Run(argc, argv, [] {
    tivrak::entry::RegisterProducts();
    tivrak::provider::registry::RegisterSubprovider(tivrak::entry::testtypes::NewSubprovider());
  });
}
