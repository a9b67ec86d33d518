#include "apiclient/networklists/types.h"

#include "apiclient/networklists/networklists.h"

namespace tivrak::apiclient::networklists {

using json::kOmitEmpty;

TIVRAK_JSON_DESCRIBE(CreateNetworkListRequest,
    .Field("name", &CreateNetworkListRequest::Name)
    .Field("type", &CreateNetworkListRequest::Type)
    .Field("description", &CreateNetworkListRequest::Description)
    .Field("contractId", &CreateNetworkListRequest::ContractID, kOmitEmpty)
    .Field("groupId", &CreateNetworkListRequest::GroupID, kOmitEmpty)
    .Field("list", &CreateNetworkListRequest::List))
TIVRAK_JSON_DESCRIBE(UpdateNetworkListRequest,
    .Field("name", &UpdateNetworkListRequest::Name)
    .Field("type", &UpdateNetworkListRequest::Type)
    .Field("description", &UpdateNetworkListRequest::Description)
    .Field("contractId", &UpdateNetworkListRequest::ContractID, kOmitEmpty)
    .Field("groupId", &UpdateNetworkListRequest::GroupID, kOmitEmpty)
    .Field("syncPoint", &UpdateNetworkListRequest::SyncPoint)
    .Field("list", &UpdateNetworkListRequest::List)
    .Field("uniqueId", &UpdateNetworkListRequest::UniqueID))
TIVRAK_JSON_DESCRIBE(UpdateNetworkListDescriptionRequest,
    .Field("name", &UpdateNetworkListDescriptionRequest::Name)
    .Field("description", &UpdateNetworkListDescriptionRequest::Description))
TIVRAK_JSON_DESCRIBE(NetworkListSubscription,
    .Field("recipients", &NetworkListSubscription::Recipients)
    .Field("uniqueIds", &NetworkListSubscription::UniqueIDs))
TIVRAK_JSON_DESCRIBE(CreateActivationsRequest,
    .Field("network", &CreateActivationsRequest::Network)
    .Field("comments", &CreateActivationsRequest::Comments)
    .Field("notificationRecipients", &CreateActivationsRequest::NotificationRecipients))
TIVRAK_JSON_DESCRIBE(RemoveActivationsRequest,
    .Field("action", &RemoveActivationsRequest::Action)
    .Field("network", &RemoveActivationsRequest::Network)
    .Field("comments", &RemoveActivationsRequest::Comments)
    .Field("notificationRecipients", &RemoveActivationsRequest::NotificationRecipients))

TIVRAK_JSON_DESCRIBE(LinkInfo,
    .Field("href", &LinkInfo::Href, kOmitEmpty)
    .Field("method", &LinkInfo::Method, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(NetworkListsResponseLinks, .Field("create", &NetworkListsResponseLinks::Create, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(NetworkListsLinks,
    .Field("activateInProduction", &NetworkListsLinks::ActivateInProduction, kOmitEmpty)
    .Field("activateInStaging", &NetworkListsLinks::ActivateInStaging, kOmitEmpty)
    .Field("appendItems", &NetworkListsLinks::AppendItems, kOmitEmpty)
    .Field("retrieve", &NetworkListsLinks::Retrieve, kOmitEmpty)
    .Field("statusInProduction", &NetworkListsLinks::StatusInProduction, kOmitEmpty)
    .Field("statusInStaging", &NetworkListsLinks::StatusInStaging, kOmitEmpty)
    .Field("update", &NetworkListsLinks::Update, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(GetNetworkListsResponseListElement,
    .Field("elementCount", &GetNetworkListsResponseListElement::ElementCount)
    .Field("links", &GetNetworkListsResponseListElement::Links, kOmitEmpty)
    .Field("name", &GetNetworkListsResponseListElement::Name)
    .Field("networkListType", &GetNetworkListsResponseListElement::NetworkListType)
    .Field("readOnly", &GetNetworkListsResponseListElement::ReadOnly)
    .Field("shared", &GetNetworkListsResponseListElement::Shared)
    .Field("syncPoint", &GetNetworkListsResponseListElement::SyncPoint)
    .Field("type", &GetNetworkListsResponseListElement::Type)
    .Field("uniqueId", &GetNetworkListsResponseListElement::UniqueID)
    .Field("accessControlGroup", &GetNetworkListsResponseListElement::AccessControlGroup, kOmitEmpty)
    .Field("description", &GetNetworkListsResponseListElement::Description, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(GetNetworkListsResponse,
    .Field("links", &GetNetworkListsResponse::Links, kOmitEmpty)
    .Field("networkLists", &GetNetworkListsResponse::NetworkLists))

TIVRAK_JSON_DESCRIBE(ActivationActionLink,
    .Field("href", &ActivationActionLink::Href)
    .Field("method", &ActivationActionLink::Method))
TIVRAK_JSON_DESCRIBE(ActivationLink, .Field("href", &ActivationLink::Href))
TIVRAK_JSON_DESCRIBE(NetworkListLinks,
    .Field("activateInProduction", &NetworkListLinks::ActivateInProduction)
    .Field("activateInStaging", &NetworkListLinks::ActivateInStaging)
    .Field("appendItems", &NetworkListLinks::AppendItems)
    .Field("retrieve", &NetworkListLinks::Retrieve)
    .Field("statusInProduction", &NetworkListLinks::StatusInProduction)
    .Field("statusInStaging", &NetworkListLinks::StatusInStaging)
    .Field("update", &NetworkListLinks::Update))
TIVRAK_JSON_DESCRIBE(GetNetworkListResponse,
    .Field("name", &GetNetworkListResponse::Name)
    .Field("uniqueId", &GetNetworkListResponse::UniqueID)
    .Field("contractId", &GetNetworkListResponse::ContractID)
    .Field("groupId", &GetNetworkListResponse::GroupID)
    .Field("syncPoint", &GetNetworkListResponse::SyncPoint)
    .Field("type", &GetNetworkListResponse::Type)
    .Field("description", &GetNetworkListResponse::Description, kOmitEmpty)
    .Field("networkListType", &GetNetworkListResponse::NetworkListType)
    .Field("elementCount", &GetNetworkListResponse::ElementCount)
    .Field("readOnly", &GetNetworkListResponse::ReadOnly)
    .Field("shared", &GetNetworkListResponse::Shared)
    .Field("list", &GetNetworkListResponse::List)
    .Field("links", &GetNetworkListResponse::Links))
TIVRAK_JSON_DESCRIBE(CreateNetworkListResponse,
    .Field("name", &CreateNetworkListResponse::Name)
    .Field("description", &CreateNetworkListResponse::Description, kOmitEmpty)
    .Field("uniqueId", &CreateNetworkListResponse::UniqueID)
    .Field("syncPoint", &CreateNetworkListResponse::SyncPoint)
    .Field("type", &CreateNetworkListResponse::Type)
    .Field("networkListType", &CreateNetworkListResponse::NetworkListType)
    .Field("elementCount", &CreateNetworkListResponse::ElementCount)
    .Field("readOnly", &CreateNetworkListResponse::ReadOnly)
    .Field("shared", &CreateNetworkListResponse::Shared)
    .Field("list", &CreateNetworkListResponse::List)
    .Field("links", &CreateNetworkListResponse::Links))
TIVRAK_JSON_DESCRIBE(NetworkListCreateLink, .Field("create", &NetworkListCreateLink::Create))
TIVRAK_JSON_DESCRIBE(NetworkListItem,
    .Field("elementCount", &NetworkListItem::ElementCount)
    .Field("links", &NetworkListItem::Links)
    .Field("name", &NetworkListItem::Name)
    .Field("networkListType", &NetworkListItem::NetworkListType)
    .Field("readOnly", &NetworkListItem::ReadOnly)
    .Field("shared", &NetworkListItem::Shared)
    .Field("syncPoint", &NetworkListItem::SyncPoint)
    .Field("type", &NetworkListItem::Type)
    .Field("uniqueId", &NetworkListItem::UniqueID)
    .Field("accessControlGroup", &NetworkListItem::AccessControlGroup, kOmitEmpty)
    .Field("description", &NetworkListItem::Description, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(UpdateNetworkListResponse,
    .Field("links", &UpdateNetworkListResponse::Links)
    .Field("networkLists", &UpdateNetworkListResponse::NetworkLists))
TIVRAK_JSON_DESCRIBE(RemoveNetworkListResponse,
    .Field("status", &RemoveNetworkListResponse::Status)
    .Field("uniqueId", &RemoveNetworkListResponse::UniqueID)
    .Field("syncPoint", &RemoveNetworkListResponse::SyncPoint))
TIVRAK_JSON_DESCRIBE(GetNetworkListDescriptionResponse,
    .Field("name", &GetNetworkListDescriptionResponse::Name)
    .Field("uniqueId", &GetNetworkListDescriptionResponse::UniqueID)
    .Field("description", &GetNetworkListDescriptionResponse::Description)
    .Field("syncPoint", &GetNetworkListDescriptionResponse::SyncPoint)
    .Field("type", &GetNetworkListDescriptionResponse::Type)
    .Field("networkListType", &GetNetworkListDescriptionResponse::NetworkListType)
    .Field("elementCount", &GetNetworkListDescriptionResponse::ElementCount)
    .Field("readOnly", &GetNetworkListDescriptionResponse::ReadOnly)
    .Field("shared", &GetNetworkListDescriptionResponse::Shared)
    .Field("list", &GetNetworkListDescriptionResponse::List)
    .Field("links", &GetNetworkListDescriptionResponse::Links))
TIVRAK_JSON_DESCRIBE(Empty, )

TIVRAK_JSON_DESCRIBE(ActivationNetworkListLinks,
    .Field("appendItems", &ActivationNetworkListLinks::AppendItems)
    .Field("retrieve", &ActivationNetworkListLinks::Retrieve)
    .Field("statusInProduction", &ActivationNetworkListLinks::StatusInProduction)
    .Field("statusInStaging", &ActivationNetworkListLinks::StatusInStaging)
    .Field("syncPointHistory", &ActivationNetworkListLinks::SyncPointHistory)
    .Field("update", &ActivationNetworkListLinks::Update))
TIVRAK_JSON_DESCRIBE(ActivationLinks,
    .Base<ActivationNetworkListLinks>()
    .Field("activationDetails", &ActivationLinks::ActivationDetails))
TIVRAK_JSON_DESCRIBE(GetActivationsResponse,
    .Field("activationId", &GetActivationsResponse::ActivationID)
    .Field("activationComments", &GetActivationsResponse::ActivationComments)
    .Field("activationStatus", &GetActivationsResponse::ActivationStatus)
    .Field("syncPoint", &GetActivationsResponse::SyncPoint)
    .Field("uniqueId", &GetActivationsResponse::UniqueID)
    .Field("fast", &GetActivationsResponse::Fast)
    .Field("dispatchCount", &GetActivationsResponse::DispatchCount)
    .Field("links", &GetActivationsResponse::Links))
TIVRAK_JSON_DESCRIBE(ActivationNetworkList,
    .Field("activationComments", &ActivationNetworkList::ActivationComments)
    .Field("activationStatus", &ActivationNetworkList::ActivationStatus)
    .Field("links", &ActivationNetworkList::Links)
    .Field("syncPoint", &ActivationNetworkList::SyncPoint)
    .Field("uniqueId", &ActivationNetworkList::UniqueID))
TIVRAK_JSON_DESCRIBE(GetActivationResponse,
    .Field("activationId", &GetActivationResponse::ActivationID)
    .Field("createDate", &GetActivationResponse::CreateDate)
    .Field("createdBy", &GetActivationResponse::CreatedBy)
    .Field("environment", &GetActivationResponse::Environment)
    .Field("fast", &GetActivationResponse::Fast)
    .Field("status", &GetActivationResponse::ActivationStatus)
    .Field("networkList", &GetActivationResponse::NetworkList))

}  // namespace tivrak::apiclient::networklists
