/*
 * Maps the client-list records to and from JSON. Each description lists the members in the order
 * in which their keys are written, an order the expected bodies in the tests follow. Base pulls in
 * the keys of a shared record at the point where it is called: the list records put them first,
 * while GetActivationResponse writes its own keys before the activation parameters. Members
 * grouped under kOmitEmpty vanish when empty; the others are written even then, as null, zero or
 * an empty string.
 */
#include "apiclient/clientlists/types.h"

#include "apiclient/clientlists/clientlists.h"

namespace tivrak::apiclient::clientlists {

using json::kOmitEmpty;

TIVRAK_JSON_DESCRIBE(ListContent,
                     .Fields(TIVRAK_JSON_MEMBERS(Name, Type, Notes, Tags, ListID, Version, ItemsCount,
                                                 CreateDate, CreatedBy, UpdateDate, UpdatedBy,
                                                 ProductionActivationStatus, StagingActivationStatus,
                                                 ProductionActiveVersion, StagingActiveVersion, ListType,
                                                 Shared, ReadOnly, Deprecated)))
TIVRAK_JSON_DESCRIBE(ListItemContent,
                     .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Value, Key, Values, Username))
                         .Fields(TIVRAK_JSON_MEMBERS(Tags, Description, ExpirationDate, CreateDate, CreatedBy,
                                                     CreatedVersion, ProductionStatus, StagingStatus, Type,
                                                     UpdateDate, UpdatedBy)))
TIVRAK_JSON_DESCRIBE(ListItemPayload, .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Value, Key, Values))
                                          .Fields(TIVRAK_JSON_MEMBERS(Tags, Description, ExpirationDate)))
TIVRAK_JSON_DESCRIBE(ClientList,
    .Base<ListContent>()
    .Field("Items", &ClientList::Items))
TIVRAK_JSON_DESCRIBE(GetClientListResponse,
                     .Base<ListContent>().Fields(TIVRAK_JSON_MEMBERS(ContractID, GroupID, GroupName, Items)))
TIVRAK_JSON_DESCRIBE(UpdateClientListResponse,
                     .Base<ListContent>().Fields(TIVRAK_JSON_MEMBERS(ContractID, GroupName, GroupID)))
TIVRAK_JSON_DESCRIBE(GetClientListsResponse, .Field("Content", &GetClientListsResponse::Content))
TIVRAK_JSON_DESCRIBE(GetClientListItemsResponse, .Field("content", &GetClientListItemsResponse::Items))
TIVRAK_JSON_DESCRIBE(UpdateClientListItemsResponse, .Fields(TIVRAK_JSON_MEMBERS(Appended, Updated, Deleted)))

TIVRAK_JSON_DESCRIBE(CreateClientListRequest,
                     .Fields(TIVRAK_JSON_MEMBERS(ContractID, GroupID, Name, Type, Notes, Tags, Items)))
TIVRAK_JSON_DESCRIBE(UpdateClientList, .Fields(TIVRAK_JSON_MEMBERS(Name, Notes, Tags)))
TIVRAK_JSON_DESCRIBE(UpdateClientListItems, .Fields(TIVRAK_JSON_MEMBERS(Append, Update, Delete)))

TIVRAK_JSON_DESCRIBE(ActivationParams, .Fields(TIVRAK_JSON_MEMBERS(Action, Comments, Network,
                                                                   NotificationRecipients, SiebelTicketID)))
TIVRAK_JSON_DESCRIBE(CreateActivationResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(Action, ActivationID, ActivationStatus, Comments, CreateDate,
                                                 CreatedBy, ListID, Network, NotificationRecipients,
                                                 SiebelTicketID, Version)))
TIVRAK_JSON_DESCRIBE(GetActivationRequest, .Field("ActivationID", &GetActivationRequest::ActivationID))
TIVRAK_JSON_DESCRIBE(GetActivationResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(ActivationID, CreateDate, CreatedBy, Fast, InitialActivation,
                                                 ActivationStatus, ListID, Version))
                         .Base<ActivationParams>())
TIVRAK_JSON_DESCRIBE(GetActivationStatusRequest,
    .Field("ListID", &GetActivationStatusRequest::ListID)
    .Field("Network", &GetActivationStatusRequest::Network))

}  // namespace tivrak::apiclient::clientlists
