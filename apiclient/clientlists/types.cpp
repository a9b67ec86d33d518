#include "apiclient/clientlists/types.h"

#include "apiclient/clientlists/clientlists.h"

namespace tivrak::apiclient::clientlists {

using json::kOmitEmpty;

TIVRAK_JSON_DESCRIBE(ListContent,
    .Field("name", &ListContent::Name)
    .Field("type", &ListContent::Type)
    .Field("notes", &ListContent::Notes)
    .Field("tags", &ListContent::Tags)
    .Field("listId", &ListContent::ListID)
    .Field("version", &ListContent::Version)
    .Field("itemsCount", &ListContent::ItemsCount)
    .Field("createDate", &ListContent::CreateDate)
    .Field("createdBy", &ListContent::CreatedBy)
    .Field("updateDate", &ListContent::UpdateDate)
    .Field("updatedBy", &ListContent::UpdatedBy)
    .Field("productionActivationStatus", &ListContent::ProductionActivationStatus)
    .Field("stagingActivationStatus", &ListContent::StagingActivationStatus)
    .Field("productionActiveVersion", &ListContent::ProductionActiveVersion)
    .Field("stagingActiveVersion", &ListContent::StagingActiveVersion)
    .Field("listType", &ListContent::ListType)
    .Field("shared", &ListContent::Shared)
    .Field("readOnly", &ListContent::ReadOnly)
    .Field("deprecated", &ListContent::Deprecated))
TIVRAK_JSON_DESCRIBE(ListItemContent,
    .Field("value", &ListItemContent::Value, kOmitEmpty)
    .Field("key", &ListItemContent::Key, kOmitEmpty)
    .Field("values", &ListItemContent::Values, kOmitEmpty)
    .Field("username", &ListItemContent::Username, kOmitEmpty)
    .Field("tags", &ListItemContent::Tags)
    .Field("description", &ListItemContent::Description)
    .Field("expirationDate", &ListItemContent::ExpirationDate)
    .Field("createDate", &ListItemContent::CreateDate)
    .Field("createdBy", &ListItemContent::CreatedBy)
    .Field("createdVersion", &ListItemContent::CreatedVersion)
    .Field("productionStatus", &ListItemContent::ProductionStatus)
    .Field("stagingStatus", &ListItemContent::StagingStatus)
    .Field("type", &ListItemContent::Type)
    .Field("updateDate", &ListItemContent::UpdateDate)
    .Field("updatedBy", &ListItemContent::UpdatedBy))
TIVRAK_JSON_DESCRIBE(ListItemPayload,
    .Field("value", &ListItemPayload::Value, kOmitEmpty)
    .Field("key", &ListItemPayload::Key, kOmitEmpty)
    .Field("values", &ListItemPayload::Values, kOmitEmpty)
    .Field("tags", &ListItemPayload::Tags)
    .Field("description", &ListItemPayload::Description)
    .Field("expirationDate", &ListItemPayload::ExpirationDate))
TIVRAK_JSON_DESCRIBE(ClientList,
    .Base<ListContent>()
    .Field("Items", &ClientList::Items))
TIVRAK_JSON_DESCRIBE(GetClientListResponse,
    .Base<ListContent>()
    .Field("contractId", &GetClientListResponse::ContractID)
    .Field("groupId", &GetClientListResponse::GroupID)
    .Field("groupName", &GetClientListResponse::GroupName)
    .Field("items", &GetClientListResponse::Items))
TIVRAK_JSON_DESCRIBE(UpdateClientListResponse,
    .Base<ListContent>()
    .Field("contractId", &UpdateClientListResponse::ContractID)
    .Field("groupName", &UpdateClientListResponse::GroupName)
    .Field("groupId", &UpdateClientListResponse::GroupID))
TIVRAK_JSON_DESCRIBE(GetClientListsResponse, .Field("Content", &GetClientListsResponse::Content))
TIVRAK_JSON_DESCRIBE(GetClientListItemsResponse, .Field("content", &GetClientListItemsResponse::Items))
TIVRAK_JSON_DESCRIBE(UpdateClientListItemsResponse,
    .Field("appended", &UpdateClientListItemsResponse::Appended)
    .Field("updated", &UpdateClientListItemsResponse::Updated)
    .Field("deleted", &UpdateClientListItemsResponse::Deleted))

TIVRAK_JSON_DESCRIBE(CreateClientListRequest,
    .Field("contractId", &CreateClientListRequest::ContractID)
    .Field("groupId", &CreateClientListRequest::GroupID)
    .Field("name", &CreateClientListRequest::Name)
    .Field("type", &CreateClientListRequest::Type)
    .Field("notes", &CreateClientListRequest::Notes)
    .Field("tags", &CreateClientListRequest::Tags)
    .Field("items", &CreateClientListRequest::Items))
TIVRAK_JSON_DESCRIBE(UpdateClientList,
    .Field("name", &UpdateClientList::Name)
    .Field("notes", &UpdateClientList::Notes)
    .Field("tags", &UpdateClientList::Tags))
TIVRAK_JSON_DESCRIBE(UpdateClientListItems,
    .Field("append", &UpdateClientListItems::Append)
    .Field("update", &UpdateClientListItems::Update)
    .Field("delete", &UpdateClientListItems::Delete))

TIVRAK_JSON_DESCRIBE(ActivationParams,
    .Field("action", &ActivationParams::Action)
    .Field("comments", &ActivationParams::Comments)
    .Field("network", &ActivationParams::Network)
    .Field("notificationRecipients", &ActivationParams::NotificationRecipients)
    .Field("siebelTicketId", &ActivationParams::SiebelTicketID))
TIVRAK_JSON_DESCRIBE(CreateActivationResponse,
    .Field("action", &CreateActivationResponse::Action)
    .Field("activationId", &CreateActivationResponse::ActivationID)
    .Field("activationStatus", &CreateActivationResponse::ActivationStatus)
    .Field("comments", &CreateActivationResponse::Comments)
    .Field("createDate", &CreateActivationResponse::CreateDate)
    .Field("createdBy", &CreateActivationResponse::CreatedBy)
    .Field("listId", &CreateActivationResponse::ListID)
    .Field("network", &CreateActivationResponse::Network)
    .Field("notificationRecipients", &CreateActivationResponse::NotificationRecipients)
    .Field("siebelTicketId", &CreateActivationResponse::SiebelTicketID)
    .Field("version", &CreateActivationResponse::Version))
TIVRAK_JSON_DESCRIBE(GetActivationRequest, .Field("ActivationID", &GetActivationRequest::ActivationID))
TIVRAK_JSON_DESCRIBE(GetActivationResponse,
    .Field("activationId", &GetActivationResponse::ActivationID)
    .Field("createDate", &GetActivationResponse::CreateDate)
    .Field("createdBy", &GetActivationResponse::CreatedBy)
    .Field("fast", &GetActivationResponse::Fast)
    .Field("initialActivation", &GetActivationResponse::InitialActivation)
    .Field("activationStatus", &GetActivationResponse::ActivationStatus)
    .Field("listId", &GetActivationResponse::ListID)
    .Field("version", &GetActivationResponse::Version)
    .Base<ActivationParams>())
TIVRAK_JSON_DESCRIBE(GetActivationStatusRequest,
    .Field("ListID", &GetActivationStatusRequest::ListID)
    .Field("Network", &GetActivationStatusRequest::Network))

}  // namespace tivrak::apiclient::clientlists
