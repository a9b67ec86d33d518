#pragma once

// The small types the pages' tests generate from: one product of test types in both toolkits,
// with a rule of each kind declared on two of them.

#include <map>
#include <string>
#include <vector>

#include "docsgen/catalog.h"
#include "provider/core/subprovider/subprovider.h"
#include "tfplugin/value/rules.h"

namespace tivrak::docsgen {

// One rule of each kind, each over attributes of its own, and a configuration that each refuses
// at its step: the test product's gate and lock declare exactly these rules, in both toolkits.
struct KindRow {
  const char* kind;
  tfplugin::value::Rule rule;
  tfplugin::value::RuleStep step;
  std::map<std::string, std::string> prior;  // empty: a create
  std::map<std::string, std::string> config;
  std::string refused;  // the summary the rule's declaration gives
  std::string at;       // the attribute it names
};


const std::vector<KindRow>& KindRows();

// The product of the test types, and its catalog.
provider::subprovider::Subprovider TestProduct();
const Catalog& TestCatalog();

}  // namespace tivrak::docsgen
