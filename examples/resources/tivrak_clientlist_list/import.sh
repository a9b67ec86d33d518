# A client list is imported by its list ID: `LIST_ID`.
terraform import tivrak_clientlist_list.example 12345_STOREFRONTBLOCKED
