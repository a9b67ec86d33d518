// The API-definitions product: the resources tivrak_apidefinitions_api, _activation and
// _resource_operations and the data sources tivrak_apidefinitions_api, _openapi and
// _resource_operations, offered through one sub-provider. The types' files share what is
// declared here: the models, the two JSON state types, and the activation steps the API resource
// reuses when it is destroyed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "apiclient/apidefinitions/apidefinitions.h"
#include "apiclient/apidefinitions/v0/v0.h"
#include "base/clock.h"
#include "provider/core/subprovider/subprovider.h"
#include "provider/core/typed/attrs.h"
#include "provider/core/typed/typed.h"
#include "tfplugin/framework/model.h"
#include "tfplugin/framework/schema.h"
#include "tfplugin/framework/types.h"

namespace tivrak::provider::importid {
class Format;
}

namespace tivrak::provider::products::apidefinitions {

namespace api = apiclient::apidefinitions;
namespace v0 = apiclient::apidefinitions::v0;
namespace framework = tfplugin::framework;

// How long activations wait: the first pause before a start of an activation or deactivation is
// tried again (doubling up to kMaxRetryWait), and the pause before each status read.
struct Settings {
  Duration activation_retry = std::chrono::seconds(5);
  Duration poll_interval = std::chrono::seconds(30);
};
inline constexpr Duration kMaxRetryWait = std::chrono::seconds(300);

subprovider::Subprovider NewSubprovider(Settings settings = {});

framework::ResourceFactory APIResource(Settings settings);
framework::ResourceFactory ActivationResource(Settings settings);
framework::ResourceFactory ResourceOperationsResource();
framework::DataSourceFactory APIDataSource();
framework::DataSourceFactory OpenAPIDataSource();
framework::DataSourceFactory ResourceOperationsDataSource();

// ---- the API document as state (state_types.cpp) ----

// The `api` attribute's type: documents that differ only in formatting, key order, the order of
// hostnames, tags and consume types, or the order of the two keyed maps are one value.
std::shared_ptr<const framework::StringType> APIStateType();
// Refuses text that is not a document: "Invalid JSON provided".
framework::ValidatorPtr APIStateValidator();
Result<std::string> Serialize(const v0::APIAttributes& doc);
Result<std::string> SerializeIndent(const v0::APIAttributes& doc);
Result<v0::APIAttributes> Deserialize(std::string_view text);
// A readable difference of the two documents (the new one first); empty when they are the same.
std::string CheckSemanticEquality(v0::APIAttributes now, v0::APIAttributes prior);

// The `resource_operations` attribute's type: texts that write the same operations are one value.
std::shared_ptr<const framework::StringType> OperationsStateType();

// The import ID "API_ID:VERSION" of an API and of its resource operations, which word a wrong
// API ID each their own way and hold its parts in attributes of their own.
importid::Format APIVersionID(std::string wrong_api_id, std::string api_id_attribute,
                              std::string version_attribute);
framework::ValidatorPtr OperationsStateValidator();
// Members ordered by key at every depth, no white space, numbers in one written form.
Result<std::string> NormalizeJSON(std::string_view text);
// NormalizeJSON of the operations as the write sends them, where every member of `text` is one
// their records take: a member left out that the write sends as null (`method`) is then the same
// as that null. Other texts as NormalizeJSON.
Result<std::string> NormalizeOperations(std::string_view text);
Result<std::string> SerializeOperationsIndent(const v0::ResourceOperationResponse& r);

// ---- models ----

framework::Attribute APIRules(framework::Attribute a);
framework::Attribute OperationsRules(framework::Attribute a);
framework::Attribute ContractIDRules(framework::Attribute a);
framework::Attribute GroupIDRules(framework::Attribute a);

struct APIModel {
  framework::Int64 id;
  framework::String api;
  framework::String contract_id;
  framework::Int64 group_id;
  framework::Int64 latest_version, staging_version, production_version;
  TIVRAK_ROWS(APIModel, TIVRAK_ATTR(id).Computed("The API's identifier on the platform.").KeepState(),
              TIVRAK_ATTR(api).Required("The API document as JSON.").With(APIRules),
              TIVRAK_ATTR(contract_id)
                  .Required("The unique identifier for the contract (without the 'ctr_' prefix) assigned to the API.")
                  .With(ContractIDRules),
              TIVRAK_ATTR(group_id)
                  .Required("The unique identifier for the group (without the 'grp_' prefix) assigned to the API.")
                  .With(GroupIDRules),
              TIVRAK_ATTR(latest_version).Computed("The version that the resource reads and writes."),
              TIVRAK_ATTR(staging_version)
                  .OptionalComputed("The version active on the staging network.")
                  .KeepState(),
              TIVRAK_ATTR(production_version)
                  .OptionalComputed("The version active on the production network.")
                  .KeepState())
};

// The endpoint's active versions into the model; null where a network has none active.
void PopulateFromEndpoint(const api::GetEndpointResponse& e, framework::Int64& staging, framework::Int64& production);
// id, latest_version and api (compact or indented) from a version's document.
Status PopulateFromVersion(typed::Op& op, const v0::API& doc, int64_t version, bool indented, APIModel& m);
// The highest version number listed (the first of equal ones), with its entry; 0 and none when
// there are no versions.
const api::APIVersion* Latest(const api::ListEndpointVersionsResponse& versions);

struct ResourceOperationsModel {
  framework::Int64 api_id, version;
  framework::String resource_operations;
  TIVRAK_ROWS(ResourceOperationsModel,
              TIVRAK_ATTR(api_id).Required("The unique identifier for the endpoint"),
              TIVRAK_ATTR(version).Computed("Version of the endpoint"),
              TIVRAK_ATTR(resource_operations)
                  .Required("JSON-formatted information about the API configuration")
                  .With(OperationsRules))
};

// ---- activation steps the API resource shares (activation_resource.cpp) ----

// The endpoint's state on "STAGING", or on the production network for any other name.
const api::VersionState& NetworkState(const api::Endpoint& e, std::string_view network);
// Deactivates the endpoint on each listed network where a version is active, then waits until
// those networks show it deactivated.
Status DeactivateOnNetworks(typed::Op& op, api::APIDefinitions& client, const api::Endpoint& e,
                            const std::vector<std::string>& networks, const Settings& settings);

// Starts an activation or deactivation (`what` names it in texts and log lines): an API error of
// status 500 or above is tried again after `wait`, which doubles up to kMaxRetryWait, until the
// call succeeds, fails otherwise ("<what> failed: ...") or the context ends ("<what> context
// terminated: ...").
Status StartWithRetries(const Context& ctx, const std::function<Status()>& call, Duration wait, std::string_view what);

// An API, a version or a document the platform no longer has.
bool Vanished(const Error& err);

}  // namespace tivrak::provider::products::apidefinitions
