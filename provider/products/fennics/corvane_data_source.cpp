// data tivrak_fennics_corvane: one load-balancing origin with the version the configuration names,
// or its highest version.
#include <fmt/format.h>

#include <algorithm>

#include "apiclient/fennics/fennics.h"
#include "apiclient/log/log.h"
#include "base/text.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/meta/meta.h"
#include "provider/core/schemamap/attrs.h"
#include "provider/core/schemamap/resource.h"
#include "provider/products/fennics/corvane.h"
#include "provider/products/fennics/operation.h"
#include "tfplugin/sdk/resource_data.h"

namespace tivrak::provider::products::fennics {

namespace sdk = tfplugin::sdk;
namespace tf = common::tf;
namespace api = apiclient::fennics;
using sdk::Val;

namespace {

// Raised only when the configuration names no version and the origin's list of versions is empty.
const Error ErrNoVersion = Error::New("no load balancer version found for origin");

// Marks an attribute as read-only output and gives it its text. The schema is taken by value and
// moved through the builder calls, so callers can pass a temporary such as sdk::String().
sdk::Schema Out(sdk::Schema s, std::string description) {
  return std::move(s).Computed().Description(std::move(description));
}

// Describes one element of data_centers. The values come from DataCenterElements, except
// state_or_province, which Centers sets itself. An attribute added here needs a value from one of
// the two.
sdk::Resource DataCenterOut() {
  return sdk::Block({
      {"city", Out(sdk::String(), "The city in which the data center is located.")},
      {"cloud_server_host_header_override",
       Out(sdk::Bool(), "Describes if cloud server host header is overridden")},
      {"cloud_service", Out(sdk::Bool(), "Describes if this datacenter is a cloud service")},
      {"continent", Out(sdk::String(), "The continent on which the data center is located")},
      {"country", Out(sdk::String(), "The country in which the data center is located")},
      {"hostname",
       Out(sdk::String(), "This should match the 'hostname' value defined for this datacenter in Tumvel")},
      {"latitude", Out(sdk::Float(),
                       "The latitude value for the data center. This member supports six decimal places "
                       "of precision.")},
      {"liveness_hosts",
       Out(sdk::SetOf(sdk::String()).Hash(sdk::HashWholeValue),
           "An array of strings that represent the origin servers used to poll the data centers in "
           "an corvane configuration. These servers support basic HTTP polling.")},
      {"longitude", Out(sdk::Float(),
                        "The longitude value for the data center. This member supports six decimal "
                        "places of precision.")},
      {"origin_id", Out(sdk::String(),
                        "The id of an origin that represents the data center. The conditional origin, "
                        "which is defined in the Tumvel API, must have an originType of either CUSTOMER "
                        "or DRAVIK")},
      {"percent", Out(sdk::Float(),
                      "The percent of traffic that is sent to the data center. The total for all data "
                      "centers must equal 100%.")},
      {"state_or_province",
       Out(sdk::String(), "The state, province, or region where the data center is located")},
  });
}

// Describes the element of liveness_settings, whose values come from LivenessElements. All members
// are outputs, so the defaults and limits in the texts describe the platform's behaviour and
// nothing here enforces them.
sdk::Resource LivenessOut() {
  return sdk::Block({
      {"host_header", Out(sdk::String(), "The Host header for the liveness HTTP request")},
      {"additional_headers", Out(sdk::MapOf(sdk::String()),
                                 "Maps additional case-insensitive HTTP header names "
                                 "included to the liveness testing requests")},
      {"interval", Out(sdk::Int(),
                       "Describes how often the liveness test will be performed. Optional defaults to 60 "
                       "seconds, minimum is 10 seconds.")},
      {"path", Out(sdk::String(),
                   "The path to the test object used for liveness testing. The function of the test "
                   "object is to help determine whether the data center is functioning.")},
      {"peer_certificate_verification",
       Out(sdk::Bool(), "Describes whether or not to validate the origin certificate for an HTTPS request")},
      {"port", Out(sdk::Int(),
                   "The port for the test object. The default port is 80, which is standard for HTTP. "
                   "Enter 443 if you are using HTTPS.")},
      {"protocol", Out(sdk::String(), "The protocol or scheme for the database, either HTTP or HTTPS.")},
      {"request_string", Out(sdk::String(), "The request which will be used for TCP(S) tests")},
      {"response_string", Out(sdk::String(), "The response which will be used for TCP(S) tests")},
      {"status_3xx_failure", Out(sdk::Bool(),
                                 "Set to true to mark the liveness test as failed when the request "
                                 "returns a 3xx (redirection) status code.")},
      {"status_4xx_failure", Out(sdk::Bool(),
                                 "Set to true to mark the liveness test as failed when the request "
                                 "returns a 4xx (client error) status code.")},
      {"status_5xx_failure", Out(sdk::Bool(),
                                 "Set to true to mark the liveness test as failed when the request "
                                 "returns a 5xx (server error) status code.")},
      {"timeout", Out(sdk::Float(),
                      "The number of seconds the system waits before failing the liveness test. The "
                      "default is 25 seconds.")},
  });
}

using LB = api::LoadBalancerVersion;

// Lists the data source's attributes and where their values come from. A row with From is copied
// out of the fetched version by op.Write. The rows without it, which are type, balancing_type,
// warnings, data_centers and liveness_settings, are handed to op.Write by name in Read. A new row
// needs one or the other, or it has no value. Because version is both optional and computed, the
// number chosen by Latest is written back for the user to see.
const schemamap::Attrs& Rows() {
  static const schemamap::Attrs rows{{
      schemamap::Attr("origin_id", tf::RequiredText("The conditional origin\u2019s unique identifier"))
          .From(&LB::OriginID),
      schemamap::Attr("version", sdk::Int()
                                     .Optional()
                                     .Computed()
                                     .Description("The load balancer configuration version; the highest one when "
                                                  "left out"))
          .From(&LB::Version),
      schemamap::Attr("description", Out(sdk::String(), "The load balancer configuration description"))
          .From(&LB::Description),
      schemamap::Attr("type", Out(sdk::String(), "The type of conditional origin")),
      schemamap::Attr("balancing_type", Out(sdk::String(),
                                            "The type of load balancing being performed. Options "
                                            "include WEIGHTED and PERFORMANCE")),
      schemamap::Attr("created_by", Out(sdk::String(),
                                        "The value which is set by the server at the time of creation "
                                        "and never subsequently changes"))
          .From(&LB::CreatedBy),
      schemamap::Attr("created_date",
                      Out(sdk::String(),
                          "The created date which is only set by the server the first time the load "
                          "balancer version is created. All subsequent responses will contain the same "
                          "value."))
          .From(&LB::CreatedDate),
      schemamap::Attr("deleted", Out(sdk::Bool(), "Describes if load balancer version has been deleted"))
          .From(&LB::Deleted),
      schemamap::Attr("immutable",
                      Out(sdk::Bool(),
                          "Denotes whether you can edit the load balancing version. The default setting "
                          "for this member is false. It automatically becomes true when the load "
                          "balancing version is activated for the first time."))
          .From(&LB::Immutable),
      schemamap::Attr("last_modified_by",
                      Out(sdk::String(),
                          "The last modification of load balancer configuration which is set by the "
                          "server"))
          .From(&LB::LastModifiedBy),
      schemamap::Attr("last_modified_date", Out(sdk::String(),
                                                "Describes when load balancer configuration has been "
                                                "modified for the last time"))
          .From(&LB::LastModifiedDate),
      schemamap::Attr("warnings", Out(sdk::String(),
                                      "Describes warnings during activation of load balancer "
                                      "configuration")),
      schemamap::Attr(
          "data_centers",
          Out(sdk::SetOf(DataCenterOut()).Hash(sdk::HashWholeValue),
              "The object containing information on conditional origins being used as data centers for an "
              "Corvane implementation. Only Conditional Origins with an originType of CUSTOMER or DRAVIK "
              "can be used as data centers in an corvane configuration.")),
      schemamap::Attr("liveness_settings",
                      Out(sdk::SetOf(LivenessOut()).Hash(sdk::HashWholeValue),
                          "The liveness settings are used to determine the health of each "
                          "load balanced data center defined in the data center list")),
  }};
  // The table is a function-local static, so the address that CorvaneDataSource stores stays valid
  // for the life of the program.
  return rows;
}

// Every member written: a missing number or state reads 0 or "".
Val Centers(const std::vector<api::DataCenter>& centers) {
  // Starts from the elements shared with the resource, which are expected to hold one entry per
  // data center in the same order, because the loop below pairs the two by index.
  Val elements = DataCenterElements(centers);
  std::vector<Val> out;
  for (size_t i = 0; i < centers.size(); ++i) {
    // Works on a copy of the element's map, adds the extra key and collects the result in a new
    // list, leaving the shared helper's value as it was.
    std::map<std::string, Val> m = elements.List()[i].Map();
    // An absent state or province is written as empty text rather than left out, so the key is
    // present on every element.
    m["state_or_province"] = Val(centers[i].StateOrProvince.value_or(""));
    out.emplace_back(std::move(m));
  }
  return Val(std::move(out));
}

// Finds the version to use when the configuration leaves it out, for example 3 for an origin with
// versions 1, 3 and 2. Deleted versions are not skipped here; Read checks that flag once it has
// fetched the version.
Result<int64_t> Latest(const Context& ctx, api::Fennics& client, const std::string& origin_id) {
  TIVRAK_ASSIGN_OR_RETURN(json::List<LB> versions,
                          client.ListLoadBalancerVersions(ctx, {.OriginID = origin_id}));
  // Checked before the search, because otherwise an origin without versions would yield 0 and Read
  // would go on to ask for version 0.
  if (versions.empty()) return Errorf("{}: {}", ErrNoVersion, origin_id);
  int64_t highest = 0;
  // Compares every entry instead of taking the first or last, so the result does not depend on the
  // order in which the platform lists them.
  for (const LB& v : versions) highest = std::max(highest, v.Version);
  return highest;
}

// Fetches the origin, settles the version number, fetches that version and writes both into the
// data. Each step returns its error at once, and the ID is set only after everything has been
// written.
Status Read(schemamap::Op& op) {
  auto client = ClientOf(op.meta);
  op.log().Debug("Reading Load Balancer");
  TIVRAK_ASSIGN_OR_RETURN(std::string origin_id, tf::GetStringValue("origin_id", op.d));
  // The origin is fetched as well as the version because the type attribute is taken from it.
  // Coming first, it also makes a failed origin lookup end the read before any version is
  // requested.
  TIVRAK_ASSIGN_OR_RETURN(api::Origin origin, client->GetOrigin(op.ctx, {.OriginID = origin_id}));
  Result<int64_t> version = tf::GetIntValue("version", op.d);
  if (!version.ok()) {
    // Only "not found" means that the version was left out. Another error, such as one from a
    // value that cannot be read, is returned instead of silently choosing the latest version.
    if (!Is(version.error(), tf::ErrNotFound())) return version.error();
    // Reuses the same Result, so from here on *version holds a number whichever way it was found,
    // and the later request, error text and ID all agree on it.
    version = Latest(op.ctx, *client, origin_id);
    if (!version.ok()) return version.error();
  }
  TIVRAK_ASSIGN_OR_RETURN(LB got,
                          client->GetLoadBalancerVersion(
                              op.ctx, {.OriginID = origin_id, .Version = *version, .ShouldValidate = true}));
  // A deleted version can still be returned by the request, so the flag is checked explicitly. The
  // number in the message tells the user which version was picked if none was configured.
  if (got.Deleted) return Errorf("specified load balancer version is deleted: {}", *version);
  // The warnings attribute is a single string, so the list is stored as JSON text, indented by one
  // space per level.
  Result<std::string> warnings = json::MarshalIndent(got.Warnings, "", " ");
  if (!warnings.ok()) return Errorf("cannot marshal json {}", warnings.error().Message());
  // The named values fill exactly the rows that have no From in Rows. Missing liveness settings
  // become an empty set, so a configuration can count or loop over the attribute without testing
  // for null first.
  TIVRAK_RETURN_IF_ERROR(
      op.Write(got, {{"type", Val(origin.Type.str())},
                     {"balancing_type", Val(got.BalancingType.str())},
                     {"warnings", Val(*warnings)},
                     {"data_centers", Centers(got.DataCenters)},
                     {"liveness_settings", got.LivenessSettings ? LivenessElements(*got.LivenessSettings)
                                                                : Val(std::vector<Val>{})}}));
  // Unlike the activation's ID, this one ends in the version, for example "lb_one:3". When no
  // version is configured, the ID therefore changes once a higher version appears.
  op.d.SetId(fmt::format("{}:{}", origin_id, *version));
  return Ok();
}

}  // namespace

// Ties the table and the read function together. The table is passed by address, so the data
// source and op.Write work from the same rows.
sdk::Resource CorvaneDataSource() {
  return schemamap::NewDataSource(
      {.log_key = "Fennics",
       .log_name = "dataCorvaneRead",
       .description = "Reads a load-balancing origin (corvane) with one of its versions, or the latest one.",
       .attrs = &Rows(),
       .nothing_matches = schemamap::NothingMatches::Error(),
       .read = Read});
}

}  // namespace tivrak::provider::products::fennics
