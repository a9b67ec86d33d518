// tivrak_networklist_description: the name and description of an existing list, without its
// elements.
#include "apiclient/networklists/networklists.h"
#include "base/rehearsal.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/schemamap/resource.h"
#include "provider/products/networklists/networklists.h"
#include "provider/products/networklists/shared.h"
#include "tfplugin/sdk/resource_data.h"

namespace tivrak::provider::products::networklists {

namespace {

namespace sdk = tfplugin::sdk;
namespace tf = common::tf;

// Create and update.
Status Write(schemamap::Op& op) {
  // All three values are read before the platform is called, so a value that cannot be read ends
  // the operation with nothing sent.
  TIVRAK_ASSIGN_OR_RETURN(std::string id, StringOrEmpty("network_list_id", op.d));
  TIVRAK_ASSIGN_OR_RETURN(std::string name, StringOrEmpty("name", op.d));
  TIVRAK_ASSIGN_OR_RETURN(std::string description, StringOrEmpty("description", op.d));
  Rehearsal::Wrote(op.ctx, "network_list_id", "UniqueID");
  TIVRAK_RETURN_IF_ERROR(
      op.Calling("updateNetworkListDescription",
                 ClientOf(op.meta)->UpdateNetworkListDescription(op.ctx, {id, name, description})));
  // Set only after the platform took the update, so a failed create records no ID. When
  // network_list_id changes in an update, the ID moves to the other list here, and nothing is sent
  // to the former one.
  op.d.SetId(id);
  return Ok();
}

// Confirms the list; the name and description keep their configured values.
Status Read(schemamap::Op& op) {
  // The list is looked up by the resource's ID and not by network_list_id, which is still empty
  // after an import.
  TIVRAK_ASSIGN_OR_RETURN(
      auto got, op.Calling("getNetworkListDescription",
                           ClientOf(op.meta)->GetNetworkListDescription(op.ctx, {op.d.Id(), "", ""})));
  // The answer's name and description are deliberately not stored. Storing them would make the
  // statements in DescriptionResource below untrue.
  op.d.SetId(got.UniqueID);
  return Ok();
}

}  // namespace

// Ties the schema to the two functions above. The list must already exist, so creating this
// resource is an update on the platform, and Write serves both operations.
sdk::Resource DescriptionResource() {
  // Static because its address goes into the resource description below, and a local table would
  // be gone when this function returns.
  static const schemamap::Attrs rows{{
      schemamap::Attr("network_list_id", tf::RequiredText("Unique identifier of the network list")),
      schemamap::Attr("name", tf::RequiredText("The name to be assigned to the network list")),
      schemamap::Attr("description",
                      sdk::String().Required().Description("A description of the network list")),
  }};
  // The delete step succeeds without calling the platform, in keeping with the OnlyForgets text:
  // Terraform drops the resource and the list keeps what Write last sent.
  sdk::Resource r = schemamap::NewResource(
      {.log_key = "NETWORKLIST",
       .name = "Network List Description",
       .log_names = {{schemamap::Verb::kCreate, "resourceNetworkListDescriptionUpdate"}},
       .gone = Gone(),
       .import_id = tfplugin::value::ImportID({"id", "UNIQUE_ID"}),
       .attrs = &rows,
       .create = Write,
       .read = Read,
       .update = Write,
       .delete_ = [](schemamap::Op&) { return Ok(); },
       .destroys = tfplugin::value::Destroys::OnlyForgets("the list keeps the name and description last "
                                                          "written")});
  r.description = "Manages the name and description of an existing network list.";
  // The import takes the given text as the ID and leaves the rest to Read, which needs nothing but
  // the ID.
  r.importer = sdk::PassthroughImporter();
  // The ID is the list's: another list is another ID.
  r.id_unknown_on = {.keys = {"network_list_id"}};
  // The read confirms the list and writes nothing else.
  r.stated = {tfplugin::value::Stated::Text(
      "", "The read confirms the list and reads nothing back: a name or description changed on the platform "
          "by others shows no difference.")};
  // These texts and the three kNothing entries describe what Read does, which is to store the ID
  // alone. If Read begins to store a field, its entry here and the statement above must change
  // with it.
  r.import_stores = {
      .stores = "An import stores the list's ID alone: the read gives nothing back, so `network_list_id`, `name` "
                "and `description` stay empty.",
      .apply = "The plan after it updates all three, and the apply sends the configured name and description.",
      .match = "No configuration plans nothing after an import, since the platform's name and description cannot "
               "be read; the apply that follows only sends the configured ones again.",
      .attributes = {{"network_list_id", tfplugin::value::Stored::kNothing},
                      {"name", tfplugin::value::Stored::kNothing},
                      {"description", tfplugin::value::Stored::kNothing}}};
  return r;
}

}  // namespace tivrak::provider::products::networklists
