// The typed model of a traffic-management domain as the domain data source shows it, and the
// conversions from the API's records. The map and resource data sources of the product's second
// half reuse GeographicMaps and Resources with their records.
//
// Rules every conversion keeps: texts, numbers and booleans the API omits read as known "", 0 and
// false; single-precision numbers are widened exactly; a list of records the API omits is null,
// one it sends (even empty) keeps its length and order; lists of texts the API omits are null.
#pragma once

#include <tuple>
#include <vector>

#include "apiclient/sarn/types.h"
#include "provider/core/typed/attrs.h"
#include "tfplugin/framework/model.h"
#include "tfplugin/framework/types.h"

namespace tivrak::provider::products::sarn {

namespace fw = tfplugin::framework;
namespace sapi = apiclient::sarn;

// Both rows have a Copy, so typed::FromAPI builds a whole link unaided. That is why the models
// that hold Links copy them through a row and the converters in model.cpp never mention them. A
// field added here without a Copy would break that, and each holder would then need a conversion
// step.
struct LinkModel {
  fw::String rel, href;
  TIVRAK_ROWS(LinkModel, TIVRAK_ATTR(rel).Computed("The relationship of the link.").Copy(&sapi::Link::Rel),
              TIVRAK_ATTR(href).Computed("The complete URL of the linked object.").Copy(&sapi::Link::Href))
};
using Links = fw::Nested<std::vector<LinkModel>>;

// Filled entirely through its rows, links included, when the domain's own status row is copied;
// PopulateDomain has no step for it. A field added here without a Copy would therefore stay unset
// until PopulateDomain is taught to fill it.
struct StatusModel {
  fw::String message, change_id, propagation_status, propagation_status_date;
  // An omitted value reads as known false, so false covers both a domain that fails validation and
  // an answer that says nothing about it.
  fw::Bool passing_validation;
  Links links;
  TIVRAK_ROWS(
      StatusModel,
      TIVRAK_ATTR(message)
          .Computed("The notice produced by the last change.")
          .Copy(&sapi::ResponseStatus::Message),
      TIVRAK_ATTR(change_id).Computed("Identifier of the last change.").Copy(&sapi::ResponseStatus::ChangeID),
      TIVRAK_ATTR(propagation_status)
          .Computed("Where the propagation of the last change stands.")
          .Copy(&sapi::ResponseStatus::PropagationStatus),
      TIVRAK_ATTR(propagation_status_date)
          .Computed("ISO 8601 time of the propagation status.")
          .Copy(&sapi::ResponseStatus::PropagationStatusDate),
      TIVRAK_ATTR(passing_validation)
          .Computed("Whether the domain passes validation.")
          .Copy(&sapi::ResponseStatus::PassingValidation),
      TIVRAK_ATTR(links)
          .Computed("The API's links about the status, each a relation (`rel`) and a URL (`href`).")
          .AsSet()
          .Copy(&sapi::ResponseStatus::Links))
};

// Flattens an API record whose load settings sit in a nested Load member. The three load rows have
// no Copy, so the lambda in Resource must set them after Copied has filled the other two. The rows
// are listed in a different order from the fields, which does no harm: each row is bound to its
// field by member, not by position.
struct ResourceInstanceModel {
  fw::Int64 datacenter_id;
  fw::Bool use_default_load_object;
  fw::String load_object;
  fw::Int64 load_object_port;
  // Null when the API leaves the list out, known and empty when it sends `[]`. LoadObjectModel has
  // a field of the same name that follows another rule: there, both cases give a known empty list.
  fw::List load_servers;
  TIVRAK_ROWS(ResourceInstanceModel,
              TIVRAK_ATTR(load_object)
                  .Computed("The load object file that reports current, maximum and target load."),
              TIVRAK_ATTR(load_object_port).Computed("The TCP port that the load object is requested on."),
              TIVRAK_ATTR(load_servers).Computed("The servers asked for the load object."),
              TIVRAK_ATTR(datacenter_id)
                  .Computed("The ID of the datacenter that the instance reads load for.")
                  .Copy(&sapi::ResourceInstance::DatacenterID),
              TIVRAK_ATTR(use_default_load_object)
                  .Computed("Whether the datacenter's default load object is used.")
                  .Copy(&sapi::ResourceInstance::UseDefaultLoadObject))
};

// Built by Resource, both for a whole domain through PopulateDomain and for a bare vector through
// GetResources, so a change here shows in both. Every row but resource_instances is copied
// directly from the API record.
struct DomainResourceModel {
  fw::String aggregation_type, constrained_property;
  fw::Float64 decay_rate;
  fw::String description, host_header, leader_string;
  fw::Float64 least_squares_decay, load_imbalance_percentage, max_u_multiplicative_increment;
  fw::String name;
  // The row has no Copy because an instance needs its load fields set by hand. Inner runs that
  // conversion for each one and keeps the length: two instances sent give two elements, `[]` gives
  // a known empty list, and an omitted list gives null.
  fw::Nested<std::vector<ResourceInstanceModel>> resource_instances;
  fw::String type;
  fw::Int64 upper_bound;
  Links links;
  using R = sapi::Resource;
  TIVRAK_ROWS(
      DomainResourceModel,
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
      TIVRAK_ATTR(name).Computed("The name that identifies the resource within the domain.").Copy(&R::Name),
      TIVRAK_ATTR(resource_instances)
          .Computed("One instance per datacenter: where the resource's load is read for that datacenter.")
          .AsSet(),
      TIVRAK_ATTR(type).Computed("The kind of load-object format.").Copy(&R::Type),
      TIVRAK_ATTR(upper_bound)
          .Computed("The largest value allowed for any component of the load object.")
          .Copy(&R::UpperBound),
      TIVRAK_ATTR(links)
          .Computed("The API's links to the resource, each a relation (`rel`) and a URL (`href`).")
          .AsSet()
          .Copy(&R::Links))
};

// Complete through its two Copy rows, so the list of headers in LivenessTestModel can be copied
// without a converter of its own. It also holds no nested records, which makes it one of the
// places where the recursion of NeverNullLists ends.
struct HTTPHeaderModel {
  fw::String name, value;
  TIVRAK_ROWS(HTTPHeaderModel,
              TIVRAK_ATTR(name)
                  .Computed("The name of an HTTP header that the test sends.")
                  .Copy(&sapi::HTTPHeader::Name),
              TIVRAK_ATTR(value)
                  .Computed("The value that the test sends in that header.")
                  .Copy(&sapi::HTTPHeader::Value))
};

// Must be built by LivenessTest rather than by copying rows alone. The rows leave
// alternate_ca_certificates unset and can leave http_headers null, and LivenessTest settles both.
// This is why Property converts its tests again after its own rows have been copied.
struct LivenessTestModel {
  // Null when the API omits the list, in contrast to http_headers in the same record, which is
  // then empty. NeverNullLists doesn't change this: it fills lists of records, and a list of texts
  // falls through to its catch-all overload.
  fw::List alternate_ca_certificates;
  // All three read as false when omitted, so a test is shown as enabled unless the API says
  // otherwise.
  fw::Bool answers_required, disabled, disable_nonstandard_port_warning;
  // A Float64 here, while the domain's default_error_penalty and default_timeout_penalty are
  // Int64. Code that falls back from a test's penalty to the domain's default has to convert
  // between the two types.
  fw::Float64 error_penalty;
  // Null after the row's Copy if the API sent no headers, then replaced with an empty list by
  // LivenessTest. The field is thus never null in a converted test, even for data sources that
  // don't call NeverNullLists.
  fw::Nested<std::vector<HTTPHeaderModel>> http_headers;
  fw::Bool http_error3xx, http_error4xx, http_error5xx;
  // The model doesn't fill in the GET that the description of http_method mentions: an omitted
  // method reads as "". A reader of the model has to treat "" as the unset case.
  fw::String http_method, http_request_body, name;
  fw::Bool peer_certificate_verification, pre_2023_security_posture;
  fw::String request_string, response_string, resource_type;
  fw::Bool recursion_requested;
  fw::Int64 test_interval;
  fw::String test_object;
  fw::Int64 test_object_port;
  // The password row is marked Sensitive, as is ssl_client_private_key below, so that Terraform
  // masks the values in its output. The mark affects display: both are still copied from the API
  // into the model like other texts. A new secret field needs the mark on its own row, as it isn't
  // inherited from the record.
  fw::String test_object_protocol, test_object_username, test_object_password;
  fw::Float64 test_timeout, timeout_penalty;
  fw::String ssl_client_certificate, ssl_client_private_key;
  using L = sapi::LivenessTest;
  TIVRAK_ROWS(
      LivenessTestModel, TIVRAK_ATTR(alternate_ca_certificates).Computed("Alternate trust anchors."),
      TIVRAK_ATTR(answers_required).Computed("Whether answers are required.").Copy(&L::AnswersRequired),
      TIVRAK_ATTR(disabled).Computed("Whether the test is disabled.").Copy(&L::Disabled),
      TIVRAK_ATTR(disable_nonstandard_port_warning)
          .Computed("Whether the non-standard port warning is off.")
          .Copy(&L::DisableNonstandardPortWarning),
      TIVRAK_ATTR(error_penalty)
          .Computed("The score reported on errors other than a timeout.")
          .Copy(&L::ErrorPenalty),
      TIVRAK_ATTR(http_headers)
          .Computed("HTTP headers sent with the test.")
          .AsSet()
          .Copy(&L::HTTPHeaders),
      TIVRAK_ATTR(http_error3xx).Computed("A 3xx answer counts as a failure.").Copy(&L::HTTPError3xx),
      TIVRAK_ATTR(http_error4xx).Computed("A 4xx answer counts as a failure.").Copy(&L::HTTPError4xx),
      TIVRAK_ATTR(http_error5xx).Computed("A 5xx answer counts as a failure.").Copy(&L::HTTPError5xx),
      TIVRAK_ATTR(http_method).Computed("The HTTP method of the test (GET when unset).").Copy(&L::HTTPMethod),
      TIVRAK_ATTR(http_request_body)
          .Computed("The Base64 body of the test's request.")
          .Copy(&L::HTTPRequestBody),
      TIVRAK_ATTR(name).Computed("A label for the liveness test.").Copy(&L::Name),
      TIVRAK_ATTR(peer_certificate_verification)
          .Computed("HTTPS tests check the origin certificate.")
          .Copy(&L::PeerCertificateVerification),
      TIVRAK_ATTR(pre_2023_security_posture)
          .Computed("Compatibility with endpoints that use older TLS protocols.")
          .Copy(&L::Pre2023SecurityPosture),
      TIVRAK_ATTR(request_string)
          .Computed("The text that the test sends to the test object, for protocols that send one.")
          .Copy(&L::RequestString),
      TIVRAK_ATTR(response_string)
          .Computed("The text that the test object's answer must contain for the test to pass.")
          .Copy(&L::ResponseString),
      TIVRAK_ATTR(resource_type).Computed("The DNS query type.").Copy(&L::ResourceType),
      TIVRAK_ATTR(recursion_requested)
          .Computed("Whether recursion is requested.")
          .Copy(&L::RecursionRequested),
      TIVRAK_ATTR(test_interval).Computed("Seconds between runs.").Copy(&L::TestInterval),
      TIVRAK_ATTR(test_object)
          .Computed("What the test fetches from the target, such as a path for HTTP, HTTPS and FTP tests.")
          .Copy(&L::TestObject),
      TIVRAK_ATTR(test_object_port)
          .Computed("The TCP port that the test connects to.")
          .Copy(&L::TestObjectPort),
      TIVRAK_ATTR(test_object_protocol)
          .Computed("The protocol of the test, such as HTTP, HTTPS, FTP or TCP.")
          .Copy(&L::TestObjectProtocol),
      TIVRAK_ATTR(test_object_username)
          .Computed("The user name that the test signs in with where the test object asks for one.")
          .Copy(&L::TestObjectUsername),
      TIVRAK_ATTR(test_object_password)
          .Computed("The password that the test signs in with where the test object asks for one.")
          .Sensitive()
          .Copy(&L::TestObjectPassword),
      TIVRAK_ATTR(test_timeout).Computed("Time before the test fails.").Copy(&L::TestTimeout),
      TIVRAK_ATTR(timeout_penalty).Computed("The score reported on a timeout.").Copy(&L::TimeoutPenalty),
      TIVRAK_ATTR(ssl_client_certificate)
          .Computed("The Base64 client certificate.")
          .Copy(&L::SSLClientCertificate),
      TIVRAK_ATTR(ssl_client_private_key)
          .Computed("The Base64 client private key.")
          .Sensitive()
          .Copy(&L::SSLClientPrivateKey))
};

// Type and TTL come through the rows; rdata is added by the lambda in Property. A set produced by
// Copied alone would look complete but carry no records.
struct StaticRRSetModel {
  fw::String type;
  fw::Int64 ttl;
  // Keeps omitted and empty apart through StringList: no rdata in the answer gives null, `[]`
  // gives a known list of length 0. Order is kept as sent.
  fw::List rdata;
  TIVRAK_ROWS(
      StaticRRSetModel, TIVRAK_ATTR(type).Computed("The record type.").Copy(&sapi::StaticRRSet::Type),
      TIVRAK_ATTR(ttl).Computed("Seconds a resolver may cache the record.").Copy(&sapi::StaticRRSet::TTL),
      TIVRAK_ATTR(rdata).Computed("The records of the set."))
};

// As with StaticRRSetModel, one row has no Copy: servers is filled by the lambda in Property. The
// other six fields come straight from the API record, so renaming a member there means changing
// its row here.
struct TrafficTargetModel {
  fw::Int64 datacenter_id;
  fw::Bool enabled;
  // Where the API holds a number in single precision, widening keeps its exact value and not its
  // short decimal form. A float of 0.1 arrives as about 0.100000001490116, so comparing such a
  // field with the double 0.1 fails.
  fw::Float64 weight;
  fw::String handout_cname, name;
  fw::List servers;
  // An omitted rank reads as known 0, so the model can't show whether 0 was sent or the target has
  // no rank at all.
  fw::Int64 precedence;
  using T = sapi::TrafficTarget;
  TIVRAK_ROWS(TrafficTargetModel,
              TIVRAK_ATTR(datacenter_id)
                  .Computed("The ID of the datacenter that the target sends traffic to.")
                  .Copy(&T::DatacenterID),
              TIVRAK_ATTR(enabled).Computed("Whether the target is used.").Copy(&T::Enabled),
              TIVRAK_ATTR(weight)
                  .Computed("The target's share of the traffic under weighted load balancing, relative to "
                            "the other targets' weights.")
                  .Copy(&T::Weight),
              TIVRAK_ATTR(handout_cname).Computed("The CNAME handed out.").Copy(&T::HandoutCName),
              TIVRAK_ATTR(name).Computed("An alternative label.").Copy(&T::Name),
              TIVRAK_ATTR(servers).Computed("Addresses or host names of the servers."),
              TIVRAK_ATTR(precedence)
                  .Computed("Rank of the target among the backups handed out when the primary is down.")
                  .Copy(&T::Precedence))
};

// Every row has a Copy, yet copying the rows is not enough: Property replaces liveness_tests,
// static_rr_sets and traffic_targets afterwards, because their elements have fields that only a
// converter fills. Use Property or GetProperties to build one.
struct PropertyModel {
  fw::String backup_cname, backup_ip;
  fw::Bool balance_by_download_score;
  fw::String cname, comments;
  // Omitted delays and TTLs read as known 0, the same as an explicit 0. A null test on them never
  // finds an unset value after conversion.
  fw::Int64 dynamic_ttl, failover_delay, failback_delay;
  fw::Bool fendrik_demand_reporting;
  fw::String handout_mode;
  fw::Int64 handout_limit;
  fw::Float64 health_max, health_multiplier, health_threshold;
  fw::String last_modified;
  // Filled twice: first by the row's Copy, then by Inner with LivenessTest, whose result stays.
  // Inner reads the API list itself and not the first result, so null still means that the API
  // omitted the list and `[]` still gives a known empty one.
  fw::Nested<std::vector<LivenessTestModel>> liveness_tests;
  fw::Float64 load_imbalance_percentage;
  fw::String map_name;
  fw::Int64 max_unreachable_penalty;
  fw::Float64 min_live_fraction;
  fw::String name, score_aggregation_type;
  fw::Int64 stickness_bonus_constant, stickness_bonus_percentage, static_ttl;
  // This list and traffic_targets follow the same path as liveness_tests, each with a lambda in
  // Property as its element converter. A further list of records whose elements hold lists of
  // texts would need the same kind of step there.
  fw::Nested<std::vector<StaticRRSetModel>> static_rr_sets;
  fw::Nested<std::vector<TrafficTargetModel>> traffic_targets;
  fw::String type;
  fw::Float64 unreachable_threshold;
  // An omitted ipv6 reads as false, so the model then describes the property as handing out the
  // other kind of address.
  fw::Bool use_computed_targets, ipv6;
  fw::Int64 weighted_hash_bits_for_ipv4, weighted_hash_bits_for_ipv6;
  Links links;
  using P = sapi::Property;
  TIVRAK_ROWS(
      PropertyModel,
      TIVRAK_ATTR(backup_cname)
          .Computed("The CNAME handed out in place of the traffic targets when none of them is alive.")
          .Copy(&P::BackupCName),
      TIVRAK_ATTR(backup_ip)
          .Computed("The IP address handed out in place of the traffic targets when none of them is alive.")
          .Copy(&P::BackupIP),
      TIVRAK_ATTR(balance_by_download_score)
          .Computed("Balancing by download score.")
          .Copy(&P::BalanceByDownloadScore),
      TIVRAK_ATTR(cname).Computed("The fully qualified name aliased to the property.").Copy(&P::CName),
      TIVRAK_ATTR(comments).Computed("Descriptive comments.").Copy(&P::Comments),
      TIVRAK_ATTR(dynamic_ttl)
          .Computed("TTL in seconds of records that follow liveness and load.")
          .Copy(&P::DynamicTTL),
      TIVRAK_ATTR(failover_delay).Computed("Failover delay in seconds.").Copy(&P::FailoverDelay),
      TIVRAK_ATTR(failback_delay).Computed("Failback delay in seconds.").Copy(&P::FailbackDelay),
      TIVRAK_ATTR(fendrik_demand_reporting)
          .Computed("An alternate way of collecting load feedback for performance domains.")
          .Copy(&P::FendrikDemandReporting),
      TIVRAK_ATTR(handout_mode)
          .Computed("How addresses are handed out when several are alive.")
          .Copy(&P::HandoutMode),
      TIVRAK_ATTR(handout_limit)
          .Computed("Most live addresses handed out to one DNS request.")
          .Copy(&P::HandoutLimit),
      TIVRAK_ATTR(health_max)
          .Computed("Absolute limit beyond which addresses are unhealthy.")
          .Copy(&P::HealthMax),
      TIVRAK_ATTR(health_multiplier)
          .Computed("Cutoff computed from the median scores.")
          .Copy(&P::HealthMultiplier),
      TIVRAK_ATTR(health_threshold)
          .Computed("Cutoff computed from the median scores.")
          .Copy(&P::HealthThreshold),
      TIVRAK_ATTR(last_modified).Computed("ISO 8601 time of the last change.").Copy(&P::LastModified),
      TIVRAK_ATTR(liveness_tests)
          .Computed("The tests that tell whether the property's targets are alive.")
          .AsSet()
          .Copy(&P::LivenessTests),
      TIVRAK_ATTR(load_imbalance_percentage)
          .Computed("The load imbalance factor.")
          .Copy(&P::LoadImbalancePercentage),
      TIVRAK_ATTR(map_name).Computed("The geographic or CIDR map of a mapping property.").Copy(&P::MapName),
      TIVRAK_ATTR(max_unreachable_penalty)
          .Computed("Penalty added to liveness scores of datacenters with high loss.")
          .Copy(&P::MaxUnreachablePenalty),
      TIVRAK_ATTR(min_live_fraction)
          .Computed("Fraction of servers that must answer for a datacenter to count as up.")
          .Copy(&P::MinLiveFraction),
      TIVRAK_ATTR(name).Computed("The name that identifies the property within the domain.").Copy(&P::Name),
      TIVRAK_ATTR(score_aggregation_type)
          .Computed("How scores of several liveness tests are combined.")
          .Copy(&P::ScoreAggregationType),
      TIVRAK_ATTR(stickness_bonus_constant)
          .Computed("Datacenter affinity (percentage).")
          .Copy(&P::StickinessBonusConstant),
      TIVRAK_ATTR(stickness_bonus_percentage)
          .Computed("Datacenter affinity (percentage).")
          .Copy(&P::StickinessBonusPercentage),
      TIVRAK_ATTR(static_ttl).Computed("TTL in seconds of static records.").Copy(&P::StaticTTL),
      TIVRAK_ATTR(static_rr_sets)
          .Computed("The property's static record sets.")
          .AsSet()
          .Copy(&P::StaticRRSets),
      TIVRAK_ATTR(traffic_targets)
          .Computed("One target per datacenter: where the property hands out traffic, and how much.")
          .AsSet()
          .Copy(&P::TrafficTargets),
      TIVRAK_ATTR(type).Computed("The property's load-balancing behaviour.").Copy(&P::Type),
      TIVRAK_ATTR(unreachable_threshold)
          .Computed("Loss threshold for the unreachable penalty.")
          .Copy(&P::UnreachableThreshold),
      TIVRAK_ATTR(use_computed_targets)
          .Computed("Target load computed automatically.")
          .Copy(&P::UseComputedTargets),
      TIVRAK_ATTR(ipv6).Computed("The kind of address handed out (true: IPv6).").Copy(&P::IPv6),
      TIVRAK_ATTR(weighted_hash_bits_for_ipv4)
          .Computed("Leading bits of an IPv4 client name-server address hashed by weighted-hash properties.")
          .Copy(&P::WeightedHashBitsForIPv4),
      TIVRAK_ATTR(weighted_hash_bits_for_ipv6)
          .Computed("Leading bits of an IPv6 client name-server address hashed by weighted-hash properties.")
          .Copy(&P::WeightedHashBitsForIPv6),
      TIVRAK_ATTR(links)
          .Computed("The API's links to the property, each a relation (`rel`) and a URL (`href`).")
          .AsSet()
          .Copy(&P::Links))
};

// Serves the default load object of a datacenter. The API calls the first member Object, so the
// row maps it to load_object by hand. ResourceInstanceModel shows the same three settings but has
// its own type, because there they sit beside other fields and its load_servers treats null
// differently.
struct LoadObjectModel {
  fw::String load_object;
  fw::Int64 load_object_port;
  // Datacenter always sets this as known, so a load object without servers reads as `[]` even
  // before NeverNullLists runs. NeverNullLists would not have helped, since it leaves lists of
  // texts alone.
  fw::List load_servers;
  TIVRAK_ROWS(LoadObjectModel,
              TIVRAK_ATTR(load_object)
                  .Computed("The load object that SARN requests from the load servers.")
                  .Copy(&sapi::LoadObject::Object),
              TIVRAK_ATTR(load_object_port)
                  .Computed("The TCP port that the load object is requested on.")
                  .Copy(&sapi::LoadObject::LoadObjectPort),
              TIVRAK_ATTR(load_servers).Computed("The servers asked for the load object."))
};

// Built by Datacenter, which copies the rows and then sets default_load_object, the one field here
// without a Copy. Both PopulateDomain and GetDatacenters go through that converter, so a field
// that needs work beyond a copy belongs there.
struct DatacenterModel {
  fw::Int64 datacenter_id;
  fw::String nickname;
  fw::Int64 score_penalty;
  fw::String city, state_or_province, country;
  // Omitted coordinates read as 0, and 0 is also a valid latitude and longitude. A datacenter with
  // neither sent is therefore shown at latitude 0, longitude 0, with nothing to mark the position
  // as unset.
  fw::Float64 latitude, longitude;
  // Known 0 when the API omits it, so a datacenter that isn't a clone has no null to test for.
  fw::Int64 clone_of;
  // `virtual` is a C++ keyword, so the field needs the trailing underscore and its row spells out
  // the attribute name. The other rows take the attribute name from the field's own identifier,
  // which means that renaming a field there also renames the attribute that users' configurations
  // refer to.
  fw::Bool virtual_;
  // Holds at most one record, although its type is a list. With a load object in the API record it
  // has exactly one element; without one it keeps its default, and NeverNullLists turns a null
  // there into an empty list. Code that reads it must check the length before it takes the first
  // element.
  fw::Nested<std::vector<LoadObjectModel>> default_load_object;
  fw::String continent, server_monitor_pool;
  fw::Bool cloud_server_targeting, cloud_server_host_header_override;
  Links links;
  using C = sapi::Datacenter;
  TIVRAK_ROWS(
      DatacenterModel,
      TIVRAK_ATTR(datacenter_id)
          .Computed("The numeric ID of the datacenter within the domain.")
          .Copy(&C::DatacenterID),
      TIVRAK_ATTR(nickname)
          .Computed("The nickname that the datacenter is shown under in the domain.")
          .Copy(&C::Nickname),
      TIVRAK_ATTR(score_penalty).Computed("Influences the datacenter's score.").Copy(&C::ScorePenalty),
      TIVRAK_ATTR(city).Computed("The city where the datacenter is.").Copy(&C::City),
      TIVRAK_ATTR(state_or_province)
          .Computed("The state or province where the datacenter is.")
          .Copy(&C::StateOrProvince),
      TIVRAK_ATTR(country).Computed("ISO 3166 two-letter country code.").Copy(&C::Country),
      TIVRAK_ATTR(latitude).Computed("Geographic latitude.").Copy(&C::Latitude),
      TIVRAK_ATTR(longitude).Computed("Geographic longitude.").Copy(&C::Longitude),
      TIVRAK_ATTR(clone_of).Computed("The datacenter this one was cloned from.").Copy(&C::CloneOf),
      typed::Attr("virtual", &TivrakRowsSelf::virtual_).Computed("Virtual or physical.").Copy(&C::Virtual),
      TIVRAK_ATTR(default_load_object)
          .Computed("The load object that the datacenter's resource instances read when they name none of "
                    "their own.")
          .AsSet(),
      TIVRAK_ATTR(continent).Computed("Two-letter continent code.").Copy(&C::Continent),
      TIVRAK_ATTR(server_monitor_pool)
          .Computed("Pool of server monitors for liveness tests.")
          .Copy(&C::ServermonitorPool),
      TIVRAK_ATTR(cloud_server_targeting)
          .Computed("Balances load between servers in a cloud environment.")
          .Copy(&C::CloudServerTargeting),
      TIVRAK_ATTR(cloud_server_host_header_override)
          .Computed("Balances load between servers in a cloud environment.")
          .Copy(&C::CloudServerHostHeaderOverride),
      TIVRAK_ATTR(links)
          .Computed("The API's links to the datacenter, each a relation (`rel`) and a URL (`href`).")
          .AsSet()
          .Copy(&C::Links))
};

// An exception to the rule that omitted values read as "" and 0. Map starts from a model with both
// fields null and copies into it only if the API has a default datacenter. No record gives null
// and null; a record with ID 5 and no nickname gives 5 and "". A null datacenter_id therefore
// means that the map has no default.
struct DefaultDatacenterModel {
  fw::Int64 datacenter_id;
  fw::String nickname;
  TIVRAK_ROWS(
      DefaultDatacenterModel,
      TIVRAK_ATTR(datacenter_id)
          .Computed("The ID of the datacenter that answers every client no assignment covers.")
          .Copy(&sapi::DatacenterBase::DatacenterID),
      TIVRAK_ATTR(nickname)
          .Computed("A label for that datacenter, for people to read; routing follows `datacenter_id`.")
          .Copy(&sapi::DatacenterBase::Nickname))
};

// One assignment of a map: a datacenter and its zone members (countries, CIDR blocks or
// autonomous-system numbers, as `Members` names them).
struct GeographicMapAssignmentModel {
  // Has no Copy: GetGeographicMaps sets it through StringSet, so omitted countries give a null set
  // and `[]` a known empty one. The codes are carried as sent, with no check or change of case.
  fw::Set countries;
  fw::Int64 datacenter_id;
  fw::String nickname;
  TIVRAK_ROWS(
      GeographicMapAssignmentModel, TIVRAK_ATTR(countries).Computed("ISO 3166 two-letter country codes."),
      TIVRAK_ATTR(datacenter_id)
          .Computed("The ID of the datacenter that the assignment routes to.")
          .Copy(&sapi::GeoAssignment::DatacenterID),
      TIVRAK_ATTR(nickname)
          .Computed("A label for that datacenter, for people to read; routing follows `datacenter_id`.")
          .Copy(&sapi::GeoAssignment::Nickname))
};
// Differs from the other two assignment models in the API record it copies from and in its zone
// members. They stay separate types because each row points at a member of one particular API
// record, and MapModel takes the assignment type as a parameter.
struct CIDRMapAssignmentModel {
  fw::Int64 datacenter_id;
  fw::String nickname;
  // Each block stays the text that the API sent. Nothing here parses or normalises it, so two
  // spellings of one network remain two different strings.
  fw::Set blocks;
  TIVRAK_ROWS(
      CIDRMapAssignmentModel,
      TIVRAK_ATTR(datacenter_id)
          .Computed("The ID of the datacenter that the assignment routes to.")
          .Copy(&sapi::CIDRAssignment::DatacenterID),
      TIVRAK_ATTR(nickname)
          .Computed("A label for that datacenter, for people to read; routing follows `datacenter_id`.")
          .Copy(&sapi::CIDRAssignment::Nickname),
      TIVRAK_ATTR(blocks).Computed(
          "The CIDR blocks whose clients the datacenter answers, such as `192.0.2.0/24`."))
};
struct ASMapAssignmentModel {
  fw::Int64 datacenter_id;
  fw::String nickname;
  // The row names its element type with Of, which the sets of texts in this header don't do.
  // GetASMaps must build the set with the same type, also when it is null: numbers 64500 and 64501
  // give a known set of two Number values, and an omitted list gives a null set of Number.
  fw::Set as_numbers;
  TIVRAK_ROWS(
      ASMapAssignmentModel,
      TIVRAK_ATTR(datacenter_id)
          .Computed("The ID of the datacenter that the assignment routes to.")
          .Copy(&sapi::ASAssignment::DatacenterID),
      TIVRAK_ATTR(nickname)
          .Computed("A label for that datacenter, for people to read; routing follows `datacenter_id`.")
          .Copy(&sapi::ASAssignment::Nickname),
      TIVRAK_ATTR(as_numbers).Computed("Autonomous-system numbers.").Of(tfplugin::value::Type::Number))
};

// How a type holds a map's parts (`assignments`, `default_datacenter` and `links`, computed nested
// attributes): each list of them as a list or a set.
struct MapShape {
  // False means a list, which a configuration can index by position, as in `assignments[0]`; a set
  // has no positions. Switching it for a data source that is in use thus breaks such references.
  // MapShape is passed as a template argument, so its members must stay public and of types
  // allowed there; a std::string member would not compile.
  bool assignments_as_set = false;
  bool links_as_set = false;
};
// As the domain data source holds every map: sets.
inline constexpr MapShape kDomainMapShape{.assignments_as_set = true, .links_as_set = true};

// The rows of a map's parts in `M`, the model that holds them, shaped as `kShape` says; the links
// are copied from the API record `Api`.
template <typename M, typename Api, MapShape kShape>
constexpr auto MapPartRows() {
  // `as_set` is an ordinary parameter, so the choice can't be made with `if constexpr`. Both
  // branches of the conditional must give one type, which works as long as AsSet returns the same
  // row type that it is called on.
  constexpr auto shaped = [](auto row, bool as_set) { return as_set ? row.AsSet() : row; };
  return std::tuple{
      shaped(
          typed::Attr("assignments", &M::assignments).Computed("Datacenters and the zones assigned to them."),
          kShape.assignments_as_set),
      typed::Attr("default_datacenter", &M::default_datacenter)
          .Computed("The datacenter of every zone no assignment covers."),
      shaped(typed::Attr("links", &M::links)
                 .Computed("The API's links to the map, each a relation (`rel`) and a URL (`href`).")
                 .Copy(&Api::Links),
             kShape.links_as_set)};
}

// The shape the three kinds of map share.
template <typename Assignment, typename Api, MapShape kShape = kDomainMapShape>
struct MapModel {
  // Copied fills this field and links for all three kinds of map, since the three API records have
  // Name and Links members. The rest of the map comes from Map in model.cpp.
  fw::String name;
  // Its row has no Copy, because each kind of assignment has a set that must be built by hand. Map
  // takes the matching converter as an argument and runs it through Inner, so omitted assignments
  // are null and `[]` is a known empty list.
  fw::Nested<std::vector<Assignment>> assignments;
  // Known after Map even if the API has no default datacenter, so a configuration can read
  // `default_datacenter.datacenter_id` without first testing the object. The fields inside are
  // what turn null in that case.
  fw::Nested<DefaultDatacenterModel> default_datacenter;
  Links links;
  // Written out by hand, since the rows come from two tuples: the name row, then the three from
  // MapPartRows, four in all. NeverNullLists calls this function on the models it walks, so it
  // must stay static and return a tuple. Inside the body the class is complete, which is what
  // allows `&MapModel::name` and passing MapModel on to MapPartRows.
  static constexpr auto Fields() {
    return std::tuple_cat(std::tuple{typed::Attr("name", &MapModel::name)
                                         .Computed("The name that identifies the map within the domain.")
                                         .Copy(&Api::Name)},
                          MapPartRows<MapModel, Api, kShape>());
  }
};
using GeographicMapModel = MapModel<GeographicMapAssignmentModel, sapi::GeoMap>;
using CIDRMapModel = MapModel<CIDRMapAssignmentModel, sapi::CIDRMap>;
using ASMapModel = MapModel<ASMapAssignmentModel, sapi::ASMap>;

// Seven rows have no Copy: email_notification_list and the six lists of resources, properties,
// datacenters and maps. PopulateDomain sets exactly these after Copied has filled the rest. A new
// row without a Copy needs its own line there, or the attribute keeps its default with no compile
// error to point it out.
struct DomainDataSourceModel {
  // Both are copied from the API's Name. The name is the one value a user gives, and it must not
  // be empty; in the model that PopulateDomain returns it holds what the API answered, not what
  // was configured.
  fw::String id, name;
  fw::Bool cname_coalescing_enabled;
  fw::Int64 default_error_penalty;
  fw::Float64 default_health_max, default_health_multiplier, default_health_threshold;
  fw::Int64 default_max_unreachable_penalty;
  // The private key row is Sensitive and the certificate row is not, so the certificate stays
  // readable in Terraform's output. Both read as "" when the API omits them.
  fw::String default_ssl_client_certificate, default_ssl_client_private_key;
  fw::Int64 default_timeout_penalty;
  fw::Float64 default_unreachable_threshold;
  // Null when omitted, and still null after NeverNullLists, because this is a list of texts and
  // not of records.
  fw::List email_notification_list;
  fw::Bool end_user_mapping_enabled;
  fw::String last_modified, last_modified_by;
  fw::Bool load_feedback;
  fw::Int64 map_update_interval, max_properties, max_resources;
  fw::Float64 max_test_timeout;
  fw::Int64 max_ttl;
  fw::Float64 min_pingable_region_fraction;
  fw::Int64 min_test_interval, min_ttl;
  fw::String modification_comments, round_robin_prefix, server_monitor_pool;
  fw::Bool sign_and_serve;
  fw::String sign_and_serve_algorithm, type;
  // A single object and not a list, copied whole by its row. NeverNullLists leaves a null status
  // null, but enters a known one, so a null `links` inside it becomes an empty list.
  fw::Nested<StatusModel> status;
  fw::Float64 load_imbalance_percentage;
  // This list and the five after it are null when the domain has no such records, because the API
  // record holds them in plain vectors that can't tell absent from empty. A domain with no
  // properties thus has `properties` null after PopulateDomain, and an empty list once
  // NeverNullLists has run.
  fw::Nested<std::vector<DomainResourceModel>> resources;
  fw::Nested<std::vector<PropertyModel>> properties;
  fw::Nested<std::vector<DatacenterModel>> datacenters;
  fw::Nested<std::vector<GeographicMapModel>> geographic_maps;
  fw::Nested<std::vector<CIDRMapModel>> cidr_maps;
  fw::Nested<std::vector<ASMapModel>> as_maps;
  // Unlike the six lists above, filled by its row's Copy, so `[]` and an omitted list stay
  // distinct here.
  Links links;
  using D = sapi::Domain;
  TIVRAK_ROWS(
      DomainDataSourceModel,
      TIVRAK_ATTR(id).Computed("Identifier of the data source (the domain name).").Copy(&D::Name),
      TIVRAK_ATTR(name).Required("The full name of the domain to read.").With(typed::NotEmpty).Copy(&D::Name),
      TIVRAK_ATTR(cname_coalescing_enabled)
          .Computed("CNAME chains in answers are collapsed when the target is known.")
          .Copy(&D::CNameCoalescingEnabled),
      TIVRAK_ATTR(default_error_penalty)
          .Computed("The default download (error) penalty score.")
          .Copy(&D::DefaultErrorPenalty),
      TIVRAK_ATTR(default_health_max)
          .Computed("The health limit, beyond which an address is unhealthy, for the domain's properties "
                    "that set none.")
          .Copy(&D::DefaultHealthMax),
      TIVRAK_ATTR(default_health_multiplier)
          .Computed("The multiple of the median score, beyond which an address is unhealthy, for the "
                    "domain's properties that set none.")
          .Copy(&D::DefaultHealthMultiplier),
      TIVRAK_ATTR(default_health_threshold)
          .Computed("The health threshold for the domain's properties that set none.")
          .Copy(&D::DefaultHealthThreshold),
      TIVRAK_ATTR(default_max_unreachable_penalty)
          .Computed("Applies only to one kind of performance domain.")
          .Copy(&D::DefaultMaxUnreachablePenalty),
      TIVRAK_ATTR(default_ssl_client_certificate)
          .Computed("Base64 certificate for TLS liveness tests (HTTPS, SMTPS, POPS, TCPS).")
          .Copy(&D::DefaultSSLClientCertificate),
      TIVRAK_ATTR(default_ssl_client_private_key)
          .Computed("Base64 private key matching that certificate.")
          .Sensitive()
          .Copy(&D::DefaultSSLClientPrivateKey),
      TIVRAK_ATTR(default_timeout_penalty)
          .Computed("The default timeout penalty score.")
          .Copy(&D::DefaultTimeoutPenalty),
      TIVRAK_ATTR(default_unreachable_threshold)
          .Computed(
              "Fraction of unreachable core points above which a datacenter's servers get a score penalty.")
          .Copy(&D::DefaultUnreachableThreshold),
      TIVRAK_ATTR(email_notification_list).Computed("Addresses that receive notifications."),
      TIVRAK_ATTR(end_user_mapping_enabled)
          .Computed("End-user client-subnet mapping is used.")
          .Copy(&D::EndUserMappingEnabled),
      TIVRAK_ATTR(last_modified).Computed("ISO 8601 time of the last change.").Copy(&D::LastModified),
      TIVRAK_ATTR(last_modified_by).Computed("Who made the last change.").Copy(&D::LastModifiedBy),
      TIVRAK_ATTR(load_feedback).Computed("Resources steer load balancing.").Copy(&D::LoadFeedback),
      TIVRAK_ATTR(map_update_interval)
          .Computed("How often performance maps are generated.")
          .Copy(&D::MapUpdateInterval),
      TIVRAK_ATTR(max_properties).Computed("Most properties the domain may hold.").Copy(&D::MaxProperties),
      TIVRAK_ATTR(max_resources).Computed("Most resources the domain may hold.").Copy(&D::MaxResources),
      TIVRAK_ATTR(max_test_timeout).Computed("The longest test timeout.").Copy(&D::MaxTestTimeout),
      TIVRAK_ATTR(max_ttl).Computed("The largest TTL accepted.").Copy(&D::MaxTTL),
      TIVRAK_ATTR(min_pingable_region_fraction)
          .Computed("Core points that cannot ping more than this fraction of datacenters are not mapped by "
                    "ping scores.")
          .Copy(&D::MinPingableRegionFraction),
      TIVRAK_ATTR(min_test_interval)
          .Computed("The shortest liveness-test interval accepted.")
          .Copy(&D::MinTestInterval),
      TIVRAK_ATTR(min_ttl).Computed("The smallest TTL accepted.").Copy(&D::MinTTL),
      TIVRAK_ATTR(modification_comments)
          .Computed("A note about the last change.")
          .Copy(&D::ModificationComments),
      TIVRAK_ATTR(round_robin_prefix)
          .Computed("The prefix that creates a shadow property for each property.")
          .Copy(&D::RoundRobinPrefix),
      TIVRAK_ATTR(server_monitor_pool)
          .Computed(
              "Pool of server monitors for liveness tests (empty: the domain-wide or continent default).")
          .Copy(&D::ServermonitorPool),
      TIVRAK_ATTR(sign_and_serve).Computed("The domain's records are signed.").Copy(&D::SignAndServe),
      TIVRAK_ATTR(sign_and_serve_algorithm)
          .Computed("The signing algorithm: RSA_SHA1, RSA_SHA256, RSA_SHA512, ECDSA_P256_SHA256, "
                    "ECDSA_P384_SHA384, ED25519 or ED448.")
          .Copy(&D::SignAndServeAlgorithm),
      TIVRAK_ATTR(type).Computed("The domain's load-balancing type.").Copy(&D::Type),
      TIVRAK_ATTR(status).Computed("The domain's change status.").Copy(&D::Status),
      TIVRAK_ATTR(load_imbalance_percentage)
          .Computed("The load imbalance factor of the domain.")
          .Copy(&D::LoadImbalancePercentage),
      TIVRAK_ATTR(resources).Computed("Every resource of the domain.").AsSet(),
      TIVRAK_ATTR(properties).Computed("Every property of the domain.").AsSet(),
      TIVRAK_ATTR(datacenters).Computed("Every datacenter of the domain.").AsSet(),
      TIVRAK_ATTR(geographic_maps).Computed("Every geographic map of the domain.").AsSet(),
      TIVRAK_ATTR(cidr_maps).Computed("Every CIDR map of the domain.").AsSet(),
      TIVRAK_ATTR(as_maps).Computed("Every autonomous-system map of the domain.").AsSet(),
      TIVRAK_ATTR(links)
          .Computed("The API's links to the domain, each a relation (`rel`) and a URL (`href`).")
          .AsSet()
          .Copy(&D::Links))
};

// ---- lists of records never null ----

// The domain, resource, AS and CIDR map data sources once served their lists of records as
// blocks, which are never null; served as computed nested attributes they keep that shape: a list
// the model holds null is an empty list, at every depth.
template <typename M>
void NeverNullLists(M& m);

// Chosen for lists of records. The overload for a single object also matches such a list, with the
// vector as its element, but this one is more specialised and wins. If it were removed, lists
// would go to the other overload, which leaves null alone and would look for Fields on a vector.
template <typename E>
void NeverNull(fw::Nested<std::vector<E>>& list) {
  // Replaced before the known test, so a list that was null then passes it and the loop runs zero
  // times. A list that is neither null nor known is left as it is.
  if (list.IsNull()) list = std::vector<E>{};
  if (list.IsKnown()) {
    for (E& e : *list) NeverNullLists(e);
  }
}
// A null object stays null: only lists have an empty form to stand in for it. A known object is
// entered, because it can hold lists of its own.
template <typename E>
void NeverNull(fw::Nested<E>& one) {
  if (one.IsKnown()) NeverNullLists(*one);
}
// Takes whatever isn't a nested record: texts, numbers and booleans, but also fw::List and
// fw::Set. It is needed because the walk below calls NeverNull on every field that has a row.
template <typename T>
void NeverNull(T&) {}

// Walks one model and, through NeverNull, the models inside it. Take a domain with one property
// whose liveness_tests is null: the walk enters `properties`, calls itself on that property, and
// sets its liveness_tests to an empty list. It ends at models with no nested rows, such as
// LinkModel.
template <typename M>
void NeverNullLists(M& m) {
  // The comma fold visits the fields in row order, each through the member pointer kept in its
  // row. The rows are const but the model is not, so the fields can be changed. A field without a
  // row is never reached, and a null list there would stay null.
  std::apply([&](const auto&... row) { (NeverNull(m.*(row.member)), ...); }, M::Fields());
}

// ---- conversions ----

DomainDataSourceModel PopulateDomain(const sapi::Domain& d);
// These six keep the length and order of their input and give an empty vector for an empty one. A
// caller that wants null for "none" has to test for that itself, as PopulateDomain does with the
// three kinds of map.
std::vector<DatacenterModel> GetDatacenters(const std::vector<sapi::Datacenter>& in);
std::vector<PropertyModel> GetProperties(const std::vector<sapi::Property>& in);
std::vector<GeographicMapModel> GetGeographicMaps(const std::vector<sapi::GeoMap>& in);
std::vector<CIDRMapModel> GetCIDRMaps(const std::vector<sapi::CIDRMap>& in);
std::vector<ASMapModel> GetASMaps(const std::vector<sapi::ASMap>& in);
std::vector<DomainResourceModel> GetResources(const std::vector<sapi::Resource>& in);

// A list of texts as a typed list (a set with `as_set`): null when the API left it out.
fw::List StringList(const json::List<std::string>& in);
// Follows the same null rule as StringList but gives a set. Repeated texts are passed on to
// fw::Set::Known as they come; nothing is removed here first.
fw::Set StringSet(const json::List<std::string>& in);

}  // namespace tivrak::provider::products::sarn
