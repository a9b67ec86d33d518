// The plug-ins the walks play on, and the type a walk loads.
#pragma once

#include <string>
#include <vector>

#include "docsgen/catalog.h"
#include "docsgen/example_plugins.h"
#include "docsgen/examples.h"
#include "docsgen/lifecycle/second_configuration.h"
#include "testing/productprovider/product_provider.h"

namespace tivrak::docsgen::lifecycle {

// A served resource type's example, loaded as a walk plays it (the input variables given by
// InputFor), with its second configuration.
struct Walked {
  const TypeInfo* type = nullptr;
  Example example;
  LoadedExample loaded;
  Given given;
};
// The type ready to walk, or why it is not: not served, its product without a fake, no example,
// or an example or second configuration that does not load.
Result<Walked> LoadForWalk(const std::string& type);

// One plug-in and platform per set of products for the process: its schema is built once, and
// each type gets a new model of its product on it (Renew).
Planning& SweepPlanning(const Packages& packages);
// One plug-in and platform per set of products, as SweepPlanning's, that fails no test on a
// refusal no declared rule made, of a plan, a create, an update or a data source's read: it
// keeps it for TakeHeard.
Planning& HeardPlanning(const Packages& packages);
// The refusals the HeardPlanning plug-ins kept since the last call.
std::vector<testing::productprovider::Refusal> TakeHeard();
// Why the first of `heard` that the configuration alone explains was refused (Refusal::
// Unexplained, with its type, step and message); empty when none.
std::string UnexplainedOf(const std::vector<testing::productprovider::Refusal>& heard);

}  // namespace tivrak::docsgen::lifecycle
