// Static initialisers in static libraries are dropped by the linker and run in no defined order,
// so the products are registered here, explicitly and in this order:
//   apidefinitions, cloudaccess, cloudcertificates, parvex, quinby, mtlskeystore,
//   mtlstruststore, reportinggroups, iam, appsec, accountprotection (after appsec), truvam (after
//   appsec), clientlists, fennics, harlo, larkflow, dns, morviks, sarn, imaging, networklists,
//   property (last, after its rule-format tables).
// A product adds one row at its place in Products() (its package, the family its reference pages
// are grouped under, its NewSubprovider, what it is and what its types manage, which the index of
// the pages and the README's table of families show) and links its library in
// main/CMakeLists.txt (tivrak_main_products).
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

// Builds the table on the first call and returns the same object from then on. The rows are plain
// data plus a function each, so reading names or descriptions, as a documentation tool would,
// creates no subprovider; that happens only when a row's make is called. Because the table is a
// local static, it is ready whenever it is first asked for, whatever the order in which other
// static objects are initialised.
const std::vector<Product>& Products() {
  namespace products = provider::products;
  // The members are given by position: package, family, maker, description, and what the types
  // manage. Adjacent string literals are joined with nothing between them, so each piece that
  // continues on the next line ends in a space; without it "resource " and "operations" would run
  // together. The comma after the description matters for the same reason: if it were dropped, the
  // description and the following text would silently merge into one member. The lambdas capture
  // nothing, so a row depends on no state outside itself.
  static const std::vector<Product> list{
      {"apidefinitions", "API Definitions", [] { return products::apidefinitions::NewSubprovider(); },
       "The API definitions product: the API endpoints the platform knows, their versions and resource "
       "operations, imported from and exported to OpenAPI, and their activation.",
       "API documents of both API generations, their resource operations and activations"},
      {"cloudaccess", "Cloud Access Keys", [] { return products::cloudaccess::NewSubprovider(); },
       "Cloud access keys: credentials of cloud object stores that the platform signs origin requests "
       "with, each with two versions that can be rotated.",
       "cloud access keys with their two credential slots and versions"},
      {"cloudcertificates", "Cloud Certificates", [] { return products::cloudcertificates::NewSubprovider(); },
       "Dwelmor, the platform's cloud certificates: certificate lineages whose generations are signed, "
       "uploaded, promoted to the networks, renewed and rolled back.",
       "certificate lineages, the upload of signed certificates, activations, renewal and rollback"},
      {"parvex", "Origin-Cache Wrappers", [] { return products::parvex::NewSubprovider(); },
       "Parvex, the platform's origin-cache wrapper: configurations of a cache in front of a cloud origin, "
       "their locations, capacities and activation.",
       "origin-cache wrapper configurations and their activation, locations and capacities"},
      {"quinby", "Access Applications", [] { return products::quinby::NewSubprovider(); },
       "QUINBY, the platform's access applications: applications that the edge opens to signed-in users, "
       "with the connectors that reach their origins, identity providers and certificates.",
       "access applications with their sign-in protocols, assignments and deployment, connectors, CA and "
       "custom application certificates"},
      {"mtlskeystore", "Mutual-TLS Keystore", [] { return products::mtlskeystore::NewSubprovider(); },
       "The mutual-TLS origin keystore: client certificates the platform presents to origins, signed by "
       "the platform or by a third party, and their versions.",
       "client certificates whose versions the platform or another CA signs"},
      {"mtlstruststore", "Mutual-TLS Truststore", [] { return products::mtlstruststore::NewSubprovider(); },
       "The mutual-TLS edge truststore: CA sets that the edge trusts for client certificates, their "
       "versions and activations.",
       "CA sets with their certificates and activations"},
      {"reportinggroups", "Reporting Groups", [] { return products::reportinggroups::NewSubprovider(); },
       "Reporting groups: named groups of CP codes of a contract that traffic reports sum up.",
       "reporting groups of CP codes, and CP-code look-ups"},
      {"iam", "Identity and Access Management", [] { return products::iam::NewSubprovider(); },
       "Identity and access management: the account's users, groups, roles, API clients and their "
       "credentials, IP allowlist and CIDR blocks.",
       "users, groups, roles, API clients and their credentials, the IP allowlist, CIDR blocks, blocked "
       "properties and the account's look-ups"},
      {"appsec", "Application Security", [] { return products::appsec::NewSubprovider(); },
       "Application security: security configurations (web-application firewalls) and their versions, "
       "security policies, rules, protections and activations.",
       "security configurations with their versions and activations, security policies, match targets, "
       "firewall rules and modes, rate, reputation, malware, URL and other protections, custom rules and "
       "advanced settings"},
      {"accountprotection", "Account Protection", [] { return products::accountprotection::NewSubprovider(); },
       "Kelvor, the platform's account protection: settings of a security configuration and its policies "
       "that score the risk of users signing in and decide what happens to risky ones.",
       "the account-protection settings, protected operations, user allow lists and risk response "
       "strategies of a security configuration"},
      {"truvam", "Bot Management", [] { return products::truvam::NewSubprovider(); },
       "Truvam, the platform's bot management: bot categories, detections and their actions, custom bots "
       "and clients, challenges, transactional endpoints and content protection of a security "
       "configuration.",
       "bot categories, detections and their actions, custom bots and clients, analytics, client-side "
       "security and content protection of a security configuration"},
      {"clientlists", "Client Lists", [] { return products::clientlists::NewSubprovider(); },
       "Client lists: lists of IPs, GEOs, autonomous systems, TLS fingerprints and more that security "
       "rules use, with their activation.",
       "client lists and their activations"},
      {"fennics", "Edge Policies", [] { return products::fennics::NewSubprovider(); },
       "Fennics, the platform's edge policies: policies with versioned match rules (redirects, origin "
       "choice, load balancing through corvane origins) in two API generations, and their activations.",
       "edge policies of both API generations with their match rules and activations, load-balancing "
       "origins"},
      {"harlo", "Certificate Enrollments", [] { return products::harlo::NewSubprovider(); },
       "HARLO, the platform's certificate provisioning: enrollments of certificates validated by domain "
       "validation or signed by a third party, their validation, upload and deployment.",
       "domain-validated and third-party certificate enrollments, domain validation, certificate upload "
       "and forced renewal"},
      {"larkflow", "Log Streaming", [] { return products::larkflow::NewSubprovider(); },
       "Larkflow, the platform's log streaming: streams that deliver the logs of properties, security "
       "configurations and other products to a destination of the user's choice.",
       "log streams of both API generations with their destinations and activation"},
      {"dns", "DNS", [] { return products::dns::NewSubprovider(); },
       "Authoritative DNS: zones, primary, secondary or alias, and their record sets of every record type.",
       "authoritative zones and record sets of 28 record types"},
      {"morviks", "Edge Compute", [] { return products::morviks::NewSubprovider(); },
       "Morvik, the platform's edge compute: functions whose code bundles run on the edge, their versions "
       "and activations, and Pellor, their key-value store of namespaces, groups and items.",
       "edge-compute functions with their code bundles and activations, key-value namespaces and their "
       "items"},
      {"sarn", "Traffic Management", [] { return products::sarn::NewSubprovider(); },
       "SARN, the platform's traffic management: domains whose properties answer DNS queries with the "
       "datacenter that load, liveness, geography, CIDR or AS maps pick.",
       "traffic-management domains, datacenters, properties, resources and AS, CIDR and geographic maps"},
      {"imaging", "Image and Video Policies", [] { return products::imaging::NewSubprovider(); },
       "Pexmora, the platform's image and video manager: policy sets and the image and video policies that "
       "transform media on the way to the client.",
       "image and video policies and policy sets"},
      {"networklists", "Network Lists", [] { return products::networklists::NewSubprovider(); },
       "Network lists: lists of IP addresses or countries (GEO) that security policies use, their "
       "activation and notification subscriptions.",
       "IP and GEO network lists, their descriptions, subscriptions and activations"},
      {"property", "Properties", [] { return products::property::NewSubprovider(); },
       "Properties, the platform's delivery configurations: versions with rule trees in a rule format, "
       "hostnames, edge hostnames, CP codes, includes, activations and domain ownership.",
       "delivery properties with their hostnames, rule trees and rule formats, activations, includes, "
       "hostname buckets, edge hostnames, CP codes, contracts, groups and domain ownership"},
  };
  // Returned by const reference: callers share one table, cannot change it, and may keep
  // references to its rows for as long as the process runs normally. After the first call this
  // costs no more than a check that the table exists. If several threads make the first call
  // together, one builds the table and the others wait for it.
  return list;
}

// Turns the table into live subproviders: it walks the rows from top to bottom, so the order of
// the rows is the order of registration, with apidefinitions first and property last. It has the
// shape of a plain function without arguments because main hands it to Run as a callback rather
// than calling it. It keeps no record of having run, so a second call would make and register all
// 22 products again; one call per process is what it is written for.
void RegisterProducts() {
  // Each make() call produces a new subprovider, which goes straight to the registry; nothing is
  // kept here. Making and registering alternate row by row, so when the maker of truvam runs,
  // appsec and accountprotection have already been registered. It also means that an exception
  // from one maker would leave the rows above it registered and those below it not. Moving a row
  // in the table is therefore enough to change when its product is made as well as when it is
  // registered.
  for (const Product& p : Products()) provider::registry::RegisterSubprovider(p.make());
}

}  // namespace tivrak::entry
