// tivrak_property_account_hostnames: the active property hostnames of the whole account, one
// request with the configured filters and sort order.
#include "apiclient/tumvel/tumvel.h"
#include "provider/core/typed/typed.h"
#include "provider/products/property/property.h"
#include "tfplugin/framework/validators.h"

namespace tivrak::provider::products::property {

namespace framework = tfplugin::framework;
namespace tumvel = apiclient::tumvel;
namespace value = tfplugin::value;
using framework::Computed;
using framework::String;

namespace {

// One row of the `hostnames` list. Each field has a computed attribute of the same name in the
// nested part of Schema(), and Read fills them all for every item of the answer.
struct AccountHostnameModel {
  String cname_from, contract_id, group_id;
  framework::Int64 latest_version;
  // The ten production and staging fields may be null, since the answer carries them as optional
  // values; the fields above them and the property fields are always set to a known value.
  String property_id, property_name, property_type, production_cert_type, production_cname_to,
      production_cname_type, production_edge_hostname_id, production_product_id, staging_cert_type,
      staging_cname_to, staging_cname_type, staging_edge_hostname_id, staging_product_id;
  // Repeats the field names by hand. A new field needs an entry here as well as its declaration,
  // its attribute in Schema() and its value in Read.
  TIVRAK_MODEL(AccountHostnameModel, cname_from, contract_id, group_id, latest_version, property_id,
               property_name, property_type, production_cert_type, production_cname_to, production_cname_type,
               production_edge_hostname_id, production_product_id, staging_cert_type, staging_cname_to,
               staging_cname_type, staging_edge_hostname_id, staging_product_id)
};

// The whole data source: filters and sort order going in, results coming out. Read takes the first
// six fields as input and writes only `account_id`, the three sort fields and `hostnames`.
struct AccountHostnamesModel {
  // `contract_id` and `group_id` here narrow the request; the fields of the same names in a row
  // say where that one hostname belongs, and are filled from the item rather than copied from
  // these.
  String contract_id, group_id, hostname, cname_to, network, sort, account_id;
  framework::List available_sort;
  String current_sort, default_sort;
  framework::Nested<std::vector<AccountHostnameModel>> hostnames;
  TIVRAK_MODEL(AccountHostnamesModel, contract_id, group_id, hostname, cname_to, network, sort, account_id,
               available_sort, current_sort, default_sort, hostnames)
};

// Declares the attributes that the two models above mirror name for name, so a rename has to be
// made in both places. It is handed to the factory as a function, not called here.
framework::Schema Schema() {
  // This text and the next two are each used twice, once for the production attribute and once for
  // the staging one, so they must stay true of both networks.
  const char* cert_type =
      "The certificate's provisioning type. Either `HARLO_MANAGED` for the certificates created with the "
      "Harlo "
      "(HARLO) API, `OSTREL` for the certificates created with the Dwelmor (OSTREL) API, or `DEFAULT` for "
      "the "
      "Domain Validation (DV) certificates created automatically. Note that you can't specify the `DEFAULT` "
      "value "
      "if your property hostname uses the `tivrakedge.net` edge hostname domain.";
  const char* cname_to =
      "The edge hostname you point the property hostname to so that you can start serving traffic through "
      "Tivrak "
      "servers. This member corresponds to the edge hostname object's edgeHostnameDomain member.";
  const char* product = "Identifies the product association on the network.";
  // `network` and `sort` are limited to listed values by validators, which matters because Read
  // turns their strings into API types without a check of its own. The `hostname` and `cname_to`
  // filters have no validator: their wildcard patterns go to the API as written. In the nested
  // list all attributes are computed, so a configuration can't set any part of a row.
  return {
      .description = "List active property hostnames for an account.",
      .attributes = {
          framework::StringAttribute("contract_id")
              .OptionalComputed()
              .Description("Unique identifier for the contract."),
          framework::StringAttribute("group_id")
              .OptionalComputed()
              .Description("Unique identifier for the group."),
          framework::StringAttribute("hostname")
              .Optional()
              .Description("Filter the results by `cnameFrom`. Supports wildcard matches with *."),
          framework::StringAttribute("cname_to")
              .Optional()
              .Description("Filter the results by edge hostname. Supports wildcard matches with *."),
          framework::StringAttribute("network")
              .Optional()
              .Validators({framework::StringOneOf({"STAGING", "PRODUCTION"})})
              .Description("Network of activated hostnames, either `STAGING` or `PRODUCTION`."),
          framework::StringAttribute("sort")
              .Optional()
              .Validators({framework::StringOneOf({"hostname:a", "hostname:d"})})
              .Description(
                  "Sort the results based on the cnameFrom value, either `hostname:a` for ascending or "
                  "`hostname:d` for descending order. The default is `hostname:a`."),
          Computed("account_id", "Identifies the prevailing account under which you requested the data."),
          framework::ListAttribute("available_sort", value::Type::String())
              .Computed()
              .Description("List of available sort options."),
          Computed("current_sort", "The current sort order applied to the results."),
          Computed("default_sort", "The default sort order for the results."),
          framework::ListNestedAttribute(
              "hostnames",
              {Computed("cname_from",
                        "The hostname that your end users see, indicated by the Host header in end user "
                        "requests."),
               Computed("contract_id",
                        "Identifies the prevailing contract under which you requested the data."),
               Computed("group_id", "Identifies the prevailing group under which you requested the data."),
               framework::Int64Attribute("latest_version")
                   .Computed()
                   .Description("Specifies the most recent version of the property."),
               Computed("property_id", "Unique identifier for the property."),
               Computed("property_name", "A unique, descriptive name for the property."),
               Computed(
                   "property_type",
                   "Specifies the type of the property. Either `TRADITIONAL` for properties where you pair "
                   "property hostnames with the property version, or `HOSTNAME_BUCKET` where you manage "
                   "property hostnames independently of the property version."),
               Computed("production_cert_type", cert_type), Computed("production_cname_to", cname_to),
               Computed("production_cname_type",
                        "Indicates the type of CNAME you used in the production network, either "
                        "`EDGE_HOSTNAME` or "
                        "`CUSTOM`."),
               Computed("production_edge_hostname_id",
                        "Identifies the edge hostname you mapped your traffic to on the production network."),
               Computed("production_product_id", product), Computed("staging_cert_type", cert_type),
               Computed("staging_cname_to", cname_to),
               Computed(
                   "staging_cname_type",
                   "Indicates the type of CNAME you used in the staging network, either `EDGE_HOSTNAME` or "
                   "`CUSTOM`."),
               Computed("staging_edge_hostname_id",
                        "Identifies the edge hostname you mapped your traffic to on the staging network."),
               Computed("staging_product_id", product)})
              .Computed()
              .Description("List of active property hostnames."),
      }};
}

// Keeps an absent value apart from an empty one: no value becomes null, while a present "" stays a
// known empty string. A hostname without a ProductionCnameTo, for example, shows a null
// `production_cname_to`.
String Optional(const std::optional<std::string>& v) { return v ? String::Known(*v) : String::Null(); }

// Sends the filters in a single request and copies the answer into the model. The filter fields of
// the model are left as they were configured. Any error returns early, with a diagnostic on the
// operation.
Status Read(typed::Op& op, AccountHostnamesModel& m) {
  apiclient::log::FromContext(op.ctx)->Debug("Account Hostnames DataSource Read");
  // One page: what the answer says of further pages is not followed.
  tumvel::ListActiveAccountHostnamesRequest req;
  // Plain conversions from string to the API's own types, here and for the network below. Nothing
  // is rejected at this point; the schema's validators are what restrict the values. No filter is
  // tested for being set either: each one goes into the request as ValueString() gives it.
  req.Sort = tumvel::SortOrder(m.sort.ValueString());
  req.Hostname = m.hostname.ValueString();
  req.CnameTo = m.cname_to.ValueString();
  req.Network = tumvel::ActivationNetwork(m.network.ValueString());
  req.ContractID = m.contract_id.ValueString();
  req.GroupID = m.group_id.ValueString();
  // The request is moved into the call, so `req` must not be read after this statement.
  Result<tumvel::ListActiveAccountHostnamesResponse> got =
      op.Client(tumvel::Client, true)->ListActiveAccountHostnames(op.ctx, std::move(req));
  // Comes before the first write to the model, so a failed request leaves all of its fields
  // untouched.
  if (!got.ok()) return op.AddError("Read Property Account Hostnames failed", got.error().Message());
  // The account and sort values are set as known even when the answer has them empty; only the
  // per-network fields of a row can turn null.
  m.account_id = String::Known(got->AccountID);
  m.current_sort = String::Known(got->CurrentSort);
  m.default_sort = String::Known(got->DefaultSort);
  // The sort options are first rebuilt as plain strings to match the list's String element type.
  // If the conversion reports an error, the read ends here, before any hostname is copied.
  TIVRAK_RETURN_IF_ERROR(op.Append(framework::ListValueFrom(
      value::Type::String(), std::vector<std::string>(got->AvailableSort.begin(), got->AvailableSort.end()),
      &m.available_sort)));
  // The list is created before the loop, so an answer without items gives an empty list rather
  // than an unset one. An expression over `hostnames` can then count zero entries.
  auto& out = m.hostnames.emplace();
  // Rows keep the order of the answer; the sorting is left to the API, and nothing is filtered or
  // merged here, so duplicates would show up as separate rows.
  for (const tumvel::ActiveAccountHostnameItem& h : got->Hostnames.Items) {
    // Designated initializers have to follow the declaration order of AccountHostnameModel, so
    // moving a field there means moving it here. Fields the API always sends go through Known(),
    // optional ones through Optional(); swapping one for the other changes whether a missing value
    // shows as null.
    out.push_back({.cname_from = String::Known(h.CnameFrom),
                   .contract_id = String::Known(h.ContractID),
                   .group_id = String::Known(h.GroupID),
                   .latest_version = framework::Int64::Known(h.LatestVersion),
                   .property_id = String::Known(h.PropertyID),
                   .property_name = String::Known(h.PropertyName),
                   .property_type = String::Known(h.PropertyType),
                   .production_cert_type = Optional(h.ProductionCertType),
                   .production_cname_to = Optional(h.ProductionCnameTo),
                   .production_cname_type = Optional(h.ProductionCnameType),
                   .production_edge_hostname_id = Optional(h.ProductionEdgeHostnameID),
                   .production_product_id = Optional(h.ProductionProductID),
                   .staging_cert_type = Optional(h.StagingCertType),
                   .staging_cname_to = Optional(h.StagingCnameTo),
                   .staging_cname_type = Optional(h.StagingCnameType),
                   .staging_edge_hostname_id = Optional(h.StagingEdgeHostnameID),
                   .staging_product_id = Optional(h.StagingProductID)});
  }
  return Ok();
}

}  // namespace

// Ties the model, Schema and Read together under the type name used in configurations; it is the
// one function here visible outside the file, the rest being in the unnamed namespace.
framework::DataSourceFactory NewAccountHostnamesDataSource() {
  // NothingMatches::Empty() goes with Read, which returns Ok() for an answer with no items:
  // filters that match no hostname are a valid result, not an error.
  return typed::NewDataSource<AccountHostnamesModel>({.type_name = "tivrak_property_account_hostnames",
                                                      .name = "Property Account Hostnames",
                                                      .schema = Schema,
                                                      .nothing_matches = typed::NothingMatches::Empty(),
                                                      .read = Read});
}

}  // namespace tivrak::provider::products::property
