// A product adds its row here at its place in Products() and links its test support in
// main/CMakeLists.txt (tivrak_main_product_fakes).
#include "main/product_fakes.h"

#include "provider/products/accountprotection/testsupport/product_fake.h"
#include "provider/products/apidefinitions/testsupport/product_fake.h"
#include "provider/products/appsec/testsupport/product_fake.h"
#include "provider/products/clientlists/testsupport/product_fake.h"
#include "provider/products/cloudaccess/testsupport/product_fake.h"
#include "provider/products/cloudcertificates/testsupport/product_fake.h"
#include "provider/products/dns/testsupport/product_fake.h"
#include "provider/products/fennics/testsupport/product_fake.h"
#include "provider/products/harlo/testsupport/product_fake.h"
#include "provider/products/iam/testsupport/product_fake.h"
#include "provider/products/imaging/testsupport/product_fake.h"
#include "provider/products/larkflow/testsupport/product_fake.h"
#include "provider/products/morviks/testsupport/product_fake.h"
#include "provider/products/mtlskeystore/testsupport/product_fake.h"
#include "provider/products/mtlstruststore/testsupport/product_fake.h"
#include "provider/products/networklists/testsupport/product_fake.h"
#include "provider/products/parvex/testsupport/product_fake.h"
#include "provider/products/property/testsupport/product_fake.h"
#include "provider/products/quinby/testsupport/product_fake.h"
#include "provider/products/reportinggroups/testsupport/product_fake.h"
#include "provider/products/sarn/testsupport/product_fake.h"
#include "provider/products/truvam/testsupport/product_fake.h"

namespace tivrak::entry {

// The list is built on the first call and lives until the process ends, and every call returns the
// same object. That lifetime is what lets ProductFakeOf hand out pointers into it. Concurrent
// first calls are fine, since C++ initialises a local static once.
const std::vector<testing::fakeplatform::ProductFakeMaker>& ProductFakes() {
  namespace products = provider::products;
  // Each row pairs a package name with the function that makes its fake; building the list makes
  // no fake. The accountprotection and truvam rows also name "appsec", and both stand below the
  // appsec row. The names are lookup keys, so a row must spell its package exactly as callers pass
  // it.
  static const std::vector<testing::fakeplatform::ProductFakeMaker> list{
      {"apidefinitions", products::apidefinitions::testsupport::NewProductFake},
      {"cloudaccess", products::cloudaccess::testsupport::NewProductFake},
      {"cloudcertificates", products::cloudcertificates::testsupport::NewProductFake},
      {"parvex", products::parvex::testsupport::NewProductFake},
      {"quinby", products::quinby::testsupport::NewProductFake},
      {"mtlskeystore", products::mtlskeystore::testsupport::NewProductFake},
      {"mtlstruststore", products::mtlstruststore::testsupport::NewProductFake},
      {"reportinggroups", products::reportinggroups::testsupport::NewProductFake},
      {"iam", products::iam::testsupport::NewProductFake},
      {"appsec", products::appsec::testsupport::NewProductFake},
      {"accountprotection", products::accountprotection::testsupport::NewProductFake, "appsec"},
      {"truvam", products::truvam::testsupport::NewProductFake, "appsec"},
      {"clientlists", products::clientlists::testsupport::NewProductFake},
      {"fennics", products::fennics::testsupport::NewProductFake},
      {"harlo", products::harlo::testsupport::NewProductFake},
      {"larkflow", products::larkflow::testsupport::NewProductFake},
      {"dns", products::dns::testsupport::NewProductFake},
      {"morviks", products::morviks::testsupport::NewProductFake},
      {"sarn", products::sarn::testsupport::NewProductFake},
      {"imaging", products::imaging::testsupport::NewProductFake},
      {"networklists", products::networklists::testsupport::NewProductFake},
      {"property", products::property::testsupport::NewProductFake},
  };
  return list;
}

// Compares names exactly and returns the first match: "truvam" gives the twelfth row, while "DNS"
// gives null because the row is spelled "dns". The pointer refers to the shared list, so the
// caller must not delete it and may keep it.
const testing::fakeplatform::ProductFakeMaker* ProductFakeOf(const std::string& package) {
  // The reference matters: with a copy as loop variable, the returned address would point to an
  // object that is gone once the function returns.
  for (const auto& m : ProductFakes()) {
    if (m.package == package) return &m;
  }
  return nullptr;
}

}  // namespace tivrak::entry
