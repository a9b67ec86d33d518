// Every operation against the local platform: what goes on the wire, what comes back decoded, and
// that any answer but the accepted one is the API error record itself.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "apiclient/http/client.h"
#include "apiclient/sarn/sarn.h"
#include "apiclient/session/session.h"
#include "testing/apitest/apitest.h"

namespace tivrak::apiclient::sarn {
namespace {

namespace apitest = tivrak::testing::apitest;
using apitest::Encoded;

// Every operation takes a context as its first argument. The table's calls all get theirs from
// here, so no row differs from another by its context.
Context Ctx() { return Context::Background(); }

// A map with its name and, where given, its default datacenter.
template <typename M>
M Map(std::string name, int default_dc = 0) {
  // With default_dc left at 0 the default datacenter stays unset and the body says
  // "defaultDatacenter":null, as the CreateCIDRMap row expects. With 5400 the body says
  // {"datacenterId":5400}, because the nickname given here is empty and DatacenterBase omits an
  // empty nickname.
  M m;
  m.Name = std::move(name);
  if (default_dc != 0) m.DefaultDatacenter = DatacenterBase{"", default_dc};
  return m;
}
// An id of 0 drops the member from the body, since Datacenter describes datacenterId as omitted
// when empty: DC("bos", 0) is the create request without an ID, DC("bos", 3131) the update request
// that carries one.
Datacenter DC(std::string nickname, int id) {
  Datacenter d;
  d.Nickname = std::move(nickname);
  d.DatacenterID = id;
  return d;
}

// The propagation status, used alone as the answer of DeleteDomain and GetDomainStatus and as a
// part of kDomain and of each change answer. It must stay above kDomain, which copies its text
// while the constants are being initialized.
const std::string kStatus =
    R"({"changeId":"c-1","links":[{"rel":"self","href":"/s"}],"message":"Current configuration has been propagated",)"
    R"("passingValidation":true,"propagationStatus":"PENDING","propagationStatusDate":"2024-01-02T03:04:05Z"})";
// Holds a value for most members of Datacenter, with cloudServerTargeting false: that member is
// written even when false, so it has to come back after decoding. The load object is nested under
// its own key here, unlike in kResource, where its members lie flat in the instance.
const std::string kDC =
    R"({"city":"Boston","cloudServerHostHeaderOverride":true,"cloudServerTargeting":false,"continent":"NA",)"
    R"("country":"US","defaultLoadObject":{"loadObject":"/load","loadObjectPort":80,"loadServers":["1.2.3.4"]},)"
    R"("latitude":42.36,"links":[{"rel":"self","href":"/dc/3131"}],"longitude":-71.06,"nickname":"bos",)"
    R"("pingInterval":10,"pingPacketSize":56,"datacenterId":3131,"scorePenalty":1,)"
    R"("servermonitorLivenessCount":2,"servermonitorLoadCount":3,"servermonitorPool":"p",)"
    R"("stateOrProvince":"MA","virtual":true})";
// The second AS number, 9999999999, is above the 32-bit limit of 4294967295. It survives decoding
// only because the numbers are held as int64_t; a narrower type would lose it.
const std::string kASMap =
    R"({"defaultDatacenter":{"nickname":"default","datacenterId":5400},"assignments":[{"nickname":"bos",)"
    R"("datacenterId":3131,"asNumbers":[12222,9999999999]}],"name":"as1","links":[{"rel":"self","href":"/a"}]})";
// Neither datacenter has a nickname and the map has no links. Both members are omitted when empty,
// so encoding the decoded map must not add them.
const std::string kCIDR =
    R"({"defaultDatacenter":{"datacenterId":5400},"assignments":[{"datacenterId":3131,"blocks":["10.0.0.0/8"]}],)"
    R"("name":"cidr1"})";
// The assignment has a nickname and the default datacenter has none, so one answer covers
// DatacenterBase with and without the optional member.
const std::string kGeo =
    R"({"defaultDatacenter":{"datacenterId":5400},"assignments":[{"nickname":"bos","datacenterId":3131,)"
    R"("countries":["US","CA"]}],"name":"geo1"})";
// Several values here test which members may be dropped. The target's precedence is 0 and must
// stay, because only a null precedence is omitted, while a weight of 0 would vanish. The false
// flags and the null httpRequestBody are written in any case. The fractions 1.5 and 25.5 would be
// cut by an integer field.
const std::string kProperty =
    R"({"name":"www","type":"ranked-failover","ipv6":false,"scoreAggregationType":"worst",)"
    R"("stickinessBonusPercentage":5,"healthThreshold":1.5,"useComputedTargets":true,"backupIp":"1.1.1.1",)"
    R"("balanceByDownloadScore":false,"staticTTL":600,"staticRRSets":[{"type":"A","ttl":300,"rdata":["1.2.3.4"]}],)"
    R"("lastModified":"2024-01-02","handoutLimit":8,"handoutMode":"normal","cname":"c.example.com",)"
    R"("fendrikDemandReporting":false,"trafficTargets":[{"datacenterId":3131,"enabled":true,"weight":50,)"
    R"("servers":["1.2.3.4"],"name":"t","handoutCName":"h","precedence":0}],)"
    R"("livenessTests":[{"name":"lt","peerCertificateVerification":true,"testInterval":60,"testObject":"/",)"
    R"("httpError3xx":true,"httpError4xx":true,"httpError5xx":true,"httpMethod":"GET","httpRequestBody":null,)"
    R"("disabled":false,"testObjectProtocol":"HTTP","testObjectPort":80,"pre2023SecurityPosture":false,)"
    R"("disableNonstandardPortWarning":false,"httpHeaders":[{"name":"h","value":"v"}],"testTimeout":25.5,)"
    R"("answersRequired":false,"recursionRequested":false,"alternateCACertificates":["ca"]}],)"
    R"("stateChangeNotificationWebhook":{"url":"https://hook","format":"json-pretty"}})";
// The instance has loadObject, loadObjectPort and loadServers beside datacenterId, not under a key
// of their own, because ResourceInstance embeds its load object. Nesting them would make this text
// fail to round-trip.
const std::string kResource =
    R"({"type":"XML load object via HTTP","hostHeader":"h","description":"d","resourceInstances":)"
    R"([{"datacenterId":3131,"useDefaultLoadObject":false,"loadObject":"/l","loadObjectPort":80,)"
    R"("loadServers":["1.2.3.4"]}],"aggregationType":"latest","upperBound":10,"name":"r1","decayRate":0.5})";
// Built from the other samples, each as the single element of its list. Constants in one source
// file are initialized in the order they are defined, so this one must stay below kStatus, kDC,
// kASMap, kCIDR, kGeo, kProperty and kResource; placed above one of them, it would read a string
// that is not yet constructed. Its members are in another order than types.cpp describes them.
const std::string kDomain =
    R"({"name":"example.sarn.net","type":"weighted","datacenters":[)" + kDC + R"(],"properties":[)" + kProperty +
    R"(],"resources":[)" + kResource + R"(],"asMaps":[)" + kASMap + R"(],"cidrMaps":[)" + kCIDR +
    R"(],"geographicMaps":[)" + kGeo +
    R"(],"emailNotificationList":["a@b.c"],"maxTTL":3600,"status":)" + kStatus +
    R"(,"cnameCoalescingEnabled":true,"loadFeedback":false,"defaultMaxUnreachablePenalty":0,)"
    R"("endUserMappingEnabled":false,"signAndServe":false,"signAndServeAlgorithm":null})";
// What ADomain() looks like on the wire, for CreateDomain and UpdateDomain alike. Only name and
// type are set; the other six members appear because Domain writes them even when false, zero or
// null. A new Domain member described without omission has to be added here too.
const std::string kDomainBody = R"({"name":"example.sarn.net","type":"weighted","cnameCoalescingEnabled":false,)"
                                R"("loadFeedback":false,"defaultMaxUnreachablePenalty":0,"endUserMappingEnabled":false,)"
                                R"("signAndServe":false,"signAndServeAlgorithm":null})";
// The answer to a write or delete of anything but a datacenter: the object first, then the status,
// the order in which the change records are described.
std::string Change(const std::string& object) { return R"({"resource":)" + object + R"(,"status":)" + kStatus + "}"; }
// Datacenter changes put the status before the object, as DatacenterChange does in types.cpp, so
// Change(kDC) would give the members in the other order.
std::string DCChange() { return R"({"status":)" + kStatus + R"(,"resource":)" + kDC + "}"; }
// Puts the API's base path before a tail that starts with its own slash. The tail is written
// already escaped, so a row states exactly how a name must appear in the path.
std::string P(std::string_view tail) { return "/config-sarn/v1" + std::string(tail); }

// Sets just the two fields that Domain::Validate asks for, so the body shows the defaults of all
// the others.
Domain NamedDomain(std::string name, std::string type) {
  Domain d;
  d.Name = std::move(name);
  d.Type = std::move(type);
  return d;
}
// UpdateDomain takes its path from this name, which is why that row expects
// /domains/example.sarn.net while the others use d.sarn.net.
Domain ADomain() { return NamedDomain("example.sarn.net", "weighted"); }
// Sets the three fields ASMap::Validate requires: name, default datacenter and assignments. The
// space in "as 1" is deliberate input for the path: it must be escaped there as as%201 and stay a
// plain space in the body's name.
ASMap AnASMap() {
  ASMap m = Map<ASMap>("as 1", 5400);
  ASAssignment a;
  a.DatacenterID = 3131;
  // One number is enough for the request body; the large one is in the answer, kASMap.
  a.ASNumbers = std::vector<int64_t>{1};
  m.Assignments = std::vector<ASAssignment>{a};
  return m;
}
// Sets the four fields Property::Validate requires. The type is not "ranked-failover", so the
// property is valid without traffic targets. Members left alone still reach the body where they
// are not omitted when empty, such as "handoutLimit":0 and "lastModified":"".
Property AProperty() {
  Property p;
  p.Name = "www";
  p.Type = "weighted-round-robin";
  p.ScoreAggregationType = "worst";
  p.HandoutMode = "normal";
  return p;
}
// Holds the three fields Resource::Validate requires, and the expected body has exactly these:
// every other Resource member is omitted when empty.
Resource AResource() {
  Resource r;
  r.Name = "r1";
  r.Type = "XML load object via HTTP";
  r.AggregationType = "latest";
  return r;
}

using Case = apitest::Operation<SARN>;

// One row for each operation: its name, the call, then the method, path, query and body expected
// on the wire, the accepted status, the answer served, the expected result and the operation's
// sentinel. The expected result is left empty where the decoded record encodes back to the answer.
// All three tests read this table, and the last one looks its texts up by row name, so a renamed
// row must be renamed there as well.
std::vector<Case> Cases() {
  // The ID is 0 and therefore absent; the three flags are written although they are false.
  const std::string dc_body = R"({"cloudServerHostHeaderOverride":false,"cloudServerTargeting":false,)"
                              R"("nickname":"bos","virtual":false})";
  // Argument order differs between request types: maps and datacenters take their own name or ID
  // before the domain, properties and resources take the domain first. Both are mostly plain
  // strings, so a swapped pair still compiles and shows up only as a wrong path. Names are escaped
  // as one segment, "c/1" becoming c%2F1. The three default datacenters are created by a GET of
  // their fixed ID, and a 200 means it is already there. Lists return the items alone, and both an
  // empty and an absent "items" give null.
  return {
      {"CreateASMap", [](SARN& c) { return Encoded(c.CreateASMap(Ctx(), {AnASMap(), "d.sarn.net"})); }, "PUT",
       P("/domains/d.sarn.net/as-maps/as%201"), "",
       R"({"defaultDatacenter":{"datacenterId":5400},"assignments":[{"datacenterId":3131,"asNumbers":[1]}],)"
       R"("name":"as 1"})",
       201, Change(kASMap), "", &ErrCreateASMap},
      {"CreateCIDRMap",
       [](SARN& c) { return Encoded(c.CreateCIDRMap(Ctx(), {Map<CIDRMap>("c/1"), "d.sarn.net"})); }, "PUT",
       P("/domains/d.sarn.net/cidr-maps/c%2F1"), "", R"({"defaultDatacenter":null,"name":"c/1"})", 201, Change(kCIDR),
       "", &ErrCreateCIDRMap},
      {"CreateDatacenter",
       [](SARN& c) { return Encoded(c.CreateDatacenter(Ctx(), {DC("bos", 0), "d.sarn.net"})); },
       "POST", P("/domains/d.sarn.net/datacenters"), "", dc_body, 201, DCChange(), "", &ErrCreateDatacenter},
      {"CreateDomain",
       [](SARN& c) { return Encoded(c.CreateDomain(Ctx(), {ADomain(), DomainQueryArgs{"ctr_1", ""}})); }, "POST",
       P("/domains"), "contractId=ctr_1", kDomainBody, 201, Change(kDomain), "", &ErrCreateDomain},
      {"CreateGeoMap",
       [](SARN& c) {
         // The default datacenter is needed here, since GeoMap::Validate requires one; the
         // assignments are not required and are missing from the body.
         return Encoded(c.CreateGeoMap(Ctx(), {Map<GeoMap>("geo1", 5400), "d.sarn.net"}));
       },
       "PUT", P("/domains/d.sarn.net/geographic-maps/geo1"), "",
       R"({"defaultDatacenter":{"datacenterId":5400},"name":"geo1"})", 201, Change(kGeo), "", &ErrCreateGeoMap},
      {"CreateIPv4DefaultDatacenter",
       [](SARN& c) { return Encoded(c.CreateIPv4DefaultDatacenter(Ctx(), "d.sarn.net")); }, "GET",
       P("/domains/d.sarn.net/datacenters/5401"), "", "", 200, kDC, "", &ErrCreateIPv4DefaultDatacenter},
      {"CreateIPv6DefaultDatacenter",
       [](SARN& c) { return Encoded(c.CreateIPv6DefaultDatacenter(Ctx(), "d.sarn.net")); }, "GET",
       P("/domains/d.sarn.net/datacenters/5402"), "", "", 200, kDC, "", &ErrCreateIPv6DefaultDatacenter},
      {"CreateMapsDefaultDatacenter",
       [](SARN& c) { return Encoded(c.CreateMapsDefaultDatacenter(Ctx(), "d.sarn.net")); }, "GET",
       P("/domains/d.sarn.net/datacenters/5400"), "", "", 200, kDC, "", &ErrCreateMapsDefaultDatacenter},
      {"CreateProperty", [](SARN& c) { return Encoded(c.CreateProperty(Ctx(), {AProperty(), "d.sarn.net"})); },
       "PUT", P("/domains/d.sarn.net/properties/www"), "",
       R"({"name":"www","type":"weighted-round-robin","ipv6":false,"scoreAggregationType":"worst",)"
       R"("useComputedTargets":false,"balanceByDownloadScore":false,"lastModified":"","handoutLimit":0,)"
       R"("handoutMode":"normal","fendrikDemandReporting":false})",
       201, Change(kProperty), "", &ErrCreateProperty},
      {"CreateResource", [](SARN& c) { return Encoded(c.CreateResource(Ctx(), {AResource(), "d.sarn.net"})); },
       "PUT", P("/domains/d.sarn.net/resources/r1"), "",
       R"({"type":"XML load object via HTTP","aggregationType":"latest","name":"r1"})", 201, Change(kResource), "",
       &ErrCreateResource},
      {"DeleteASMap", [](SARN& c) { return Encoded(c.DeleteASMap(Ctx(), {"as1", "d.sarn.net"})); }, "DELETE",
       P("/domains/d.sarn.net/as-maps/as1"), "", "", 200, Change(kASMap), "", &ErrDeleteASMap},
      {"DeleteCIDRMap", [](SARN& c) { return Encoded(c.DeleteCIDRMap(Ctx(), {"cidr1", "d.sarn.net"})); }, "DELETE",
       P("/domains/d.sarn.net/cidr-maps/cidr1"), "", "", 200, Change(kCIDR), "", &ErrDeleteCIDRMap},
      {"DeleteDatacenter", [](SARN& c) { return Encoded(c.DeleteDatacenter(Ctx(), {3131, "d.sarn.net"})); },
       "DELETE", P("/domains/d.sarn.net/datacenters/3131"), "", "", 200, DCChange(), "", &ErrDeleteDatacenter},
      {"DeleteDomain", [](SARN& c) { return Encoded(c.DeleteDomain(Ctx(), {"d.sarn.net"})); }, "DELETE",
       P("/domains/d.sarn.net"), "", "", 200, kStatus, "", &ErrDeleteDomain},
      {"DeleteDomains",
       [](SARN& c) { return Encoded(c.DeleteDomains(Ctx(), {false, {apitest::Strings({"a.sarn.net", "b.sarn.net"})}})); }, "POST",
       P("/domains/delete-requests"), "bypassSafetyChecks=false", R"({"domains":["a.sarn.net","b.sarn.net"]})", 200,
       R"({"expirationDate":"2024-01-03","requestId":"req-1"})", "", &ErrDeleteDomains},
      {"DeleteGeoMap", [](SARN& c) { return Encoded(c.DeleteGeoMap(Ctx(), {"geo1", "d.sarn.net"})); }, "DELETE",
       P("/domains/d.sarn.net/geographic-maps/geo1"), "", "", 200, Change(kGeo), "", &ErrDeleteGeoMap},
      {"DeleteProperty", [](SARN& c) { return Encoded(c.DeleteProperty(Ctx(), {"d.sarn.net", "www"})); }, "DELETE",
       P("/domains/d.sarn.net/properties/www"), "", "", 200, Change(kProperty), "", &ErrDeleteProperty},
      {"DeleteResource", [](SARN& c) { return Encoded(c.DeleteResource(Ctx(), {"d.sarn.net", "r1"})); }, "DELETE",
       P("/domains/d.sarn.net/resources/r1"), "", "", 200, Change(kResource), "", &ErrDeleteResource},
      {"GetASMap", [](SARN& c) { return Encoded(c.GetASMap(Ctx(), {"as1", "d.sarn.net"})); }, "GET",
       P("/domains/d.sarn.net/as-maps/as1"), "", "", 200, kASMap, "", &ErrGetASMap},
      {"GetCIDRMap", [](SARN& c) { return Encoded(c.GetCIDRMap(Ctx(), {"cidr1", "d.sarn.net"})); }, "GET",
       P("/domains/d.sarn.net/cidr-maps/cidr1"), "", "", 200, kCIDR, "", &ErrGetCIDRMap},
      {"GetDatacenter", [](SARN& c) { return Encoded(c.GetDatacenter(Ctx(), {3131, "d.sarn.net"})); }, "GET",
       P("/domains/d.sarn.net/datacenters/3131"), "", "", 200, kDC, "", &ErrGetDatacenter},
      {"GetDeleteDomainsStatus", [](SARN& c) { return Encoded(c.GetDeleteDomainsStatus(Ctx(), {"req-1"})); }, "GET",
       P("/domains/delete-requests/req-1"), "", "", 200,
       R"({"domainsSubmitted":2,"expirationDate":"2024-01-03","failureCount":0,"isComplete":true,)"
       R"("requestId":"req-1","successCount":2})",
       "", &ErrGetDeleteDomainsStatus},
      {"GetDomain", [](SARN& c) { return Encoded(c.GetDomain(Ctx(), {"d.sarn.net"})); }, "GET",
       P("/domains/d.sarn.net"), "", "", 200, kDomain, "", &ErrGetDomain},
      {"GetDomainStatus", [](SARN& c) { return Encoded(c.GetDomainStatus(Ctx(), {"d.sarn.net"})); }, "GET",
       P("/domains/d.sarn.net/status/current"), "", "", 200, kStatus, "", &ErrGetDomainStatus},
      {"GetGeoMap", [](SARN& c) { return Encoded(c.GetGeoMap(Ctx(), {"geo1", "d.sarn.net"})); }, "GET",
       P("/domains/d.sarn.net/geographic-maps/geo1"), "", "", 200, kGeo, "", &ErrGetGeoMap},
      {"GetProperty", [](SARN& c) { return Encoded(c.GetProperty(Ctx(), {"d.sarn.net", "www"})); }, "GET",
       P("/domains/d.sarn.net/properties/www"), "", "", 200, kProperty, "", &ErrGetProperty},
      {"GetResource", [](SARN& c) { return Encoded(c.GetResource(Ctx(), {"d.sarn.net", "r1"})); }, "GET",
       P("/domains/d.sarn.net/resources/r1"), "", "", 200, kResource, "", &ErrGetResource},
      {"ListASMaps", [](SARN& c) { return Encoded(c.ListASMaps(Ctx(), {"d.sarn.net"})); }, "GET",
       P("/domains/d.sarn.net/as-maps"), "", "", 200, R"({"items":[)" + kASMap + "]}", "[" + kASMap + "]",
       &ErrListASMaps},
      {"ListCIDRMaps", [](SARN& c) { return Encoded(c.ListCIDRMaps(Ctx(), {"d.sarn.net"})); }, "GET",
       P("/domains/d.sarn.net/cidr-maps"), "", "", 200, R"({"items":[)" + kCIDR + "]}", "[" + kCIDR + "]",
       &ErrListCIDRMaps},
      {"ListDatacenters", [](SARN& c) { return Encoded(c.ListDatacenters(Ctx(), {"d.sarn.net"})); }, "GET",
       P("/domains/d.sarn.net/datacenters"), "", "", 200, R"({"items":[)" + kDC + "]}", "[" + kDC + "]",
       &ErrListDatacenters},
      {"ListDomains", [](SARN& c) { return Encoded(c.ListDomains(Ctx())); }, "GET", P("/domains"), "", "", 200,
       R"({"items":[{"acgId":"1-2","lastModified":"2024","links":[],"name":"d.sarn.net","status":"ok",)"
       R"("lastModifiedBy":"ann","changeId":"c","activationState":"COMPLETE","modificationComments":"m",)"
       R"("signAndServe":true,"signAndServeAlgorithm":"RSA","deleteRequestId":""}]})",
       R"([{"acgId":"1-2","lastModified":"2024","links":[],"name":"d.sarn.net","status":"ok",)"
       R"("lastModifiedBy":"ann","changeId":"c","activationState":"COMPLETE","modificationComments":"m",)"
       R"("signAndServe":true,"signAndServeAlgorithm":"RSA","deleteRequestId":""}])",
       &ErrListDomains},
      {"ListGeoMaps", [](SARN& c) { return Encoded(c.ListGeoMaps(Ctx(), {"d.sarn.net"})); }, "GET",
       P("/domains/d.sarn.net/geographic-maps"), "", "", 200, R"({"items":[)" + kGeo + "]}", "[" + kGeo + "]",
       &ErrListGeoMaps},
      {"ListProperties", [](SARN& c) { return Encoded(c.ListProperties(Ctx(), {"d.sarn.net"})); }, "GET",
       P("/domains/d.sarn.net/properties"), "", "", 200, R"({"items":[]})", "null", &ErrListProperties},
      {"ListResources", [](SARN& c) { return Encoded(c.ListResources(Ctx(), {"d.sarn.net"})); }, "GET",
       P("/domains/d.sarn.net/resources"), "", "", 200, "{}", "null", &ErrListResources},
      {"UpdateASMap", [](SARN& c) { return Encoded(c.UpdateASMap(Ctx(), {AnASMap(), "d.sarn.net"})); }, "PUT",
       P("/domains/d.sarn.net/as-maps/as%201"), "",
       R"({"defaultDatacenter":{"datacenterId":5400},"assignments":[{"datacenterId":3131,"asNumbers":[1]}],)"
       R"("name":"as 1"})",
       200, Change(kASMap), "", &ErrUpdateASMap},
      {"UpdateCIDRMap",
       [](SARN& c) { return Encoded(c.UpdateCIDRMap(Ctx(), {Map<CIDRMap>("cidr1"), "d.sarn.net"})); }, "PUT",
       P("/domains/d.sarn.net/cidr-maps/cidr1"), "", R"({"defaultDatacenter":null,"name":"cidr1"})", 200,
       Change(kCIDR), "", &ErrUpdateCIDRMap},
      {"UpdateDatacenter",
       [](SARN& c) {
         // The ID 3131 is used twice, as the last path segment and as datacenterId in the body. An
         // ID of 0 would be refused by UpdateDatacenterRequest::Validate, whereas CreateDatacenter
         // accepts it.
         UpdateDatacenterRequest r;
         r.Datacenter = DC("bos", 3131);
         r.DomainName = "d.sarn.net";
         return Encoded(c.UpdateDatacenter(Ctx(), r));
       },
       "PUT", P("/domains/d.sarn.net/datacenters/3131"), "",
       R"({"cloudServerHostHeaderOverride":false,"cloudServerTargeting":false,"nickname":"bos",)"
       R"("datacenterId":3131,"virtual":false})",
       200, DCChange(), "", &ErrUpdateDatacenter},
      {"UpdateDomain",
       [](SARN& c) { return Encoded(c.UpdateDomain(Ctx(), {ADomain(), DomainQueryArgs{"ctr_1", "grp_2"}})); }, "PUT",
       P("/domains/example.sarn.net"), "contractId=ctr_1&gid=grp_2", kDomainBody, 200, Change(kDomain), "",
       &ErrUpdateDomain},
      {"UpdateGeoMap",
       [](SARN& c) {
         // Same path and body as CreateGeoMap: the API tells the two apart by the answer, 201 for
         // a created map and 200 for an updated one, and each operation has its own sentinel.
         return Encoded(c.UpdateGeoMap(Ctx(), {Map<GeoMap>("geo1", 5400), "d.sarn.net"}));
       },
       "PUT", P("/domains/d.sarn.net/geographic-maps/geo1"), "",
       R"({"defaultDatacenter":{"datacenterId":5400},"name":"geo1"})", 200, Change(kGeo), "", &ErrUpdateGeoMap},
      {"UpdateProperty", [](SARN& c) { return Encoded(c.UpdateProperty(Ctx(), {AProperty(), "d.sarn.net"})); },
       "PUT", P("/domains/d.sarn.net/properties/www"), "",
       R"({"name":"www","type":"weighted-round-robin","ipv6":false,"scoreAggregationType":"worst",)"
       R"("useComputedTargets":false,"balanceByDownloadScore":false,"lastModified":"","handoutLimit":0,)"
       R"("handoutMode":"normal","fendrikDemandReporting":false})",
       200, Change(kProperty), "", &ErrUpdateProperty},
      {"UpdateResource", [](SARN& c) { return Encoded(c.UpdateResource(Ctx(), {AResource(), "d.sarn.net"})); },
       "PUT", P("/domains/d.sarn.net/resources/r1"), "",
       R"({"type":"XML load object via HTTP","aggregationType":"latest","name":"r1"})", 200, Change(kResource), "",
       &ErrUpdateResource},
  };
}

// Turns a session into the client that a case's call needs. Rows pairs it with the cases, so a
// finished row can be called with nothing but a session.
std::shared_ptr<SARN> Make(const apitest::SessionPtr& s) { return Client(s); }

// The accepted path: each request must match its row, and the row's answer must decode to the
// expected result.
TEST(OperationsTest, EachOperationSendsItsRequestAndDecodesItsAnswer) {
  apitest::ExpectEachOperation(apitest::Rows(Cases(), Make));
}

// The refused path: answers with a status other than the row's accepted one, some with the problem
// body and some without, must come back as this package's Error.
TEST(OperationsTest, AnyOtherStatusIsTheAPIErrorRecordItself) {
  // The nested error has only a type and a title, which shows that the records inside "errors" are
  // decoded with the same type as the outer one.
  const std::string problem = R"({"type":"t","title":"Nope","detail":"d","errors":[{"type":"n","title":"inner"}]})";
  apitest::ExpectEachUnexpectedStatus(
      apitest::Rows(Cases(), Make), ErrStructValidation, problem,
      [](const apitest::Row& c, const apitest::Refusal& r, const tivrak::Error& err) {
        // Error here is the API record of this package, not tivrak::Error, which is why the
        // parameter type is spelled in full.
        const Error* rec = As<Error>(err);
        // The assertion leaves only this lambda, so the remaining refusals are still checked; it
        // also guards the uses of rec below.
        ASSERT_NE(rec, nullptr) << err.Message();
        EXPECT_EQ(rec->StatusCode, r.status);
        // An operation that wrapped the record in its own error would match its sentinel here and
        // fail.
        EXPECT_FALSE(Is(err, *c.sentinel)) << "the API error is returned alone";
        // Comparing the two booleans checks both directions: a 404 must match ErrNotFound, and a
        // 500, for instance, must not.
        EXPECT_EQ(Is(err, ErrNotFound), r.status == 404);
        // The decoded fields are compared only when the problem body was sent with a status of 300
        // or more. For the other refusals the status and the matching above are all that is
        // checked.
        if (r.problem && r.status >= 300) {
          EXPECT_EQ(rec->Title, "Nope");
          // The size is asserted first because the next line reads element 0.
          ASSERT_EQ(rec->Errors.size(), 1u);
          EXPECT_EQ(rec->Errors[0].Title, "inner");
        }
      });
}

// One shared value, returned by the transport and then searched for in the operation's error, so
// the last test can tell whether the cause is still matchable. Its text is also the ending that
// test expects of each message.
const tivrak::Error kDown = tivrak::Error::New("platform down");
// A transport that never reaches the platform.
class Down final : public http::RoundTripper {
 public:
  // Fails without looking at the request, so whatever the error text says about method and URL was
  // added by the layers above.
  Result<http::Response> RoundTrip(http::Request&) override { return kDown; }
};

// A call that gets no answer fails in its operation's own words, the operation's sentinel and
// the transport's error matchable or not as each operation keeps them.
TEST(OperationsTest, ACallWithoutAnswerFailsInItsOperationsWords) {
  // The text up to the request's URL, which the transport's error quotes.
  struct Said {
    // Ends with the HTTP method in the form "Put" or "Get"; the space and the quote before the URL
    // are added by the comparison.
    std::string text;
    // Whether the error should match the operation's own sentinel, and whether it should match
    // kDown.
    bool sentinel, cause;
  };
  // Pins the texts as they are, including those that name another operation: the three default
  // datacenters say GetDatacenter, since that is the request they make, DeleteDomains says
  // DeleteDomain and GetDomainStatus says GetDomain. GetDeleteDomainsStatus is the one entry that
  // matches its sentinel and hides the cause; the others do the reverse. A new row in Cases()
  // needs an entry here.
  const std::map<std::string, Said> want = {
      {"CreateASMap", {"ASMap request failed: Put", false, true}},
      {"CreateCIDRMap", {"CIDRMap request failed: Put", false, true}},
      {"CreateDatacenter", {"CreateDatacenter request failed: Post", false, true}},
      {"CreateDomain", {"domain request failed: Post", false, true}},
      {"CreateGeoMap", {"GeoMap request failed: Put", false, true}},
      {"CreateIPv4DefaultDatacenter", {"GetDatacenter request failed: Get", false, true}},
      {"CreateIPv6DefaultDatacenter", {"GetDatacenter request failed: Get", false, true}},
      {"CreateMapsDefaultDatacenter", {"GetDatacenter request failed: Get", false, true}},
      {"CreateProperty", {"property request failed: Put", false, true}},
      {"CreateResource", {"resource request failed: Put", false, true}},
      {"DeleteASMap", {"ASMap request failed: Delete", false, true}},
      {"DeleteCIDRMap", {"CIDRMap request failed: Delete", false, true}},
      {"DeleteDatacenter", {"DeleteDatacenter request failed: Delete", false, true}},
      {"DeleteDomain", {"DeleteDomain request failed: Delete", false, true}},
      {"DeleteDomains", {"DeleteDomain request failed: Post", false, true}},
      {"DeleteGeoMap", {"GeoMap request failed: Delete", false, true}},
      {"DeleteProperty", {"DeleteProperty request failed: Delete", false, true}},
      {"DeleteResource", {"DeleteResource request failed: Delete", false, true}},
      {"GetASMap", {"GetASMap request failed: Get", false, true}},
      {"GetCIDRMap", {"GetCIDRMap request failed: Get", false, true}},
      {"GetDatacenter", {"GetDatacenter request failed: Get", false, true}},
      {"GetDeleteDomainsStatus", {"get delete domains status: request execution failed: Get", true, false}},
      {"GetDomain", {"GetDomain request failed: Get", false, true}},
      {"GetDomainStatus", {"GetDomain request failed: Get", false, true}},
      {"GetGeoMap", {"GetGeoMap request failed: Get", false, true}},
      {"GetProperty", {"GetProperty request failed: Get", false, true}},
      {"GetResource", {"GetResource request failed: Get", false, true}},
      {"ListASMaps", {"ListASMaps request failed: Get", false, true}},
      {"ListCIDRMaps", {"ListCIDRMaps request failed: Get", false, true}},
      {"ListDatacenters", {"ListDatacenters request failed: Get", false, true}},
      {"ListDomains", {"ListDomains request failed: Get", false, true}},
      {"ListGeoMaps", {"ListGeoMaps request failed: Get", false, true}},
      {"ListProperties", {"ListProperties request failed: Get", false, true}},
      {"ListResources", {"ListResources request failed: Get", false, true}},
      {"UpdateASMap", {"ASMap request failed: Put", false, true}},
      {"UpdateCIDRMap", {"CIDRMap request failed: Put", false, true}},
      {"UpdateDatacenter", {"UpdateDatacenter request failed: Put", false, true}},
      {"UpdateDomain", {"domain request failed: Put", false, true}},
      {"UpdateGeoMap", {"GeoMap request failed: Put", false, true}},
      {"UpdateProperty", {"property request failed: Put", false, true}},
      {"UpdateResource", {"resource request failed: Put", false, true}},
  };
  for (const apitest::Row& row : apitest::Rows(Cases(), Make)) {
    // Adds the operation's name to any failure in this round; the checks below are the same for
    // every row and would not tell which one failed.
    SCOPED_TRACE(row.name);
    // A new platform and session for each row, with an HTTP client over the failing transport, so
    // nothing carries over from the row before.
    apitest::Platform p({session::WithClient(std::make_shared<http::Client>(std::make_shared<Down>()))});
    Result<std::string> got = row.call(p.session);
    // Reading the error below needs a failed result. This assertion ends the whole test, unlike
    // the missing entry below, which only skips its row.
    ASSERT_FALSE(got.ok());
    auto it = want.find(row.name);
    // The iterator must not be read when the name is unknown, so the row is reported and skipped
    // and the rest still run.
    if (it == want.end()) {
      ADD_FAILURE() << "no expected text";
      continue;
    }
    const std::string& text = got.error().Message();
    // Compares two characters more than the expected text: the space and the quote that opens the
    // URL. For GetASMap the text has 28 characters, so the first 30 must read: GetASMap request
    // failed: Get ". A message that is too short is not an error for substr and simply compares
    // unequal.
    EXPECT_EQ(text.substr(0, it->second.text.size() + 2), it->second.text + " \"") << text;
    // The closing quote of the URL and the cause must end the message. The URL between the two
    // checks is not compared.
    EXPECT_TRUE(text.ends_with("\": platform down")) << text;
    // Compared with the expected flag instead of simply expected true, so an error that starts to
    // match where it did not before fails as well.
    EXPECT_EQ(Is(got.error(), *row.sentinel), it->second.sentinel);
    EXPECT_EQ(Is(got.error(), kDown), it->second.cause);
  }
}

}  // namespace
}  // namespace tivrak::apiclient::sarn
