// tivrak_sarn_datacenter, tivrak_sarn_datacenters and tivrak_sarn_default_datacenter: one
// datacenter by ID, all of a domain's, and one of its three default datacenters (which the
// platform hands out by creating it when it is missing).
#include <fmt/format.h>

#include "apiclient/sarn/sarn.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/schemamap/attrs.h"
#include "provider/core/schemamap/resource.h"
#include "provider/products/sarn/operation.h"
#include "provider/products/sarn/sarn.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::provider::products::sarn {

namespace {

namespace api = apiclient::sarn;
namespace sdk = tfplugin::sdk;
namespace tf = common::tf;
using sdk::Diagnostics;
using sdk::Val;

using DC = api::Datacenter;
using schemamap::Attr;

// The fifteen attributes of a datacenter as both data sources show it; the two differ only in
// the wording of `country`.
schemamap::Attrs DatacenterRows(const char* country) {
  const auto text = [](const char* d) { return sdk::String().Computed().Description(d); };
  // The two nested tables are static because the rows below keep their addresses through `Nested`;
  // as locals they would be gone once the function returned. They do not depend on `country`, so
  // both callers can share them.
  static const schemamap::Attrs links{{
      Attr("rel", text("Indicates the link relationship of the object.")).From(&api::Link::Rel),
      Attr("href", text("A hypermedia link to the complete URL that uniquely defines a resource."))
          .From(&api::Link::Href),
  }};
  static const schemamap::Attrs load{{
      Attr("load_object", text("Specifies the load object that SARN requests."))
          .From(&api::LoadObject::Object),
      Attr("load_object_port",
           sdk::Int().Computed().Description("Specifies the TCP port to connect to when requesting the load "
                                             "object."))
          .From(&api::LoadObject::LoadObjectPort),
      Attr("load_servers",
           sdk::SetOf(sdk::String())
               .Computed()
               .Description("Specifies the list of servers to requests the load object from."))
          .From(&api::LoadObject::LoadServers),
  }};
  // One text describes both cloud server attributes below.
  const auto balances = "Balances load between two or more servers in a cloud environment.";
  // This outer table is built anew on each call because `country` varies, which is why the two
  // callers each hold their result in a static of their own.
  return schemamap::Attrs{{
      Attr("nickname", text("A descriptive label for the datacenter.")).From(&DC::Nickname),
      Attr("score_penalty", sdk::Int().Computed().Description("Influences the score for a datacenter."))
          .From(&DC::ScorePenalty),
      Attr("city", text("The name of the city where the data center is located.")).From(&DC::City),
      Attr("state_or_province",
           text("Specifies a two-letter ISO 3166 country code for the state of province, "
                "where the data center is located."))
          .From(&DC::StateOrProvince),
      Attr("country", text(country)).From(&DC::Country),
      Attr("latitude",
           sdk::Float().Computed().Description("Specifies the geographic latitude of the data center's "
                                               "position."))
          .From(&DC::Latitude),
      Attr("longitude",
           sdk::Float().Computed().Description("Specifies the geographic longitude of the data center's "
                                               "position."))
          .From(&DC::Longitude),
      Attr("clone_of", sdk::Int().Computed().Description(
                           "Identifies the data center's ID of which this data center is a clone."))
          .From(&DC::CloneOf),
      Attr("virtual", sdk::Bool().Computed().Description(
                          "Indicates whether or not the data center is virtual or physical."))
          .From(&DC::Virtual),
      Attr("default_load_object",
           sdk::ListOf(sdk::Block(load.Schema()))
               .Computed()
               .Description("Specifies the load reporting interface between you and the SARN system."))
          .Nested(&DC::DefaultLoadObject, &load),
      Attr("continent", text("A two-letter code that specifies the continent where the data center maps to."))
          .From(&DC::Continent),
      Attr("servermonitor_pool", text("The name of the pool from which servermonitors are drawn for liveness "
                                      "tests in this datacenter. If "
                                      "omitted (null), the domain-wide default is used. (If no domain-wide "
                                      "default is specified, the pool "
                                      "used is all servermonitors in the same continent as the datacenter.)"))
          .From(&DC::ServermonitorPool),
      Attr("cloud_server_targeting", sdk::Bool().Computed().Description(balances))
          .From(&DC::CloudServerTargeting),
      Attr("cloud_server_host_header_override", sdk::Bool().Computed().Description(balances))
          .From(&DC::CloudServerHostHeaderOverride),
      Attr("links", sdk::ListOf(sdk::Block(links.Schema()))
                        .Computed()
                        .Description("Provides a URL path that allows direct navigation to a data center."))
          .Nested(&DC::Links, &links),
  }};
}

// The rows of the single data source, built on first use. Its schema and the values ReadOne writes
// both come from this table, so an attribute added in DatacenterRows appears in both at once.
const schemamap::Attrs& OneRows() {
  static const schemamap::Attrs rows = DatacenterRows(
      "A two-letter ISO 3166 contry code that specifies the country where the data center is located.");
  return rows;
}

// The same for each entry of the list data source. `datacenter_id` is not among the rows, so the
// entry schema and ReadAll each add it by hand and have to stay in step.
const schemamap::Attrs& EachRows() {
  static const schemamap::Attrs rows = DatacenterRows(
      "A two-letter ISO 3166 country code that specifies the country where the data center is located.");
  return rows;
}

constexpr const char* kDatacenterIDText = "A unique identifier for an existing data center in the domain.";

// Reads the two arguments, fetches the datacenter and copies it into state through OneRows. Each
// failure gets a prefix naming the step that failed. An ID of 0 counts as not given: it stops at
// the `datacenter_id` lookup with "value not found", before a request is made.
Status ReadOne(schemamap::Op& step) {
  sdk::ResourceData& d = step.d;
  step.log().Debugf("Fetching a datacenter");
  Result<std::string> domain = tf::GetStringValue("domain", d);
  if (!domain.ok())
    return step.Append(Fail(fmt::format("could not get 'domain' attribute: {}", domain.error().Message())));
  Result<int64_t> id = tf::GetIntValue("datacenter_id", d);
  if (!id.ok())
    return step.Append(
        Fail(fmt::format("could not get 'datacenter_id' attribute: {}", id.error().Message())));
  Result<api::Datacenter> dc =
      step.Client(api::Client)->GetDatacenter(step.ctx, {static_cast<int>(*id), *domain});
  if (!dc.ok()) return step.Append(Fail(fmt::format("could not get datacenter: {}", dc.error().Message())));
  // The rows hold neither `domain` nor `datacenter_id`, so this leaves both as configured.
  if (Status st = tf::SetAttrs(d, OneRows().Values(*dc)); !st.ok())
    return step.Append(Fail(fmt::format("could not set attributes: {}", st.error().Message())));
  // The ID is set last, after the attributes have been stored without error. Domain "shop.example"
  // with datacenter 3131 gives "shop.example:3131", the same form the datacenter resource uses for
  // its own ID.
  d.SetId(fmt::format("{}:{}", *domain, *id));
  return Ok();
}

// Lists the datacenters of a domain and writes them as one attribute, in the order the API
// answered them. Unlike ReadOne, it passes errors on without a prefix of its own.
Status ReadAll(schemamap::Op& step) {
  sdk::ResourceData& d = step.d;
  step.log().Debugf("Fetching datacenters");
  Result<std::string> domain = tf::GetStringValue("domain", d);
  if (!domain.ok()) return step.Append(Fail(domain.error()));
  Result<std::vector<api::Datacenter>> all = step.Client(api::Client)->ListDatacenters(step.ctx, {*domain});
  if (!all.ok()) return step.Append(Fail(all.error()));
  std::vector<Val> out;
  for (const api::Datacenter& dc : *all) {
    std::map<std::string, Val> v = EachRows().Values(dc);
    // The number is added here because EachRows leaves it out; the key must match the one
    // DatacentersDataSource adds to the entry schema.
    v.emplace("datacenter_id", Val::Int64(dc.DatacenterID));
    out.push_back(Val(std::move(v)));
  }
  // A domain without datacenters still gets here, and an empty list is written.
  if (Status st = tf::SetAttrs(d, {{"datacenters", Val(out)}}); !st.ok())
    return step.Append(Fail(st.error()));
  // The result covers the whole domain, so the domain name alone is the ID.
  d.SetId(*domain);
  return Ok();
}

// The numbers accepted for `datacenter`: 5400, 5401 and 5402. Their order here is the order in
// which the validation error lists them. A number added here also needs a case in ReadDefault, or
// it would pass validation and then be refused there.
const std::vector<int64_t>& DefaultIDs() {
  static const std::vector<int64_t> ids = {api::MapsDefaultDatacenterID, api::IPv4DefaultDatacenterID,
                                           api::IPv6DefaultDatacenterID};
  return ids;
}

// Asks the client for one of the three default datacenters and stores its nickname and number.
// Although this is a read, it can change the platform, since each of the client calls creates the
// datacenter when the domain lacks it.
Status ReadDefault(schemamap::Op& step) {
  sdk::ResourceData& d = step.d;
  auto client = step.Client(api::Client);
  Result<std::string> domain = tf::GetStringValue("domain", d);
  if (!domain.ok()) {
    step.log().Errorf("[Error] SARN dataSourceSARNDefaultDatacenterRead: Domain not initialized");
    return step.Append(Fail(domain.error()));
  }
  // The schema gives `datacenter` a default, so a number is there even when the configuration
  // leaves it out.
  const int64_t number = d.Get("datacenter").Int();
  step.log().Debug("Start Default Datacenter Retrieval", "domain", *domain, "dcid", number);
  const std::string invalid = fmt::format(
      "[Error] SARN dataSourceSARNDefaultDatacenterRead: invalid Default Datacenter {} in configuration",
      number);
  // The result starts out as an error because it needs some value before the switch; each of the
  // three cases replaces it, and the default case returns without using it.
  Result<api::Datacenter> dc = Error::New(invalid);
  // Each number has a client call of its own. Validation against DefaultIDs refuses other numbers
  // earlier, which leaves the default case as a second barrier.
  switch (number) {
    case api::MapsDefaultDatacenterID:
      dc = client->CreateMapsDefaultDatacenter(step.ctx, *domain);
      break;
    case api::IPv4DefaultDatacenterID:
      dc = client->CreateIPv4DefaultDatacenter(step.ctx, *domain);
      break;
    case api::IPv6DefaultDatacenterID:
      dc = client->CreateIPv6DefaultDatacenter(step.ctx, *domain);
      break;
    default:
      return step.Append(Fail(invalid));
  }
  if (!dc.ok()) {
    // A domain the platform does not hold fails the request as well: say so, not that the number is wrong.
    if (Is(dc.error(), api::ErrNotFound) || Is(dc.error(), api::ErrDomainNotFound)) {
      // A second request settles what was not found. Only if the domain lookup is itself answered
      // with not found does the message blame the domain; if it succeeds or fails in another way,
      // control falls through to the general message below. The detail carries the first error in
      // both cases.
      Result<api::Domain> held = client->GetDomain(step.ctx, {*domain});
      if (!held.ok() && Is(held.error(), api::ErrNotFound)) {
        return step.Append(
            Fail(fmt::format("[Error] SARN dataSourceSARNDefaultDatacenterRead: domain {} not found", *domain),
                 dc.error().Message()));
      }
    }
    // Any other failure ends here, a refused creation included, so the summary speaks of an
    // invalid datacenter even for a valid number such as 5401. The platform's own reason is in the
    // detail.
    return step.Append(Fail(invalid, dc.error().Message()));
  }
  if (Status st = d.Set("nickname", Val(dc->Nickname)); !st.ok())
    return step.Append(
        Fail("SARN dataSourceSARNDefaultDatacenterRead: setting nickname failed.", st.error().Message()));
  // This takes the number from the answer, not from the configuration.
  if (Status st = d.Set("datacenter_id", Val::Int64(dc->DatacenterID)); !st.ok())
    return step.Append(Fail("SARN dataSourceSARNDefaultDatacenterRead: setting datacenter id failed.",
                            st.error().Message()));
  // Three parts keep this ID distinct from the two-part one of ReadOne: domain "shop.example" with
  // the default number gives "shop.example:default_datcenter:5400". The middle part must stay
  // exactly as written, since the ID is stored in state and the end-to-end test compares it in
  // full.
  const std::string id = fmt::format("{}:{}:{}", *domain, "default_datcenter", dc->DatacenterID);
  step.log().Debugf("DataSourceSARNDefaultDatacenterRead: generated Default DC Resource Id: {}", id);
  d.SetId(id);
  return Ok();
}

// Fills in what the three definitions have in common and what differs in their reads. The
// description and schema are left empty, so each caller has to set both before it passes the
// definition to NewDataSource.
schemamap::DataSourceDef Def(std::string log_name, schemamap::NothingMatches nothing_matches,
                             schemamap::OpFunc read) {
  return {.log_key = "Tivrak SARN",
          .log_name = std::move(log_name),
          .nothing_matches = std::move(nothing_matches),
          .read = std::move(read)};
}

}  // namespace

