# A network list is imported by its unique ID: `UNIQUE_ID`.
terraform import tivrak_networklist_network_list.example 12345_BLOCKEDRANGES
