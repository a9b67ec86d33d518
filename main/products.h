// The one ordered list of product packages the plug-in is built from.
#pragma once

namespace tivrak::entry {

// Registers every product's sub-provider, in the order the products build on each other.
void RegisterProducts();

}  // namespace tivrak::entry