// Takes the shared rows as computed attributes and adds the two arguments that ReadOne looks up.
// As a single datacenter is asked for by number, finding none is declared an error, where the list
// below declares an empty result.
tfplugin::sdk::Resource DatacenterDataSource() {
  schemamap::DataSourceDef def = Def("dataSARNDatacenterRead", schemamap::NothingMatches::Error(), ReadOne);
  def.description = "One datacenter of a SARN domain, by its ID.";
  def.schema = OneRows().Schema();
  def.schema.emplace("domain", tf::RequiredText("SARN domain name."));
  def.schema.insert_or_assign("datacenter_id", sdk::Int().Required().Description(kDatacenterIDText));
  return schemamap::NewDataSource(std::move(def));
}

// Builds the schema of one entry first, then nests it under `datacenters`. The entry is a copy of
// the shared rows, so adding the number to it leaves EachRows unchanged.
tfplugin::sdk::Resource DatacentersDataSource() {
  sdk::SchemaMap entry = EachRows().Schema();
  entry.emplace("datacenter_id", sdk::Int().Required().Description(kDatacenterIDText));
  schemamap::DataSourceDef def = Def("dataSARNDatacentersRead",
                                     schemamap::NothingMatches::Empty("datacenters").UnknownParent({"domain"}), ReadAll);
  def.description = "Every datacenter of a SARN domain.";
  def.schema = {
      {"domain", tf::RequiredText("SARN domain name")},
      {"datacenters", sdk::ListOf(sdk::Block(std::move(entry)))
                          .Computed()
                          .Description("Contains information about the set of data centers assigned to this "
                                       "domain.")},
  };
  // The definition is moved, so nothing may read `def` after this.
  return schemamap::NewDataSource(std::move(def));
}

