#include "apiclient/networklists/types.h"

#include "apiclient/networklists/networklists.h"

namespace tivrak::apiclient::networklists {

using json::kOmitEmpty;

TIVRAK_JSON_DESCRIBE(CreateNetworkListRequest,
                     .Fields(TIVRAK_JSON_MEMBERS(Name, Type, Description))
                         .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(ContractID, GroupID))
                         .Fields(TIVRAK_JSON_MEMBERS(List)))
TIVRAK_JSON_DESCRIBE(UpdateNetworkListRequest,
                     .Fields(TIVRAK_JSON_MEMBERS(Name, Type, Description))
                         .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(ContractID, GroupID))
                         .Fields(TIVRAK_JSON_MEMBERS(SyncPoint, List, UniqueID)))
TIVRAK_JSON_DESCRIBE(UpdateNetworkListDescriptionRequest, .Fields(TIVRAK_JSON_MEMBERS(Name, Description)))
TIVRAK_JSON_DESCRIBE(NetworkListSubscription, .Fields(TIVRAK_JSON_MEMBERS(Recipients))
                                                  .Field("uniqueIds", &NetworkListSubscription::UniqueIDs))
TIVRAK_JSON_DESCRIBE(CreateActivationsRequest,
                     .Fields(TIVRAK_JSON_MEMBERS(Network, Comments, NotificationRecipients)))
TIVRAK_JSON_DESCRIBE(RemoveActivationsRequest,
                     .Fields(TIVRAK_JSON_MEMBERS(Action, Network, Comments, NotificationRecipients)))

TIVRAK_JSON_DESCRIBE(LinkInfo, .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Href, Method)))
TIVRAK_JSON_DESCRIBE(NetworkListsResponseLinks, .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Create)))
TIVRAK_JSON_DESCRIBE(NetworkListsLinks,
                     .Fields(kOmitEmpty,
                             TIVRAK_JSON_MEMBERS(ActivateInProduction, ActivateInStaging, AppendItems,
                                                 Retrieve, StatusInProduction, StatusInStaging, Update)))
TIVRAK_JSON_DESCRIBE(GetNetworkListsResponseListElement,
                     .Fields(TIVRAK_JSON_MEMBERS(ElementCount))
                         .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Links))
                         .Fields(TIVRAK_JSON_MEMBERS(Name, NetworkListType, ReadOnly, Shared, SyncPoint, Type,
                                                     UniqueID))
                         .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(AccessControlGroup, Description)))
TIVRAK_JSON_DESCRIBE(GetNetworkListsResponse, .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Links))
                                                  .Fields(TIVRAK_JSON_MEMBERS(NetworkLists)))

TIVRAK_JSON_DESCRIBE(ActivationActionLink, .Fields(TIVRAK_JSON_MEMBERS(Href, Method)))
TIVRAK_JSON_DESCRIBE(ActivationLink, .Fields(TIVRAK_JSON_MEMBERS(Href)))
TIVRAK_JSON_DESCRIBE(NetworkListLinks,
                     .Fields(TIVRAK_JSON_MEMBERS(ActivateInProduction, ActivateInStaging, AppendItems,
                                                 Retrieve, StatusInProduction, StatusInStaging, Update)))
TIVRAK_JSON_DESCRIBE(GetNetworkListResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(Name, UniqueID, ContractID, GroupID, SyncPoint, Type))
                         .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Description))
                         .Fields(TIVRAK_JSON_MEMBERS(NetworkListType, ElementCount, ReadOnly, Shared, List,
                                                     Links)))
TIVRAK_JSON_DESCRIBE(CreateNetworkListResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(Name))
                         .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Description))
                         .Fields(TIVRAK_JSON_MEMBERS(UniqueID, SyncPoint, Type, NetworkListType, ElementCount,
                                                     ReadOnly, Shared, List, Links)))
TIVRAK_JSON_DESCRIBE(NetworkListCreateLink, .Fields(TIVRAK_JSON_MEMBERS(Create)))
TIVRAK_JSON_DESCRIBE(NetworkListItem,
                     .Fields(TIVRAK_JSON_MEMBERS(ElementCount, Links, Name, NetworkListType, ReadOnly, Shared,
                                                 SyncPoint, Type, UniqueID))
                         .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(AccessControlGroup, Description)))
TIVRAK_JSON_DESCRIBE(UpdateNetworkListResponse, .Fields(TIVRAK_JSON_MEMBERS(Links, NetworkLists)))
TIVRAK_JSON_DESCRIBE(RemoveNetworkListResponse, .Fields(TIVRAK_JSON_MEMBERS(Status, UniqueID, SyncPoint)))
TIVRAK_JSON_DESCRIBE(GetNetworkListDescriptionResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(Name, UniqueID, Description, SyncPoint, Type,
                                                 NetworkListType, ElementCount, ReadOnly, Shared, List,
                                                 Links)))
TIVRAK_JSON_DESCRIBE(Empty, )

TIVRAK_JSON_DESCRIBE(ActivationNetworkListLinks,
                     .Fields(TIVRAK_JSON_MEMBERS(AppendItems, Retrieve, StatusInProduction, StatusInStaging,
                                                 SyncPointHistory, Update)))
TIVRAK_JSON_DESCRIBE(ActivationLinks,
                     .Base<ActivationNetworkListLinks>().Fields(TIVRAK_JSON_MEMBERS(ActivationDetails)))
TIVRAK_JSON_DESCRIBE(GetActivationsResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(ActivationID, ActivationComments, ActivationStatus,
                                                 SyncPoint, UniqueID, Fast, DispatchCount, Links)))
TIVRAK_JSON_DESCRIBE(ActivationNetworkList, .Fields(TIVRAK_JSON_MEMBERS(ActivationComments, ActivationStatus,
                                                                        Links, SyncPoint, UniqueID)))
TIVRAK_JSON_DESCRIBE(GetActivationResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(ActivationID, CreateDate, CreatedBy, Environment, Fast))
                         .Field("status", &GetActivationResponse::ActivationStatus)
                         .Fields(TIVRAK_JSON_MEMBERS(NetworkList)))

}  // namespace tivrak::apiclient::networklists
