// tivrak_sarn_asmap, tivrak_sarn_cidrmap and tivrak_sarn_geomap (one map by name) and
// tivrak_sarn_geomaps (every geographic map of a domain), on the typed map models of model.h.
#include <fmt/format.h>

#include "apiclient/sarn/sarn.h"
#include "provider/core/typed/typed.h"
#include "provider/products/sarn/model.h"
#include "provider/products/sarn/sarn.h"

namespace tivrak::provider::products::sarn {

namespace {

// One map of the domain: its name given, its parts read.
template <typename MapModelT>
struct MapDataSourceModel {
  fw::String domain, map_name;
  decltype(MapModelT::assignments) assignments;
  fw::Nested<DefaultDatacenterModel> default_datacenter;
  Links links;
  TIVRAK_ROWS(MapDataSourceModel,
              TIVRAK_ATTR(domain).Required("The name of the SARN domain that holds the map."),
              TIVRAK_ATTR(map_name).Required("The name of the map to read, as in its `name`."),
              TIVRAK_ATTR(assignments).Computed("Datacenters and the zones assigned to them."),
              TIVRAK_ATTR(default_datacenter).Computed("The datacenter of every zone no assignment covers."),
              TIVRAK_ATTR(links)
                  .Computed("The API's links to the map, each a relation (`rel`) and a URL (`href`).")
                  .AsSet())
};

// A kind of map: how it is fetched and turned into its model, and what a failure says.
template <typename Api, typename MapModelT, auto Get, auto Convert>
struct MapSource {
  using Model = MapDataSourceModel<MapModelT>;
  static Status Read(typed::Op& op, Model& m, const char* what) {
    Result<Api> got =
        (op.Client(sapi::Client).get()->*Get)(op.ctx, {m.map_name.ValueString(), m.domain.ValueString()});
    if (!got.ok()) return op.AddAPIError(fmt::format("fetching SARN {} map failed: ", what), got.error());
    MapModelT read = Convert(std::vector<Api>{*got})[0];
    m.assignments = std::move(read.assignments);
    m.default_datacenter = std::move(read.default_datacenter);
    m.links = std::move(read.links);
    return Ok();
  }
};

using GeoSource = MapSource<sapi::GeoMap, GeographicMapModel, &sapi::SARN::GetGeoMap, GetGeographicMaps>;
using CIDRSource = MapSource<sapi::CIDRMap, CIDRMapModel, &sapi::SARN::GetCIDRMap, GetCIDRMaps>;
using ASSource = MapSource<sapi::ASMap, ASMapModel, &sapi::SARN::GetASMap, GetASMaps>;

struct GeoMapsModel {
  fw::String domain;
  fw::Nested<std::vector<GeographicMapModel>> geo_maps;
  TIVRAK_ROWS(GeoMapsModel,
              TIVRAK_ATTR(domain).Required("The name of the SARN domain whose geographic maps are listed."),
              TIVRAK_ATTR(geo_maps).Computed("Every geographic map of the domain; null when it has none."))
};

Status ReadGeoMaps(typed::Op& op, GeoMapsModel& m) {
  Result<std::vector<sapi::GeoMap>> got =
      op.Client(sapi::Client)->ListGeoMaps(op.ctx, {m.domain.ValueString()});
  if (!got.ok()) return op.AddAPIError("fetching SARN geographic maps failed: ", got.error());
  m.geo_maps = GetGeographicMaps(*got);
  return Ok();
}

template <typename Source>
tfplugin::framework::DataSourceFactory MapDataSource(const char* type, const char* name, const char* what,
                                                     typed::NothingMatches nothing_matches,
                                                     const char* description) {
  using M = typename Source::Model;
  return typed::NewDataSource<M>({.type_name = type,
                                  .name = name,
                                  .schema = [description] { return typed::SchemaOf<M>(description); },
                                  .nothing_matches = std::move(nothing_matches),
                                  .read = [what](typed::Op& op, M& m) { return Source::Read(op, m, what); }});
}

}  // namespace

tfplugin::framework::DataSourceFactory GeoMapDataSource() {
  return MapDataSource<GeoSource>(
      "tivrak_sarn_geomap", "SARN Geographic Map", "Geographic", typed::NothingMatches::Error(),
      "Reads one geographic map of a SARN domain by name: the countries routed to each "
      "datacenter, and the datacenter for every other country.");
}
tfplugin::framework::DataSourceFactory CIDRMapDataSource() {
  return MapDataSource<CIDRSource>(
      "tivrak_sarn_cidrmap", "SARN CIDR Map", "CIDR", typed::NothingMatches::Error(),
      "Reads one CIDR map of a SARN domain by name: the CIDR blocks routed to each "
      "datacenter, and the datacenter for every other client.");
}
tfplugin::framework::DataSourceFactory ASMapDataSource() {
  return MapDataSource<ASSource>(
      "tivrak_sarn_asmap", "SARN AS Map", "AS", typed::NothingMatches::Error(),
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
       .nothing_matches = typed::NothingMatches::Error(),
       .read = ReadGeoMaps});
}

}  // namespace tivrak::provider::products::sarn
