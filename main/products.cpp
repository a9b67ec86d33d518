// Static initialisers in static libraries are dropped by the linker and run in no defined order,
// so the products are registered here, explicitly and in this order:
//   apidefinitions, cloudaccess, cloudcertificates, parvex, quinby, mtlskeystore,
//   mtlstruststore, reportinggroups, iam, appsec, accountprotection (after appsec), truvam (after
//   appsec), clientlists, fennics, harlo, larkflow, dns, morviks, sarn, imaging, networklists,
//   property (last, after its rule-format tables).
// A product adds one row at its place in Products() (its package, the family its reference pages
// are grouped under, its NewSubprovider) and links its library in main/CMakeLists.txt
// (tivrak_main_products).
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

const std::vector<Product>& Products() {
  namespace products = provider::products;
  static const std::vector<Product> list{
      {"apidefinitions", "API Definitions", [] { return products::apidefinitions::NewSubprovider(); }},
      {"cloudaccess", "Cloud Access Keys", [] { return products::cloudaccess::NewSubprovider(); }},
      {"cloudcertificates", "Cloud Certificates", [] { return products::cloudcertificates::NewSubprovider(); }},
      {"parvex", "Origin-Cache Wrappers", [] { return products::parvex::NewSubprovider(); }},
      {"quinby", "Access Applications", [] { return products::quinby::NewSubprovider(); }},
      {"mtlskeystore", "Mutual-TLS Keystore", [] { return products::mtlskeystore::NewSubprovider(); }},
      {"mtlstruststore", "Mutual-TLS Truststore", [] { return products::mtlstruststore::NewSubprovider(); }},
      {"reportinggroups", "Reporting Groups", [] { return products::reportinggroups::NewSubprovider(); }},
      {"iam", "Identity and Access Management", [] { return products::iam::NewSubprovider(); }},
      {"appsec", "Application Security", [] { return products::appsec::NewSubprovider(); }},
      {"accountprotection", "Account Protection", [] { return products::accountprotection::NewSubprovider(); }},
      {"truvam", "Bot Management", [] { return products::truvam::NewSubprovider(); }},
      {"clientlists", "Client Lists", [] { return products::clientlists::NewSubprovider(); }},
      {"fennics", "Edge Policies", [] { return products::fennics::NewSubprovider(); }},
      {"harlo", "Certificate Enrollments", [] { return products::harlo::NewSubprovider(); }},
      {"larkflow", "Log Streaming", [] { return products::larkflow::NewSubprovider(); }},
      {"dns", "DNS", [] { return products::dns::NewSubprovider(); }},
      {"morviks", "Edge Compute", [] { return products::morviks::NewSubprovider(); }},
      {"sarn", "Traffic Management", [] { return products::sarn::NewSubprovider(); }},
      {"imaging", "Image and Video Policies", [] { return products::imaging::NewSubprovider(); }},
      {"networklists", "Network Lists", [] { return products::networklists::NewSubprovider(); }},
      {"property", "Properties", [] { return products::property::NewSubprovider(); }},
  };
  return list;
}

void RegisterProducts() {
  for (const Product& p : Products()) provider::registry::RegisterSubprovider(p.make());
}

}  // namespace tivrak::entry
