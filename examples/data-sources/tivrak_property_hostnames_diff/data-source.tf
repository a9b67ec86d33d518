# How each hostname of a property is set up on staging compared with production.
data "tivrak_property_hostnames_diff" "example" {
  property_id = "prp_123456"
  contract_id = "ctr_1-ABCDE"
  group_id    = "grp_12345"
}

output "hostnames" {
  value = data.tivrak_property_hostnames_diff.example.hostnames
}