tfplugin::sdk::Resource DefaultDatacenterDataSource() {
  // The client creates the default datacenter a domain lacks before it answers it.
  schemamap::DataSourceDef def =
      Def("dataSourceSARNDefaultDatacenterRead",
          schemamap::NothingMatches::Creates("the default datacenter asked for in the domain")
              .UnknownParent({"domain"}),
          ReadDefault);
  def.description =
      "One of the three default datacenters of a SARN domain: the one that maps use, the IPv4 selector or "
      "the IPv6 selector.";
  // With `datacenter` left out, 5400 is used and the maps datacenter is read. A value such as 5403
  // is refused by the validator, so the plan fails before ReadDefault could create anything.
  def.schema = {
      {"domain", tf::RequiredText("The name of the domain.")},
      {"datacenter", sdk::Int()
                         .Optional()
                         .Default(static_cast<int64_t>(api::MapsDefaultDatacenterID))
                         .Validate(sdk::IntInSlice(DefaultIDs()))
                         .Description("Which default datacenter: 5400 for the one that maps use, 5401 for "
                                      "the IPv4 selector, 5402 for the IPv6 selector.")},
      {"datacenter_id", sdk::Int().Computed().Description(
                            "The ID of the chosen default datacenter, the same as `datacenter`.")},
      {"nickname", sdk::String().Computed().Description(
                       "A label for that datacenter, for people to read; routing follows `datacenter_id`.")},
  };
  return schemamap::NewDataSource(std::move(def));
}

}  // namespace tivrak::provider::products::sarn
