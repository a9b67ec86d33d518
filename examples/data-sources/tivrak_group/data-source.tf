# The group named "Storefront" in one contract; its ID is the group ID.
data "tivrak_group" "example" {
  group_name  = "Storefront"
  contract_id = "ctr_1-ABCDE"
}

output "group_id" {
  value = data.tivrak_group.example.id
}
