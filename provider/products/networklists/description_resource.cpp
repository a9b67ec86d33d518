// tivrak_networklist_description: the name and description of an existing list, without its
// elements. Destroying it leaves the list as it is.
#include "apiclient/networklists/networklists.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/schemamap/schemamap.h"
#include "provider/products/networklists/networklists.h"
#include "provider/products/networklists/shared.h"
#include "tfplugin/sdk/resource_data.h"

namespace tivrak::provider::products::networklists {

namespace {

namespace sdk = tfplugin::sdk;
namespace tf = common::tf;

// Create and update.
Status Write(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  auto log = LoggerOf(meta, "resourceNetworkListDescriptionUpdate");
  TIVRAK_ASSIGN_OR_RETURN(std::string id, StringOrEmpty("network_list_id", d));
  TIVRAK_ASSIGN_OR_RETURN(std::string name, StringOrEmpty("name", d));
  TIVRAK_ASSIGN_OR_RETURN(std::string description, StringOrEmpty("description", d));
  if (auto updated = ClientOf(meta)->UpdateNetworkListDescription(ctx, {id, name, description}); !updated.ok()) {
    log->Errorf("calling 'updateNetworkListDescription': {}", updated.error().Message());
    return updated.error();
  }
  d.SetId(id);
  return Ok();
}

// Confirms the list; the name and description keep their configured values.
Status Read(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  auto got = ClientOf(meta)->GetNetworkListDescription(ctx, {d.Id(), "", ""});
  if (!got.ok()) {
    LoggerOf(meta, "resourceNetworkListDescriptionRead")
        ->Errorf("calling 'getNetworkListDescription': {}", got.error().Message());
    return got.error();
  }
  d.SetId(got->UniqueID);
  return Ok();
}

}  // namespace

sdk::Resource DescriptionResource() {
  sdk::Resource r;
  r.schema = {
      {"network_list_id", sdk::String().Required()},
      {"name", sdk::String().Required()},
      {"description", sdk::String().Required()},
  };
  r.read = schemamap::ReadOrRemove("Network List Description", Gone(), Read);
  r.create = schemamap::ThenRead(Write, schemamap::Run(Read));
  r.update = schemamap::ThenRead(schemamap::KeepStateOnFailure(Write), schemamap::Run(Read));
  r.delete_ = [](const Context&, sdk::ResourceData&, const sdk::Meta&) { return sdk::Diagnostics{}; };
  r.importer = sdk::PassthroughImporter();
  return r;
}

}  // namespace tivrak::provider::products::networklists
