// The coverage of a hostname by the match targets of a configuration version. Its API targets
// are free-form JSON, which is why this header is apart.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "apiclient/appsec/protection_types.h"
#include "base/json.h"

namespace tivrak::apiclient::appsec {

// The ID and Name here have no defaults written because std::string starts out empty, so an entry
// without one of them shows an empty string.
struct HostnameCoverageMatchTargetBypassNetworkListsItem {
  std::string ID;
  std::string Name;
  TIVRAK_JSON_RECORD(HostnameCoverageMatchTargetBypassNetworkListsItem);
};
using HostnameCoverageMatchTargetBypassNetworkLists = json::List<HostnameCoverageMatchTargetBypassNetworkListsItem>;

struct HostnameCoverageMatchTargetEffectiveSecurityControls {
  // The explicit false matters for these plain bools: a record created without an answer would
  // otherwise hold indeterminate values. It also means that false alone can't tell a control that
  // is off from one the answer didn't mention.
  bool ApplyAccountProtectionControls = false;
  bool ApplyApplicationLayerControls = false;
  bool ApplyTruvamControls = false;
  bool ApplyNetworkLayerControls = false;
  bool ApplyRateControls = false;
  bool ApplyReputationControls = false;
  bool ApplySlowPostControls = false;
  TIVRAK_JSON_RECORD(HostnameCoverageMatchTargetEffectiveSecurityControls);
};

struct HostnameCoverageMatchTargetSecurityPolicy {
  std::string PolicyID;
  TIVRAK_JSON_RECORD(HostnameCoverageMatchTargetSecurityPolicy);
};

struct HostnameCoverageWebsiteTarget {
  std::string Type;
  // An unset optional stays distinct from a list that is present but empty, so check has_value()
  // before reading it.
  std::optional<HostnameCoverageMatchTargetBypassNetworkLists> BypassNetworkLists;
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  std::string DefaultFile;
  // Unset means there is no statement about controls at all, which differs from a present record
  // whose flags are all false.
  std::optional<HostnameCoverageMatchTargetEffectiveSecurityControls> EffectiveSecurityControls;
  json::List<std::string> FilePaths;
  json::List<std::string> Hostnames;
  bool IsNegativeFileExtensionMatch = false;
  bool IsNegativePathMatch = false;
  // Unlike the two optional members above, the policy is always there as an object; a target
  // without one shows up as an empty PolicyID.
  HostnameCoverageMatchTargetSecurityPolicy SecurityPolicy;
  // Zero is the starting value, so a Sequence or TargetID of 0 may simply mean that nothing was
  // filled in.
  int64_t Sequence = 0;
  int64_t TargetID = 0;
  TIVRAK_JSON_RECORD(HostnameCoverageWebsiteTarget);
};

// The API targets are kept as the JSON values they are.
struct HostnameCoverageMatchTargets {
  json::List<HostnameCoverageWebsiteTarget> WebsiteTargets;
  // Nothing checks the shape of these values, so code that reads one must test for the members it
  // needs, whereas website targets come with typed fields.
  json::List<json::Any> APITargets;
  TIVRAK_JSON_RECORD(HostnameCoverageMatchTargets);
};

// The targets sit one level down, under MatchTargets, so this wrapper has to stay for the nesting
// of the record to match the JSON object.
struct GetApiHostnameCoverageMatchTargetsResponse {
  HostnameCoverageMatchTargets MatchTargets;
  TIVRAK_JSON_RECORD(GetApiHostnameCoverageMatchTargetsResponse);
};

}  // namespace tivrak::apiclient::appsec
