# The properties of one contract and group.
data "tivrak_properties" "example" {
  contract_id = "ctr_1-ABCDE"
  group_id    = "grp_12345"
}

output "properties" {
  value = data.tivrak_properties.example.properties
}
