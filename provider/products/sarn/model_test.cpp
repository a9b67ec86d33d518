// The conversions of a domain record into the typed model: null against empty, widening, order.
#include "provider/products/sarn/model.h"

#include <gtest/gtest.h>

namespace tivrak::provider::products::sarn {
namespace {

// Runs the text through the JSON decoder rather than filling the record by hand, so an absent key
// and an empty list reach PopulateDomain exactly as decoding leaves them. EXPECT_TRUE notes a
// failed decode without stopping, so the caller still gets `d` and its later checks run on
// whatever was decoded.
sapi::Domain Decoded(const std::string& text) {
  sapi::Domain d;
  Status st = json::Unmarshal(text, d);
  EXPECT_TRUE(st.ok()) << st.error().Message();
  return d;
}

TEST(ModelTest, AnAlmostEmptyDomainReadsKnownZerosAndNullLists) {
  DomainDataSourceModel m = PopulateDomain(Decoded(R"({"name":"d.sarn.net","type":"basic"})"));
  // The input has no ID of its own: the model's ID is taken from the domain's name.
  EXPECT_EQ(m.id.ValueString(), "d.sarn.net");
  EXPECT_EQ(m.name.ValueString(), "d.sarn.net");
  // Absent numbers come out as a known 0, while the absent signing algorithm, lists and nested
  // records below come out null.
  EXPECT_TRUE(m.default_error_penalty.IsKnown());
  EXPECT_EQ(m.default_error_penalty.ValueInt64(), 0);
  EXPECT_TRUE(m.round_robin_prefix.IsKnown());
  EXPECT_TRUE(m.sign_and_serve_algorithm.IsNull());
  EXPECT_TRUE(m.email_notification_list.IsNull());
  EXPECT_TRUE(m.status.IsNull());
  EXPECT_TRUE(m.datacenters.IsNull());
  EXPECT_TRUE(m.properties.IsNull());
  EXPECT_TRUE(m.resources.IsNull());
  EXPECT_TRUE(m.geographic_maps.IsNull());
  EXPECT_TRUE(m.cidr_maps.IsNull());
  EXPECT_TRUE(m.as_maps.IsNull());
}

TEST(ModelTest, NestedRecordsKeepOrderAndTellNullFromEmpty) {
  DomainDataSourceModel m = PopulateDomain(Decoded(R"({
    "name": "d.sarn.net", "type": "weighted", "signAndServeAlgorithm": "ED25519",
    "emailNotificationList": [], "defaultUnreachableThreshold": 0.1, "minPingableRegionFraction": 0.2,
    "status": {"propagationStatus": "COMPLETE", "message": "done"},
    "datacenters": [
      {"datacenterId": 3132, "nickname": "second"},
      {"datacenterId": 3131, "nickname": "first", "defaultLoadObject": {"loadObject": "/load", "loadObjectPort": 80}}
    ],
    "properties": [{"name": "www", "trafficTargets": [{"datacenterId": 3131, "precedence": 0}, {"datacenterId": 3132}],
                    "livenessTests": [{"name": "http", "testTimeout": 0.1}]}],
    "geographicMaps": [{"name": "geo", "assignments": [{"datacenterId": 3131, "nickname": "first"}]}],
    "asMaps": [{"name": "as", "defaultDatacenter": {"datacenterId": 5400, "nickname": "default"},
                "assignments": [{"datacenterId": 3131, "asNumbers": [12222, 16702]}]}],
    "resources": [{"name": "r", "resourceInstances": [{"datacenterId": 3131, "loadObject": "/x", "loadServers": ["a"]}]}]
  })"));
  EXPECT_EQ(m.sign_and_serve_algorithm.ValueString(), "ED25519");
  EXPECT_TRUE(m.email_notification_list.IsKnown());
  EXPECT_TRUE(m.email_notification_list.Elements().empty());
  // The field is single precision and is widened as it stands: 0.1f becomes 0.10000000149011612,
  // so comparing with the literal 0.1 would fail. FromFloat32 in operation.h, which yields 0.1,
  // would not pass here.
  EXPECT_EQ(m.default_unreachable_threshold.ValueFloat64(), static_cast<double>(0.1f));
  EXPECT_EQ(m.min_pingable_region_fraction.ValueFloat64(), static_cast<double>(0.2f));
  ASSERT_FALSE(m.status.IsNull());
  EXPECT_EQ(m.status->propagation_status.ValueString(), "COMPLETE");

  ASSERT_EQ(m.datacenters->size(), 2u);
  // The input lists 3132 before 3131, and "second" before "first", so sorting by ID or by nickname
  // would break this check.
  EXPECT_EQ((*m.datacenters)[0].nickname.ValueString(), "second");
  EXPECT_TRUE((*m.datacenters)[0].default_load_object.IsNull());
  // One JSON object becomes a list of one element; the datacenter without the key holds null
  // instead.
  const auto& load = *(*m.datacenters)[1].default_load_object;
  ASSERT_EQ(load.size(), 1u);
  EXPECT_TRUE(load[0].load_servers.IsKnown()) << "an empty list, never null";
  EXPECT_EQ(load[0].load_object_port.ValueInt64(), 80);

  const PropertyModel& p = (*m.properties)[0];
  // Precedence 0 is written out for the first target and missing from the second, so a conversion
  // that treats zero as unset, or unset as zero, fails one of these two checks.
  EXPECT_EQ((*p.traffic_targets)[0].precedence.ValueInt64(), 0);
  EXPECT_TRUE((*p.traffic_targets)[1].precedence.IsNull());
  EXPECT_TRUE((*p.traffic_targets)[1].servers.IsNull());
  EXPECT_TRUE(p.static_rr_sets.IsNull());
  const LivenessTestModel& t = (*p.liveness_tests)[0];
  EXPECT_EQ(t.test_timeout.ValueFloat64(), static_cast<double>(0.1f));
  // Headers are the exception among the absent members checked here: known and empty, where the
  // method, body and certificates are null.
  EXPECT_TRUE(t.http_headers.IsKnown());
  EXPECT_TRUE(t.http_headers->empty());
  EXPECT_TRUE(t.http_method.IsNull());
  EXPECT_TRUE(t.http_request_body.IsNull());
  EXPECT_TRUE(t.alternate_ca_certificates.IsNull());

  const GeographicMapModel& geo = (*m.geographic_maps)[0];
  ASSERT_TRUE(geo.default_datacenter.IsKnown()) << "there without a default datacenter, its fields null";
  EXPECT_TRUE(geo.default_datacenter->datacenter_id.IsNull());
  EXPECT_TRUE(geo.default_datacenter->nickname.IsNull());
  EXPECT_TRUE((*geo.assignments)[0].countries.IsNull());

  const ASMapModel& as = (*m.as_maps)[0];
  EXPECT_EQ(as.default_datacenter->datacenter_id.ValueInt64(), 5400);
  EXPECT_EQ((*as.assignments)[0].as_numbers.Elements().size(), 2u);

  const auto& instance = (*(*m.resources)[0].resource_instances)[0];
  EXPECT_EQ(instance.load_object.ValueString(), "/x");
  EXPECT_EQ(instance.load_servers.Elements().size(), 1u);
}

}  // namespace
}  // namespace tivrak::provider::products::sarn
