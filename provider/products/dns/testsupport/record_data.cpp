/*
 * Turns JSON texts into the values and resource data that tests of the DNS record resource work
 * on. Both kinds of resource data decode their JSON through RecordValue, against the schema of one
 * shared record resource.
 */
#include "provider/products/dns/testsupport/record_data.h"

#include "base/abort.h"
#include "provider/products/dns/dns.h"
#include "tfplugin/sdk/engine.h"
#include "tfplugin/sdk/tree.h"
#include "tfplugin/value/codec.h"

namespace tivrak::provider::products::dns::testsupport {

namespace sdk = tfplugin::sdk;

namespace {

const std::shared_ptr<const sdk::Resource>& Record() {
  // Built on the first call and shared by every later one, so decoded values and resource data
  // rest on the same schema.
  static const auto r = std::make_shared<const sdk::Resource>(RecordResource({}));
  return r;
}

}  // namespace

tfplugin::value::Value RecordValue(const std::string& json) {
  auto v = tfplugin::value::DecodeJSON(json, tfplugin::value::ImpliedType(sdk::CoreSchema(*Record()).block));
  // Text that does not fit the schema is a mistake in the test, so it ends the run and prints the
  // JSON.
  if (!v.ok()) {
    Abort("record JSON " + json + ": " + v.error().Message());
  }
  return *v;
}

sdk::ResourceData Planned(const std::string& config, const std::string& prior) {
  auto l = std::make_unique<sdk::internal::Layers>();
  l->res = Record();
  const auto& schema = l->res->schema;
  const tfplugin::value::Value raw = RecordValue(config);
  // Without a prior state the old layer stays unset, and new_resource below becomes true.
  if (!prior.empty()) l->old = sdk::internal::ObjectFromValue(RecordValue(prior), schema, false);
  l->cfg = sdk::internal::ObjectFromValue(raw, schema, true);
  // The plan is a plain copy of the configuration; no computed value is filled in.
  l->next = l->cfg;
  l->raw_config = raw;
  l->new_resource = prior.empty();
  return sdk::internal::Engine::Data(std::move(l));
}

sdk::ResourceData Stored(const std::string& state) {
  return sdk::ResourceData::ForState(Record(), RecordValue(state));
}

}  // namespace tivrak::provider::products::dns::testsupport
