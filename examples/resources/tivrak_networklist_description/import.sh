# A description is imported by the unique ID of its network list: `UNIQUE_ID`.
terraform import tivrak_networklist_description.example 12345_BLOCKEDRANGES
