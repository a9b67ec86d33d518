# The ID of a contract's resource tier, for a function's resource_tier_id.
data "tivrak_morviks_resource_tier" "example" {
  contract_id        = "ctr_1-ABCDE"
  resource_tier_name = "Basic Compute"
}

output "resource_tier_id" {
  value = data.tivrak_morviks_resource_tier.example.resource_tier_id
}
