/*
 * Turns the API's domain records into the typed models that the data sources serve. Copied fills
 * the fields whose rows name an API member, then the converter for that record sets by hand what
 * the rows leave out: lists of texts, nested load settings and lists whose elements need such work
 * themselves. PopulateDomain runs the converters over a whole domain, and the Get functions run
 * the same ones over a bare vector. They differ on empty input: PopulateDomain gives null, the Get
 * functions an empty vector.
 */
#include "provider/products/sarn/model.h"

#include <type_traits>

namespace tivrak::provider::products::sarn {

namespace {

namespace value = tfplugin::value;

// Null and empty input both come out as no elements, so a caller that must keep them apart tests
// IsNull first, as StringList does.
std::vector<value::Value> Texts(const json::List<std::string>& in) {
  std::vector<value::Value> out;
  out.reserve(in.size());
  for (const std::string& s : in) out.push_back(value::Value::String(s));
  return out;
}

// One element per API element; an absent or empty API list is null.
template <typename M, typename A, typename F>
fw::Nested<std::vector<M>> Each(const std::vector<A>& in, F convert) {
  // A plain vector has no null state, so absent and `[]` can't be told apart here. Inner can, and
  // turns `[]` into a known list of length 0.
  if (in.empty()) return fw::Nested<std::vector<M>>::Null();
  std::vector<M> out;
  out.reserve(in.size());
  for (const A& a : in) out.push_back(convert(a));
  return out;
}

// A list of records inside a record: null when the API left it out, else its elements.
template <typename M, typename A, typename F>
fw::Nested<std::vector<M>> Inner(const json::List<A>& in, F convert) {
  if (in.IsNull()) return fw::Nested<std::vector<M>>::Null();
  std::vector<M> out;
  out.reserve(in.size());
  for (const A& a : in) out.push_back(convert(a));
  return out;
}

// Fields whose rows have no Copy stay as the default constructor made them, so a converter assigns
// those after this call.
template <typename M, typename A>
M Copied(const A& a) {
  M m;
  typed::FromAPI(a, m);
  return m;
}

LivenessTestModel LivenessTest(const sapi::LivenessTest& t) {
  auto m = Copied<LivenessTestModel>(t);
  m.alternate_ca_certificates = StringList(t.AlternateCACertificates);
  // Always a list, empty when the API gives none.
  if (m.http_headers.IsNull()) m.http_headers = std::vector<HTTPHeaderModel>{};
  return m;
}

PropertyModel Property(const sapi::Property& p) {
  auto m = Copied<PropertyModel>(p);
  // The Copy rows have already filled these three lists, but elements copied that way lack the
  // fields without a Copy, such as rdata and servers. Replacing the lists runs the element
  // converters, which set them.
  m.liveness_tests = Inner<LivenessTestModel>(p.LivenessTests, LivenessTest);
  m.static_rr_sets = Inner<StaticRRSetModel>(p.StaticRRSets, [](const sapi::StaticRRSet& s) {
    auto r = Copied<StaticRRSetModel>(s);
    r.rdata = StringList(s.Rdata);
    return r;
  });
  m.traffic_targets = Inner<TrafficTargetModel>(p.TrafficTargets, [](const sapi::TrafficTarget& t) {
    auto r = Copied<TrafficTargetModel>(t);
    r.servers = StringList(t.Servers);
    return r;
  });
  return m;
}

DatacenterModel Datacenter(const sapi::Datacenter& dc) {
  auto m = Copied<DatacenterModel>(dc);
  if (const auto& lo = dc.DefaultLoadObject) {
    auto l = Copied<LoadObjectModel>(*lo);
    // Never null: an empty list when the API gives none.
    l.load_servers = fw::List::Known(value::Type::String(), Texts(lo->LoadServers));
    // The single record becomes a list of one. Without a record the field keeps the default that
    // Copied left.
    m.default_load_object = std::vector<LoadObjectModel>{std::move(l)};
  }
  return m;
}

template <typename Model, typename Api, typename AssignmentOf>
Model Map(const Api& map, AssignmentOf assignment) {
  auto m = Copied<Model>(map);
  // Without a default datacenter the record is still there, both fields null.
  DefaultDatacenterModel def;
  if (map.DefaultDatacenter) typed::FromAPI(*map.DefaultDatacenter, def);
  m.default_datacenter = def;
  using A = std::invoke_result_t<AssignmentOf, const typename decltype(map.Assignments)::value_type&>;
  m.assignments = Inner<A>(map.Assignments, assignment);
  return m;
}

DomainResourceModel Resource(const sapi::Resource& r) {
  auto m = Copied<DomainResourceModel>(r);
  m.resource_instances =
      Inner<ResourceInstanceModel>(r.ResourceInstances, [](const sapi::ResourceInstance& i) {
        auto out = Copied<ResourceInstanceModel>(i);
        // The API record keeps these three one level down, in Load, so the flat model's rows have
        // no direct member to copy. The object and port are set as known whatever they hold; the
        // servers can be null.
        out.load_object = fw::String::Known(i.Load.Object);
        out.load_object_port = fw::Int64::Known(i.Load.LoadObjectPort);
        out.load_servers = StringList(i.Load.LoadServers);
        return out;
      });
  return m;
}

// Unlike Each, keeps empty input as an empty vector and leaves it to the caller whether that means
// null.
template <typename M, typename A, typename F>
std::vector<M> All(const std::vector<A>& in, F convert) {
  std::vector<M> out;
  out.reserve(in.size());
  for (const A& a : in) out.push_back(convert(a));
  return out;
}

}  // namespace

fw::List StringList(const json::List<std::string>& in) {
  if (in.IsNull()) return fw::List::Null(value::Type::String());
  return fw::List::Known(value::Type::String(), Texts(in));
}

fw::Set StringSet(const json::List<std::string>& in) {
  if (in.IsNull()) return fw::Set::Null(value::Type::String());
  return fw::Set::Known(value::Type::String(), Texts(in));
}

std::vector<DatacenterModel> GetDatacenters(const std::vector<sapi::Datacenter>& in) {
  return All<DatacenterModel>(in, Datacenter);
}
std::vector<PropertyModel> GetProperties(const std::vector<sapi::Property>& in) {
  return All<PropertyModel>(in, Property);
}
std::vector<GeographicMapModel> GetGeographicMaps(const std::vector<sapi::GeoMap>& in) {
  return All<GeographicMapModel>(in, [](const sapi::GeoMap& g) {
    return Map<GeographicMapModel>(g, [](const sapi::GeoAssignment& a) {
      auto m = Copied<GeographicMapAssignmentModel>(a);
      m.countries = StringSet(a.Countries);
      return m;
    });
  });
}
std::vector<CIDRMapModel> GetCIDRMaps(const std::vector<sapi::CIDRMap>& in) {
  return All<CIDRMapModel>(in, [](const sapi::CIDRMap& c) {
    return Map<CIDRMapModel>(c, [](const sapi::CIDRAssignment& a) {
      auto m = Copied<CIDRMapAssignmentModel>(a);
      m.blocks = StringSet(a.Blocks);
      return m;
    });
  });
}
std::vector<ASMapModel> GetASMaps(const std::vector<sapi::ASMap>& in) {
  return All<ASMapModel>(in, [](const sapi::ASMap& as) {
    return Map<ASMapModel>(as, [](const sapi::ASAssignment& a) {
      auto m = Copied<ASMapAssignmentModel>(a);
      // Texts builds strings, so numbers get their own loop. The null and the known set both carry
      // the element type that the as_numbers row declares.
      if (a.ASNumbers.IsNull()) {
        m.as_numbers = fw::Set::Null(value::Type::Number());
      } else {
        std::vector<value::Value> numbers;
        for (int64_t n : a.ASNumbers) numbers.push_back(value::Value::Int(n));
        m.as_numbers = fw::Set::Known(value::Type::Number(), std::move(numbers));
      }
      return m;
    });
  });
}
std::vector<DomainResourceModel> GetResources(const std::vector<sapi::Resource>& in) {
  return All<DomainResourceModel>(in, Resource);
}

DomainDataSourceModel PopulateDomain(const sapi::Domain& d) {
  auto m = Copied<DomainDataSourceModel>(d);
  m.email_notification_list = StringList(d.EmailNotificationList);
  m.datacenters = Each<DatacenterModel>(d.Datacenters, Datacenter);
  m.properties = Each<PropertyModel>(d.Properties, Property);
  // GetCIDRMaps returns a plain vector, which would become a known empty list, so emptiness is
  // tested first to match what Each does for the other lists. Naming the type in both branches
  // gives the conditional one result type.
  m.cidr_maps =
      d.CIDRMaps.empty() ? decltype(m.cidr_maps)::Null() : decltype(m.cidr_maps)(GetCIDRMaps(d.CIDRMaps));
  m.geographic_maps = d.GeographicMaps.empty()
                          ? decltype(m.geographic_maps)::Null()
                          : decltype(m.geographic_maps)(GetGeographicMaps(d.GeographicMaps));
  m.resources = Each<DomainResourceModel>(d.Resources, Resource);
  m.as_maps = d.ASMaps.empty() ? decltype(m.as_maps)::Null() : decltype(m.as_maps)(GetASMaps(d.ASMaps));
  return m;
}

}  // namespace tivrak::provider::products::sarn
