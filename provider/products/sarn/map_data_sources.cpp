// tivrak_sarn_asmap, tivrak_sarn_cidrmap and tivrak_sarn_geomap (one map by name) and
// tivrak_sarn_geomaps (every geographic map of a domain), on the typed map models of model.h.
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "apiclient/sarn/sarn.h"
#include "provider/core/typed/typed.h"
#include "provider/products/sarn/model.h"
#include "provider/products/sarn/sarn.h"

namespace tivrak::provider::products::sarn {

namespace {

// The maps read one at a time, and the listed geographic ones, hold the assignments in the
// platform's order; the AS map holds its links as a list.
constexpr MapShape kGeoShape{.links_as_set = true};
constexpr MapShape kASShape{};
constexpr MapShape kCIDRShape{.links_as_set = true};

// A map read in the domain's shape, its parts moved into `to`.
template <typename From, typename To>
void MoveParts(From&& from, To& to) {
  to.assignments = std::move(from.assignments);
  to.default_datacenter = std::move(from.default_datacenter);
  to.links = std::move(from.links);
}

// One map of the domain: its name given, its parts read.
template <typename Assignment, typename Api, MapShape kShape>
struct MapDataSourceModel {
  fw::String domain, map_name;
  fw::Nested<std::vector<Assignment>> assignments;
  fw::Nested<DefaultDatacenterModel> default_datacenter;
  Links links;
  static constexpr auto Fields() {
    using M = MapDataSourceModel;
    return std::tuple_cat(
        std::tuple{
            typed::Attr("domain", &M::domain)
                .Required("The name of the SARN domain that holds the map.")
                .With(typed::NotEmpty),
            typed::Attr("map_name", &M::map_name)
                .Required("The name of the map to read, as in its `name`.")
                .With(typed::NotEmpty)},
        MapPartRows<M, Api, kShape>());
  }
};

// A kind of map: how it is fetched and turned into its model, and what a failure says.
template <typename Api, typename Assignment, MapShape kShape, auto Get, auto Convert>
struct MapSource {
  using Model = MapDataSourceModel<Assignment, Api, kShape>;
  static Status Read(typed::Op& op, Model& m, const char* failed) {
    Result<Api> got =
        (op.Client(sapi::Client).get()->*Get)(op.ctx, {m.map_name.ValueString(), m.domain.ValueString()});
    if (!got.ok()) return op.AddAPIError(failed, got.error());
    MoveParts(Convert(std::vector<Api>{*got})[0], m);
    // The AS and CIDR maps served their parts as blocks; the geographic map never did.
    if constexpr (!std::is_same_v<Api, sapi::GeoMap>) NeverNullLists(m);
    return Ok();
  }
};

using GeoSource = MapSource<sapi::GeoMap, GeographicMapAssignmentModel, kGeoShape, &sapi::SARN::GetGeoMap,
                            GetGeographicMaps>;
using CIDRSource =
    MapSource<sapi::CIDRMap, CIDRMapAssignmentModel, kCIDRShape, &sapi::SARN::GetCIDRMap, GetCIDRMaps>;
using ASSource = MapSource<sapi::ASMap, ASMapAssignmentModel, kASShape, &sapi::SARN::GetASMap, GetASMaps>;

using ListedGeoMapModel = MapModel<GeographicMapAssignmentModel, sapi::GeoMap, kGeoShape>;

struct GeoMapsModel {
  fw::String domain;
  fw::Nested<std::vector<ListedGeoMapModel>> geo_maps;
  TIVRAK_ROWS(GeoMapsModel,
              TIVRAK_ATTR(domain)
                  .Required("The name of the SARN domain whose geographic maps are listed.")
                  .With(typed::NotEmpty),
              TIVRAK_ATTR(geo_maps).Computed("Every geographic map of the domain; null when it has none."))
};

Status ReadGeoMaps(typed::Op& op, GeoMapsModel& m) {
  Result<std::vector<sapi::GeoMap>> got =
      op.Client(sapi::Client)->ListGeoMaps(op.ctx, {m.domain.ValueString()});
  if (!got.ok()) return op.AddAPIError("fetching SARN Geographic maps failed: ", got.error());
  std::vector<ListedGeoMapModel> maps;
  for (GeographicMapModel& read : GetGeographicMaps(*got)) {
    ListedGeoMapModel& listed = maps.emplace_back();
    listed.name = std::move(read.name);
    MoveParts(std::move(read), listed);
  }
  // A domain without geographic maps has none to list: null, not an empty list.
  m.geo_maps = maps.empty() ? decltype(m.geo_maps)::Null() : decltype(m.geo_maps)(std::move(maps));
  return Ok();
}

template <typename Source>
tfplugin::framework::DataSourceFactory MapDataSource(const char* type, const char* name, const char* failed,
                                                     typed::NothingMatches nothing_matches,
                                                     const char* description) {
  using M = typename Source::Model;
  return typed::NewDataSource<M>({.type_name = type,
                                  .name = name,
                                  .schema = [description] { return typed::SchemaOf<M>(description); },
                                  .nothing_matches = std::move(nothing_matches),
                                  .read = [failed](typed::Op& op, M& m) { return Source::Read(op, m, failed); }});
}

}  // namespace

tfplugin::framework::DataSourceFactory GeoMapDataSource() {
  return MapDataSource<GeoSource>(
      "tivrak_sarn_geomap", "SARN Geographic Map", "fetching SARN Geographic map failed: ",
      typed::NothingMatches::Error(),
      "Reads one geographic map of a SARN domain by name: the countries routed to each "
      "datacenter, and the datacenter for every other country.");
}
tfplugin::framework::DataSourceFactory CIDRMapDataSource() {
  return MapDataSource<CIDRSource>(
      "tivrak_sarn_cidrmap", "SARN CIDR Map", "fetching SARN CIDRMap failed: ", typed::NothingMatches::Error(),
      "Reads one CIDR map of a SARN domain by name: the CIDR blocks routed to each "
      "datacenter, and the datacenter for every other client.");
}
tfplugin::framework::DataSourceFactory ASMapDataSource() {
  return MapDataSource<ASSource>(
      "tivrak_sarn_asmap", "SARN AS Map", "fetching SARN ASMap failed: ", typed::NothingMatches::Error(),
      "Reads one autonomous-system map of a SARN domain by name: the AS numbers routed "
      "to each datacenter, and the datacenter for every other client.");
}
tfplugin::framework::DataSourceFactory GeoMapsDataSource() {
  return typed::NewDataSource<GeoMapsModel>(
      {.type_name = "tivrak_sarn_geomaps",
       .name = "SARN Geographic Maps",
       .schema =
           [] {
             return typed::SchemaOf<GeoMapsModel>(
                 "Lists every geographic map of a SARN domain, each with its countries per datacenter.");
           },
       .nothing_matches = typed::NothingMatches::Null("geo_maps").UnknownParent({"domain"}),
       .read = ReadGeoMaps});
}

}  // namespace tivrak::provider::products::sarn
