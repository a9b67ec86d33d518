# The hostnames of a property's latest version, with their certificates' state.
data "tivrak_property_hostnames" "example" {
  property_id = "prp_123456"
  contract_id = "ctr_1-ABCDE"
  group_id    = "grp_12345"
}

output "hostnames" {
  value = data.tivrak_property_hostnames.example.hostnames
}
