// tivrak_sarn_resource (one resource by name) and tivrak_sarn_resources (every resource of a
// domain), on the typed resource model of model.h.
#include "apiclient/sarn/sarn.h"
#include "provider/core/typed/typed.h"
#include "provider/products/sarn/model.h"
#include "provider/products/sarn/sarn.h"

namespace tivrak::provider::products::sarn {

namespace {

// Reads SARN resources into Terraform state without changing them, either one by domain and name
// or all those of a domain. Each model's rows declare the schema and, through Copy, name the API
// member that fills an attribute. A read function fetches with the configured keys, fills the
// model and finishes with NeverNullLists. The single read borrows the list conversion GetResources
// for its links and instances, so both data sources shape nested blocks alike. The factories at
// the end bind a model, its schema and its read function together.
struct ResourceDataSourceModel {
  fw::String id, domain, resource_name;
  fw::String aggregation_type, constrained_property;
  fw::Float64 decay_rate;
  fw::String description, host_header, leader_string;
  fw::Float64 least_squares_decay, load_imbalance_percentage, max_u_multiplicative_increment;
  fw::String type;
  fw::Int64 upper_bound;
  Links links;
  fw::Nested<std::vector<ResourceInstanceModel>> resource_instances;
  using R = sapi::Resource;
  // Rows with Copy are tied to a member of the API resource. The domain and resource_name rows are
  // inputs, and links and resource_instances have no Copy because ReadResource assigns them
  // itself. The id is the bare name, not the "domain:name" form that the managed resource uses.
  TIVRAK_ROWS(
      ResourceDataSourceModel, TIVRAK_ATTR(id).Computed("The resource's name.").Copy(&R::Name),
      TIVRAK_ATTR(domain).Required("The name of the SARN domain that holds the resource.").With(typed::NotEmpty),
      TIVRAK_ATTR(resource_name)
          .Required("The name of the resource to read, as in its `name`; a name that the domain lacks fails "
                    "the read.")
          .With(typed::NotEmpty),
      TIVRAK_ATTR(aggregation_type)
          .Computed("How load numbers of several load servers are combined.")
          .Copy(&R::AggregationType),
      TIVRAK_ATTR(constrained_property)
          .Computed("The property the resource constrains.")
          .Copy(&R::ConstrainedProperty),
      TIVRAK_ATTR(decay_rate).Computed("Internal.").Copy(&R::DecayRate),
      TIVRAK_ATTR(description).Computed("A descriptive note.").Copy(&R::Description),
      TIVRAK_ATTR(host_header)
          .Computed("The host header used to fetch the load object.")
          .Copy(&R::HostHeader),
      TIVRAK_ATTR(leader_string).Computed("Text that comes before the load object.").Copy(&R::LeaderString),
      TIVRAK_ATTR(least_squares_decay).Computed("Internal.").Copy(&R::LeastSquaresDecay),
      TIVRAK_ATTR(load_imbalance_percentage)
          .Computed("The load imbalance factor.")
          .Copy(&R::LoadImbalancePercentage),
      TIVRAK_ATTR(max_u_multiplicative_increment).Computed("Internal.").Copy(&R::MaxUMultiplicativeIncrement),
      TIVRAK_ATTR(type).Computed("The kind of load-object format.").Copy(&R::Type),
      TIVRAK_ATTR(upper_bound)
          .Computed("The largest value allowed for any component of the load object.")
          .Copy(&R::UpperBound),
      TIVRAK_ATTR(links)
          .Computed("The API's links to the resource, each a relation (`rel`) and a URL (`href`).")
          .AsSet(),
      TIVRAK_ATTR(resource_instances)
          .Computed("One instance per datacenter: where the resource's load is read for that datacenter.")
          .AsSet())
};

Status ReadResource(typed::Op& op, ResourceDataSourceModel& m) {
  // Both keys are required and checked with NotEmpty in the rows above.
  Result<sapi::Resource> got =
      op.Client(sapi::Client)->GetResource(op.ctx, {m.domain.ValueString(), m.resource_name.ValueString()});
  if (!got.ok()) return op.AddAPIError("fetching SARN resource failed:", got.error());
  typed::FromAPI(*got, m);
  // GetResources works on lists, so the one resource goes in as a list of one and its converted
  // form is element 0. The result is a local value, which is why its nested parts can be moved out
  // below.
  DomainResourceModel read = GetResources({*got})[0];
  m.links = std::move(read.links);
  m.resource_instances = std::move(read.resource_instances);
  // This has to follow the two assignments above, since they would overwrite whatever it had done
  // to the lists.
  NeverNullLists(m);
  return Ok();
}

struct ResourcesModel {
  fw::String domain;
  fw::Nested<std::vector<DomainResourceModel>> resources;
  TIVRAK_ROWS(ResourcesModel,
              TIVRAK_ATTR(domain)
                  .Required("The name of the SARN domain whose resources are listed.")
                  .With(typed::NotEmpty),
              TIVRAK_ATTR(resources).Computed("Every resource of the domain.").AsSet())
};

// Here the whole answer goes through GetResources, so there is no scalar copying step as in
// ReadResource; the model holds only the domain and the converted list.
Status ReadResources(typed::Op& op, ResourcesModel& m) {
  Result<std::vector<sapi::Resource>> got =
      op.Client(sapi::Client)->ListResources(op.ctx, {m.domain.ValueString()});
  if (!got.ok()) return op.AddAPIError("fetching SARN resources failed: ", got.error());
  m.resources = GetResources(*got);
  NeverNullLists(m);
  return Ok();
}

}  // namespace

// Asking for one named resource that does not exist is declared an error, in line with
// ReadResource, which reports a failed fetch and leaves no empty result.
tfplugin::framework::DataSourceFactory ResourceDataSource() {
  return typed::NewDataSource<ResourceDataSourceModel>(
      {.type_name = "tivrak_sarn_resource",
       .name = "SARN Resource",
       .schema = [] { return typed::SchemaOf<ResourceDataSourceModel>("SARN Resource data source."); },
       .nothing_matches = typed::NothingMatches::Error(),
       .read = ReadResource});
}

// Unlike the single lookup, finding nothing is declared a valid outcome: `resources` is then
// empty. An unknown parent, named by `domain`, is declared separately from a domain that merely
// has no resources.
tfplugin::framework::DataSourceFactory ResourcesDataSource() {
  return typed::NewDataSource<ResourcesModel>(
      {.type_name = "tivrak_sarn_resources",
       .name = "SARN Resources",
       .schema = [] { return typed::SchemaOf<ResourcesModel>("SARN Resources data source"); },
       .nothing_matches = typed::NothingMatches::Empty("resources").UnknownParent({"domain"}),
       .read = ReadResources});
}

}  // namespace tivrak::provider::products::sarn
