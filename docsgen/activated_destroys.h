// The destroy of a type's objects once a type of its product has activated what they are part of
// (an API version that holds resource operations, a property's rule tree): an activation locks
// what it activated, so a destroy that writes to it meets the lock. It finishes as the type's
// destroy declaration says, or is refused at plan with its page saying so; none fails for good.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "docsgen/catalog.h"
#include "docsgen/example_plugins.h"
#include "docsgen/examples.h"
#include "docsgen/lifecycle/arguments.h"
#include "docsgen/lifecycle/runs.h"
#include "docsgen/lifecycle/second_configuration.h"
#include "docsgen/lifecycle/values.h"
#include "docsgen/lifecycle/writes.h"
#include "docsgen/walk.h"
#include "testing/tfdriver/driver.h"

namespace tivrak::docsgen::activated {

using lifecycle::Json;

// The served resource types of `t`'s product that activate (their names end in "_activation" or
// "_activations"), `t` itself left out.
std::vector<std::string> ActivationsOf(const TypeInfo& t);

// `own` (a type's example, as run) with the activation's blocks of its own type (`activation`,
// at `addresses` in it) added after the type's objects: their references to a type `own` holds
// renamed to `own`'s first object of that type, the data sources they read taken along. None where
// `own` already holds such a block, or where a reference names a managed type `own` lacks.
std::optional<Json> WithActivation(const Json& own, const std::vector<std::string>& own_addresses,
                                   const Json& activation, const std::vector<std::string>& addresses);

// For each activation type of `t`'s product whose example WithActivation can add: the combined
// configuration applied on a driver `fresh` gives (on new fakes of the products), then destroyed
// as Terraform orders it (the activation first): it must leave nothing (lifecycle::NothingLeft).
// `out` gets a failure for each that does not ("destroy after tivrak_x_activation"), and a line for
// each that passed or was not played.
void DestroysAfterActivation(const TypeInfo& t, const LoadedExample& ex, const std::function<tfdriver::Driver()>& fresh,
                             lifecycle::Outcome& out);

}  // namespace tivrak::docsgen::activated
