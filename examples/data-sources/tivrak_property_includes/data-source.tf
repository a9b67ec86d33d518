# The common-settings includes of one contract and group.
data "tivrak_property_includes" "example" {
  contract_id = "ctr_1-ABCDE"
  group_id    = "grp_12345"
  type        = "COMMON_SETTINGS"
}

output "includes" {
  value = data.tivrak_property_includes.example.includes
}
