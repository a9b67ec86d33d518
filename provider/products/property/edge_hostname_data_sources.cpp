// tivrak_edge_hostname (one edge hostname by name, with its DNS record) and tivrak_edge_hostnames
// (every edge hostname of a contract and group).
#include "apiclient/dorvu/dorvu.h"
#include "apiclient/tumvel/tumvel.h"
#include "provider/core/common/str/str.h"
#include "provider/core/typed/typed.h"
#include "provider/products/property/edgehostnames.h"

namespace tivrak::provider::products::property {

namespace framework = tfplugin::framework;
namespace tumvel = apiclient::tumvel;
namespace dorvu = apiclient::dorvu;
using common::str::AddPrefix;
using framework::String;

namespace {

// One entry of use_cases, shared by the models of both data sources. Its field names are those of
// the attributes in UseCasesAttribute, so the two have to change together.
struct UseCaseModel {
  String type, option, use_case;
  TIVRAK_MODEL(UseCaseModel, type, option, use_case)
};


// Both schemas take the attribute from here, which keeps the list the same in each; UseCasesFrom
// supplies its values.
framework::Attribute UseCasesAttribute() {
  return Computed(framework::ListNestedAttribute(
                      "use_cases", {Computed(framework::StringAttribute("type"),
                                             "Where the use case applies; GLOBAL is the only type."),
                                    Computed(framework::StringAttribute("option"),
                                             "The option chosen for the use case, such as BACKGROUND."),
                                    Computed(framework::StringAttribute("use_case"),
                                             "The name of the traffic use case, such as Download_Mode.")}),
                  "The traffic use cases the edge hostname is optimized for; empty when it has none.");
}

// Keeps the order of the answer. With no use cases the result is an empty vector and not null, as
// the attribute's description promises.
std::vector<UseCaseModel> UseCasesFrom(const std::vector<tumvel::UseCase>& cases) {
  std::vector<UseCaseModel> out;
  for (const auto& u : cases) {
    // The values are matched to type, option and use_case by position. All three are Strings, so
    // reordering the model's fields would still compile and silently swap the values.
    out.push_back({String::Known(u.Type), String::Known(u.Option), String::Known(u.UseCaseName)});
  }
  return out;
}

// Keeps "not set" apart from "set but empty": nullopt becomes null, while a present empty string
// stays a known empty value.
String Optional(const std::optional<std::string>& s) { return s ? String::Known(*s) : String::Null(); }

// The first three fields are the lookup key from the configuration, which EdgeHostnameRead uses
// but does not write. Of the rest, ttl, dns_zone and record_name come from the dorvu record and
// the others from the tumvel listing.
struct EdgeHostnameModel {
  String edge_hostname, contract_id, group_id;
  String edge_hostname_id, product_id, ip_behavior;
  framework::Int64 ttl;
  String dns_zone, record_name;
  framework::Nested<std::vector<UseCaseModel>> use_cases;
  String https_service_binding, status;
  TIVRAK_MODEL(EdgeHostnameModel, edge_hostname, contract_id, group_id, edge_hostname_id, product_id,
               ip_behavior, ttl, dns_zone, record_name, use_cases, https_service_binding, status)
};

// The three required attributes together select the edge hostname, and the computed ones are
// filled by EdgeHostnameRead. The attribute names are those of EdgeHostnameModel's fields, so a
// new attribute needs a field, an entry in its TIVRAK_MODEL list and an assignment in the read.
framework::Schema EdgeHostnameSchema() {
  return {
      .description = "Reads one edge hostname of a contract and group by its name.",
      .attributes = {
          framework::StringAttribute("edge_hostname")
              .Required()
              .Description("The edge hostname's full domain name, such as www.example.com.edge.tivrak.net, "
                           "matched exactly."),
          framework::StringAttribute("contract_id")
              .Required()
              .Description(
                  "The ID of the contract the edge hostname belongs to, with or without the ctr_ prefix."),
          framework::StringAttribute("group_id")
              .Required()
              .Description(
                  "The ID of the group the edge hostname belongs to, with or without the grp_ prefix."),
          Computed(framework::StringAttribute("edge_hostname_id"),
                   "The edge hostname's ID, with the ehn_ prefix."),
          Computed(framework::StringAttribute("product_id"),
                   "The ID of the product the edge hostname was created for."),
          Computed(framework::StringAttribute("ip_behavior"),
                   "The IP versions the edge hostname serves: IPV4, IPV6_PERFORMANCE or IPV6_COMPLIANCE."),
          Computed(framework::Int64Attribute("ttl"), "The time to live of the DNS record, in seconds."),
          Computed(framework::StringAttribute("dns_zone"),
                   "The platform's DNS zone that holds the edge hostname's record."),
          Computed(framework::StringAttribute("record_name"), "The record name within the zone."),
          UseCasesAttribute(),
          Computed(framework::StringAttribute("https_service_binding"),
                   "The HTTP versions announced in the DNS HTTPS record: H2, H3 or H2_AND_H3; null when none "
                   "is set."),
          Computed(framework::StringAttribute("status"),
                   "The state of the edge hostname on the platform, as the API reports it."),
      }};
}

// Fetches the listing that both reads start from. An ID may be configured bare or prefixed:
// contract "123" is sent as "ctr_123" and group "456" as "grp_456". The prefixed form goes into
// the request alone, so the model keeps the spelling the user configured.
Result<tumvel::GetEdgeHostnamesResponse> List(typed::Op& op, const String& contract, const String& group) {
  return op.Client(tumvel::Client, true)
      ->GetEdgeHostnames(op.ctx, {.ContractID = AddPrefix(contract.ValueString(), "ctr_"),
                                  .GroupID = AddPrefix(group.ValueString(), "grp_"),
                                  .Options = {}});
}

// Works in two steps: it finds the name in the listing of the contract and group, then uses the ID
// found there to fetch the DNS record from the other API. Each step that can fail comes before the
// first assignment to the model, so on an error the model is left as it came in.
Status EdgeHostnameRead(typed::Op& op, EdgeHostnameModel& m) {
  TIVRAK_ASSIGN_OR_RETURN(tumvel::GetEdgeHostnamesResponse got, List(op, m.contract_id, m.group_id));
  const std::string name = m.edge_hostname.ValueString();
  // Points into got, not to a copy, so got has to stay alive and unchanged until the last field is
  // read from it below.
  const tumvel::EdgeHostnameGetItem* found = nullptr;
  for (const auto& eh : got.EdgeHostnames.Items) {
    // The comparison is exact, including letter case and any trailing dot, and the first match
    // ends the search.
    if (eh.Domain == name) {
      found = &eh;
      break;
    }
  }
  // This check has to come before found is dereferenced. It also ends the read without a second
  // request when the name is not listed.
  if (found == nullptr) return Errorf("edge hostname {} not found", name);
  // The listing names the edge hostname by a prefixed text such as "ehn_12345", while the next
  // request takes the bare number, here 12345. An ID that cannot be converted ends the read with
  // that error.
  TIVRAK_ASSIGN_OR_RETURN(int64_t id, common::str::GetInt64ID(found->ID, "ehn_"));
  // The listing items are not used for the TTL, zone and record name; they come from this record.
  // It costs one more request per read, and a failure here fails the whole read even though the
  // name was found.
  TIVRAK_ASSIGN_OR_RETURN(
      dorvu::EdgeHostname record,
      op.Client(dorvu::Client)
          ->GetEdgeHostname(op.ctx, {.EdgeHostnameID = id, .IncludeDeliveryPolicy = std::nullopt}));
  // The ID is stored as the listing gives it, with its prefix, and not as the number used for the
  // request above.
  m.edge_hostname_id = String::Known(found->ID);
  m.product_id = String::Known(found->ProductID);
  m.ip_behavior = String::Known(found->IPVersionBehavior);
  m.ttl = framework::Int64::Known(record.TTL);
  m.dns_zone = String::Known(record.DNSZone);
  m.record_name = String::Known(record.RecordName);
  m.use_cases = UseCasesFrom(found->UseCases);
  // The binding may be missing from the answer, and then the attribute is null, unlike use_cases,
  // which is an empty list when there are none.
  m.https_service_binding = Optional(found->HTTPSServiceBinding);
  m.status = String::Known(found->Status);
  return Ok();
}

// One element of the edge_hostnames list, filled from a listing item alone. It therefore has no
// ttl, dns_zone or record_name, which EdgeHostnameRead gets through a separate request for its one
// hostname. The domain's prefix and suffix and the secure flag appear here and not in
// EdgeHostnameModel.
struct EdgeHostnameItemModel {
  String edge_hostname_id, edge_hostname, product_id, domain_prefix, domain_suffix, ip_behavior;
  framework::Bool secure;
  String status;
  framework::Nested<std::vector<UseCaseModel>> use_cases;
  String https_service_binding;
  TIVRAK_MODEL(EdgeHostnameItemModel, edge_hostname_id, edge_hostname, product_id, domain_prefix,
               domain_suffix, ip_behavior, secure, status, use_cases, https_service_binding)
};

// The two IDs are inputs that the read leaves as configured; the list is its whole result.
struct EdgeHostnamesModel {
  String contract_id, group_id;
  framework::Nested<std::vector<EdgeHostnameItemModel>> edge_hostnames;
  TIVRAK_MODEL(EdgeHostnamesModel, contract_id, group_id, edge_hostnames)
};

// The nested attributes carry the names of EdgeHostnameItemModel's fields, and a change to one
// side has to be made on the other. The order promised for the list holds because
// EdgeHostnamesRead appends the items as they arrive, without sorting.
framework::Schema EdgeHostnamesSchema() {
  return {
      .description = "Lists the edge hostnames of a contract and group.",
      .attributes = {
          framework::StringAttribute("contract_id")
              .Required()
              .Description(
                  "The ID of the contract whose edge hostnames are listed, with or without the ctr_ prefix."),
          framework::StringAttribute("group_id")
              .Required()
              .Description(
                  "The ID of the group whose edge hostnames are listed, with or without the grp_ prefix."),
          Computed(framework::ListNestedAttribute(
                       "edge_hostnames",
                       {Computed(framework::StringAttribute("edge_hostname_id"),
                                 "The edge hostname's ID, with the ehn_ prefix."),
                        Computed(framework::StringAttribute("edge_hostname"),
                                 "The edge hostname's full domain name."),
                        Computed(framework::StringAttribute("product_id"),
                                 "The ID of the product the edge hostname was created for."),
                        Computed(framework::StringAttribute("domain_prefix"),
                                 "The part of the domain name in front of the suffix."),
                        Computed(framework::StringAttribute("domain_suffix"),
                                 "The platform's domain suffix, such as edge.tivrak.net."),
                        Computed(framework::StringAttribute("ip_behavior"),
                                 "The IP versions the edge hostname serves: IPV4, IPV6_PERFORMANCE or "
                                 "IPV6_COMPLIANCE."),
                        Computed(framework::BoolAttribute("secure"), "Whether the edge hostname serves TLS."),
                        Computed(framework::StringAttribute("status"),
                                 "The state of the edge hostname on the platform, as the API reports it."),
                        UseCasesAttribute(),
                        Computed(framework::StringAttribute("https_service_binding"),
                                 "The HTTP versions announced in the DNS HTTPS record: H2, H3 or H2_AND_H3; "
                                 "null when none is set.")}),
                   "Every edge hostname of the contract and group, in the platform's order."),
      }};
}

// Makes a single request and copies each item it returns, with no filter. If the request fails,
// the error is returned before the model is touched.
Status EdgeHostnamesRead(typed::Op& op, EdgeHostnamesModel& m) {
  TIVRAK_ASSIGN_OR_RETURN(tumvel::GetEdgeHostnamesResponse got, List(op, m.contract_id, m.group_id));
  // The list is created before the loop, so an answer without items gives an empty list and not an
  // unset one. This fits the Empty setting with which the data source is registered.
  auto& items = m.edge_hostnames.emplace();
  for (const auto& eh : got.EdgeHostnames.Items) {
    // Designated initializers must follow the declaration order of EdgeHostnameItemModel, so
    // moving a field there means moving its line here. A field left out would compile and keep its
    // default value.
    items.push_back({.edge_hostname_id = String::Known(eh.ID),
                     .edge_hostname = String::Known(eh.Domain),
                     .product_id = String::Known(eh.ProductID),
                     .domain_prefix = String::Known(eh.DomainPrefix),
                     .domain_suffix = String::Known(eh.DomainSuffix),
                     .ip_behavior = String::Known(eh.IPVersionBehavior),
                     .secure = framework::Bool::Known(eh.Secure),
                     .status = String::Known(eh.Status),
                     .use_cases = UseCasesFrom(eh.UseCases),
                     .https_service_binding = Optional(eh.HTTPSServiceBinding)});
  }
  return Ok();
}

}  // namespace

// A name that matches nothing is an error here, in line with EdgeHostnameRead, which returns one
// when the listing lacks the name. The schema and read function must both belong to
// EdgeHostnameModel.
framework::DataSourceFactory NewEdgeHostnameDataSource() {
  return typed::NewDataSource<EdgeHostnameModel>({.type_name = "tivrak_edge_hostname",
                                                  .name = "Edge Hostname",
                                                  .schema = EdgeHostnameSchema,
                                                  .nothing_matches = typed::NothingMatches::Error(),
                                                  .read = EdgeHostnameRead});
}

// Unlike the lookup by name, finding nothing is a valid result here: edge_hostnames is then empty.
// The strings passed to Empty and UnknownParent repeat attribute names from the schema, so
// renaming an attribute means changing them too.
framework::DataSourceFactory NewEdgeHostnamesDataSource() {
  return typed::NewDataSource<EdgeHostnamesModel>(
      {.type_name = "tivrak_edge_hostnames",
       .name = "Edge Hostnames",
       .schema = EdgeHostnamesSchema,
       .nothing_matches =
           typed::NothingMatches::Empty("edge_hostnames").UnknownParent({"contract_id", "group_id"}),
       .read = EdgeHostnamesRead});
}

}  // namespace tivrak::provider::products::property
