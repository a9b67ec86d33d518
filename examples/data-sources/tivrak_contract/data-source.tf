# The contract of the group named "Storefront"; its ID is the contract ID.
data "tivrak_contract" "example" {
  group_name = "Storefront"
}

output "contract_id" {
  value = data.tivrak_contract.example.id
}
