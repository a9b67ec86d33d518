// Static initialisers in static libraries are dropped by the linker and run in no defined order,
// so the products are registered here, explicitly and in this order:
//   apidefinitions, cloudaccess, cloudcertificates, parvex, quinby, mtlskeystore,
//   mtlstruststore, reportinggroups, iam, appsec, accountprotection (after appsec), truvam (after
//   appsec), clientlists, fennics, harlo, larkflow, dns, morviks, sarn, imaging, networklists,
//   property (last, after its rule-format tables).
// A product adds one line at its place, `Register(<package>::NewSubprovider());`, and links its
// library in main/CMakeLists.txt (tivrak_main_products).
#include "main/products.h"

#include "provider/core/registry/registry.h"
#include "provider/products/accountprotection/accountprotection.h"
#include "provider/products/apidefinitions/apidefinitions.h"
#include "provider/products/appsec/appsec.h"
#include "provider/products/clientlists/clientlists.h"
#include "provider/products/cloudaccess/cloudaccess.h"
#include "provider/products/cloudcertificates/cloudcertificates.h"
#include "provider/products/dns/dns.h"
#include "provider/products/fennics/fennics.h"
#include "provider/products/harlo/harlo.h"
#include "provider/products/iam/iam.h"
#include "provider/products/imaging/imaging.h"
#include "provider/products/larkflow/larkflow.h"
#include "provider/products/morviks/morviks.h"
#include "provider/products/mtlskeystore/mtlskeystore.h"
#include "provider/products/mtlstruststore/mtlstruststore.h"
#include "provider/products/networklists/networklists.h"
#include "provider/products/parvex/parvex.h"
#include "provider/products/property/property.h"
#include "provider/products/quinby/quinby.h"
#include "provider/products/reportinggroups/reportinggroups.h"
#include "provider/products/sarn/sarn.h"
#include "provider/products/truvam/truvam.h"

namespace tivrak::entry {

namespace {

void Register(provider::subprovider::Subprovider s) {
  provider::registry::RegisterSubprovider(std::move(s));
}

}  // namespace

void RegisterProducts() {
  Register(provider::products::apidefinitions::NewSubprovider());
  Register(provider::products::cloudaccess::NewSubprovider());
  Register(provider::products::cloudcertificates::NewSubprovider());
  Register(provider::products::parvex::NewSubprovider());
  Register(provider::products::quinby::NewSubprovider());
  Register(provider::products::mtlskeystore::NewSubprovider());
  Register(provider::products::mtlstruststore::NewSubprovider());
  Register(provider::products::reportinggroups::NewSubprovider());
  Register(provider::products::iam::NewSubprovider());
  Register(provider::products::appsec::NewSubprovider());
  Register(provider::products::accountprotection::NewSubprovider());
  Register(provider::products::truvam::NewSubprovider());
  Register(provider::products::clientlists::NewSubprovider());
  Register(provider::products::fennics::NewSubprovider());
  Register(provider::products::harlo::NewSubprovider());
  Register(provider::products::larkflow::NewSubprovider());
  Register(provider::products::dns::NewSubprovider());
  Register(provider::products::morviks::NewSubprovider());
  Register(provider::products::sarn::NewSubprovider());
  Register(provider::products::imaging::NewSubprovider());
  Register(provider::products::networklists::NewSubprovider());
  Register(provider::products::property::NewSubprovider());
}

}  // namespace tivrak::entry
