// The property product left empty, for the plug-in built without the rule-format tables (and the
// rest of that product): the start-up benchmark sets it beside the plug-in to show what the tables
// cost before the handshake, at most.
#include "main/entry.h"
#include "main/products.h"
#include "provider/products/property/property.h"

namespace tivrak::provider::products::property {

subprovider::Subprovider NewSubprovider() { return {}; }

}  // namespace tivrak::provider::products::property

int main(int argc, char** argv) { return tivrak::entry::Run(argc, argv, tivrak::entry::RegisterProducts); }
